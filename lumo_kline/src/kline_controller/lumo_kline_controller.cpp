/*
 * Adds the drawing binding as the outermost step of each lifecycle chain, after the crosshair
 * binding's.
 */
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"

namespace lumo_kline {

LumoKlineController::LumoKlineController(
    IConfiguration& configuration, std::shared_ptr<ILogger> logger, LifecycleTrace trace)
    : CrossBinding(configuration, std::move(logger), std::move(trace))
    , m_draw(*this)
{
    // Called in the constructor's body because init uses m_draw, which must be constructed by
    // then; the class is final, so no further override is missed.
    init();
}

LumoKlineController::~LumoKlineController() = default;

void LumoKlineController::init()
{
    CrossBinding::init();
    traceStep("draw.init");
    m_draw.init(&configuration(), logger());
}

void LumoKlineController::initState()
{
    CrossBinding::initState();
    traceStep("draw.initState");
    m_draw.initState();
}

void LumoKlineController::dispose() noexcept
{
    CrossBinding::dispose();
    traceStep("draw.dispose");
    m_draw.dispose();
}

void LumoKlineController::markRepaintDraw()
{
    m_draw.markRepaintDraw();
}

} // namespace lumo_kline
