/*
 * Converts the gesture settings to and from JSON and brings the zoom speed into range. fromJson
 * goes through the same clamping constructor as settings built in code, so toJson writes the
 * clamped value: a scaleSpeed of 50 read from JSON is written back as 30.
 */
#include "lumo_kline/src/chart_part_config/gesture_config.h"

#include "lumo_kline/src/model/json/record_fields.h"

#include <algorithm>

namespace lumo_kline {

namespace gesture_config_json {

using F = GestureConfig::Fields;
const auto kFields = std::make_tuple(
    json::field("supportLongPress", &F::supportLongPress),
    json::field("isInertialPan", &F::isInertialPan),
    json::field("tolerance", &F::tolerance),
    json::field("loadMoreWhenNoEnoughDistance", &F::loadMoreWhenNoEnoughDistance),
    json::field("loadMoreWhenNoEnoughCandles", &F::loadMoreWhenNoEnoughCandles),
    json::field("scalePosition", &F::scalePosition),
    json::field("scaleSpeed", &F::scaleSpeed));

} // namespace gesture_config_json

GestureConfig::GestureConfig(Fields fields)
    : m_fields(std::move(fields))
{
    // Works on the member, since the parameter has been moved from: 0.2 becomes 1, 50 becomes 30
    // and 10 stays.
    m_fields.scaleSpeed = std::clamp(m_fields.scaleSpeed, kMinScaleSpeed, kMaxScaleSpeed);
}

GestureConfig GestureConfig::fromJson(const Json& json)
{
    return GestureConfig(json::readFields<Fields>(json, gesture_config_json::kFields));
}

Json GestureConfig::toJson() const
{
    return json::writeFields(m_fields, gesture_config_json::kFields);
}

} // namespace lumo_kline
