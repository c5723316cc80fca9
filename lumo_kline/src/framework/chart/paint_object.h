#pragma once

#include "lumo_kline/src/model/candle_model.h"
#include "lumo_kline/src/model/edge_insets.h"
#include "lumo_kline/src/model/minmax.h"
#include "lumo_kline/src/utils/logger/kline_log.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

class QPainter;

namespace lumo_kline {

class Indicator;
class IPaintController;
class KlineData;
class SettingConfig;

// The drawing half of an indicator. Its indicator owns it; the
// back-pointers to the indicator and to the container's box (parent) are
// not owning and are cleared by dispose.
class PaintObject {
public:
    virtual ~PaintObject() = default;

    PaintObject(const PaintObject&) = delete;
    PaintObject& operator=(const PaintObject&) = delete;

    // Throws std::logic_error once disposed.
    Indicator& indicator() const;
    // The container's box for a container's child, else null.
    PaintObject* parent() const { return m_parent; }
    void setParent(PaintObject* parent) { m_parent = parent; }
    bool isDisposed() const { return m_indicator == nullptr; }

    // Forgets the indicator and the parent; a disposed paint object is never
    // driven again.
    virtual void dispose();

protected:
    explicit PaintObject(Indicator& indicator) : m_indicator(&indicator) {}

private:
    Indicator* m_indicator;
    PaintObject* m_parent = nullptr;
};

// What every paint object of the chart has: the controller it reads, its
// slot (-1 for the main chart, 0, 1, ... for the sub rows) with the cached
// rectangles that follow from it, the value range of the visible candles
// and the mapping of values and candle indexes to coordinates.
class PaintObjectBox : public PaintObject, public KlineLog {
public:
    IPaintController& controller() const { return *m_controller; }

    // ---- Controller values.
    KlineData& klineData() const;
    const SettingConfig& settingConfig() const;
    double paintDxOffset() const;
    double candleActualWidth() const;
    double candleWidthHalf() const;
    double startCandleDx() const;

    // ---- Bounding; rectangles are computed on first read and kept until
    // resetPaintBounding.
    int slot() const { return m_slot; }
    bool drawInMain() const { return m_slot == -1; }
    // The indicator's padding.
    const EdgeInsets& padding() const;
    // The whole area: the main rectangle, or the indicator's sub row.
    const QRectF& drawableRect() const;
    // The plotting rectangle inside the padding; an alone-mode indicator
    // plots its own height above the bottom inset.
    const QRectF& chartRect() const;
    // The tips strip above the plotting rectangle.
    const QRectF& topRect() const;
    double chartRectWidthHalf() const { return chartRect().width() / 2; }
    // Drops the cached rectangles; a given slot replaces the current one.
    void resetPaintBounding(std::optional<int> slot = std::nullopt);
    double clampDyInChart(double dy) const;

    // ---- Data of the last pass.
    int start() const { return m_start; }
    int end() const { return m_end; }
    // The range, or MinMax::zero() when there is none.
    const MinMax& minMax() const { return m_minMax ? *m_minMax : MinMax::zero(); }
    bool hasMinMax() const { return m_minMax != nullptr; }
    // Single boxes store the given range object (null: none); a container
    // box takes it when it has none, else widens its own range by it.
    virtual void setMinMax(std::shared_ptr<MinMax> range);
    // Pixels per value unit: 1 for a plotting rectangle of height 0, else
    // its height over the range's diffDivisor. Cached until the next pass.
    double dyFactor() const;
    // y of a value; `correct` clamps the value into the range first.
    double valueToDy(const BagNum& value, bool correct = true) const;
    // The value at y; none when `check` and y is outside the drawable
    // rectangle (or not a number).
    std::optional<BagNum> dyToValue(double dy, bool check = true) const;
    // x of a fractional candle index: i is the right edge of candle i's
    // slot, i + 0.5 its centre.
    double indexToDx(double index) const;
    // The fractional candle index at x (the inverse of indexToDx).
    double dxToFractionalIndex(double dx) const;
    // The candle whose slot holds x (the index truncated toward zero), or null.
    CandlePtr dxToCandle(double dx) const;
    CandlePtr offsetToCandle(std::optional<QPointF> offset) const;

    // ---- Hooks of the concrete paint objects.
    // The value range over the visible candles [start, end), or none.
    virtual std::optional<MinMax> initState(int start, int end);
    virtual void paintChart(QPainter& canvas) = 0;
    virtual void onCross(QPainter& canvas, QPointF offset);
    // The size of the tips line drawn into `rect`, or none when nothing was
    // drawn. Without a candle the one under `offset` is meant.
    virtual std::optional<QSizeF> paintTips(
        QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset);
    virtual void paintExtraAboveChart(QPainter& canvas);

    // ---- Entry points of the chart and crosshair passes.
    // Takes the slot (a change or `reset` drops the rectangles) and the
    // visible range, and answers the value range of this pass.
    virtual std::optional<MinMax> doInitState(int newSlot, int start, int end, bool reset) = 0;
    virtual void doPaintChart(QPainter& canvas) = 0;
    virtual void doOnCross(QPainter& canvas, QPointF offset, const CandlePtr& model) = 0;

protected:
    PaintObjectBox(Indicator& indicator, IPaintController& controller);

    // The first steps of every doInitState.
    void beginPass(int newSlot, int start, int end, bool reset);
    const std::shared_ptr<MinMax>& sharedMinMax() const { return m_minMax; }
    void dropMinMax() { m_minMax.reset(); }
    void dropDyFactor() { m_dyFactor.reset(); }

private:
    IPaintController* m_controller;
    int m_slot = -1;
    mutable std::optional<QRectF> m_drawableRect;
    mutable std::optional<QRectF> m_chartRect;
    mutable std::optional<QRectF> m_topRect;
    int m_start = 0;
    int m_end = 0;
    std::shared_ptr<MinMax> m_minMax;
    mutable std::optional<double> m_dyFactor;
};

} // namespace lumo_kline
