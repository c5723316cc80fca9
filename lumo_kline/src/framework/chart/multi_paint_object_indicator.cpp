/*
 * Keeps an ordered set of child indicators in step with their container. Layout changes flow from
 * the container to its combine children, and the container's box becomes the parent of the
 * children's paint objects. Children may arrive before or after that box exists: ensurePaintObject
 * attaches the early ones, appendIndicator the later ones.
 */
#include "lumo_kline/src/framework/chart/multi_paint_object_indicator.h"

#include "lumo_kline/src/framework/chart/multi_paint_object_box.h"
#include "lumo_kline/src/model/json/json_converters.h"

#include <nlohmann/json.hpp>

namespace lumo_kline {

MultiPaintObjectIndicator::MultiPaintObjectIndicator(IndicatorKey key, QString name, double height,
    EdgeInsets padding, bool drawBelowTipsArea, const std::vector<Child>& children)
    : Indicator(std::move(key), std::move(name), height, padding, PaintMode::combine)
    , m_basePadding(padding)
    , m_drawBelowTipsArea(drawBelowTipsArea)
{
    for (const auto& child : children) {
        m_children.replaceOrAdd(child);
    }
}

// Members are destroyed before the base class destructor runs, so disposing has to happen here,
// while m_children still exists.
MultiPaintObjectIndicator::~MultiPaintObjectIndicator()
{
    // The box reads the children while it disposes them.
    dispose();
}

std::unique_ptr<PaintObjectBox> MultiPaintObjectIndicator::createPaintObject(IPaintController& controller)
{
    return std::make_unique<MultiPaintObjectBox>(*this, controller);
}

void MultiPaintObjectIndicator::ensurePaintObject(IPaintController& controller)
{
    Indicator::ensurePaintObject(controller);
    PaintObjectBox* box = paintObject();
    for (const auto& child : m_children) {
        const PaintObjectBox* childBox = child->paintObject();
        // Comparing parents also catches a child whose paint object was made for another box, or
        // was disposed and so lost its parent.
        if (childBox == nullptr || childBox->parent() != box) {
            attachChild(*child, controller);
        }
    }
}

bool MultiPaintObjectIndicator::updateLayout(const IndicatorLayout& layout)
{
    std::optional<EdgeInsets> padding;
    if (layout.tipsHeight) {
        // Starting from the base padding keeps repeated calls from adding up: with a base top of
        // 10, tips heights 12 and then 15 give 22 and then 25, not 37.
        padding = m_basePadding;
        padding->top += *layout.tipsHeight;
    }
    bool changed = applyLayout(layout.height, padding);
    for (const auto& child : m_children) {
        // layoutChild stands left of the || so that it runs for every child, even after a change
        // has been found.
        changed = layoutChild(*child) || changed;
    }
    return changed;
}

bool MultiPaintObjectIndicator::layoutChild(SinglePaintObjectIndicator& child)
{
    if (child.paintMode() != PaintMode::combine) {
        return false;
    }
    return child.updateLayout({ .height = height(), .padding = padding() });
}

void MultiPaintObjectIndicator::attachChild(SinglePaintObjectIndicator& child, IPaintController& controller)
{
    // Layout comes first, so the new paint object starts with the height and padding it will be
    // drawn with.
    layoutChild(child);
    child.resetPaintObject(controller).setParent(paintObject());
}

void MultiPaintObjectIndicator::appendIndicator(const Child& indicator)
{
    if (!indicator) {
        return;
    }
    indicator->dispose();
    const std::optional<Child> replaced = m_children.append(indicator);
    // Appending a child that is already in the set can hand back the same object, which was
    // disposed above and stays in use.
    if (replaced && *replaced != indicator) {
        (*replaced)->dispose();
    }
    if (PaintObjectBox* box = paintObject()) {
        attachChild(*indicator, box->controller());
    }
}

void MultiPaintObjectIndicator::deleteIndicator(const IndicatorKey& key)
{
    // Holding the removed children here keeps them alive until the set has finished changing; only
    // then are they disposed.
    std::vector<Child> removed;
    m_children.removeWhere([&](const Child& child) {
        if (child->key() == key) {
            removed.push_back(child);
            return true;
        }
        return false;
    });
    for (const auto& child : removed) {
        child->dispose();
    }
}

Json MultiPaintObjectIndicator::toJson() const
{
    Json out = Json::object();
    out["key"] = convertValueKey(key());
    out["name"] = name().toStdString();
    out["height"] = height();
    out["padding"] = EdgeInsetsConverter::toJson(padding());
    out["drawBelowTipsArea"] = m_drawBelowTipsArea;
    return out;
}

} // namespace lumo_kline
