#pragma once

#include "lumo_kline/src/utils/logger/ilogger.h"

#include <memory>
#include <utility>

namespace lumo_kline {

// Base of the chart classes that log: holds the optional logger.
class KlineLog {
public:
    const std::shared_ptr<ILogger>& logger() const { return m_logger; }
    void setLogger(std::shared_ptr<ILogger> logger) { m_logger = std::move(logger); }

    // The logger's flag; false without a logger.
    bool isDebug() const { return m_logger && m_logger->isDebug(); }

    // Builds the message (a callable returning QString) only in debug mode.
    template <class MakeMessage>
    void logd(MakeMessage&& make) const
    {
        if (isDebug()) {
            m_logger->logd(std::forward<MakeMessage>(make)());
        }
    }
    void logi(const QString& message) const
    {
        if (m_logger) {
            m_logger->logi(message);
        }
    }

protected:
    KlineLog() = default;
    explicit KlineLog(std::shared_ptr<ILogger> logger) : m_logger(std::move(logger)) {}
    ~KlineLog() = default;

private:
    std::shared_ptr<ILogger> m_logger;
};

} // namespace lumo_kline
