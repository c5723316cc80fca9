/*
 * Maps candle values and indexes to pixels for one indicator and runs the passes of a single paint
 * object. A pass starts in doInitState, which fixes the slot, the visible range and the value
 * range; doPaintChart and doOnCross then draw with them. Rectangles and the pixel factor are
 * computed lazily and cached, so whatever changes the slot, layout or range has to drop the caches
 * that depend on it.
 */
#include "lumo_kline/src/framework/chart/paint_object.h"

#include "lumo_kline/src/chart_part_config/grid_config.h"
#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/i_paint_controller.h"
#include "lumo_kline/src/framework/chart/indicator.h"
#include "lumo_kline/src/framework/chart/single_paint_object_box.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lumo_kline {

const GridConfig& IPaintController::gridConfig() const
{
    static const GridConfig defaults;
    return defaults;
}

Indicator& PaintObject::indicator() const
{
    // dispose clears the pointer, so late use ends in an exception instead of a null dereference.
    // padding() and the rectangles computed from it come through here too.
    if (m_indicator == nullptr) {
        throw std::logic_error("paint object used after dispose");
    }
    return *m_indicator;
}

void PaintObject::dispose()
{
    m_indicator = nullptr;
    m_parent = nullptr;
}

PaintObjectBox::PaintObjectBox(Indicator& indicator, IPaintController& controller)
    : PaintObject(indicator)
    , KlineLog(controller.logger())
    , m_controller(&controller)
{
}

KlineData& PaintObjectBox::klineData() const
{
    return m_controller->klineData();
}

const SettingConfig& PaintObjectBox::settingConfig() const
{
    return m_controller->settingConfig();
}

double PaintObjectBox::paintDxOffset() const
{
    return m_controller->paintDxOffset();
}

double PaintObjectBox::candleActualWidth() const
{
    return m_controller->candleActualWidth();
}

double PaintObjectBox::candleWidthHalf() const
{
    return m_controller->candleWidthHalf();
}

double PaintObjectBox::startCandleDx() const
{
    return m_controller->startCandleDx();
}

const EdgeInsets& PaintObjectBox::padding() const
{
    return indicator().padding();
}

const QRectF& PaintObjectBox::drawableRect() const
{
    if (!m_drawableRect) {
        if (drawInMain()) {
            m_drawableRect = settingConfig().mainRect();
        } else {
            // calculateIndicatorTop is relative to the sub area: with the area's top at 300, an
            // offset of 80 and a height of 60, the row spans 380 to 440.
            const QRectF sub = m_controller->subRect();
            const double top = sub.top() + m_controller->calculateIndicatorTop(m_slot);
            m_drawableRect = QRectF(QPointF(sub.left(), top), QPointF(sub.right(), top + indicator().height()));
        }
    }
    return *m_drawableRect;
}

const QRectF& PaintObjectBox::chartRect() const
{
    if (!m_chartRect) {
        const QRectF& d = drawableRect();
        const EdgeInsets& p = padding();
        const double bottom = d.bottom() - p.bottom;
        // For an area from 0 to 200 with insets of 20 above and 10 below, combine mode plots from
        // 20 to 190. An alone indicator of height 50 plots from 140 to 190, whatever its top
        // inset.
        const double top = indicator().paintMode() == PaintMode::combine ? d.top() + p.top
                                                                          : bottom - indicator().height();
        m_chartRect = QRectF(QPointF(d.left() + p.left, top), QPointF(d.right() - p.right, bottom));
    }
    return *m_chartRect;
}

const QRectF& PaintObjectBox::topRect() const
{
    if (!m_topRect) {
        const QRectF& d = drawableRect();
        m_topRect = QRectF(d.topLeft(), QPointF(d.right(), d.top() + padding().top));
    }
    return *m_topRect;
}

void PaintObjectBox::resetPaintBounding(std::optional<int> slot)
{
    // Without a slot the current one stays and only the rectangles are recomputed. The cached
    // dyFactor is not touched here; the pass code drops it.
    if (slot) {
        m_slot = *slot;
    }
    m_drawableRect.reset();
    m_chartRect.reset();
    m_topRect.reset();
}

double PaintObjectBox::clampDyInChart(double dy) const
{
    const QRectF& r = chartRect();
    // Insets larger than the area put bottom above top, and std::clamp requires low <= high; the
    // max turns that case into the single value top.
    return std::clamp(dy, r.top(), std::max(r.top(), r.bottom()));
}

void PaintObjectBox::setMinMax(std::shared_ptr<MinMax> range)
{
    m_minMax = std::move(range);
}

double PaintObjectBox::dyFactor() const
{
    if (!m_dyFactor) {
        const double height = chartRect().height();
        // The factor 1 for an empty height also keeps dyToValue from dividing by zero. A height of
        // 200 over a divisor of 50 gives 4 pixels per unit.
        m_dyFactor = height == 0 ? 1.0 : height / minMax().diffDivisor().toDouble();
    }
    return *m_dyFactor;
}

