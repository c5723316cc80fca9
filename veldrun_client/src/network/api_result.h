#pragma once
// The outcome of one service call.

#include <QString>

#include <optional>
#include <utility>

namespace veldrun {

template <class T>
class ApiResult {
public:
    // A failure without a message.
    ApiResult() = default;
    // `success` defaults to whether `code` is "0".
    ApiResult(const QString& code, std::optional<T> data, QString message, std::optional<bool> success = std::nullopt)
        : success_(success.value_or(code == QLatin1String("0"))), code_(code), message_(std::move(message)),
          data_(std::move(data))
    {
    }

    static ApiResult failure(QString message) { return ApiResult(QString(), std::nullopt, std::move(message), false); }

    [[nodiscard]] bool success() const { return success_; }
    // "0" on success; for a failure the reply's status ("401"), a transport
    // failure's code ("600" to "700"), or empty.
    [[nodiscard]] const QString& code() const { return code_; }
    // The service refused the credentials (401 or 403).
    [[nodiscard]] bool credentialsRejected() const
    {
        return code_ == QLatin1String("401") || code_ == QLatin1String("403");
    }
    // The reply's "message", or the failure text; may be empty.
    [[nodiscard]] const QString& message() const { return message_; }
    // The payload; only ever present on success.
    [[nodiscard]] const std::optional<T>& data() const { return data_; }

private:
    bool success_ = false;
    QString code_;
    QString message_;
    std::optional<T> data_;
};

} // namespace veldrun
