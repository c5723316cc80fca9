#pragma once
// The one HTTP client of the service calls: base address, time-outs, the
// language and authorisation headers, and every outcome as an ApiResult.

#include "toolkit/src/guard.h"
#include "veldrun_client/src/network/api_result.h"
#include "veldrun_client/src/network/auth_interceptor.h"
#include "veldrun_client/src/network/failure_text.h"
#include "veldrun_client/src/network/http_failure.h"
#include "veldrun_client/src/network/http_method.h"
#include "veldrun_client/src/network/http_settings.h"
#include "veldrun_client/src/network/request_options.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <nlohmann/json_fwd.hpp>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

class QNetworkAccessManager;

namespace veldrun {

class HttpClient : public QObject {
    Q_OBJECT
public:
    // Turns the decoded reply body into the payload; nothing means no data.
    // It may throw (a record read failure): the call then fails as a
    // malformed reply, the failure's own text going to the log.
    template <class T>
    using Reader = std::function<std::optional<T>(const nlohmann::ordered_json&)>;

    // What a text reader made of a body: the payload and the reply's message.
    template <class T>
    struct TextRead {
        T data;
        QString message;
    };
    // Reads an accepted reply's text straight into the payload, without
    // decoding it first. Nothing hands the body to the Reader, decoded as
    // usual, which then decides the outcome; a text reader must never throw.
    template <class T>
    using TextReader = std::function<std::optional<TextRead<T>>(std::string_view body)>;

    explicit HttpClient(toolkit::Scope* root, HttpSettings settings = {}, QObject* parent = nullptr);
    ~HttpClient() override;

    // Sends `path` (relative to the base address, already percent-encoded,
    // see encodePathSegment) and never throws: every reply or failure
    // becomes the result.
    // With a text reader (and settings().readTextDirectly) an accepted body
    // goes to it first.
    template <class T>
    QCoro::Task<ApiResult<T>> request(QString path, Reader<T> reader, HttpMethod method, RequestOptions options = {},
                                      TextReader<T> textReader = {})
    {
        const bool keepText = textReader && settings_.readTextDirectly;
        Outcome outcome = co_await send(std::move(path), method, std::move(options), keepText);
        if (outcome.failure.has_value()) {
            co_return ApiResult<T>(outcome.failure->code(), std::nullopt, outcome.failure->message(), false);
        }
        if (outcome.text.has_value()) {
            std::optional<TextRead<T>> read =
                textReader(std::string_view(outcome.text->constData(), static_cast<std::size_t>(outcome.text->size())));
            if (read.has_value()) {
                co_return ApiResult<T>(QStringLiteral("0"), std::move(read->data), std::move(read->message));
            }
            decode(outcome);
        }
        if (outcome.readError.has_value()) {
            co_return ApiResult<T>::failure(*outcome.readError);
        }
        std::optional<T> data;
        std::optional<QString> readError;
        try {
            if (reader) {
                data = reader(*outcome.body);
            }
        } catch (...) {
            readError = malformedReplyText(toolkit::errorText(std::current_exception()));
        }
        if (readError.has_value()) {
            co_return ApiResult<T>::failure(*readError);
        }
        co_return ApiResult<T>(QStringLiteral("0"), std::move(data), outcome.message);
    }

    // Sets "x-lang" on every later request.
    void addHeader(const QString& languageCode);
    [[nodiscard]] const std::map<QByteArray, QByteArray>& extraHeaders() const { return extraHeaders_; }

    [[nodiscard]] const HttpSettings& settings() const { return settings_; }
    // Requests sent whose replies have not come back yet.
    [[nodiscard]] int awaitedReplies() const { return awaited_; }
    [[nodiscard]] AuthInterceptor& authInterceptor() { return auth_; }

    // What came back: a failure, or an accepted reply's decoded body and
    // message (or, for a body that could not be decoded, the user's text);
    // asked to keep the text, its text and content type instead, for
    // decode().
    struct Outcome {
        std::optional<HttpFailure> failure;
        std::shared_ptr<const nlohmann::ordered_json> body;
        QString message;
        std::optional<QString> readError;
        std::optional<QByteArray> text;
        QByteArray contentType;
    };
    QCoro::Task<Outcome> send(QString path, HttpMethod method, RequestOptions options, bool keepText = false);
    // Decodes a kept text into the body and message (or the read error).
    static void decode(Outcome& outcome);

private:
    HttpSettings settings_;
    QNetworkAccessManager* transport_;
    std::map<QByteArray, QByteArray> extraHeaders_;
    AuthInterceptor auth_;
    bool closing_ = false;
    int awaited_ = 0;
};

// The process-wide client, made once by the root view.
HttpClient& initHttpClient(toolkit::Scope* root, HttpSettings settings = {});
[[nodiscard]] bool httpClientInitialized();
// Throws std::logic_error before initHttpClient.
HttpClient& httpClient();
// Drops the instance (tests start each case without one).
void disposeHttpClient();

} // namespace veldrun
