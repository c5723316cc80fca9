#pragma once

#include "lumo_kline/src/model/bag_num.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace lumo_kline {

// One point of a drawing. Points are shared objects: the grabbed point of a
// drawing being edited is the very point in its list.
struct Point {
    // Position in the drawing, from 0.
    int index = 0;
    // Time (ms) at the point's x; -1 until known.
    std::int64_t ts = -1;
    // Price at the point; 0 until known.
    BagNum value{};
    // Screen position, recomputed from ts and value before painting.
    QPointF offset{};

    // A point at that index and position, time and price unknown.
    static std::shared_ptr<Point> pointer(int index, QPointF offset);

    // Index, time and price; the position does not count.
    bool operator==(const Point& o) const { return index == o.index && ts == o.ts && value == o.value; }
    std::size_t hash() const;
    // "Point(0, 1700000000000, BagNum:10.5, Offset(1.0, 2.0))"
    std::string toString() const;
    // {"index", "ts", "value"}
    Json toJson() const;
};

using PointPtr = std::shared_ptr<Point>;

} // namespace lumo_kline
