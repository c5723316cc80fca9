/*
 * Projects the height of the leg from p1 to p2 onto p3 and draws a labelled level for each rate. A
 * finished object takes p3 from its points, while one still being placed uses the pointer instead;
 * both go through drawFibLevels. Colours, rates, band opacity and label style come from the draw
 * parameters.
 */
#include "lumo_kline/src/draw_objects/fib_expansion_draw_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/draw/draw_geometry.h"
#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/render/draw_path.h"
#include "lumo_kline/src/render/draw_text.h"
#include "lumo_kline/src/utils/double_text.h"
#include "lumo_kline/src/utils/geometry_ext.h"
#include "lumo_kline/src/utils/vector_util.h"

#include <QPainterPath>

#include <algorithm>

namespace lumo_kline {

void FibExpansionDrawObject::draw(const IDrawContext& context, QPainter& canvas)
{
    const auto p1 = allPointOffset(0);
    const auto p2 = allPointOffset(1);
    const auto p3 = allPointOffset(2);
    if (!p1 || !p2 || !p3) {
        return;
    }
    strokeDashed(canvas, polylinePath({ *p1, *p2, *p3 }));
    // The height is signed. With p1 at y 300, p2 at 200 and p3 at 250 it is -100, so rate 0.618
    // lands at 250 - 61.8 = 188.2.
    drawFibLevels(context, canvas, *p2, *p3, p2->y() - p1->y());
}

bool FibExpansionDrawObject::hitTest(const IDrawContext&, QPointF offset, bool)
{
    const auto p1 = allPointOffset(0);
    const auto p2 = allPointOffset(1);
    if (!p1 || !p2) {
        return false;
    }
    if (distancePointToLineSegment(offset, *p1, *p2) <= config().hitTestMinDistance()) {
        return true;
    }
    // The first leg is tested before p3 is needed. Past that, the whole rectangle spanned by p2
    // and p3 counts as a hit, not just the lines in it.
    const auto p3 = allPointOffset(2);
    return p3 && include(spanRect(*p2, *p3), offset);
}

void FibExpansionDrawObject::drawing(const IDrawContext& context, QPainter& canvas)
{
    const auto p1 = allPointOffset(0);
    const auto p2 = allPointOffset(1);
    if (isReady() && p1 && p2) {
        // The pointer stands in for p3, so the levels follow it before the point is set.
        drawFibLevels(context, canvas, *p2, pointer()->offset, p2->y() - p1->y());
    }
    drawConnectingLine(context, canvas);
}

void FibExpansionDrawObject::drawFibLevels(
    const IDrawContext& context, QPainter& canvas, QPointF a, QPointF b, double height) const
{
    const DrawParams& params = config().drawParams();
    // The fallback to the line colour keeps the list from being empty, which the modulo below
    // relies on. With three colours the fourth rate takes the first again.
    const std::vector<QColor> colors = params.fibColors().empty() ? std::vector<QColor>{ lineColor() }
                                                                  : params.fibColors();
    const TextAreaConfig& text = params.fibText();
    const std::optional<QColor>& ownTextColor = text.style().color;
    // A fully transparent text colour counts as unset, and the label then takes the colour of its
    // level.
    const bool useOwnTextColor = ownTextColor && ownTextColor->alpha() != 0;
    const int precision = context.shownKlineData().req().precision;
    const double labelRight = std::min(a.x(), b.x());

    // Empty for the first rate, which has no earlier level to fill towards.
    std::optional<double> previousY;
    const auto& rates = params.fibRates();
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const double y = b.y() + rates[i] * height;
        const QColor& color = colors[i % colors.size()];
        if (params.fibBgOpacity() > 0 && previousY) {
            QPainterPath band = polylinePath({ { b.x(), *previousY }, { a.x(), *previousY }, { a.x(), y }, { b.x(), y } });
            band.closeSubpath();
            drawPath(canvas, band, Paint::fill(colorWithOpacity(color, params.fibBgOpacity())));
        }
        strokeInColor(canvas, polylinePath({ { b.x(), y }, { a.x(), y } }), color);
        // Set before the price check, so a level without a price loses only its label and still
        // bounds the next band.
        previousY = y;

        const std::optional<BagNum> price = context.dyToValue(y);
        if (!price) {
            continue;
        }
        const QString label = QString::fromStdString(shortestDoubleText(rates[i])) + "("
            + formatValueTicksText(*price, precision) + ")";
        TextStyle style = text.style();
        style.color = useOwnTextColor ? *ownTextColor : color;
        // Half the text height is taken off to centre the label on its line.
        drawTextArea(canvas, QPointF(labelRight, y - text.areaHeight() / 2), label, text.copyWith({ .style = style }),
            { .drawDirection = DrawDirection::rtl });
    }
}

} // namespace lumo_kline
