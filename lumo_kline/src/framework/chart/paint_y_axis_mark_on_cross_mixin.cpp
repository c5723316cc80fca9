/*
 * Places the crosshair's value label at the right edge of a box, taking its style from the
 * controller's cross config.
 */
#include "lumo_kline/src/framework/chart/paint_y_axis_mark_on_cross_mixin.h"

#include "lumo_kline/src/chart_part_config/cross_config.h"
#include "lumo_kline/src/framework/chart/i_paint_controller.h"
#include "lumo_kline/src/render/draw_text.h"

namespace lumo_kline {

void drawYAxisMarkOnCross(QPainter& canvas, const PaintObjectBox& box, double y, const QString& text)
{
    const CrossConfig& cross = box.controller().crossConfig();
    const TextAreaConfig& area = cross.ticksText();
    // Subtracting half the area height centres the label: y 100 with a height of 16 puts its top
    // at 92.
    drawTextArea(canvas, QPointF(box.chartRect().right() - cross.spacing(), y - area.areaHeight() / 2), text, area,
        TextAreaPlacement{ .drawDirection = DrawDirection::rtl, .drawableRect = box.drawableRect() });
}

} // namespace lumo_kline
