#include "lumo_kline/src/indicators/time_paint_object.h"

#include "lumo_kline/src/config/cross_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/extension/render/draw_text.h"
#include "lumo_kline/src/framework/chart/i_paint_controller.h"
#include "lumo_kline/src/indicators/indicator_series.h"
#include "lumo_kline/src/utils/format_util.h"

#include <algorithm>

namespace lumo_kline {

TimePaintObject::TimePaintObject(TimeIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<TimeIndicator>(indicator, controller)
{
}

void TimePaintObject::paintChart(QPainter& canvas)
{
    const KlineData& data = klineData();
    const std::optional<TimeBar> bar = data.timeBar();
    if (data.isEmpty() || !bar) {
        return;
    }
    const TextAreaConfig& tick = indicator().timeTick();
    const int step = timeLabelStep(tick.textWidth(), candleActualWidth());
    const double top = drawableRect().top() + (indicator().height() - tick.areaHeight()) / 2;
    const CandleColumns columns(*this);
    const int first = std::max(data.start(), 0);
    for (int i = first; i < data.end(); ++i) {
        if (i % step != 0) {
            continue;
        }
        const QString text = formatDateTimeByTimeBar(data.list()[static_cast<std::size_t>(i)]->ts, bar);
        drawTextArea(canvas, QPointF(columns.centerX(i), top), text, tick, { .drawDirection = DrawDirection::center });
    }
}

void TimePaintObject::onCross(QPainter& canvas, QPointF offset)
{
    const CandlePtr candle = dxToCandle(offset.x());
    const std::optional<TimeBar> bar = klineData().timeBar();
    if (!candle || !bar) {
        return;
    }
    const TextAreaConfig& area = controller().crossConfig().ticksText();
    const double top = drawableRect().top() + (indicator().height() - area.areaHeight()) / 2;
    drawTextArea(canvas, QPointF(offset.x(), top), candle->formatDateTime(bar), area,
        TextAreaPlacement{ .drawDirection = DrawDirection::center });
}

} // namespace lumo_kline
