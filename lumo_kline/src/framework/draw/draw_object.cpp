/*
 * Default painting and hit testing shared by the drawing tools. Placed positions come from the
 * overlay's points, while the pointer supplies the position that still follows the input, so most
 * painting here looks at both. Styles come from the cached configs of the base class. The size of
 * the value labels is remembered between paints, because the band behind them is drawn before the
 * labels of the same pass are measured.
 */
#include "lumo_kline/src/framework/draw/draw_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/draw/draw_geometry.h"
#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/model/format_util.h"
#include "lumo_kline/src/render/draw_circle.h"
#include "lumo_kline/src/render/draw_path.h"
#include "lumo_kline/src/render/draw_text.h"
#include "lumo_kline/src/utils/geometry_ext.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumo_kline {

void DrawObject::drawing(const IDrawContext& context, QPainter& canvas)
{
    drawConnectingLine(context, canvas);
}

PointPtr DrawObject::hitTestPoint(QPointF offset) const
{
    const double limit = config().hitTestMinDistance();
    // The first match in index order wins, not the nearest: with a limit of 10, a point 8 away at
    // index 0 is returned before one 2 away at index 1.
    for (const auto& point : overlay().points()) {
        if (!point || !isFiniteOffset(point->offset)) {
            continue;
        }
        const QPointF d = point->offset - offset;
        if (std::hypot(d.x(), d.y()) <= limit) {
            return point;
        }
    }
    return nullptr;
}

void DrawObject::onUpdateDrawPoint(Point& point, QPointF offset)
{
    point.offset = offset;
}

std::optional<QRectF> DrawObject::getTicksMarksBounds() const
{
    return lastTwoPointsBounds();
}

void DrawObject::dispose()
{
    // The derived styles are rebuilt on their next read, so the object can still be painted after
    // this.
    cleanTmpConfig();
    clearPointer();
    setMoving(false);
}

QString DrawObject::formatValueTicksText(const BagNum& value, int precision) const
{
    // A NaN or infinite double is caught before toDecimal and formatted as an absent value
    // instead.
    if (value.isDouble() && !std::isfinite(value.toDouble())) {
        return formatNumber(std::nullopt, precision);
    }
    return formatNumber(value.toDecimal(), precision);
}

void DrawObject::drawConnectingLine(const IDrawContext& context, QPainter& canvas)
{
    // Walks the points in index order, remembering the last placed position so that each point is
    // joined to the one before it.
    const PointConfig& dot = drawPointConfig();
    std::optional<QPointF> previous;
    for (const auto& point : overlay().points()) {
        if (!point) {
            // The first empty slot is where the pointer belongs while placing, so it is drawn
            // there and the walk ends. With every slot filled, as when editing a finished drawing,
            // this branch is not reached and no guide lines appear.
            if (pointer()) {
                drawPointer(context, canvas, pointer()->offset, previous);
                return;
            }
            continue;
        }
        drawBorderCircle(canvas, point->offset, dot.radius(), dot.paint(), dot.borderWidth(), dot.borderColor());
        if (previous) {
            drawLineByConfig(canvas, polylinePath({ point->offset, *previous }), crosshairConfig());
        }
        previous = point->offset;
    }
}

void DrawObject::drawPointer(
    const IDrawContext& context, QPainter& canvas, QPointF offset, std::optional<QPointF> previous)
{
    const QRectF main = context.mainRect();
    // Both guides are subpaths of one path: the second moveTo keeps the horizontal and vertical
    // lines from being joined.
    QPainterPath guides;
    guides.moveTo(main.left(), offset.y());
    guides.lineTo(main.right(), offset.y());
    guides.moveTo(offset.x(), main.top());
    guides.lineTo(offset.x(), main.bottom());
    drawLineByConfig(canvas, guides, crosshairConfig());
    if (previous && isFiniteOffset(*previous)) {
        drawLineByConfig(canvas, polylinePath({ offset, *previous }), crosshairConfig());
    }
    // Drawn last so that the dot lies over the guide lines and the connecting line.
    drawCirclePoint(canvas, offset, crosspointConfig());
}

