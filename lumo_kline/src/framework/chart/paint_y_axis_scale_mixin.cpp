/*
 * Spreads value labels evenly over a box's plotting height, reading each value back from its y
 * through dyToValue, so labels agree with the drawn chart.
 */
#include "lumo_kline/src/framework/chart/paint_y_axis_scale_mixin.h"

#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/render/draw_text.h"

namespace lumo_kline {

void drawYAxisScale(QPainter& canvas, const PaintObjectBox& box, int tickCount,
    const std::function<QString(const BagNum& value)>& format)
{
    if (box.minMax().isZero() || tickCount <= 0) {
        return;
    }
    const QRectF& chart = box.chartRect();
    const TextAreaConfig& area = box.settingConfig().ticksText();
    const double areaHeight = area.areaHeight();
    for (int i = 0; i < tickCount; ++i) {
        // A single tick is handled apart because tickCount - 1 would be a zero divisor. With top
        // 20, height 200 and 5 ticks, y runs 20, 70, 120, 170, 220.
        const double y = tickCount == 1 ? chart.top() + chart.height() / 2
                                        : chart.top() + i * chart.height() / (tickCount - 1);
        const std::optional<BagNum> value = box.dyToValue(y);
        if (!value) {
            continue;
        }
        drawTextArea(canvas, QPointF(chart.right(), y - areaHeight), format(*value), area,
            TextAreaPlacement{ .drawDirection = DrawDirection::rtl, .drawableRect = box.drawableRect() });
    }
}

} // namespace lumo_kline
