#include "lumo_kline/src/kline_controller/grid_binding.h"

namespace lumo_kline {

void GridBinding::init()
{
    StateBinding::init();
    traceStep("grid.init");
}

void GridBinding::initState()
{
    StateBinding::initState();
    traceStep("grid.initState");
}

void GridBinding::dispose() noexcept
{
    StateBinding::dispose();
    traceStep("grid.dispose");
    m_repaintGridNotifier.dispose();
}

} // namespace lumo_kline
