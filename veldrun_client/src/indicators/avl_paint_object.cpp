/*
 * Paints the average price line and its tip. Both rest on avlValue, so a candle without a value
 * adds no point to the line and shows no tip. For the line, linePoints maps the visible candles to
 * chart coordinates and paintChart joins them; for the tip, tipsSpanFor formats one candle's
 * value, which tipsText returns as text and paintTips draws.
 */
#include "veldrun_client/src/indicators/avl_paint_object.h"

#include "lumo_kline/src/chart_part_config/line_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/render/draw_path.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace veldrun {

std::optional<double> avlValue(const lumo_kline::CandleModel& candle)
{
    const lumo_kline::BagNum& volume = candle.vol();
    const std::optional<lumo_kline::BagNum>& amount = candle.volCcy();
    // A zero volume would divide by zero, and a candle may carry no amount. Otherwise an amount of
    // 1050 over a volume of 100 gives 10.5.
    if (volume.isZero() || !amount) {
        return std::nullopt;
    }
    const double value = amount->toDouble() / volume.toDouble();
    // The conversion to double can still overflow, or round a tiny volume to zero, so the quotient
    // is checked as well.
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

AVLPaintObject::AVLPaintObject(AVLIndicator& indicator, lumo_kline::IPaintController& controller)
    : TypedPaintObjectBox<AVLIndicator>(indicator, controller)
{
}

std::vector<QPointF> AVLPaintObject::linePoints() const
{
    std::vector<QPointF> points;
    const lumo_kline::KlineData& data = klineData();
    if (!data.canPaintChart()) {
        return points;
    }
    const int start = data.start();
    // Index end() is included if that candle exists: start 10, end 50 and length 80 stop at 51,
    // while length 50 stops at 50. An end before start leaves the loop empty.
    const int stop = std::min(std::max(data.end() + 1, start), data.length());
    for (int i = start; i < stop; ++i) {
        const std::optional<double> value = avlValue(*data.list()[static_cast<std::size_t>(i)]);
        if (!value) {
            // Skipping leaves no gap: the line runs straight between the neighbouring points.
            continue;
        }
        points.emplace_back(indexToDx(i), valueToDy(lumo_kline::BagNum::fromNum(*value), true));
    }
    return points;
}

std::optional<lumo_kline::TipsSpan> AVLPaintObject::tipsSpanFor(const lumo_kline::CandleModel& candle) const
{
    const std::optional<double> value = avlValue(candle);
    if (!value) {
        return std::nullopt;
    }
    return lumo_kline::tipsSpan(indicator().tips(), lumo_kline::BagNum::fromNum(*value), klineData().req().precision, {});
}

std::optional<QString> AVLPaintObject::tipsText(const lumo_kline::CandleModel& candle) const
{
    const std::optional<lumo_kline::TipsSpan> span = tipsSpanFor(candle);
    return span ? std::optional<QString>(span->text) : std::nullopt;
}

void AVLPaintObject::paintChart(QPainter& canvas)
{
    const std::vector<QPointF> points = linePoints();
    // Needed before front(), which is undefined on an empty vector.
    if (points.empty()) {
        return;
    }
    QPainterPath path(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.lineTo(points[i]);
    }
    lumo_kline::drawLineByConfig(canvas, path, indicator().line());
}

std::optional<QSizeF> AVLPaintObject::paintTips(QPainter& canvas, const lumo_kline::CandlePtr& model,
    const QRectF& rect, std::optional<QPointF> offset)
{
    // The tip's candle is settled from both the model and the offset, and may be null.
    const lumo_kline::CandlePtr candle = lumo_kline::tipsCandle(*this, model, offset);
    if (!candle) {
        return std::nullopt;
    }
    const std::optional<lumo_kline::TipsSpan> span = tipsSpanFor(*candle);
    if (!span) {
        return std::nullopt;
    }
    return lumo_kline::paintTipsLine(canvas, { *span }, rect, indicator().tipsPadding());
}

} // namespace veldrun
