#include "lumo_kline/src/indicators/vol_ma_indicator.h"

#include "lumo_kline/src/framework/serializers/record_fields.h"
#include "lumo_kline/src/indicators/vol_ma_paint_object.h"

namespace lumo_kline {

namespace {

using VolMaIndicatorFields = VolMaIndicator::Fields;
const auto kVolMaIndicatorJson = std::make_tuple(
    json::field("key", &VolMaIndicatorFields::key),
    json::field("name", &VolMaIndicatorFields::name),
    json::field("height", &VolMaIndicatorFields::height),
    json::field("padding", &VolMaIndicatorFields::padding),
    json::field("zIndex", &VolMaIndicatorFields::zIndex),
    json::requiredField("calcParams", &VolMaIndicatorFields::calcParams),
    json::requiredField("tipsPadding", &VolMaIndicatorFields::tipsPadding),
    json::requiredField("lineWidth", &VolMaIndicatorFields::lineWidth),
    json::requiredField("precision", &VolMaIndicatorFields::precision));

} // namespace

VolMaIndicator::VolMaIndicator(Fields fields)
    : SinglePaintObjectIndicator(fields.key, fields.name, fields.height, fields.padding, PaintMode::combine,
        fields.zIndex)
    , m_fields(std::move(fields))
{
}

std::shared_ptr<VolMaIndicator> VolMaIndicator::fromJson(const Json& json)
{
    return std::make_shared<VolMaIndicator>(json::readFields<Fields>(json, kVolMaIndicatorJson));
}

Json VolMaIndicator::toJson() const
{
    return json::writeFields(fields(), kVolMaIndicatorJson, json::UnsetFields::writeNull);
}

VolMaIndicator::Fields VolMaIndicator::fields() const
{
    return withCurrentLayout(m_fields);
}

CalcParams VolMaIndicator::getCalcParam() const
{
    return m_fields.calcParams;
}

std::unique_ptr<PaintObjectBox> VolMaIndicator::createPaintObject(IPaintController& controller)
{
    return std::make_unique<VolMaPaintObject>(*this, controller);
}

} // namespace lumo_kline
