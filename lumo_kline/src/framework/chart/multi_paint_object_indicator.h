#pragma once

#include "lumo_kline/src/framework/chart/single_paint_object_indicator.h"
#include "lumo_kline/src/utils/collection/sortable_hash_set.h"

#include <memory>
#include <vector>

namespace lumo_kline {

class MultiPaintObjectBox;

// A container of single indicators drawn in one area, visited in ascending
// zIndex (equal zIndexes in the order added). Combine-mode children take the
// container's height and padding and share its value range; alone-mode
// children keep their own.
class MultiPaintObjectIndicator : public Indicator {
public:
    using Child = std::shared_ptr<SinglePaintObjectIndicator>;
    using Children = SortableHashSet<Child, IndicatorZIndexLess, IndicatorPtrHash, IndicatorPtrEq>;

    // `children` are added in list order.
    MultiPaintObjectIndicator(IndicatorKey key, QString name, double height, EdgeInsets padding,
        bool drawBelowTipsArea, const std::vector<Child>& children = {});
    ~MultiPaintObjectIndicator() override;

    const Children& children() const { return m_children; }
    bool drawBelowTipsArea() const { return m_drawBelowTipsArea; }
    // The padding given at construction; the current padding adds the tips
    // height to its top while drawBelowTipsArea is on.
    const EdgeInsets& basePadding() const { return m_basePadding; }

    // A MultiPaintObjectBox.
    std::unique_ptr<PaintObjectBox> createPaintObject(IPaintController& controller) override;
    // Creates the box when missing and attaches every child whose paint
    // object does not belong to the box.
    void ensurePaintObject(IPaintController& controller) override;

    // A given tipsHeight sets the padding to basePadding with that much added
    // on top (the padding argument is not used); then every combine child
    // takes the container's height and padding. True when the container or
    // any child changed.
    bool updateLayout(const IndicatorLayout& layout) override;

    // Disposes the indicator, then adds it, replacing (and disposing) an
    // equal child; attaches it at once when the box exists.
    void appendIndicator(const Child& indicator);
    // Removes and disposes every child with the key.
    void deleteIndicator(const IndicatorKey& key);

    // The container's own map (children are not written).
    Json toJson() const override;

private:
    void attachChild(SinglePaintObjectIndicator& child, IPaintController& controller);
    // Lays a child out as the container's children are laid out.
    bool layoutChild(SinglePaintObjectIndicator& child);

    EdgeInsets m_basePadding;
    bool m_drawBelowTipsArea;
    Children m_children;
};

} // namespace lumo_kline
