#pragma once

#include "lumo_kline/src/framework/chart/i_paint_controller.h"
#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/utils/logger/kline_log.h"

#include <functional>
#include <memory>
#include <string_view>

namespace lumo_kline {

class IConfiguration;

// Reports each step of the init / initState / dispose chains as
// "<binding>.<chain>", innermost binding first.
using LifecycleTrace = std::function<void(std::string_view step)>;

// Root of the controller's binding chain: the host and the logger, the
// three lifecycle chains and the few operations an inner binding needs of
// an outer one. Each binding overrides a chain by running the inner
// binding's version first, then its own step.
class KlineBindingBase : public KlineLog, public IPaintController, public IDrawContext {
public:
    ~KlineBindingBase() override;

    KlineBindingBase(const KlineBindingBase&) = delete;
    KlineBindingBase& operator=(const KlineBindingBase&) = delete;

    IConfiguration& configuration() const { return m_configuration; }
    std::shared_ptr<ILogger> logger() const override { return KlineLog::logger(); }

    // Started by the chart view.
    virtual void initState();
    // Stores the configuration first, then releases what each binding holds.
    // Never throws; a second call only stores the configuration again.
    virtual void dispose() noexcept;

    virtual void storeLumoKlineConfig() = 0;
    virtual void markRepaintChart(bool reset) = 0;
    virtual void markRepaintCross() = 0;
    virtual void markRepaintDraw() = 0;

protected:
    KlineBindingBase(IConfiguration& configuration, std::shared_ptr<ILogger> logger, LifecycleTrace trace);

    // Run once by the most derived constructor.
    virtual void init();

    void traceStep(std::string_view step) const
    {
        if (m_trace) {
            m_trace(step);
        }
    }

    // Lets deferred calls see that the controller is gone.
    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    IConfiguration& m_configuration;
    LifecycleTrace m_trace;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lumo_kline