double PaintObjectBox::valueToDy(const BagNum& value, bool correct) const
{
    const MinMax& range = minMax();
    // An inverted range (min above max) cannot be clamped into, so the value is then used as it
    // is. With range 100 to 150, bottom 220 and factor 4, value 120 lands at 220 - 80 = 140, while
    // 160 is clamped to 150 and lands at 20.
    const BagNum clamped = correct && range.min <= range.max ? value.clamp(range.min, range.max) : value;
    return chartRect().bottom() - (clamped - range.min).toDouble() * dyFactor();
}

std::optional<BagNum> PaintObjectBox::dyToValue(double dy, bool check) const
{
    if (check) {
        const QRectF& d = drawableRect();
        // The negated form also rejects NaN, for which both comparisons are false.
        if (!(dy >= d.top() && dy <= d.bottom())) {
            return std::nullopt;
        }
    }
    // Measures down from the top, where the maximum lies: with top 20, factor 4 and maximum 150, y
    // 140 gives 150 - 30 = 120, undoing valueToDy.
    const double quotient = (dy - chartRect().top()) / dyFactor();
    if (!std::isfinite(quotient)) {
        return std::nullopt;
    }
    return minMax().max - BagNum::fromNum(quotient);
}

double PaintObjectBox::indexToDx(double index) const
{
    // Indexes grow to the left: with the right edge at 500, no offset and candles 8 wide, index 0
    // is at 500 and index 2.5 at 480.
    return chartRect().right() + paintDxOffset() - index * candleActualWidth();
}

double PaintObjectBox::dxToFractionalIndex(double dx) const
{
    return (chartRect().right() + paintDxOffset() - dx) / candleActualWidth();
}

CandlePtr PaintObjectBox::dxToCandle(double dx) const
{
    // Truncation maps fractions between -1 and 0 to candle 0, so a point less than one candle to
    // its right still finds it. The range test runs before the cast, which keeps NaN and huge
    // values away from the int conversion.
    const double index = std::trunc(dxToFractionalIndex(dx));
    const KlineData& data = klineData();
    if (!(index >= 0 && index < data.length())) {
        return nullptr;
    }
    return data.getCandle(static_cast<int>(index));
}

CandlePtr PaintObjectBox::offsetToCandle(std::optional<QPointF> offset) const
{
    return offset ? dxToCandle(offset->x()) : nullptr;
}

std::optional<MinMax> PaintObjectBox::initState(int /*start*/, int /*end*/)
{
    return std::nullopt;
}

void PaintObjectBox::onCross(QPainter& /*canvas*/, QPointF /*offset*/) {}

std::optional<QSizeF> PaintObjectBox::paintTips(
    QPainter& /*canvas*/, const CandlePtr& /*model*/, const QRectF& /*rect*/, std::optional<QPointF> /*offset*/)
{
    return std::nullopt;
}

void PaintObjectBox::paintExtraAboveChart(QPainter& /*canvas*/) {}

void PaintObjectBox::beginPass(int newSlot, int start, int end, bool reset)
{
    // With the same slot and no reset, the rectangles carry over from the previous pass. The value
    // range never does: it is dropped below in every pass.
    if (reset || newSlot != m_slot) {
        resetPaintBounding(newSlot);
        m_dyFactor.reset();
    }
    m_start = start;
    m_end = end;
    m_minMax.reset();
}

std::optional<MinMax> SinglePaintObjectBox::doInitState(int newSlot, int start, int end, bool reset)
{
    beginPass(newSlot, start, end, reset);
    if (std::optional<MinMax> range = initState(start, end)) {
        setMinMax(std::make_shared<MinMax>(std::move(*range)));
    }
    // initState may have read dyFactor before the new range was stored, and an unchanged slot
    // keeps the previous factor, so it is dropped once the range is final.
    dropDyFactor();
    // The caller gets a copy, so changing it leaves this box's range alone.
    return hasMinMax() ? std::optional<MinMax>(minMax()) : std::nullopt;
}

void SinglePaintObjectBox::doPaintChart(QPainter& canvas)
{
    paintChart(canvas);
    // While the crosshair is active, doOnCross draws the tips for its candle in the same
    // rectangle, so drawing candle 0's here would overlap them.
    if (!controller().isCrossing()) {
        paintTips(canvas, klineData().getCandle(0), drawableRect(), std::nullopt);
    }
    paintExtraAboveChart(canvas);
}

void SinglePaintObjectBox::doOnCross(QPainter& canvas, QPointF offset, const CandlePtr& model)
{
    onCross(canvas, offset);
    paintTips(canvas, model, drawableRect(), offset);
}

} // namespace lumo_kline
