/*
 * Turns the parts of one recorded request into typed values for route handlers and reports bad
 * input by throwing ApiError. Numeric query readers go through requireQuery, so absence is
 * reported before a parse failure; page and size add range checks on top. Body readers expect the
 * object from jsonBody, while the caller lookups share one token reader.
 */
#include "testing/service_double/src/detail/api_context.h"

#include "testing/service_double/src/detail/api_error.h"

namespace service_double::detail {

namespace {

// Matches the prefix by exact case and returns an empty string when the header is absent or has
// another scheme. "Bearer " followed only by spaces also trims to empty, so callers need a single
// isEmpty test.
QString bearerToken(const RecordedRequest& request)
{
    const std::optional<QByteArray> header = request.header("Authorization");
    if (!header || !header->startsWith("Bearer ")) {
        return QString();
    }
    return QString::fromUtf8(header->mid(7)).trimmed();
}

}  // namespace

// Throws only when the parameter is absent; a value that is present but empty is returned as it
// is.
QString ApiContext::requireQuery(const QString& name) const
{
    const std::optional<QString> value = query(name);
    if (!value) {
        throw ApiError::missing(QStringLiteral("query"), name);
    }
    return *value;
}

// The parse must take the whole value in base 10: "12" passes, while "12.5", an empty value or a
// number beyond 64 bits gives a 422.
qint64 ApiContext::requireInt(const QString& name) const
{
    bool ok = false;
    const qint64 value = requireQuery(name).toLongLong(&ok);
    if (!ok) {
        throw ApiError::invalid(QStringLiteral("query"), name, QStringLiteral("value is not a valid integer"),
                                QStringLiteral("type_error.integer"));
    }
    return value;
}

// Only absence gives nullopt. A parameter that is present but malformed still throws through
// requireInt, so a typo does not fall back to a default.
std::optional<qint64> ApiContext::optionalInt(const QString& name) const
{
    if (!query(name)) {
        return std::nullopt;
    }
    return requireInt(name);
}

double ApiContext::requireDouble(const QString& name) const
{
    bool ok = false;
    const double value = requireQuery(name).toDouble(&ok);
    if (!ok) {
        throw ApiError::invalid(QStringLiteral("query"), name, QStringLiteral("value is not a valid float"),
                                QStringLiteral("type_error.float"));
    }
    return value;
}

qint64 ApiContext::page() const
{
    const qint64 value = optionalInt(QStringLiteral("page")).value_or(1);
    if (value < 1) {
        throw ApiError::invalid(QStringLiteral("query"), QStringLiteral("page"),
                                QStringLiteral("ensure this value is greater than or equal to 1"),
                                QStringLiteral("value_error.number.not_ge"));
    }
    return value;
}

qint64 ApiContext::size(qint64 fallback, qint64 maxSize) const
{
    // The fallback goes through the same range check as a sent value, so a handler must pass one
    // between 1 and maxSize or a request without "size" fails with 422.
    const qint64 value = optionalInt(QStringLiteral("size")).value_or(fallback);
    if (value < 1 || value > maxSize) {
        throw ApiError::invalid(QStringLiteral("query"), QStringLiteral("size"),
                                QStringLiteral("ensure this value is between 1 and %1").arg(maxSize),
                                QStringLiteral("value_error.number.not_in_range"));
    }
    return value;
}

Json ApiContext::jsonBody() const
{
    // With exceptions turned off, a syntax error or an empty body yields a discarded value, which
    // must be tested before any other use.
    Json body = Json::parse(request.body.constData(), request.body.constData() + request.body.size(), nullptr,
                            false);
    if (body.is_discarded()) {
        throw ApiError::invalid(QStringLiteral("body"), QString(), QStringLiteral("JSON decode error"),
                                QStringLiteral("value_error.jsondecode"));
    }
    // Valid JSON such as [1, 2] parses but is refused here, so later key lookups work on an
    // object.
    if (!body.is_object()) {
        throw ApiError::invalid(QStringLiteral("body"), QString(), QStringLiteral("value is not a valid dict"),
                                QStringLiteral("type_error.dict"));
    }
    return body;
}

QString ApiContext::bodyText(const Json& body, const char* key)
{
    const auto it = body.find(key);
    // An explicit null counts as missing; an empty string does not and is returned.
    if (it == body.end() || it->is_null()) {
        throw ApiError::missing(QStringLiteral("body"), QString::fromLatin1(key));
    }
    if (!it->is_string()) {
        throw ApiError::invalid(QStringLiteral("body"), QString::fromLatin1(key), QStringLiteral("str type expected"),
                                QStringLiteral("type_error.str"));
    }
    return QString::fromStdString(it->get<std::string>());
}

qint64 ApiContext::bodyInt(const Json& body, const char* key)
{
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) {
        throw ApiError::missing(QStringLiteral("body"), QString::fromLatin1(key));
    }
    // Tests the JSON type, not the value: 5 passes, while 5.0 and "5" are refused.
    if (!it->is_number_integer()) {
        throw ApiError::invalid(QStringLiteral("body"), QString::fromLatin1(key),
                                QStringLiteral("value is not a valid integer"), QStringLiteral("type_error.integer"));
    }
    return it->get<qint64>();
}

// Parses the body again on each call. The first item with the name wins, and a name without a
// value gives an empty string, which callers can tell from nullopt.
std::optional<QString> ApiContext::formValue(const QString& name) const
{
    for (const QueryItem& item : parseQueryItems(request.body)) {
        if (item.name == name) {
            return item.value.value_or(QString());
        }
    }
    return std::nullopt;
}

// The checks run from no token (401) through unknown token (401) to inactive account (400). The
// result is a mutable reference to the user the world looked up, not a copy.
User& ApiContext::requireUser() const
{
    const QString token = bearerToken(request);
    if (token.isEmpty()) {
        throw ApiError::plain(401, QStringLiteral("Not authenticated"));
    }
    User* user = world.userByToken(token);
    if (user == nullptr) {
        throw ApiError::plain(401, QStringLiteral("Could not validate credentials"));
    }
    if (!user->isActive) {
        throw ApiError::plain(400, QStringLiteral("Inactive user"));
    }
    return *user;
}

// Does not throw or test isActive, so a user whom requireUser turns away as inactive is still
// returned here.
User* ApiContext::currentUser() const
{
    const QString token = bearerToken(request);
    return token.isEmpty() ? nullptr : world.userByToken(token);
}

const Stock& ApiContext::requireStock(const QString& code) const
{
    // Needs the full code, as in "600101.VX"; the bare symbol "600101" finds nothing.
    const Stock* stock = world.market.find(code);
    if (stock == nullptr) {
        throw ApiError::plain(404, QStringLiteral("Stock not found"));
    }
    return *stock;
}

}  // namespace service_double::detail
