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
    // `success` defaults to whether `code` is "0"; the code is not kept.
    ApiResult(const QString& code, std::optional<T> data, QString message, std::optional<bool> success = std::nullopt)
        : success_(success.value_or(code == QLatin1String("0"))), message_(std::move(message)), data_(std::move(data))
    {
    }

    static ApiResult failure(QString message) { return ApiResult(QString(), std::nullopt, std::move(message), false); }

    [[nodiscard]] bool success() const { return success_; }
    // The reply's "message", or the failure text; may be empty.
    [[nodiscard]] const QString& message() const { return message_; }
    // The payload; only ever present on success.
    [[nodiscard]] const std::optional<T>& data() const { return data_; }

private:
    bool success_ = false;
    QString message_;
    std::optional<T> data_;
};

} // namespace veldrun
