/*
 * Each fan ratio gives two rays from p1: one through p2's column at that share of the height, one
 * through p2's row at that share of the width. Both points must resolve before anything is
 * painted. For each ratio the order is grid, rays, then labels, so text lies over its own lines.
 */
#include "lumo_kline/src/draw_objects/fib_fans_draw_object.h"

#include "lumo_kline/src/framework/draw/draw_geometry.h"
#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/model/format_util.h"
#include "lumo_kline/src/render/draw_text.h"
#include "lumo_kline/src/utils/geometry_ext.h"

namespace lumo_kline {

void FibFansDrawObject::draw(const IDrawContext& context, QPainter& canvas)
{
    const auto from = allPointOffset(0);
    const auto to = allPointOffset(1);
    if (!from || !to) {
        return;
    }
    const QPointF p1 = *from;
    const QPointF p2 = *to;
    const DrawParams& params = config().drawParams();
    const QRectF rect = context.mainRect();
    // An empty colour list becomes the line colour alone, so the modulo in the loop never divides
    // by zero.
    const std::vector<QColor> colors = params.fibFansColors().empty() ? std::vector<QColor>{ lineColor() }
                                                                      : params.fibFansColors();
    const std::optional<QColor>& gridColor = params.fibFansGridColor();
    const bool withGrid = gridColor && gridColor->alpha() != 0;
    const TextAreaConfig& text = params.fibText();
    const std::optional<QColor>& ownTextColor = text.style().color;
    const bool useOwnTextColor = ownTextColor && ownTextColor->alpha() != 0;

    const double dx = p2.x() - p1.x();
    const double dy = p2.y() - p1.y();
    const double areaHeight = text.areaHeight();
    // Screen y grows downward. With p2 level with or below p1 the row labels start one text height
    // above p1's row, otherwise on it, away from the box.
    const double rowTop = dy >= 0 ? p1.y() - areaHeight : p1.y();
    const DrawDirection columnDirection = dx >= 0 ? DrawDirection::rtl : DrawDirection::ltr;

    const auto& rates = params.fibFansParams();
    for (std::size_t i = 0; i < rates.size(); ++i) {
        // With p1 (100, 200), p2 (300, 100) and rate 0.5, xr is 200 and yr is 150: the rays pass
        // through (300, 150) and (200, 100).
        const double xr = p1.x() + rates[i] * dx;
        const double yr = p1.y() + rates[i] * dy;
        if (withGrid) {
            strokeInColor(canvas, polylinePath({ { p1.x(), yr }, { p2.x(), yr } }), *gridColor);
            strokeInColor(canvas, polylinePath({ { xr, p1.y() }, { xr, p2.y() } }), *gridColor);
        }
        const QColor& color = colors[i % colors.size()];
        strokeInColor(canvas, rayPath(p1, { p2.x(), yr }, rect), color);
        strokeInColor(canvas, rayPath(p1, { xr, p2.y() }, rect), color);

        TextStyle style = text.style();
        // A missing or fully transparent text colour lets the label take its ray's colour.
        style.color = useOwnTextColor ? *ownTextColor : color;
        const TextAreaConfig labelStyle = text.copyWith({ .style = style });
        const QString label = cutInvalidZero(rates[i]);
        drawTextArea(canvas, QPointF(xr, rowTop), label, labelStyle, { .drawDirection = DrawDirection::center });
        drawTextArea(canvas, QPointF(p1.x(), yr - areaHeight / 2), label, labelStyle,
            { .drawDirection = columnDirection });
    }
}

bool FibFansDrawObject::hitTest(const IDrawContext&, QPointF offset, bool)
{
    return insideSpanOf(0, 1, offset);
}

void FibFansDrawObject::drawing(const IDrawContext& context, QPainter& canvas)
{
    drawFigureWhenReady(context, canvas);
}

} // namespace lumo_kline
