#pragma once

#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/kline_controller/chart_binding.h"
#include "lumo_kline/src/model/tooltip_info.h"

#include <QPointF>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace lumo_kline {

// The crosshair's position, snapped to the centre of a candle slot, its
// layer's repaint counter and its painting: the lines, the tooltip and each
// indicator's crosshair marks.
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

    // The crosshair pass: nothing while it is disabled or hidden; else the
    // lines and point, the tooltip, then every paint object's crosshair
    // marks and tips (main chart first, then the sub rows).
    void paintCross(QPainter& canvas);
    // A horizontal line across the main chart and a vertical one across the
    // canvas through `offset`, and the crosspoint.
    void paintCrossLine(QPainter& canvas, QPointF offset) const;
    // The tooltip of `model` (else of the candle under x) on the side away
    // from the crosshair; the host's rows when it gives some, an empty list
    // suppressing the tooltip.
    void paintTooltip(QPainter& canvas, QPointF offset, const CandlePtr& model) const;
    // The default rows of `labels`, in order; `prev` is the older neighbour.
    std::vector<TooltipInfo> genTooltipInfoListByLables(
        std::span<const TooltipLabel> labels, const CandleModel& model, const CandleModel* prev) const;

    // Every tooltip label in row order.
    static std::span<const TooltipLabel> defaultTooltipLabels();
    // "Time", "Open", ...
    static const char* tooltipLabelText(TooltipLabel label);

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
