#include "lumo_kline/src/indicators/ma_indicator.h"

#include "lumo_kline/src/framework/serializers/record_fields.h"
#include "lumo_kline/src/indicators/ma_paint_object.h"

namespace lumo_kline {

namespace {

using MaIndicatorFields = MAIndicator::Fields;
const auto kMaIndicatorJson = std::make_tuple(
    json::field("key", &MaIndicatorFields::key),
    json::field("name", &MaIndicatorFields::name),
    json::requiredField("height", &MaIndicatorFields::height),
    json::field("padding", &MaIndicatorFields::padding),
    json::field("zIndex", &MaIndicatorFields::zIndex),
    json::requiredField("calcParams", &MaIndicatorFields::calcParams),
    json::requiredField("allCalcParams", &MaIndicatorFields::allCalcParams),
    json::requiredField("tipsPadding", &MaIndicatorFields::tipsPadding),
    json::requiredField("lineWidth", &MaIndicatorFields::lineWidth));

} // namespace

MAIndicator::MAIndicator(Fields fields)
    : SinglePaintObjectIndicator(fields.key, fields.name, fields.height, fields.padding, PaintMode::combine,
        fields.zIndex)
    , m_fields(std::move(fields))
{
}

std::shared_ptr<MAIndicator> MAIndicator::fromJson(const Json& json)
{
    return std::make_shared<MAIndicator>(json::readFields<Fields>(json, kMaIndicatorJson));
}

Json MAIndicator::toJson() const
{
    return json::writeFields(fields(), kMaIndicatorJson, json::UnsetFields::writeNull);
}

MAIndicator::Fields MAIndicator::fields() const
{
    return withCurrentLayout(m_fields);
}

std::shared_ptr<MAIndicator> MAIndicator::copyWith(std::vector<MaParam> calcParams) const
{
    Fields copy = fields();
    copy.calcParams = std::move(calcParams);
    return std::make_shared<MAIndicator>(std::move(copy));
}

CalcParams MAIndicator::getCalcParam() const
{
    return m_fields.calcParams;
}

std::unique_ptr<PaintObjectBox> MAIndicator::createPaintObject(IPaintController& controller)
{
    return std::make_unique<MAPaintObject>(*this, controller);
}

} // namespace lumo_kline
