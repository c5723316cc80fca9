#include "lumo_kline/src/indicators/time_paint_object.h"

#include "lumo_kline/src/config/cross_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/extension/render/draw_text.h"
#include "lumo_kline/src/framework/chart/i_paint_controller.h"

namespace lumo_kline {

TimePaintObject::TimePaintObject(TimeIndicator& indicator, IPaintController& controller)
    : TypedPaintObjectBox<TimeIndicator>(indicator, controller)
{
}

void TimePaintObject::paintChart(QPainter& /*canvas*/) {}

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
