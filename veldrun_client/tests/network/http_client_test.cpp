/*
 * Drives the HTTP client against the fixture's service double and checks both ends: the request as
 * the double recorded it and the result as the caller receives it. Most tests queue a fault that
 * shapes the next reply, send a request through call() and compare message, data or log; last()
 * fetches the recorded request. The client is one shared instance, and the language, the stored
 * token and the environment variable are shared as well, so the order of steps inside a test
 * matters. Three plain tests without the fixture cover number text, settings and the missing
 * client.
 */
#include "veldrun_client/src/network/http_client.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/model/market/stock_info_model.h"
#include "veldrun_client/src/network/market_api.h"
#include "veldrun_client/tests/support/log_capture.h"
#include "veldrun_client/tests/support/service_fixture.h"

#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace veldrun {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using service_double::Fault;
using service_double::RecordedRequest;
using service_double::ServiceState;

// The target of tests that care about the reply or the headers and not about the path itself.
const QString kConfigs = QStringLiteral("/api/v1/app/configs/all");
const QString kLogin = QStringLiteral("/api/v1/app/login");
const QString kMe = QStringLiteral("/api/v1/app/me");
// Requested only for what the double records; the tests that use it ignore the reply.
const QString kEcho = QStringLiteral("/api/v1/test/echo");

// Passes the body through unchanged, so a test sees exactly what the client gave its reader, with
// no model in between.
const HttpClient::Reader<Json> rawJson = [](const Json& body) { return body; };

class HttpClientTest : public testing::ServiceFixture {
protected:
    // Looks the client up on each call, so a test that has built a new one with initHttpClient
    // uses it from the next call on. It blocks until the request is finished.
    static ApiResult<Json> call(const QString& path, HttpMethod method = HttpMethod::get,
                                RequestOptions options = {}, HttpClient::Reader<Json> reader = rawJson)
    {
        return QCoro::waitFor(httpClient().request<Json>(path, std::move(reader), method, std::move(options)));
    }

    RecordedRequest last(const QString& path) const
    {
        // A path that was not requested gives an empty record, which spares the tests from
        // dereferencing an empty optional.
        const std::optional<RecordedRequest> request = double_.lastRequestTo(path);
        return request.value_or(RecordedRequest{});
    }

    // A refused port on loopback: listened on once, then closed.
    static QUrl closedPort()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        // Listening on port 0 lets the system choose a free port. The number has to be read before
        // close, since a server that is not listening reports 0.
        const quint16 port = server.serverPort();
        server.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    }
};

TEST_F(HttpClientTest, LanguageAndTokenHeaders)
{
    // Starts before the first request so that the check at the end covers every call made with a
    // token.
    testing::LogCapture log;
    call(kConfigs);
    EXPECT_EQ(last(kConfigs).header("x-lang"), std::nullopt);
    EXPECT_EQ(last(kConfigs).header("Authorization"), std::nullopt);

    struct Case {
        toolkit::Locale locale;
        std::optional<QString> token;
        std::optional<QByteArray> lang;
        std::optional<QByteArray> authorization;
    };
    // Both Chinese locales shorten to "zh", and French is sent as "en". An empty stored token
    // counts like a missing one: no Authorization header goes out, not even a bare "Bearer".
    const std::vector<Case> cases = {
        {toolkit::Locale("zh", std::nullopt, "CN"), std::nullopt, "zh", std::nullopt},
        {toolkit::Locale("fr"), QString(), "en", std::nullopt},
        {toolkit::Locale("zh", "Hant", "TW"), QStringLiteral("tok-hdr-1"), "zh", "Bearer tok-hdr-1"},
        {toolkit::Locale("en"), QStringLiteral("tok-hdr-2"), "en", "Bearer tok-hdr-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.toLanguageTag().toStdString());
        QCoro::waitFor(I18nManager::switchLocale(c.locale));
        if (c.token) {
            storeToken(*c.token);
        } else {
            QCoro::waitFor(CacheUtil::instance().remove(cache_keys::authToken));
        }
        call(kConfigs);
        EXPECT_EQ(last(kConfigs).header("x-lang"), c.lang);
        EXPECT_EQ(last(kConfigs).header("Authorization"), c.authorization);
    }
    // Both test tokens share the prefix "tok-hdr", so one search finds either of them in the log.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains("tok-hdr")) << line.toStdString();
    }
}

