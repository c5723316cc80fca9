#pragma once

#include "lumo_kline/src/framework/chart/indicator.h"

namespace lumo_kline {

// An indicator drawn by one single paint object box; comparable by zIndex
// (lower first).
class SinglePaintObjectIndicator : public Indicator {
public:
    int zIndex() const { return m_zIndex; }
    // Negative, zero or positive as this zIndex is below, equal to or above the other's.
    int compareTo(const SinglePaintObjectIndicator& other) const { return m_zIndex - other.m_zIndex; }

protected:
    SinglePaintObjectIndicator(IndicatorKey key, QString name, double height, EdgeInsets padding, PaintMode paintMode,
        int zIndex)
        : Indicator(std::move(key), std::move(name), height, padding, paintMode), m_zIndex(zIndex)
    {
    }

private:
    int m_zIndex;
};

// Orders shared single indicators by zIndex.
struct IndicatorZIndexLess {
    template <class P>
    bool operator()(const P& a, const P& b) const
    {
        return a->zIndex() < b->zIndex();
    }
};

} // namespace lumo_kline
