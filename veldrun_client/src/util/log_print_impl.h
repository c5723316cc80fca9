#pragma once

#include "lumo_kline/src/utils/logger/ilogger.h"

namespace veldrun {

// The logger every chart of the app gets; debug output stays off.
class LogPrintImpl : public lumo_kline::ILogger {
public:
    explicit LogPrintImpl(bool debug = false) : debug_(debug) {}

    [[nodiscard]] bool isDebug() const override { return debug_; }
    void logd(const QString& message) override;
    void logi(const QString& message) override;

private:
    bool debug_;
};

} // namespace veldrun
