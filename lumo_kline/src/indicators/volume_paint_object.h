#pragma once

#include "lumo_kline/src/framework/chart/paint_y_axis_mark_on_cross_mixin.h"
#include "lumo_kline/src/framework/chart/paint_y_axis_scale_mixin.h"
#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/indicators/volume_indicator.h"

#include <optional>

namespace lumo_kline {

// Draws the volume bars; in the sub-chart (key subVol) with its tips, value
// labels and crosshair label.
class VolumePaintObject
    : public PaintYAxisScaleMixin<PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<VolumeIndicator>>> {
public:
    VolumePaintObject(VolumeIndicator& indicator, IPaintController& controller);

    std::optional<MinMax> initState(int start, int end) override;
    void paintChart(QPainter& canvas) override;
    void onCross(QPainter& canvas, QPointF offset) override;
    std::optional<QSizeF> paintTips(
        QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset) override;

    // The indicator's key is subVol.
    bool isInSub() const { return m_isInSub; }

private:
    bool m_isInSub;
};

} // namespace lumo_kline
