/*
 * Keeps the crosshair position and paints what is tied to it. startCross, updateCross and
 * markRepaintCross pass their position through snapCrossOffset, which clamps it and may move it to
 * a candle centre; they then raise the crosshair counter, and paintCross reads the stored
 * position. A missing position means no crosshair, which updateCross, markRepaintCross and
 * paintCross check through isCrossing before doing anything. paintCross draws the lines, then the
 * tooltip, then lets each paint object add its marks.
 */
#include "lumo_kline/src/kline_controller/cross_binding.h"

#include "lumo_kline/src/chart_part_config/tooltip_config.h"
#include "lumo_kline/src/framework/chart/multi_paint_object_box.h"
#include "lumo_kline/src/framework/chart/multi_paint_object_indicator.h"
#include "lumo_kline/src/model/format_util.h"
#include "lumo_kline/src/render/draw_circle.h"
#include "lumo_kline/src/render/draw_path.h"
#include "lumo_kline/src/render/draw_text.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <array>
#include <limits>

namespace lumo_kline {

void CrossBinding::init()
{
    ChartBinding::init();
    traceStep("cross.init");
}

void CrossBinding::initState()
{
    ChartBinding::initState();
    traceStep("cross.initState");
}

void CrossBinding::dispose() noexcept
{
    ChartBinding::dispose();
    traceStep("cross.dispose");
    m_repaintCrossNotifier.dispose();
}

bool CrossBinding::isCrossing() const
{
    return m_crossOffset && std::isfinite(m_crossOffset->x()) && std::isfinite(m_crossOffset->y());
}

bool CrossBinding::startCross(const GestureData& data, bool force)
{
    if (!crossConfig().enable()) {
        return false;
    }
    // An unforced start on a shown crosshair acts as a toggle. It is hidden first, so the host and
    // the observer, told with null, already find isCrossing() false.
    if (!force && isCrossing()) {
        cancelCross();
        if (onCrossCustomTooltip) {
            onCrossCustomTooltip(nullptr, nullptr);
        }
        if (KlineHookObserver* observer = hookObserver()) {
            observer->crossCandleCalled(nullptr);
        }
        return false;
    }
    logd([&] {
        return QStringLiteral("handleTap cross > %1 > (%2, %3)")
            .arg(force ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(data.offset().x())
            .arg(data.offset().y());
    });
    // A position that cannot be snapped, such as NaN, stores none, so the call hides a crosshair
    // shown before and returns false.
    m_crossOffset = snapCrossOffset(data.offset());
    bumpCross();
    // Showing and hiding ask for a chart repaint as well; updateCross does not, so a drag raises
    // only the crosshair counter.
    markRepaintChart(false);
    return isCrossing();
}

void CrossBinding::updateCross(const GestureData& data)
{
    if (!crossConfig().enable() || !isCrossing()) {
        return;
    }
    m_crossOffset = snapCrossOffset(data.offset());
    bumpCross();
}

void CrossBinding::cancelCross()
{
    if (!m_crossOffset) {
        return;
    }
    m_crossOffset.reset();
    markRepaintChart(false);
    bumpCross();
}

void CrossBinding::markRepaintCross()
{
    if (!isCrossing()) {
        return;
    }
    // A stored centre goes stale when the slot width or the scroll position changes, so it is
    // snapped again from where it was; with an unchanged layout it maps to itself.
    m_crossOffset = snapCrossOffset(*m_crossOffset);
    bumpCross();
}

void CrossBinding::bumpCross()
{
    m_repaintCrossNotifier.setValue(m_repaintCrossNotifier.value() + 1);
}

std::optional<QPointF> CrossBinding::snapCrossOffset(QPointF offset) const
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    if (offset.x() == inf || offset.y() == inf || std::isnan(offset.x()) || std::isnan(offset.y())) {
        return std::nullopt;
    }
    const QRectF canvas = canvasRect();
    double x = std::max(canvas.left(), std::min(offset.x(), canvas.right()));
    const double y = std::max(canvas.top(), std::min(offset.y(), canvas.bottom()));
    const double start = startCandleDx();
    const double slot = candleActualWidth();
    // Right of startCandleDx() lies the blank, where x stays free unless the config asks for
    // candle steps; a slot width that is not positive leaves nothing to snap to.
    if ((!crossConfig().moveByCandleInBlank() && x > start) || !(slot > 0)) {
        return QPointF(x, y);
    }
    // Slots are counted leftwards from start. With start 300 and slot 10, x = 283 gives mod 7 and
    // ends at 283 + 7 - 5 = 285, the centre of 280 to 290.
    double mod = std::fmod(start - x, slot);
    // fmod keeps the sign of its first operand, so x beyond start needs the shift: 304 gives -4,
    // then 6, and lands on 305.
    if (mod < 0) {
        mod += slot;
    }
    x = x + mod - slot / 2;
    return QPointF(x, y);
}

std::span<const TooltipLabel> CrossBinding::defaultTooltipLabels()
{
    // Static storage keeps the returned span valid after the call; the array order is the row
    // order.
    static constexpr std::array labels{ TooltipLabel::time, TooltipLabel::open, TooltipLabel::high,
        TooltipLabel::low, TooltipLabel::close, TooltipLabel::chg, TooltipLabel::chgRate, TooltipLabel::range,
        TooltipLabel::amount, TooltipLabel::turnover };
    return labels;
}

const char* CrossBinding::tooltipLabelText(TooltipLabel label)
{
    switch (label) {
    case TooltipLabel::time:
        return "Time";
    case TooltipLabel::open:
        return "Open";
    case TooltipLabel::high:
        return "High";
    case TooltipLabel::low:
        return "Low";
    case TooltipLabel::close:
        return "Close";
    case TooltipLabel::chg:
        return "Chg";
    case TooltipLabel::chgRate:
        return "%Chg";
    case TooltipLabel::range:
        return "Range";
    case TooltipLabel::amount:
        return "Amount";
    case TooltipLabel::turnover:
        return "Turnover";
    }
    return "";
}

std::vector<TooltipInfo> CrossBinding::genTooltipInfoListByLables(
    std::span<const TooltipLabel> labels, const CandleModel& model, const CandleModel* prev) const
{
    const int precision = klineData().req().precision;
    const auto price = [precision](const Decimal& value) { return formatPrice(value, precision).toStdString(); };
    const auto rate = [](const std::optional<double>& value) {
        return (value ? formatPercentage(*value) : QStringLiteral("--")).toStdString();
    };
    std::vector<TooltipInfo> rows;
    rows.reserve(labels.size());
    for (const TooltipLabel label : labels) {
        TooltipInfo row{ .label = tooltipLabelText(label) };
        switch (label) {
        case TooltipLabel::time:
            row.value = formatDateTimeByTimeBar(model.ts, klineData().timeBar()).toStdString();
            break;
        case TooltipLabel::open:
            row.value = price(model.o);
            break;
        case TooltipLabel::high:
            row.value = price(model.h);
            break;
        case TooltipLabel::low:
            row.value = price(model.l);
            break;
        case TooltipLabel::close:
            row.value = price(model.c);
            break;
        case TooltipLabel::chg:
            row.value = price(model.change());
            break;
        case TooltipLabel::chgRate: {
            const Decimal change = model.change();
            row.value = rate(model.changeRate());
            // Only this row carries a sign. paintTooltip gives values above 0 the long colour and
            // below 0 the short one, while 0 keeps the tooltip's own style.
            row.riseOrFall = change > Decimal(0) ? 1 : (change < Decimal(0) ? -1 : 0);
            break;
        }
        case TooltipLabel::range:
            // Without an older neighbour there is no base for a rate, so the row shows the range
            // as a price instead.
            row.value = prev != nullptr ? rate(model.rangeRate(*prev)) : price(model.range());
            break;
        case TooltipLabel::amount:
            row.value = formatAmount(model.v).toStdString();
            break;
        case TooltipLabel::turnover:
            row.value = formatAmount(model.vc).toStdString();
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void CrossBinding::paintCross(QPainter& canvas)
{
    if (!crossConfig().enable() || !isCrossing()) {
        return;
    }
    const QPointF offset = *m_crossOffset;
    const KlineData& data = klineData();
    CandlePtr model;
    // Only with this setting is a candle picked here; x in the blank then falls back to an end of
    // the list, index 0 right of startCandleDx() and the last index otherwise. Without it model
    // stays null and paintTooltip looks up its own.
    if (crossConfig().showLatestTipsInBlank()) {
        model = dxToCandle(offset.x());
        if (!model && !data.isEmpty()) {
            model = offset.x() > startCandleDx() ? data.getCandle(0) : data.getCandle(data.length() - 1);
        }
    }
    paintCrossLine(canvas, offset);
    paintTooltip(canvas, offset, model);
    ensurePaintObjectInstance();
    if (PaintObjectBox* main = mainIndicator().paintObject()) {
        main->doOnCross(canvas, offset, model);
    }
    for (const auto& row : subRectIndicators()) {
        if (PaintObjectBox* box = row->paintObject()) {
            box->doOnCross(canvas, offset, model);
        }
    }
}

void CrossBinding::paintCrossLine(QPainter& canvas, QPointF offset) const
{
    QPainterPath path(QPointF(mainChartLeft(), offset.y()));
    path.lineTo(mainChartRight(), offset.y());
    // moveTo opens a second subpath, so no diagonal joins the two lines.
    path.moveTo(offset.x(), 0);
    path.lineTo(offset.x(), canvasHeight());
    drawLineByConfig(canvas, path, crossConfig().crosshair());
    drawCirclePoint(canvas, offset, crossConfig().crosspoint());
}

void CrossBinding::paintTooltip(QPainter& canvas, QPointF offset, const CandlePtr& model) const
{
    const TooltipConfig& tooltip = tooltipConfig();
    if (!tooltip.show()) {
        return;
    }
    const std::optional<int> index = dxToIndex(offset.x());
    if (!index) {
        return;
    }
    const KlineData& data = klineData();
    const CandlePtr candle = model ? model : data.getCandle(*index);
    if (!candle) {
        return;
    }
    // Indexes grow towards older candles, so the older neighbour is one above.
    const CandlePtr prev = data.getCandle(*index + 1);
    std::optional<std::vector<TooltipInfo>> custom;
    // An empty optional falls back to the default rows, while an empty list hides the tooltip; the
    // observer hears of the candle in both cases.
    if (onCrossCustomTooltip) {
        custom = onCrossCustomTooltip(candle, prev);
    }
    if (KlineHookObserver* observer = hookObserver()) {
        observer->crossCandleCalled(candle);
    }
    const std::vector<TooltipInfo> rows
        = custom ? std::move(*custom) : genTooltipInfoListByLables(defaultTooltipLabels(), *candle, prev.get());
    if (rows.empty()) {
        return;
    }

    const SettingConfig& setting = settingConfig();
    TextSpan labels;
    TextSpan values;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Labels and values are two separate texts that line up row by row, so both break after
        // the same rows; a break after the last would add an empty line.
        const QString end = i + 1 < rows.size() ? QStringLiteral("\n") : QString();
        TextStyle valueStyle = tooltip.style();
        if (rows[i].riseOrFall > 0) {
            valueStyle.color = setting.longColor();
        } else if (rows[i].riseOrFall < 0) {
            valueStyle.color = setting.shortColor();
        }
        labels.children.push_back(TextSpan{ .text = QString::fromStdString(rows[i].label) + end, .style = tooltip.style() });
        values.children.push_back(TextSpan{ .text = QString::fromStdString(rows[i].value) + end, .style = valueStyle });
    }

    const QRectF main = mainRect();
    double top = main.top() + tooltip.margin().top;
    const MultiPaintObjectIndicator& container = mainIndicator();
    if (container.drawBelowTipsArea()) {
        top += container.padding().top;
    }
    const BorderRadius& radius = tooltip.radius();
    // Each column rounds only its outer corners, so that the two boxes read as one.
    const BorderRadius leftCorners{ .topLeft = radius.topLeft, .bottomLeft = radius.bottomLeft };
    const BorderRadius rightCorners{ .topRight = radius.topRight, .bottomRight = radius.bottomRight };
    const auto column = [&](TextSpan span, TextAlign align, const BorderRadius& corners, DrawDirection direction) {
        return TextDrawing{
            .textSpan = std::move(span),
            .style = tooltip.style(),
            .textAlign = align,
            .backgroundColor = tooltip.background(),
            .borderRadius = corners,
            .padding = tooltip.padding(),
            .textWidthBasis = TextWidthBasis::longestLine,
            .drawDirection = direction,
            .drawableRect = mainChartRect(),
        };
    };
    if (offset.x() > mainChartWidth() / 2) {
        const double left = main.left() + tooltip.margin().left;
        // The labels go first because their measured width places the values. With left 10 and
        // width 60 the values start at 69, overlapping the labels by 1 so that no seam shows.
        const QSizeF size
            = drawText(canvas, { left, top }, column(std::move(labels), TextAlign::start, leftCorners, DrawDirection::ltr));
        drawText(canvas, { left + size.width() - 1, top },
            column(std::move(values), TextAlign::end, rightCorners, DrawDirection::ltr));
    } else {
        // The mirror case, anchored at the right edge: values first, then the labels end at right
        // - width + 1, for example 390 - 50 + 1 = 341.
        const double right = main.right() - tooltip.margin().right;
        const QSizeF size
            = drawText(canvas, { right, top }, column(std::move(values), TextAlign::end, rightCorners, DrawDirection::rtl));
        drawText(canvas, { right - size.width() + 1, top },
            column(std::move(labels), TextAlign::start, leftCorners, DrawDirection::rtl));
    }
}

} // namespace lumo_kline
