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

    explicit HttpClient(toolkit::Scope* root, HttpSettings settings = {}, QObject* parent = nullptr);
    ~HttpClient() override;

    // Sends `path` (relative to the base address, already percent-encoded,
    // see encodePathSegment) and never throws: every reply or failure
    // becomes the result.
    template <class T>
    QCoro::Task<ApiResult<T>> request(QString path, Reader<T> reader, HttpMethod method, RequestOptions options = {})
    {
        const Outcome outcome = co_await send(std::move(path), method, std::move(options));
        if (outcome.failure.has_value()) {
            co_return ApiResult<T>(outcome.failure->code(), std::nullopt, outcome.failure->message(), false);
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
    [[nodiscard]] AuthInterceptor& authInterceptor() { return auth_; }

    // What came back: a failure, or an accepted reply's decoded body and
    // message (or, for a body that could not be decoded, the user's text).
    struct Outcome {
        std::optional<HttpFailure> failure;
        std::shared_ptr<const nlohmann::ordered_json> body;
        QString message;
        std::optional<QString> readError;
    };
    QCoro::Task<Outcome> send(QString path, HttpMethod method, RequestOptions options);

private:
    HttpSettings settings_;
    QNetworkAccessManager* transport_;
    std::map<QByteArray, QByteArray> extraHeaders_;
    AuthInterceptor auth_;
    bool closing_ = false;
};

// The process-wide client, made once by the root view.
HttpClient& initHttpClient(toolkit::Scope* root, HttpSettings settings = {});
[[nodiscard]] bool httpClientInitialized();
// Throws std::logic_error before initHttpClient.
HttpClient& httpClient();
// Drops the instance (tests start each case without one).
void disposeHttpClient();

} // namespace veldrun