void DrawObject::drawPoints(QPainter& canvas)
{
    for (const auto& point : overlay().points()) {
        if (!point) {
            continue;
        }
        // The pointer is matched by index. While placing, its slot is still empty and was skipped
        // above, so the crosspoint style shows here for a grabbed point.
        if (pointer() && point->index == pointer()->index) {
            drawCirclePoint(canvas, point->offset, crosspointConfig());
        } else if (isFiniteOffset(point->offset)) {
            drawCirclePoint(canvas, point->offset, drawPointConfig());
        }
    }
}

void DrawObject::drawAxisTicksText(const IDrawContext& context, QPainter& canvas, const QRectF& bounds)
{
    const QRectF main = context.mainRect();
    const QRectF time = context.timeRect();
    const std::optional<QPointF> pointerAt = pointer() ? std::optional<QPointF>(pointer()->offset) : std::nullopt;
    const std::optional<Paint>& gap = ticksGapBgPaint();

    // Without a horizontal span, or without a gap paint, a single time label at the left bound is
    // enough or the two are handled below as one.
    if (bounds.width() > 0 && gap) {
        const QRectF band(QPointF(bounds.left(), time.top()),
            QPointF(bounds.right(), time.top() + ticksTextConfig().areaHeight()));
        drawRect(canvas, band, *gap);
        // The exact comparison works because the bounds are built from unchanged point
        // coordinates. With bounds from 40 to 90 and the pointer at 40, the label at 90 is drawn
        // first and the one at 40 last, so the pointer's label stays on top where they overlap.
        const bool leftLast = pointerAt && pointerAt->x() == bounds.left();
        const double first = leftLast ? bounds.right() : bounds.left();
        const double last = leftLast ? bounds.left() : bounds.right();
        drawTimeTicks(context, canvas, time, first);
        drawTimeTicks(context, canvas, time, last);
    } else {
        drawTimeTicks(context, canvas, time, bounds.left());
    }

    if (bounds.height() > 0) {
        // This width comes from labels drawn earlier, so it is 0 and the band is left out until a
        // value label has been measured.
        const double width = m_valueTicksSize ? m_valueTicksSize->width() : 0;
        if (width > 0 && gap) {
            // Points may lie above or below the main chart, so the band is limited to it: in a
            // chart from 0 to 300, bounds from -20 to 120 give a band from 0 to 120.
            const auto clampY = [&](double y) { return std::max(main.top(), std::min(y, main.bottom())); };
            const double right = main.right() - config().spacing();
            const QRectF band(QPointF(right - width, clampY(bounds.top())), QPointF(right, clampY(bounds.bottom())));
            drawRect(canvas, band, *gap);
        }
        const bool topLast = pointerAt && pointerAt->y() == bounds.top();
        const double first = topLast ? bounds.bottom() : bounds.top();
        const double last = topLast ? bounds.top() : bounds.bottom();
        // Each drawn size is offered for the width of the next band.
        offerValueTicksSize(drawValueTicks(context, canvas, main, first));
        offerValueTicksSize(drawValueTicks(context, canvas, main, last));
    } else {
        offerValueTicksSize(drawValueTicks(context, canvas, main, bounds.top()));
    }
}

QSizeF DrawObject::drawValueTicks(const IDrawContext& context, QPainter& canvas, const QRectF& rect, double y)
{
    const std::optional<BagNum> value = context.dyToValue(y);
    if (!value) {
        return {};
    }
    const QString text = formatValueTicksText(*value, context.shownKlineData().req().precision);
    const TextAreaConfig& style = ticksTextConfig();
    const double half = style.areaHeight() / 2;
    // Centres the label on y, then limits its top. For a rect from 0 to 300 and a label 20 high, y
    // = 5 gives -5, raised to 0, and y = 340 gives 330, lowered to 290.
    const double top = std::max(rect.top(), std::min(y - half, rect.bottom() - half));
    // With the rtl direction the given position is the label's right edge, so labels of different
    // widths line up on the right.
    return drawTextArea(canvas, QPointF(rect.right() - config().spacing(), top), text, style,
        { .drawDirection = DrawDirection::rtl, .drawableRect = rect });
}

