/*
 * Manages the life of an indicator's paint object and the layout values it depends on, and
 * collects the parameters of indicators that precompute values. The paint object is created on
 * demand, replaced on reset, and disposed before it is destroyed; a layout change keeps it but
 * resets its bounds.
 */
#include "lumo_kline/src/framework/chart/indicator.h"

#include "lumo_kline/src/framework/chart/multi_paint_object_indicator.h"
#include "lumo_kline/src/framework/chart/paint_object.h"

#include <typeinfo>

namespace lumo_kline {

Indicator::Indicator(IndicatorKey key, QString name, double height, EdgeInsets padding, PaintMode paintMode)
    : m_key(std::move(key))
    , m_name(std::move(name))
    , m_height(height)
    , m_padding(padding)
    , m_paintMode(paintMode)
{
}

Indicator::~Indicator()
{
    // Works on the paint object directly, because a virtual dispose() called from a destructor
    // would not reach a derived override.
    if (m_paintObject) {
        m_paintObject->dispose();
    }
}

void Indicator::ensurePaintObject(IPaintController& controller)
{
    if (!m_paintObject) {
        m_paintObject = createPaintObject(controller);
    }
}

PaintObjectBox& Indicator::resetPaintObject(IPaintController& controller)
{
    // The old paint object is disposed before its successor is created, so the two are never live
    // together.
    dispose();
    m_paintObject = createPaintObject(controller);
    return *m_paintObject;
}

bool Indicator::updateLayout(const IndicatorLayout& layout)
{
    return applyLayout(layout.height, layout.padding);
}

bool Indicator::applyLayout(std::optional<double> height, const std::optional<EdgeInsets>& padding)
{
    bool changed = false;
    // An unset, zero, negative or equal height leaves the current one and does not count as a
    // change.
    if (height && *height > 0 && *height != m_height) {
        m_height = *height;
        changed = true;
    }
    if (padding && *padding != m_padding) {
        m_padding = *padding;
        changed = true;
    }
    if (changed && m_paintObject) {
        m_paintObject->resetPaintBounding();
    }
    return changed;
}

void Indicator::dispose()
{
    if (m_paintObject) {
        m_paintObject->dispose();
        m_paintObject.reset();
    }
}

bool Indicator::equals(const Indicator& other) const
{
    return typeid(*this) == typeid(other) && m_key == other.m_key;
}

PrecomputeParams getCalcParams(const Indicator& indicator)
{
    PrecomputeParams out;
    if (const auto* container = dynamic_cast<const MultiPaintObjectIndicator*>(&indicator)) {
        for (const auto& child : container->children()) {
            // The recursion also flattens containers nested inside containers.
            for (auto& [key, params] : getCalcParams(*child)) {
                putCalcParams(out, key, std::move(params));
            }
        }
    } else if (const auto* precomputable = dynamic_cast<const IPrecomputable*>(&indicator)) {
        out.emplace_back(indicator.key(), precomputable->getCalcParam());
    }
    return out;
}

} // namespace lumo_kline
