#pragma once

#include "lumo_kline/src/kline_controller/state_binding.h"

class QPainter;

namespace lumo_kline {

// The background grid's layer: a repaint counter that nothing bumps (the
// grid repaints with the indicator layer) and the grid's painting.
class GridBinding : public StateBinding {
public:
    KlineStateNotifier<int>& repaintGridNotifier() { return m_repaintGridNotifier; }

    // The grid lines over the main chart and the sub rows, styled by the
    // grid configuration; the inner vertical lines skip the time row.
    void paintGridBg(QPainter& canvas) const;

protected:
    using StateBinding::StateBinding;

    void init() override;
    void initState() override;
    void dispose() noexcept override;

private:
    KlineStateNotifier<int> m_repaintGridNotifier{ 0 };
};

} // namespace lumo_kline
