/*
 * The first point supplies both the start of the line and, through the context's y-to-value
 * conversion, the price in the label.
 */
#include "lumo_kline/src/draw_objects/price_line_draw_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/draw/draw_geometry.h"
#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/render/draw_text.h"
#include "lumo_kline/src/utils/geometry_ext.h"
#include "lumo_kline/src/utils/vector_util.h"

namespace lumo_kline {

void PriceLineDrawObject::draw(const IDrawContext& context, QPainter& canvas)
{
    const auto p1 = pointOffset(0);
    const QRectF rect = context.mainRect();
    // Both coordinates count here: p1 left or right of the main chart hides the figure too.
    if (!p1 || !include(rect, *p1)) {
        return;
    }
    strokeWithLine(canvas, polylinePath({ *p1, { rect.right(), p1->y() } }));
    const std::optional<BagNum> price = context.dyToValue(p1->y());
    // Without a value for this y the line stays and only the label is dropped.
    if (!price) {
        return;
    }
    const DrawParams& params = config().drawParams();
    const TextAreaConfig& style = params.priceText() ? *params.priceText() : ticksTextConfig();
    const QString text = formatValueTicksText(*price, context.shownKlineData().req().precision);
    // The text's bottom margin is measured up from the line: y 200, text height 14 and margin 2
    // put the label at y 184.
    const QPointF at(p1->x() + params.priceTextMargin().left,
        p1->y() - style.areaHeight() - params.priceTextMargin().bottom);
    drawTextArea(canvas, at, text, style);
}

bool PriceLineDrawObject::hitTest(const IDrawContext& context, QPointF offset, bool)
{
    const auto p1 = pointOffset(0);
    const QRectF rect = context.mainRect();
    return p1 && include(rect, *p1)
        && distancePointToRayLine(offset, *p1, { rect.right(), p1->y() }) <= config().hitTestMinDistance();
}

} // namespace lumo_kline
