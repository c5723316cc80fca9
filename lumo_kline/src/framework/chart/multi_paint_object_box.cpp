/*
 * Paints a container's children as one unit, passing each step on to the children's own paint
 * boxes. doInitState runs the children first and gives those in combine mode one shared value
 * range, so they draw to the same scale. When the chart lies below the tips, the tips are painted
 * first and their height sets the container's top padding; otherwise they follow the chart. Tips
 * come from doPaintChart normally and from doOnCross while the crosshair is shown.
 */
#include "lumo_kline/src/framework/chart/multi_paint_object_box.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/framework/chart/i_paint_controller.h"
#include "lumo_kline/src/framework/chart/multi_paint_object_indicator.h"
#include "lumo_kline/src/utils/geometry_ext.h"

namespace lumo_kline {

MultiPaintObjectBox::MultiPaintObjectBox(MultiPaintObjectIndicator& container, IPaintController& controller)
    : PaintObjectBox(container, controller)
{
}

MultiPaintObjectIndicator& MultiPaintObjectBox::container() const
{
    return static_cast<MultiPaintObjectIndicator&>(indicator());
}

std::vector<MultiPaintObjectBox::ChildBox> MultiPaintObjectBox::childBoxes() const
{
    std::vector<ChildBox> out;
    for (const auto& child : container().children()) {
        PaintObjectBox* box = child->paintObject();
        // A child may have no paint box yet, or one attached to another parent; both are skipped.
        if (box != nullptr && box->parent() == this) {
            out.emplace_back(child, box);
        }
    }
    return out;
}

// The first range is stored; later ones are merged into the object already shared, and a null
// range then changes nothing.
void MultiPaintObjectBox::setMinMax(std::shared_ptr<MinMax> range)
{
    if (!hasMinMax()) {
        PaintObjectBox::setMinMax(std::move(range));
    } else if (range) {
        sharedMinMax()->updateMinMax(*range);
    }
}

std::optional<MinMax> MultiPaintObjectBox::doInitState(int newSlot, int start, int end, bool reset)
{
    beginPass(newSlot, start, end, reset);
    const std::vector<ChildBox> children = childBoxes();
    std::shared_ptr<MinMax> merged;
    for (const auto& [child, box] : children) {
        const std::optional<MinMax> range = box->doInitState(newSlot, start, end, reset);
        if (!range || child->paintMode() != PaintMode::combine) {
            continue;
        }
        if (merged) {
            merged->updateMinMax(*range);
        } else {
            merged = std::make_shared<MinMax>(*range);
        }
    }
    PaintObjectBox::setMinMax(merged);
    // Needs a second loop, since the range is complete only after every child has reported.
    // Combine children receive the same object, or null when none of them had a range.
    for (const auto& [child, box] : children) {
        if (child->paintMode() == PaintMode::combine) {
            box->setMinMax(merged);
        }
    }
    dropDyFactor();
    return merged ? std::optional<MinMax>(*merged) : std::nullopt;
}

void MultiPaintObjectBox::layoutBelowTips(double tipsHeight)
{
    MultiPaintObjectIndicator& c = container();
    // Skips the layout update while the tips keep their height: with a base top of 12 and tips of
    // 20, nothing happens once the top is 32.
    if (c.padding().top != c.basePadding().top + tipsHeight) {
        c.updateLayout({ .tipsHeight = tipsHeight });
    }
}

void MultiPaintObjectBox::paintChart(QPainter& canvas)
{
    for (const auto& [child, box] : childBoxes()) {
        box->paintChart(canvas);
    }
}

void MultiPaintObjectBox::doPaintChart(QPainter& canvas)
{
    const bool crossing = controller().isCrossing();
    if (container().drawBelowTipsArea()) {
        if (!crossing) {
            layoutBelowTips(doPaintTips(canvas, klineData().getCandle(0), std::nullopt));
        }
        paintChart(canvas);
    } else {
        paintChart(canvas);
        if (!crossing) {
            doPaintTips(canvas, klineData().getCandle(0), std::nullopt);
        }
    }
    // A separate loop, so that one child's extras are not covered by the next child's chart.
    for (const auto& [child, box] : childBoxes()) {
        box->paintExtraAboveChart(canvas);
    }
}

void MultiPaintObjectBox::doOnCross(QPainter& canvas, QPointF offset, const CandlePtr& model)
{
    const bool crossing = controller().isCrossing();
    const auto crossChildren = [&] {
        for (const auto& [child, box] : childBoxes()) {
            box->onCross(canvas, offset);
        }
    };
    if (container().drawBelowTipsArea()) {
        // Without a crosshair, doPaintChart paints the tips, so painting them here as well would
        // double them.
        if (crossing) {
            layoutBelowTips(doPaintTips(canvas, model, offset));
        }
        crossChildren();
    } else {
        crossChildren();
        if (crossing) {
            doPaintTips(canvas, model, offset);
        }
    }
}

double MultiPaintObjectBox::doPaintTips(QPainter& canvas, const CandlePtr& model, std::optional<QPointF> offset)
{
    double y = 0;
    for (const auto& [child, box] : childBoxes()) {
        // Each child's tips start below the previous ones: after heights of 14 and 16 the third
        // begins at 30. A child that returns no size takes no space.
        const std::optional<QSizeF> size = box->paintTips(canvas, model, shiftYAxis(drawableRect(), y), offset);
        if (size) {
            y += size->height();
        }
    }
    return y;
}

std::optional<QSizeF> MultiPaintObjectBox::paintTips(
    QPainter& /*canvas*/, const CandlePtr& /*model*/, const QRectF& /*rect*/, std::optional<QPointF> /*offset*/)
{
    return topRect().size();
}

void MultiPaintObjectBox::dispose()
{
    // The children are disposed while their boxes still name this one as parent, and only on the
    // first call.
    if (!isDisposed()) {
        for (const auto& [child, box] : childBoxes()) {
            child->dispose();
        }
    }
    PaintObjectBox::dispose();
}

} // namespace lumo_kline
