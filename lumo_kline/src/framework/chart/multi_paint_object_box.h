#pragma once

#include "lumo_kline/src/framework/chart/paint_object.h"

#include <memory>
#include <utility>
#include <vector>

namespace lumo_kline {

class MultiPaintObjectIndicator;
class SinglePaintObjectIndicator;

// The paint object of a container: runs its children's paint objects in
// its own area (ascending zIndex; children without a paint object of this
// box are skipped), merges the combine children's ranges into one range
// object that they then all read, and stacks the children's tips lines.
class MultiPaintObjectBox : public PaintObjectBox {
public:
    MultiPaintObjectBox(MultiPaintObjectIndicator& container, IPaintController& controller);

    MultiPaintObjectIndicator& container() const;

    void setMinMax(std::shared_ptr<MinMax> range) override;

    std::optional<MinMax> doInitState(int newSlot, int start, int end, bool reset) override;
    void doPaintChart(QPainter& canvas) override;
    void doOnCross(QPainter& canvas, QPointF offset, const CandlePtr& model) override;
    // Draws every child's tips line, each below the ones before; the total
    // height drawn.
    double doPaintTips(QPainter& canvas, const CandlePtr& model, std::optional<QPointF> offset);

    // Every child's chart.
    void paintChart(QPainter& canvas) override;
    // Draws nothing; the size of topRect.
    std::optional<QSizeF> paintTips(
        QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset) override;

    // Disposes the children's paint objects that belong to this box first.
    void dispose() override;

private:
    using ChildBox = std::pair<std::shared_ptr<SinglePaintObjectIndicator>, PaintObjectBox*>;
    // The children whose paint object belongs to this box, in paint order.
    std::vector<ChildBox> childBoxes() const;
    // Moves the combine children's plotting rectangles below tips lines of
    // the given height.
    void layoutBelowTips(double tipsHeight);
};

} // namespace lumo_kline
