#pragma once

#include "lumo_kline/src/kline_controller/chart_binding.h"
#include "lumo_kline/src/model/tooltip_info.h"

#include <QPointF>

#include <functional>
#include <optional>
#include <vector>

namespace lumo_kline {

// The crosshair's position, snapped to the centre of a candle slot, and
// its layer's repaint counter.
class CrossBinding : public ChartBinding {
public:
    // The host's tooltip rows for a candle and its older neighbour; none
    // keeps the default rows. Also called with a null candle when a second
    // tap hides the crosshair.
    using CrossTooltipCallback
        = std::function<std::optional<std::vector<TooltipInfo>>(const CandlePtr& candle, const CandlePtr& prev)>;

    KlineStateNotifier<int>& repaintCrossNotifier() { return m_repaintCrossNotifier; }
    const std::optional<QPointF>& crossOffset() const { return m_crossOffset; }

    bool isCrossing() const override;
    // True when a crosshair is shown afterwards; unforced on a shown
    // crosshair it hides it instead.
    bool startCross(const GestureData& data, bool force = false);
    // Moves a shown crosshair; never starts one.
    void updateCross(const GestureData& data);
    void cancelCross() override;
    // Re-snaps a shown crosshair to the current layout.
    void markRepaintCross() override;

    CrossTooltipCallback onCrossCustomTooltip;

protected:
    using ChartBinding::ChartBinding;

    void init() override;
    void initState() override;
    void dispose() noexcept override;

private:
    void bumpCross();
    // Clamped into the canvas and snapped to a slot centre; none for an
    // infinite position.
    std::optional<QPointF> snapCrossOffset(QPointF offset) const;

    KlineStateNotifier<int> m_repaintCrossNotifier{ 0 };
    std::optional<QPointF> m_crossOffset;
};

} // namespace lumo_kline
