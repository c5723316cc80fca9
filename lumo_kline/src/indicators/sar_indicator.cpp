#include "lumo_kline/src/indicators/sar_indicator.h"

#include "lumo_kline/src/framework/serializers/record_fields.h"
#include "lumo_kline/src/indicators/sar_paint_object.h"

namespace lumo_kline {

namespace {

using SarIndicatorFields = SARIndicator::Fields;
const auto kSarIndicatorJson = std::make_tuple(
    json::requiredField("key", &SarIndicatorFields::key),
    json::field("name", &SarIndicatorFields::name),
    json::requiredField("height", &SarIndicatorFields::height),
    json::field("padding", &SarIndicatorFields::padding),
    json::field("zIndex", &SarIndicatorFields::zIndex),
    json::field("calcParam", &SarIndicatorFields::calcParam),
    json::field("radius", &SarIndicatorFields::radius),
    json::requiredField("paint", &SarIndicatorFields::paint),
    json::field("useCandleColor", &SarIndicatorFields::useCandleColor),
    json::requiredField("tipsPadding", &SarIndicatorFields::tipsPadding),
    json::requiredField("tipsStyle", &SarIndicatorFields::tipsStyle),
    json::field("tickCount", &SarIndicatorFields::tickCount));

} // namespace

SARIndicator::SARIndicator(Fields fields)
    : SinglePaintObjectIndicator(fields.key, fields.name, fields.height, fields.padding, PaintMode::combine,
        fields.zIndex)
    , m_fields(std::move(fields))
{
}

std::shared_ptr<SARIndicator> SARIndicator::fromJson(const Json& json)
{
    return std::make_shared<SARIndicator>(json::readFields<Fields>(json, kSarIndicatorJson));
}

Json SARIndicator::toJson() const
{
    return json::writeFields(fields(), kSarIndicatorJson, json::UnsetFields::writeNull);
}

SARIndicator::Fields SARIndicator::fields() const
{
    return withCurrentLayout(m_fields);
}

CalcParams SARIndicator::getCalcParam() const
{
    return m_fields.calcParam;
}

std::unique_ptr<PaintObjectBox> SARIndicator::createPaintObject(IPaintController& controller)
{
    return std::make_unique<SARPaintObject>(*this, controller);
}

} // namespace lumo_kline