TEST_F(HttpClientTest, SwitchingLanguageBeforeTheClientExistsSetsNoHeader)
{
    // The order is the point here: the language changes while no client exists, and the client
    // built afterwards starts without the header. Only a switch made while the client is there
    // sets it, even to the language already in force.
    disposeHttpClient();
    QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale("zh")));
    initHttpClient(root_.get(), settings());
    call(kConfigs);
    EXPECT_EQ(last(kConfigs).header("x-lang"), std::nullopt);

    // The held locale is stored again by nobody, but the header follows.
    QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale("zh")));
    call(kConfigs);
    EXPECT_EQ(last(kConfigs).header("x-lang"), QByteArray("zh"));
}

TEST_F(HttpClientTest, BodiesAndContentTypes)
{
    const Json json = {{"full_name", "李 雷"}, {"n", 1.5}};
    struct Case {
        const char* name;
        HttpMethod method;
        RequestBody body;
        QByteArray method_;
        QByteArray contentType;
        QByteArray bytes;
    };
    // In a form, a space becomes %20 and not "+", an "&" inside a value becomes %26, and an empty
    // value keeps its "=". Requests without a body must not claim a content type, not even for
    // POST.
    const std::vector<Case> cases = {
        {"get without body", HttpMethod::get, {}, "GET", "", ""},
        {"post without body", HttpMethod::post, {}, "POST", "", ""},
        {"put json", HttpMethod::put, RequestBody::json(json), "PUT", "application/json",
         QByteArray::fromStdString(json.dump())},
        {"post form", HttpMethod::post, RequestBody::form({{"a b", "1&2"}, {"c", ""}}), "POST",
         "application/x-www-form-urlencoded", "a%20b=1%262&c="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        call(kEcho, c.method, {c.body, {}, {}});
        const RecordedRequest request = last(kEcho);
        EXPECT_EQ(request.method, c.method_);
        EXPECT_EQ(request.contentType, c.contentType);
        EXPECT_EQ(request.body, c.bytes);
    }
}

TEST_F(HttpClientTest, SignInFormSurvivesSpecialCharacters)
{
    // Each special character has a meaning in a form: "&" would end the value, "=" could split it,
    // and "+" would be read as a space. Signing in works only if the password arrives whole.
    const QString password = QStringLiteral("p&s=w+rd x1");
    double_.state().addUser(QStringLiteral("amp+1@example.com"), password, QStringLiteral("Amp"));
    const ApiResult<Json> result = call(
        kLogin, HttpMethod::post,
        {RequestBody::form({{"username", "amp+1@example.com"}, {"password", password}}), {}, {}});
    ASSERT_TRUE(result.success()) << result.message().toStdString();
    EXPECT_TRUE(result.data()->at("access_token").is_string());
    EXPECT_EQ(last(kLogin).body, QByteArray("username=amp%2B1%40example.com&password=p%26s%3Dw%2Brd%20x1"));
}

TEST_F(HttpClientTest, QueryAndPathEncoding)
{
    const QueryParameters query = {
        {"flag", std::nullopt},
        {"q", QStringLiteral("a+b c")},
        {"name", QStringLiteral("平安")},
        {"price", queryNumber(10.0)},
        {"rate", queryNumber(0.1)},
    };
    // Unencoded, the slash would start a new segment, "?" the query, "#" the fragment, and "%" an
    // escape. Encoded, all of them stay within one segment.
    const QString path = kEcho + QLatin1Char('/') + QString::fromLatin1(encodePathSegment("a/b?c#d %"));
    call(path, HttpMethod::get, {{}, query, {}});
    ASSERT_FALSE(double_.requests().empty());
    const RecordedRequest request = double_.requests().back();
    // The parameters keep the order of the list. One without a value is sent as its bare key, with
    // no "=".
    EXPECT_EQ(request.rawQuery, QByteArray("flag&q=a%2Bb%20c&name=%E5%B9%B3%E5%AE%89&price=10.0&rate=0.1"));
    EXPECT_TRUE(request.rawPath.endsWith("/echo/a%2Fb%3Fc%23d%20%25")) << request.rawPath.toStdString();
    EXPECT_EQ(request.queryValue("q"), QStringLiteral("a+b c"));
    EXPECT_EQ(request.queryValue("name"), QStringLiteral("平安"));
    EXPECT_TRUE(request.hasQuery("flag"));
}

TEST(QueryNumber, ShortestRoundTripWithPointZero)
{
    // Whole numbers keep a ".0", as in "10.0", and fractions use the fewest digits that read back
    // to the same double, as in "0.1". The exponent form appears only for very large values such
    // as 1e21, and then without a ".0".
    const std::vector<std::pair<double, const char*>> cases = {
        {10.0, "10.0"}, {0.1, "0.1"}, {12.345, "12.345"}, {-3.0, "-3.0"}, {0.0, "0.0"}, {1e21, "1e+21"},
        // Fixed form through the whole usual range, never "1e+05" or "1e-04".
        {100000.0, "100000.0"}, {3e6, "3000000.0"}, {0.0001, "0.0001"}, {12.0, "12.0"}, {12.5, "12.5"},
        {123000.0, "123000.0"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(queryNumber(value), QString::fromLatin1(text)) << value;
    }
}

TEST_F(HttpClientTest, BadResponseMessages)
{
    struct Case {
        const char* name;
        Fault fault;
        QString message;
    };
    // A "detail" that is non-empty text wins over everything, even for a 503. An empty one, a list
    // or a number is passed over, and the status decides: some have a text of their own, while
    // 402, 422 and 302 show the reason phrase of the reply, as "Bad Shape" shows.
    const std::vector<Case> cases = {
        {"404 text detail", Fault::withStatus(404, "Stock not found"), "Stock not found"},
        {"404 empty detail", Fault::withStatus(404), "Can not reach server"},
        {"422 list detail", Fault::withListDetail(422), "Unprocessable Entity"},
        {"422 own reason", Fault::withListDetail(422).reason("Bad Shape"), "Bad Shape"},
        {"400 number detail", Fault::rawBody(R"({"detail": 5})", 400), "Request syntax error"},
        {"402 no detail", Fault::withoutDetail(402), "Payment Required"},
        {"403", Fault::withoutDetail(403), "Server refuses to execute"},
        {"405", Fault::withoutDetail(405), "Request method is forbidden"},
        {"500", Fault::withoutDetail(500), "Server internal error"},
        {"502 text body", Fault::rawBody("<html>bad gateway</html>", 502, "text/html"), "Invalid request"},
        {"503", Fault::withStatus(503), "The server is down"},
        {"503 detail wins", Fault::withStatus(503, "Maintenance"), "Maintenance"},
        {"505", Fault::withoutDetail(505), "HTTP protocol requests are not supported"},
        {"302 is no success", Fault::withoutDetail(302), "Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double_.addFault("GET", kConfigs, c.fault);
        const ApiResult<Json> result = call(kConfigs);
        EXPECT_FALSE(result.success());
        EXPECT_EQ(result.message(), c.message);
        EXPECT_FALSE(result.data().has_value());
    }
}

TEST_F(HttpClientTest, TransportFailureMessages)
{
    // The 300 ms keep the silent reply short to wait for, yet leave room for the cancellation
    // below, which fires after 100 ms and so comes before the timeout.
    useTimeouts(2s, 2s, 300ms);

    double_.addFault("GET", kConfigs, Fault::silence());
    EXPECT_EQ(call(kConfigs).message(), "Server response timeout");

    // Dropped twice, since the transport resends once by itself.
    double_.addFault("GET", kConfigs, Fault::dropped(), 2);
    EXPECT_EQ(call(kConfigs).message(), "Connection error");

    double_.addFault("GET", kConfigs, Fault::silence());
    CancelToken cancel;
    QTimer::singleShot(100, &cancel, &CancelToken::cancel);
    EXPECT_EQ(call(kConfigs, HttpMethod::get, {{}, {}, &cancel}).message(), "Canceled");

    // Cancelled before it starts: nothing is sent.
    double_.clearRequests();
    // The token was cancelled by the request before and stays so, which is what stops this one
    // before it is sent. The record was cleared first, so an empty list proves it.
    EXPECT_EQ(call(kConfigs, HttpMethod::get, {{}, {}, &cancel}).message(), "Canceled");
    EXPECT_TRUE(double_.requests().empty());

    HttpSettings refused = settings();
    refused.baseUrl = closedPort();
    initHttpClient(root_.get(), refused);
    EXPECT_EQ(call(kConfigs).message(), "Connection error");
    // Only the text catalogue changes here, not the client: the message is looked up when the
    // failure happens.
    S::load(toolkit::Locale("zh"));
    EXPECT_EQ(call(kConfigs).message(), QStringLiteral("连接错误"));
}

TEST_F(HttpClientTest, UnauthorizedSignsOutAndFails)
{
    storeToken("tok-stale");
    QStringList signedOut;
    httpClient().authInterceptor().setSignOut([&](const QString& message) { signedOut << message; });

    const ApiResult<Json> result = call(kMe);
    EXPECT_FALSE(result.success());
    EXPECT_FALSE(result.message().isEmpty());
    // The sign-out callback runs exactly once and gets the same message as the caller. The token
    // must then be gone from the cache and from the secret store, and the next request goes out
    // without it.
    EXPECT_EQ(signedOut, QStringList{result.message()});
    EXPECT_EQ(CacheUtil::instance().get<QString>(cache_keys::authToken), std::nullopt);
    EXPECT_FALSE(secrets_->entries.contains(cache_keys::authToken));

    call(kMe);
    EXPECT_EQ(last(kMe).header("Authorization"), std::nullopt);
    // A 401 without "detail" reads "Permission denied".
    double_.addFault("GET", kMe, Fault::withoutDetail(401));
    EXPECT_EQ(call(kMe).message(), "Permission denied");
}

TEST_F(HttpClientTest, AcceptedRepliesGiveMessageAndData)
{
    struct Case {
        const char* name;
        Fault fault;
        QString message;
        Json data;
    };
    // Only an object can carry a message: a number is turned into text, and null gives an empty
    // one. An empty body counts as success with JSON null as its data, and plain text becomes a
    // JSON string.
    const std::vector<Case> cases = {
        {"text message", Fault::rawBody(R"({"message": "ok", "n": 1})"), "ok", Json{{"message", "ok"}, {"n", 1}}},
        {"number message", Fault::rawBody(R"({"message": 5})"), "5", Json{{"message", 5}}},
        {"null message", Fault::rawBody(R"({"message": null})"), "", Json{{"message", nullptr}}},
        {"list body", Fault::rawBody("[1, 2]"), "", Json{1, 2}},
        {"empty body", Fault::rawBody(""), "", Json()},
        {"text body", Fault::rawBody("hello", 200, "text/plain"), "", Json("hello")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double_.addFault("GET", kConfigs, c.fault);
        const ApiResult<Json> result = call(kConfigs);
        ASSERT_TRUE(result.success()) << result.message().toStdString();
        EXPECT_EQ(result.message(), c.message);
        // The expected value is wrapped in an optional so that JSON null as data stays different
        // from no data at all.
        EXPECT_EQ(result.data(), std::optional<Json>(c.data));
    }
}

TEST_F(HttpClientTest, UnreadableRepliesFailAsMalformedAndLogWhy)
{
    const HttpClient::Reader<Json> stockReader = [](const Json& body) { return StockInfoModel::fromJson(body).toJson(); };
    // The return type has to be written out, since a lambda that only throws would otherwise be
    // taken to return void.
    const HttpClient::Reader<Json> throwing = [](const Json&) -> std::optional<Json> {
        throw std::runtime_error("boom");
    };
    struct Case {
        const char* name;
        Fault fault;
        HttpClient::Reader<Json> reader;
        QString logged;
    };
    const std::vector<Case> cases = {
        {"malformed json", Fault::rawBody("{not json"), rawJson, "parse error"},
        {"mistyped field", Fault::rawBody(R"({"name": "A", "code": 1, "symbol": "A"})"), stockReader, "code"},
        {"missing field", Fault::rawBody(R"({"name": "A"})"), stockReader, "code"},
        {"reader throws", Fault::rawBody("{}"), throwing, "boom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture of its own for each case keeps the log lines of an earlier failure from
        // satisfying this one.
        testing::LogCapture log;
        double_.addFault("GET", kConfigs, c.fault);
        const ApiResult<Json> result = call(kConfigs, HttpMethod::get, {}, c.reader);
        EXPECT_FALSE(result.success());
        // The user reads the catalogue's text; the parser's goes to the log.
        EXPECT_EQ(result.message(), "The service sent a reply that could not be read");
        EXPECT_TRUE(log.contains(c.logged)) << log.lines().join('\n').toStdString();
        EXPECT_FALSE(result.data().has_value());
    }

    // A reader that answers nothing: success without data.
    const ApiResult<Json> empty =
        call(kConfigs, HttpMethod::get, {}, [](const Json&) -> std::optional<Json> { return std::nullopt; });
    // A reader that returns nothing is not an error, unlike one that throws: the call succeeds and
    // leaves the data empty.
    EXPECT_TRUE(empty.success());
    EXPECT_FALSE(empty.data().has_value());
}

TEST(HttpSettings, BaseAddressFromEnvironmentOrBuild)
{
    // The variable belongs to the whole process, so its value is kept here and put back at the end
    // if there was one.
    const QByteArray saved = qgetenv("VELDRUN_API_BASE_URL");
    qputenv("VELDRUN_API_BASE_URL", "http://127.0.0.1:9");
    EXPECT_EQ(HttpSettings().baseUrl, QUrl("http://127.0.0.1:9"));
    qunsetenv("VELDRUN_API_BASE_URL");
    // Without the variable the address comes from the build, so the test asks only that it is
    // valid and differs from the one just set.
    EXPECT_TRUE(apiBaseUrl().isValid());
    EXPECT_NE(apiBaseUrl(), QUrl("http://127.0.0.1:9"));
    EXPECT_EQ(HttpSettings().receiveTimeout, std::chrono::seconds(15));
    if (!saved.isEmpty()) {
        qputenv("VELDRUN_API_BASE_URL", saved);
    }
}

TEST(HttpClientInstance, UsedBeforeInitThrows)
{
    // Another test in the same process may have left a client behind, so it is removed first.
    disposeHttpClient();
    EXPECT_FALSE(httpClientInitialized());
    EXPECT_THROW(httpClient(), std::logic_error);
    // A service call then fails with the catalogue's text, the fault logged.
    const ApiResult<PageModel<StockInfoModel>> result = QCoro::waitFor(stockSearch(QStringLiteral("6")));
    EXPECT_FALSE(result.success());
    // Compared with the catalogue and not with a fixed text, so the check holds in whichever
    // language is loaded.
    EXPECT_EQ(result.message(), S::current().unknownError());
}

} // namespace
} // namespace veldrun
