#pragma once

#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/data/calc_params.h"
#include "lumo_kline/src/model/edge_insets.h"
#include "lumo_kline/src/model/indicator_key.h"
#include "lumo_kline/src/utils/collection/fifo_hash_map.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

namespace lumo_kline {

class IPaintController;
class PaintObjectBox;

// Arguments of Indicator::updateLayout; a member left unset changes nothing.
struct IndicatorLayout {
    std::optional<double> height{};
    std::optional<EdgeInsets> padding{};
    // Containers only: the height of the tips lines drawn above the children.
    std::optional<double> tipsHeight{};
};

// One drawable layer of the chart: identity, area size and insets, and the
// paint object that draws it, created on first need and owned here.
// Indicators are shared (std::shared_ptr) and compared by class and key.
class Indicator {
public:
    virtual ~Indicator();

    Indicator(const Indicator&) = delete;
    Indicator& operator=(const Indicator&) = delete;

    const IndicatorKey& key() const { return m_key; }
    const QString& name() const { return m_name; }
    double height() const { return m_height; }
    const EdgeInsets& padding() const { return m_padding; }
    PaintMode paintMode() const { return m_paintMode; }

    // The paint object, or null until one is needed.
    PaintObjectBox* paintObject() const { return m_paintObject.get(); }

    // A new paint object for this indicator, bound to the controller.
    virtual std::unique_ptr<PaintObjectBox> createPaintObject(IPaintController& controller) = 0;
    // Creates the paint object when there is none.
    virtual void ensurePaintObject(IPaintController& controller);
    // Disposes the current paint object, creates a new one and keeps it.
    PaintObjectBox& resetPaintObject(IPaintController& controller);

    // Takes a height above 0 that differs and a padding that differs; when
    // either was taken the paint object's cached rectangles are dropped.
    // True when something changed.
    virtual bool updateLayout(const IndicatorLayout& layout);

    // Disposes the paint object and forgets it; the indicator stays usable.
    virtual void dispose();

    virtual Json toJson() const = 0;

    // Same concrete class and equal keys; every other field is ignored.
    bool equals(const Indicator& other) const;
    bool operator==(const Indicator& other) const { return equals(other); }
    std::size_t hash() const { return m_key.hash(); }

protected:
    Indicator(IndicatorKey key, QString name, double height, EdgeInsets padding, PaintMode paintMode);

    // A record's fields with this indicator's current height and padding.
    template <class Fields>
    Fields withCurrentLayout(Fields fields) const
    {
        fields.height = m_height;
        fields.padding = m_padding;
        return fields;
    }

    // Height and padding rule of updateLayout, without the container part.
    bool applyLayout(std::optional<double> height, const std::optional<EdgeInsets>& padding);

private:
    IndicatorKey m_key;
    QString m_name;
    double m_height;
    EdgeInsets m_padding;
    PaintMode m_paintMode;
    std::unique_ptr<PaintObjectBox> m_paintObject;
};

// The one operation of indicators whose values are computed ahead of
// painting: their parameter record or list.
class IPrecomputable {
public:
    virtual ~IPrecomputable() = default;
    virtual CalcParams getCalcParam() const = 0;
};

// What an indicator asks to precompute: {key: parameters} for an indicator
// that precomputes values; for a container its children's entries in
// children order (for an equal key the later child's wins); else nothing.
PrecomputeParams getCalcParams(const Indicator& indicator);

// Hash and equality of shared indicators by the indicators' own rules.
struct IndicatorPtrHash {
    template <class P>
    std::size_t operator()(const P& p) const noexcept
    {
        return p ? p->hash() : 0;
    }
};

struct IndicatorPtrEq {
    template <class P, class Q>
    bool operator()(const P& a, const Q& b) const
    {
        return a && b ? a->equals(*b) : a == nullptr && b == nullptr;
    }
};

// Indicators by key, in insertion order.
template <class I>
using IndicatorMap = FIFOHashMap<IndicatorKey, std::shared_ptr<I>>;

} // namespace lumo_kline
