#pragma once

#include "lumo_kline/src/kline_controller/state_binding.h"

namespace lumo_kline {

// The background grid's layer: a repaint counter that nothing bumps (the
// grid repaints with the indicator layer).
class GridBinding : public StateBinding {
public:
    KlineStateNotifier<int>& repaintGridNotifier() { return m_repaintGridNotifier; }

protected:
    using StateBinding::StateBinding;

    void init() override;
    void initState() override;
    void dispose() noexcept override;

private:
    KlineStateNotifier<int> m_repaintGridNotifier{ 0 };
};

} // namespace lumo_kline
