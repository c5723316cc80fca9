/*
 * Holds the innermost step of each lifecycle chain; on dispose that step stores the configuration
 * before the outer bindings release anything.
 */
#include "lumo_kline/src/kline_controller/kline_binding_base.h"

#include <exception>

namespace lumo_kline {

KlineBindingBase::KlineBindingBase(IConfiguration& configuration, std::shared_ptr<ILogger> logger, LifecycleTrace trace)
    : KlineLog(std::move(logger))
    , m_configuration(configuration)
    , m_trace(std::move(trace))
{
}

KlineBindingBase::~KlineBindingBase()
{
    *m_alive = false;
}

void KlineBindingBase::init()
{
    traceStep("base.init");
}

void KlineBindingBase::initState()
{
    traceStep("base.initState");
}

void KlineBindingBase::dispose() noexcept
{
    traceStep("base.dispose");
    // An exception leaving this noexcept method would end the program, so a failed store is only
    // logged and the outer dispose steps still run.
    try {
        storeLumoKlineConfig();
    } catch (const std::exception& e) {
        logi(QStringLiteral("storeLumoKlineConfig failed: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        logi(QStringLiteral("storeLumoKlineConfig failed"));
    }
}

} // namespace lumo_kline
