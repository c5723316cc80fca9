#include "lumo_kline/src/indicators/time_paint_object.h"

#include "lumo_kline/src/chart_part_config/cross_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/i_paint_controller.h"
#include "lumo_kline/src/indicators/indicator_series.h"
#include "lumo_kline/src/model/format_util.h"
#include "lumo_kline/src/render/draw_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace lumo_kline {

namespace {

constexpr std::int64_t kTimeRowDayMs = 86'400'000;

// Whether candle `i` and its neighbour lie less than a day apart: minute
// candles, whatever bar the request names.
bool timeRowIntraday(const CandleList& list, std::size_t i)
{
    const std::size_t other = i + 1 < list.size() ? i + 1 : (i > 0 ? i - 1 : i);
    return other != i && std::llabs(list[i]->ts - list[other]->ts) < kTimeRowDayMs;
}

// The time of day of an intraday candle: as the bar says when it is shorter
// than a day, else hours and minutes.
std::optional<TimeBar> timeRowClockBar(const std::optional<TimeBar>& bar)
{
    return bar && bar->milliseconds() < kTimeRowDayMs ? bar : std::optional<TimeBar>(TimeBar::m1);
}

// The label of candle `i`, the older label `step` candles back: intraday
// candles show their time of day, and their date where the day differs from
// the older label's; others as their bar says.
QString timeRowLabel(const CandleList& list, std::size_t i, std::size_t step, const std::optional<TimeBar>& bar)
{
    const std::int64_t ts = list[i]->ts;
    if (!timeRowIntraday(list, i)) {
        return formatDateTimeByTimeBar(ts, bar);
    }
    const std::size_t older = i + step;
    if (older < list.size()) {
        const QString day = formatDateTimeByTimeBar(ts, TimeBar::D1);
        if (formatDateTimeByTimeBar(list[older]->ts, TimeBar::D1) != day) {
            return day;
        }
    }
    return formatDateTimeByTimeBar(ts, timeRowClockBar(bar));
}

// A label of the row placed within its edges.
struct RowLabel {
    QString text;
    TextAreaWithin at;
};

bool overlap(const RowLabel& a, const RowLabel& b)
{
    const QRectF& x = a.at.placement.shown;
    const QRectF& y = b.at.placement.shown;
    return x.left() < y.right() && y.left() < x.right();
}

// The labels to draw, in the order given: where two would overlap, the one
// on its own candle stays and one moved in from an edge gives way; between
// two on their candles the first stays.
std::vector<RowLabel> apart(std::vector<RowLabel> labels)
{
    std::vector<RowLabel> kept;
    for (RowLabel& label : labels) {
        bool shown = true;
        while (shown && !kept.empty() && overlap(kept.back(), label)) {
            if (kept.back().at.moved && !label.at.moved) {
                kept.pop_back();
            } else {
                shown = false;
            }
        }
        if (shown) {
            kept.push_back(std::move(label));
        }
    }
    return kept;
}

} // namespace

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
    const QRectF& row = drawableRect();
    const int first = std::max(data.start(), 0);
    std::vector<RowLabel> labels;
    for (int i = first; i < data.end(); ++i) {
        // A candle whose middle is out of the row gets no label.
        const double x = columns.centerX(i);
        if (i % step != 0 || x < row.left() || x > row.right()) {
            continue;
        }
        QString text = timeRowLabel(data.list(), static_cast<std::size_t>(i), static_cast<std::size_t>(step), bar);
        // A label at an edge of the row moves in rather than being cut.
        const TextAreaWithin at = placeTextAreaWithin(QPointF(x, top), text, tick,
            { .drawDirection = DrawDirection::center }, row.left(), row.right());
        labels.push_back({ std::move(text), at });
    }
    for (const RowLabel& label : apart(std::move(labels))) {
        drawTextArea(canvas, label.at.offset, label.text, tick, { .drawDirection = DrawDirection::center });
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
    // An intraday candle under a day-long bar: its date and time of day.
    const auto index = static_cast<std::size_t>(std::trunc(dxToFractionalIndex(offset.x())));
    const QString text = bar->milliseconds() >= kTimeRowDayMs && timeRowIntraday(klineData().list(), index)
        ? formatDateTimeByTimeBar(candle->ts, TimeBar::D1) + QLatin1Char(' ')
            + formatDateTimeByTimeBar(candle->ts, TimeBar::m1)
        : candle->formatDateTime(bar);
    const QRectF& row = drawableRect();
    const TextAreaWithin at = placeTextAreaWithin(
        QPointF(offset.x(), top), text, area, { .drawDirection = DrawDirection::center }, row.left(), row.right());
    drawTextArea(canvas, at.offset, text, area, TextAreaPlacement{ .drawDirection = DrawDirection::center });
}

} // namespace lumo_kline
