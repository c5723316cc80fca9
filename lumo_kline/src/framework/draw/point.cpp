/*
 * Creates points and turns them into hashes, text and JSON. The screen offset appears in the text
 * only, because it is recomputed from time and price before painting.
 */
#include "lumo_kline/src/framework/draw/point.h"

#include "lumo_kline/src/model/json/json_converters.h"
#include "lumo_kline/src/utils/double_text.h"
#include "lumo_kline/src/utils/hash_util.h"

#include <nlohmann/json.hpp>

namespace lumo_kline {

std::shared_ptr<Point> Point::pointer(int index, QPointF offset)
{
    return std::make_shared<Point>(Point{ .index = index, .offset = offset });
}

// Covers the same fields as operator==, so equal points hash alike even when their offsets differ.
std::size_t Point::hash() const
{
    return hashOf(index, ts, value);
}

std::string Point::toString() const
{
    return "Point(" + std::to_string(index) + ", " + std::to_string(ts) + ", " + value.toString() + ", Offset("
        + shortestDoubleText(offset.x()) + ", " + shortestDoubleText(offset.y()) + "))";
}

Json Point::toJson() const
{
    Json out = Json::object();
    out["index"] = index;
    out["ts"] = ts;
    out["value"] = BagNumConverter::toJson(value);
    return out;
}

} // namespace lumo_kline
