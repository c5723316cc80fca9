#pragma once

#include <QString>

namespace lumo_kline {

// Logger the host may hand to the chart controller.
class ILogger {
public:
    virtual ~ILogger() = default;
    // Debug messages are built only when this is true.
    virtual bool isDebug() const = 0;
    virtual void logd(const QString& message) = 0;
    virtual void logi(const QString& message) = 0;
};

} // namespace lumo_kline
