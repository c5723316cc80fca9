/*
 * Turns the visible candles into shapes, lines, marks and labels on a QPainter. initState answers
 * the value range and keeps its bounds, which the high and low marks compare with once the chart
 * is scrolled. paintChart first gathers the candles into m_frame, then draws from it colour by
 * colour, and lays the previous-close line and axis labels on top. The newest-price mark is
 * painted separately above the chart and remembers the width of its box, which decides the form it
 * takes on the next paint.
 */
#include "lumo_kline/src/indicators/candle_paint_object.h"

#include "lumo_kline/src/chart_part_config/grid_config.h"
#include "lumo_kline/src/chart_part_config/mark_config.h"
#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/i_paint_controller.h"
#include "lumo_kline/src/framework/chart/paint_value_text.h"
#include "lumo_kline/src/model/format_util.h"
#include "lumo_kline/src/render/axis_lines.h"
#include "lumo_kline/src/render/draw_path.h"
#include "lumo_kline/src/render/draw_text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lumo_kline {
namespace {

void candleDrawLine(QPainter& canvas, const Paint& paint, QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    drawPath(canvas, path, paint);
}

// The first point is a moveTo because a QPainterPath otherwise starts its first line at (0, 0). No
// points give an empty path, and a single point gives a path without a line.
QPainterPath candlePolyline(const std::vector<QPointF>& points)
{
    QPainterPath path;
    if (!points.empty()) {
        path.moveTo(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) {
            path.lineTo(points[i]);
        }
    }
    return path;
}

// Replaces the alpha instead of scaling it, and works on a copy, so the caller's colour stays as
// it is.
QColor candleWithAlpha(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

bool candleIsLineStyle(CandleStyle style)
{
    return style == CandleStyle::closeLine || style == CandleStyle::mountainLine;
}

} // namespace

CandlePaintObject::CandlePaintObject(CandleIndicator& indicator, IPaintController& controller)
    : PaintYAxisMarkOnCrossMixin<TypedPaintObjectBox<CandleIndicator>>(indicator, controller)
{
}

// A time-sharing chart with a previous close asks for its own range first and falls back to the
// plain one when that gives none. Both stored bounds are rewritten on every call, so a chart that
// cannot be painted also clears those of an earlier range.
std::optional<MinMax> CandlePaintObject::initState(int start, int end)
{
    std::optional<MinMax> range;
    const KlineData& data = klineData();
    if (data.canPaintChart()) {
        const CandleIndicator& candle = indicator();
        if (candle.isTimeSharing() && candle.preClose()) {
            range = data.calculateTimeSharingMinmax(start, end, *candle.preClose());
        }
        if (!range) {
            range = data.calculateMinmax(start, end);
        }
    }
    m_visibleMax = range ? std::optional<BagNum>(range->max) : std::nullopt;
    m_visibleMin = range ? std::optional<BagNum>(range->min) : std::nullopt;
    return range;
}

void CandlePaintObject::paintChart(QPainter& canvas)
{
    paintCandleChart(canvas);
    const CandleIndicator& candle = indicator();
    // A time-sharing chart keeps its price scale beside the previous close.
    std::optional<double> baseline;
    // The returned y lets the axis labels keep clear of the base line's own label. It stays empty
    // when the line falls outside the chart, and then no axis label is left out for it.
    if (candle.isTimeSharing() && candle.preClose()) {
        baseline = paintPreCloseBaseline(canvas);
    }
    if (settingConfig().showYAxisTick()) {
        paintYAxisPriceTick(canvas, baseline);
    }
}

void CandlePaintObject::onCross(QPainter& canvas, QPointF offset)
{
    paintYAxisMarkOnCross(canvas, offset, klineData().req().precision);
}

QString CandlePaintObject::formatMarkValueOnCross(const BagNum& value, int /*precision*/) const
{
    return formatPrice(paintDecimal(value), klineData().req().precision, false, false);
}

void CandlePaintObject::paintExtraAboveChart(QPainter& canvas)
{
    paintLatestPriceMark(canvas);
}

void CandlePaintObject::paintCandleChart(QPainter& canvas)
{
    if (!klineData().canPaintChart()) {
        return;
    }
    const SettingConfig& setting = settingConfig();
    const CandleStyle style = indicator().candleStyle();
    // Both colours are gathered in one pass before drawing, so the pen and brush are set per group
    // of shapes and not per candle.
    collectCandles(m_frame, style);
    drawCandleShapes(canvas, m_frame.rising, setting.defLongLinePaint(), setting.defLongBarPaint());
    drawCandleShapes(canvas, m_frame.falling, setting.defShortLinePaint(), setting.defShortBarPaint());
    paintTradeMarks(canvas, m_frame);
    if (candleIsLineStyle(style)) {
        // The line styles leave before the high and low marks, and collectCandles finds no places
        // for those marks in these styles either. Trade marks are drawn in both cases.
        paintLineStyle(canvas, m_frame, style);
        return;
    }
    paintHighLowMarks(canvas, m_frame);
}

void CandlePaintObject::collectCandles(CandleFrame& frame, CandleStyle style) const
{
    const KlineData& data = klineData();
    const int first = start();
    // The range may reach past the loaded candles, so its end is cut to their number.
    const int last = std::min(end(), data.length());
    // The centre of the first visible candle. Higher indices are older and lie further left: with
    // startX 396 and a step of 8, the first three candles stand at x 396, 388 and 380.
    const double startX = startCandleDx() - candleWidthHalf();
    const double step = candleActualWidth();
    const bool lineStyle = candleIsLineStyle(style);
    const bool scrolled = paintDxOffset() > 0;
    const double half = settingConfig().candleWidth() / 2;

    // m_frame lives on between paints, so whatever the last one gathered has to go first, or old
    // shapes would be drawn again. Clearing the lists keeps their memory for the next fill.
    for (CandleShapes* shapes : { &frame.rising, &frame.falling }) {
        shapes->wicks.clear();
        shapes->bodies.clear();
        shapes->outlines.clear();
    }
    frame.trades.clear();
    frame.closePoints.clear();
    frame.avgPoints.clear();
    frame.highPoint.reset();
    frame.lowPoint.reset();
    const CandlePtr firstCandle = data.getCandle(first);
    frame.highValue = firstCandle->high();
    frame.lowValue = firstCandle->low();

    for (int i = first; i < last; ++i) {
        const CandlePtr candle = data.getCandle(i);
        // A missing candle leaves a gap: x is worked out from the index, so the candles after it
        // keep their places.
        if (!candle) {
            continue;
        }
        const double x = startX - (i - first) * step;
        const QPointF high(x, valueToDy(candle->high()));
        const QPointF low(x, valueToDy(candle->low()));
        if (lineStyle) {
            frame.closePoints.emplace_back(x, valueToDy(candle->close()));
            frame.avgPoints.emplace_back(x, valueToDy(candle->bnSumAvePrice()));
        } else {
            addCandleShapes(frame, *candle, high, low, style, half);
            placeHighLowMarks(frame, *candle, high, low, scrolled);
        }
        // Zero means no trade on this candle. Its sign later chooses between "B" and "S".
        if (candle->buyNum != 0) {
            frame.trades.push_back({ high, low, candle->buyNum });
        }
    }
}

void CandlePaintObject::addCandleShapes(
    CandleFrame& frame, const CandleModel& candle, QPointF high, QPointF low, CandleStyle style, double half) const
{
    // An unchanged candle takes its colour from prechange: with open and close both 10, a
    // prechange of 0.2 counts as rising, while zero, a negative one or none counts as falling.
    const bool isRising = candle.close() > candle.open()
        || (candle.close() == candle.open() && candle.prechange && candle.prechange->toDouble() > 0);
    CandleShapes& shapes = isRising ? frame.rising : frame.falling;
    const double x = high.x();
    const double yOpen = valueToDy(candle.open());
    const double yClose = valueToDy(candle.close());
    const double top = std::min(yOpen, yClose);
    const double bottom = std::max(yOpen, yClose);
    // y grows downward, so a smaller y is a higher price. The wicks stop at the body and do not
    // run through it, which keeps hollow candles empty inside. With high, close, open and low at y
    // 20, 30, 50 and 60, they span 20 to 30 and 50 to 60, and the body 30 to 50.
    if (high.y() < top) {
        shapes.wicks.append(QLineF(x, high.y(), x, top));
    }
    if (low.y() > bottom) {
        shapes.wicks.append(QLineF(x, low.y(), x, bottom));
    }
    // The prices are compared, not their pixels. An unchanged candle has no body to fill, so a
    // level tick 4 units wide stands in for it.
    if (candle.open() == candle.close()) {
        shapes.wicks.append(QLineF(x - 2, yOpen, x + 2, yOpen));
    } else {
        // The hollow style leaves only rising candles empty; falling ones are filled as in the
        // other candle styles.
        const QRectF body(QPointF(x - half, top), QPointF(x + half, bottom));
        (style == CandleStyle::hollow && isRising ? shapes.outlines : shapes.bodies).append(body);
    }
}

void CandlePaintObject::placeHighLowMarks(
    CandleFrame& frame, const CandleModel& candle, QPointF high, QPointF low, bool scrolled) const
{
    const CandleIndicator& record = indicator();
    if (record.high().show()) {
        if (scrolled) {
            // Scrolled, a candle must equal the bound kept by initState. Of several equal candles
            // the last one visited, the oldest, keeps the mark, and a bound that no visible candle
            // reaches leaves the mark out.
            if (m_visibleMax && candle.high() == *m_visibleMax) {
                frame.highPoint = high;
                frame.highValue = *m_visibleMax;
            }
        } else if (high.x() > 0 && candle.high() >= frame.highValue) {
            // collectCandles starts highValue at the first candle's own high, so the test has to
            // accept equality, or that candle could never take the mark. With highs 12, 15, 15 and
            // 11 from the right, the mark moves to 12, then to the first 15, and ends on the
            // second. The low works the same way with the signs turned.
            frame.highPoint = high;
            frame.highValue = candle.high();
        }
    }
    if (record.low().show()) {
        if (scrolled) {
            if (m_visibleMin && candle.low() == *m_visibleMin) {
                frame.lowPoint = low;
                frame.lowValue = *m_visibleMin;
            }
        } else if (low.x() > 0 && candle.low() <= frame.lowValue) {
            frame.lowPoint = low;
            frame.lowValue = candle.low();
        }
    }
}

// `bar` is taken by value because its style and stroke width are changed below, first for the
// filled bodies and then for the outlines. The painter's state is saved first, so none of these
// settings reach later drawing.
void CandlePaintObject::drawCandleShapes(QPainter& canvas, const CandleShapes& shapes, const Paint& line, Paint bar)
{
    if (shapes.wicks.isEmpty() && shapes.bodies.isEmpty() && shapes.outlines.isEmpty()) {
        return;
    }
    canvas.save();
    line.applyTo(canvas);
    // Wider than a device pixel (a HiDPI screen), the straight lines and
    // outlines are blended in: Qt fills each one's outline many times slower.
    if (isOnePixelStroke(canvas, line.strokeWidth) || !blendAxisAlignedLines(canvas, shapes.wicks, line)) {
        canvas.drawLines(shapes.wicks);
    }
    if (!shapes.bodies.isEmpty()) {
        bar.style = PaintingStyle::fill;
        bar.applyTo(canvas);
        // The blending helper is tried only on a screen where one unit is wider than a device
        // pixel; when it answers false, the painter draws the rectangles itself.
        if (isOnePixelStroke(canvas, 1) || !blendAxisAlignedRects(canvas, shapes.bodies, bar)) {
            canvas.drawRects(shapes.bodies);
        }
    }
    if (!shapes.outlines.isEmpty()) {
        bar.style = PaintingStyle::stroke;
        // Outlines are always 1 wide, whatever stroke width the bar paint came with.
        bar.strokeWidth = 1;
        bar.applyTo(canvas);
        if (isOnePixelStroke(canvas, bar.strokeWidth) || !blendAxisAlignedRects(canvas, shapes.outlines, bar)) {
            canvas.drawRects(shapes.outlines);
        }
    }
    canvas.restore();
}

void CandlePaintObject::paintTradeMarks(QPainter& canvas, const CandleFrame& frame) const
{
    // Trade marks borrow the line length, spacing and text of the high mark. Its show() is not
    // asked, so hiding the high mark does not hide them.
    const MarkConfig& mark = indicator().high();
    for (const TradeMark& trade : frame.trades) {
        paintTradeMark(canvas, trade.high, trade.low, mark, trade.buyNum);
    }
}

void CandlePaintObject::paintLineStyle(QPainter& canvas, const CandleFrame& frame, CandleStyle style) const
{
    const SettingConfig& setting = settingConfig();
    const QPainterPath closeLine = candlePolyline(frame.closePoints);
    const Paint closePaint = setting.defCloseLinePaint();
    drawPath(canvas, closeLine, closePaint);
    drawPath(canvas, candlePolyline(frame.avgPoints), setting.defAvgLinePaint());
    // The empty check also guards front() and back() below, which are undefined on an empty
    // vector.
    if (style != CandleStyle::mountainLine || frame.closePoints.empty()) {
        return;
    }
    const QRectF& chart = chartRect();
    QPainterPath area = closeLine;
    // The points run from right to left, so back() is the leftmost one. The outline drops from
    // there to the chart's bottom, follows it to below the rightmost point and closes upward to
    // the start.
    area.lineTo(frame.closePoints.back().x(), chart.bottom());
    area.lineTo(frame.closePoints.front().x(), chart.bottom());
    area.closeSubpath();
    QLinearGradient gradient(QPointF(chart.center().x(), chart.top()), QPointF(chart.center().x(), chart.bottom()));
    // The fill fades downward, from 0.3 opacity at the top of the chart to 0.05 at its bottom. The
    // stops belong to the chart and not to the line, so a low close starts with a paler fill.
    gradient.setColorAt(0, candleWithAlpha(closePaint.color, 0.3));
    gradient.setColorAt(1, candleWithAlpha(closePaint.color, 0.05));
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.fillPath(area, gradient);
    canvas.restore();
}

void CandlePaintObject::paintHighLowMarks(QPainter& canvas, const CandleFrame& frame) const
{
    const CandleIndicator& record = indicator();
    // A mark needs both a place and a value above zero; the value alone is not enough, since it is
    // set before a candle has taken the mark.
    if (frame.highPoint && frame.highValue > BagNum::zero()) {
        paintPriceMark(canvas, *frame.highPoint, frame.highValue, record.high());
    }
    if (frame.lowPoint && frame.lowValue > BagNum::zero()) {
        paintPriceMark(canvas, *frame.lowPoint, frame.lowValue, record.low());
    }
}

void CandlePaintObject::paintPriceMark(
    QPainter& canvas, QPointF point, const BagNum& value, const MarkConfig& mark) const
{
    // A point in the right half points its mark left, and the others right. With a half width of
    // 200, a point at x 300, a length of 20 and a spacing of 2, the line ends at 280 and the text
    // is anchored at 278, reading away from the candle.
    const double dir = point.x() > chartRectWidthHalf() ? -1 : 1;
    const double length = mark.line().length().value_or(0);
    candleDrawLine(canvas, mark.line().linePaint(), point, { point.x() + dir * length, point.y() });
    const QString text = formatPrice(paintDecimal(value), klineData().req().precision);
    drawTextArea(canvas,
        QPointF(point.x() + dir * length + dir * mark.spacing(), point.y() - mark.text().areaHeight() / 2), text,
        mark.text(), TextAreaPlacement{ .drawDirection = dir < 0 ? DrawDirection::rtl : DrawDirection::ltr });
}

void CandlePaintObject::paintTradeMark(
    QPainter& canvas, QPointF high, QPointF low, const MarkConfig& mark, double buyNum) const
{
    const double length = mark.line().length().value_or(0);
    const double spacing = mark.spacing();
    const double textHeight = mark.text().textHeight();
    // There is room above when line, gap and text all fit under the chart's top. With a length of
    // 10, a spacing of 2, a text height of 12 and the top at 0, a high at y 30 leaves 6 and goes
    // above; one at y 20 gives -4 and goes below.
    const bool above = high.y() - (length + spacing + textHeight) > chartRect().top();
    const QPointF anchor = above ? high : low;
    const double d = above ? -1 : 1;
    const bool buy = buyNum > 0;
    const QColor color = buy ? settingConfig().longColor() : settingConfig().shortColor();

    // The line's look comes from the newest-price mark, with only its colour replaced by that of
    // the trade.
    const LineConfig& latestLine = indicator().latest().line();
    QPainterPath path(anchor);
    path.lineTo(anchor.x(), anchor.y() + d * length);
    drawLineByConfig(canvas, path,
        latestLine.copyWith(LineConfig::Changes{ .paint = latestLine.paint().copyWith({ .color = color }) }));

    TextStyle style = mark.text().style();
    style.color = color;
    drawTextArea(canvas, QPointF(anchor.x(), anchor.y() + d * length + d * (spacing + textHeight)),
        buy ? QStringLiteral("B") : QStringLiteral("S"), mark.text().copyWith({ .style = style }),
        TextAreaPlacement{ .drawDirection = DrawDirection::center });
}

void CandlePaintObject::paintYAxisPriceTick(QPainter& canvas, std::optional<double> keepClearOf) const
{
    const int count = controller().gridConfig().horizontal().count();
    // Also keeps the division by count below from meeting zero.
    if (count <= 0) {
        return;
    }
    const TextAreaConfig& ticks = settingConfig().ticksText();
    const double height = drawableRect().height();
    const int precision = klineData().req().precision;
    for (int i = 1; i <= count; ++i) {
        // With a height of 400 and a count of 4, the labels belong to y 100, 200, 300 and 400,
        // each placed one label height above its line.
        const double y = i * height / count;
        const std::optional<BagNum> value = dyToValue(y);
        // This label and the base line's sit equally far above their lines, so they overlap when
        // the lines are closer than one label height. With labels 20 high and the base line at
        // 112, the label at 100 is left out and the one at 200 stays.
        if (!value || (keepClearOf && std::abs(y - *keepClearOf) < ticks.areaHeight())) {
            continue;
        }
        drawTextArea(canvas, QPointF(chartRect().right(), y - ticks.areaHeight()),
            formatNumber(paintDecimal(*value), precision, FormatOptions{ .showThousands = true }), ticks,
            TextAreaPlacement{ .drawDirection = DrawDirection::rtl, .drawableRect = drawableRect() });
    }
}

std::optional<double> CandlePaintObject::paintPreCloseBaseline(QPainter& canvas) const
{
    const std::optional<BagNum>& preClose = indicator().preClose();
    if (!preClose) {
        return std::nullopt;
    }
    const QRectF& chart = chartRect();
    const double y = valueToDy(*preClose);
    // Written as a negated range test so that a NaN y, for which every comparison is false, is
    // turned away too.
    if (!(y >= chart.top() && y <= chart.bottom())) {
        return std::nullopt;
    }
    QPainterPath path(QPointF(chart.left(), y));
    path.lineTo(chart.right(), y);
    drawLineType(canvas, LineType::dashed, path, settingConfig().defBaseLinePaint());
    const TextAreaConfig& ticks = settingConfig().ticksText();
    drawTextArea(canvas, QPointF(chart.right(), y - ticks.areaHeight()),
        formatPrice(paintDecimal(*preClose), klineData().req().precision, false, true), ticks,
        TextAreaPlacement{ .drawDirection = DrawDirection::rtl, .drawableRect = drawableRect() });
    return y;
}

void CandlePaintObject::paintLatestPriceMark(QPainter& canvas)
{
    const CandleIndicator& record = indicator();
    const MarkConfig& latest = record.latest();
    const MarkConfig& last = record.last();
    if (!latest.show() || !last.show()) {
        return;
    }
    const CandlePtr newest = klineData().getCandle(0);
    if (!newest) {
        return;
    }
    const BagNum& close = newest->close();
    const MinMax& range = minMax();
    const QRectF& chart = chartRect();
    double y = 0;
    // A close outside the range sticks to the nearer edge: in a range of 90 to 110, a close of 115
    // is drawn at the top. A flat range is settled here as well, at the top when the close equals
    // it, without converting the value.
    if (close >= range.max) {
        y = chart.top();
    } else if (close <= range.min) {
        y = chart.bottom();
    } else {
        y = clampDyInChart(valueToDy(close));
    }
    const double right = chart.right();
    const int precision = klineData().req().precision;

    // m_latestBoxOffset is minus the width of the last drawn box. After a box 60 wide, a paint
    // offset of -80 leaves room for it, while -40 takes this branch. It starts at 0, so before the
    // first measurement any negative offset draws the box, which then sets the width.
    if (paintDxOffset() >= m_latestBoxOffset) {
        QPainterPath path(QPointF(right, y));
        path.lineTo(0, y);
        drawLineByConfig(canvas, path, last.line());
        drawTextArea(canvas,
            QPointF(right + m_latestBoxOffset - last.spacing(), y - last.text().areaHeight() / 2),
            formatPrice(paintDecimal(close), precision) + QStringLiteral(" \u25B8"), last.text(),
            TextAreaPlacement{ .drawDirection = DrawDirection::rtl, .drawableRect = drawableRect() });
        return;
    }

    QPainterPath path(QPointF(right, y));
    path.lineTo(startCandleDx(), y);
    drawLineByConfig(canvas, path, latest.line());

    const SettingConfig& setting = settingConfig();
    // The box compares close with open only, so an unchanged candle gets longColor() here,
    // whatever its prechange.
    const std::optional<QColor> background = record.useCandleColorAsLatestBg()
        ? std::optional<QColor>(close >= newest->open() ? setting.longColor() : setting.shortColor())
        : latest.text().background();
    std::optional<QString> countDown;
    if (record.showCountDown()) {
        // No next update time means no countdown, and the price box then keeps all its corners and
        // its own minimum width.
        if (const std::optional<QDateTime> next = newest->nextUpdateDateTime(klineData().req().bar)) {
            countDown = formatTimeDiff(*next, controller().clock().now());
        }
    }
    BorderRadius radius = latest.text().borderRadius().value_or(BorderRadius{});
    const BorderRadius priceRadius = radius;
    TextAreaConfig priceArea = latest.text();
    std::optional<TextDrawing> countDownText;
    // The two boxes are joined into one: the price box loses its bottom corners, and the countdown
    // takes the price box's original top radii for its own bottom ones. That is why priceRadius
    // was copied before this change.
    if (countDown) {
        radius.bottomLeft = Radius{};
        radius.bottomRight = Radius{};
        const TextAreaConfig& area = record.countDown();
        TextStyle style = area.style();
        // Sizes the text line to the configured area less one unit: an area height of 19 and a
        // text height of 12 give 1.5. A result of zero or less leaves the style's own height in
        // place.
        const double lineHeight = (area.areaHeight() - 1) / area.textHeight();
        if (lineHeight > 0) {
            style.height = lineHeight;
        }
        countDownText = TextDrawing{
            .text = *countDown,
            .style = style,
            .strutStyle = area.strutStyle(),
            .textAlign = area.textAlign(),
            .maxLines = area.maxLines().value_or(1),
            .backgroundColor = area.background(),
            .borderRadius = BorderRadius{ .bottomLeft = priceRadius.topLeft, .bottomRight = priceRadius.topRight },
            .borderSide = area.border(),
            .drawDirection = DrawDirection::rtl,
            .drawableRect = drawableRect(),
        };
        // The countdown shows whole: the price box widens to hold it.
        const double needed = std::ceil(placeText(QPointF(), *countDownText).box.width())
            - (priceArea.padding() ? priceArea.padding()->horizontal() : 0);
        // The minimum width leaves out the padding, so that was subtracted. A countdown 62.4 wide
        // rounds up to 63, and with 8 of horizontal padding needs 55; a configured minimum of 40
        // is raised to that, one of 70 stays.
        if (needed > priceArea.minWidth().value_or(0)) {
            priceArea = priceArea.copyWith({ .minWidth = needed });
        }
    }
    const double boxTop = y - latest.text().areaHeight() / 2;
    const QSizeF size = drawTextArea(canvas, QPointF(right - latest.spacing(), boxTop),
        formatPrice(paintDecimal(close), precision, false), priceArea,
        TextAreaPlacement{ .drawDirection = DrawDirection::rtl,
            .drawableRect = drawableRect(),
            .backgroundColor = background,
            .borderRadius = radius });
    // Kept for the next paint's choice between the two forms, and so taken from the box as drawn,
    // after any widening for the countdown.
    m_latestBoxOffset = -size.width();
    if (!countDownText) {
        return;
    }
    // The countdown takes the price box's drawn width so that their sides line up, and starts half
    // a unit above its bottom edge so that the two overlap slightly.
    countDownText->textWidth = size.width();
    drawText(canvas, QPointF(right - latest.spacing(), boxTop + size.height() - 0.5), *countDownText);
}

} // namespace lumo_kline
