/*
 * Forwards messages to the shared console logger under a fixed prefix, building the text only
 * while debug_ is set.
 */
#include "veldrun_client/src/util/log_print_impl.h"

#include "veldrun_client/src/util/console_logger.h"

namespace veldrun {

void LogPrintImpl::logd(const QString& message)
{
    if (debug_) {
        defLogger().d(QStringLiteral("[kline] ") + message);
    }
}

void LogPrintImpl::logi(const QString& message)
{
    if (debug_) {
        defLogger().i(QStringLiteral("[kline] ") + message);
    }
}

} // namespace veldrun
