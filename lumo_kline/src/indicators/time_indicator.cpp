#include "lumo_kline/src/indicators/time_indicator.h"

#include "lumo_kline/src/framework/serializers/record_fields.h"
#include "lumo_kline/src/indicators/time_paint_object.h"

namespace lumo_kline {

namespace {

using TimeIndicatorFields = TimeIndicator::Fields;
const auto kTimeIndicatorJson = std::make_tuple(
    json::field("key", &TimeIndicatorFields::key),
    json::field("name", &TimeIndicatorFields::name),
    json::field("height", &TimeIndicatorFields::height),
    json::field("padding", &TimeIndicatorFields::padding),
    json::field("zIndex", &TimeIndicatorFields::zIndex),
    json::requiredField("timeTick", &TimeIndicatorFields::timeTick),
    json::field("position", &TimeIndicatorFields::position));

} // namespace

TimeIndicator::TimeIndicator(Fields fields)
    : SinglePaintObjectIndicator(fields.key, fields.name, fields.height, fields.padding, PaintMode::combine,
        fields.zIndex)
    , m_fields(std::move(fields))
{
}

std::shared_ptr<TimeIndicator> TimeIndicator::fromJson(const Json& json)
{
    return std::make_shared<TimeIndicator>(json::readFields<Fields>(json, kTimeIndicatorJson));
}

Json TimeIndicator::toJson() const
{
    return json::writeFields(fields(), kTimeIndicatorJson, json::UnsetFields::writeNull);
}

TimeIndicator::Fields TimeIndicator::fields() const
{
    return withCurrentLayout(m_fields);
}

std::unique_ptr<PaintObjectBox> TimeIndicator::createPaintObject(IPaintController& controller)
{
    return std::make_unique<TimePaintObject>(*this, controller);
}

} // namespace lumo_kline
