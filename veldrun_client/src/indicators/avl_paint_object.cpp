#include "veldrun_client/src/indicators/avl_paint_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/extension/render/draw_path.h"
#include "lumo_kline/src/extension/render/draw_text.h"
#include "lumo_kline/src/utils/format_util.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace veldrun {

std::optional<double> avlValue(const lumo_kline::CandleModel& candle)
{
    const lumo_kline::BagNum& volume = candle.vol();
    const std::optional<lumo_kline::BagNum>& amount = candle.volCcy();
    if (volume.isZero() || !amount) {
        return std::nullopt;
    }
    const double value = amount->toDouble() / volume.toDouble();
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QString avlTipsText(double value, const lumo_kline::TipsConfig& tips, int precision)
{
    return lumo_kline::formatNumber(lumo_kline::toDecimal(value), precision,
        lumo_kline::FormatOptions{ .cutInvalidZero = true, .prefix = QString::fromStdString(tips.label) });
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
    const int stop = std::min(std::max(data.end() + 1, start), data.length());
    for (int i = start; i < stop; ++i) {
        const std::optional<double> value = avlValue(*data.list()[static_cast<std::size_t>(i)]);
        if (!value) {
            continue;
        }
        points.emplace_back(indexToDx(i), valueToDy(lumo_kline::BagNum::fromNum(*value), true));
    }
    return points;
}

std::optional<QString> AVLPaintObject::tipsText(const lumo_kline::CandleModel& candle) const
{
    const std::optional<double> value = avlValue(candle);
    if (!value) {
        return std::nullopt;
    }
    const lumo_kline::TipsConfig& tips = indicator().tips();
    return avlTipsText(*value, tips, tips.precision.value_or(klineData().req().precision));
}

void AVLPaintObject::paintChart(QPainter& canvas)
{
    const std::vector<QPointF> points = linePoints();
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
    const lumo_kline::CandlePtr candle = model ? model : offsetToCandle(offset);
    if (!candle) {
        return std::nullopt;
    }
    const std::optional<QString> text = tipsText(*candle);
    if (!text) {
        return std::nullopt;
    }
    const AVLIndicator& avl = indicator();
    return lumo_kline::drawText(canvas, rect.topLeft(),
        lumo_kline::TextDrawing{
            .text = *text,
            .style = avl.tips().style,
            .textAlign = lumo_kline::TextAlign::start,
            .maxLines = 1,
            .padding = avl.tipsPadding(),
            .drawDirection = lumo_kline::DrawDirection::ltr,
            .drawableRect = rect,
        });
}

} // namespace veldrun