QSizeF DrawObject::drawTimeTicks(const IDrawContext& context, QPainter& canvas, const QRectF& rect, double x)
{
    const std::optional<std::int64_t> ts = context.dxToTimestamp(x);
    if (!ts) {
        return {};
    }
    const QString text = formatDateTimeByTimeBar(*ts, context.shownKlineData().timeBar());
    const TextAreaPlacement centred{ .drawDirection = DrawDirection::center };
    // A point at an edge of the row: its label moves in rather than being cut.
    const TextAreaWithin at
        = placeTextAreaWithin(QPointF(x, rect.top()), text, ticksTextConfig(), centred, rect.left(), rect.right());
    return drawTextArea(canvas, at.offset, text, ticksTextConfig(), centred);
}

void DrawObject::offerValueTicksSize(QSizeF size)
{
    // An empty stored size gives way to the next one offered; otherwise only a narrower one
    // replaces it. Widths 60, 52 and 58 in turn leave 52.
    if (!m_valueTicksSize || m_valueTicksSize->width() <= 0 || m_valueTicksSize->height() <= 0
        || size.width() < m_valueTicksSize->width()) {
        m_valueTicksSize = size;
    }
}

std::optional<QPointF> DrawObject::pointOffset(int index) const
{
    const auto& points = overlay().points();
    // The negative check has to come before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(points.size()) || !points[static_cast<std::size_t>(index)]) {
        return std::nullopt;
    }
    return points[static_cast<std::size_t>(index)]->offset;
}

std::optional<QPointF> DrawObject::allPointOffset(int index) const
{
    // The pointer takes precedence over the stored point at its index, matching the substitution
    // made by allPoints.
    if (pointer() && pointer()->index == index) {
        return pointer()->offset;
    }
    return pointOffset(index);
}

bool DrawObject::insideSpanOf(int first, int second, QPointF offset) const
{
    const auto a = allPointOffset(first);
    const auto b = allPointOffset(second);
    // spanRect orders the corners, so the two indexes can be given either way round.
    return a && b && include(spanRect(*a, *b), offset);
}

void DrawObject::drawFigureWhenReady(const IDrawContext& context, QPainter& canvas)
{
    // The figure needs every position, and it has them only once the pointer stands at the last
    // index. It is painted first so that the dots and connecting line stay visible over it.
    if (isReady()) {
        draw(context, canvas);
    }
    drawConnectingLine(context, canvas);
}

void DrawObject::strokeWithLine(QPainter& canvas, const QPainterPath& path) const
{
    drawLineByConfig(canvas, path, overlay().line());
}

void DrawObject::strokeInColor(QPainter& canvas, const QPainterPath& path, const QColor& color) const
{
    const LineConfig& line = overlay().line();
    // A copy of the paint is recoloured, so the drawing's own line keeps its colour.
    Paint paint = line.linePaint();
    paint.color = color;
    drawLineType(canvas, line.type(), path, paint, line.dashes());
}

void DrawObject::strokeDashed(QPainter& canvas, const QPainterPath& path) const
{
    const LineConfig& line = overlay().line();
    // The dashed type is forced whatever type the line has; its paint and dash pattern still
    // apply.
    drawLineType(canvas, LineType::dashed, path, line.linePaint(), line.dashes());
}

void DrawObject::fillWithLineColor(QPainter& canvas, const QPainterPath& path, double opacity) const
{
    // The opacity takes the place of the line colour's alpha, so a translucent line does not thin
    // the fill further.
    drawPath(canvas, path, Paint::fill(colorWithOpacity(lineColor(), opacity)));
}

} // namespace lumo_kline
