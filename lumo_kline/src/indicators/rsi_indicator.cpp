#include "lumo_kline/src/indicators/rsi_indicator.h"

#include "lumo_kline/src/framework/serializers/record_fields.h"
#include "lumo_kline/src/indicators/rsi_paint_object.h"

namespace lumo_kline {

namespace {

using RsiIndicatorFields = RSIIndicator::Fields;
const auto kRsiIndicatorJson = std::make_tuple(
    json::field("key", &RsiIndicatorFields::key),
    json::field("name", &RsiIndicatorFields::name),
    json::field("height", &RsiIndicatorFields::height),
    json::field("padding", &RsiIndicatorFields::padding),
    json::field("zIndex", &RsiIndicatorFields::zIndex),
    json::requiredField("calcParams", &RsiIndicatorFields::calcParams),
    json::requiredField("tipsPadding", &RsiIndicatorFields::tipsPadding),
    json::field("tickCount", &RsiIndicatorFields::tickCount),
    json::requiredField("lineWidth", &RsiIndicatorFields::lineWidth),
    json::field("precision", &RsiIndicatorFields::precision));

} // namespace

RSIIndicator::RSIIndicator(Fields fields)
    : SinglePaintObjectIndicator(fields.key, fields.name, fields.height, fields.padding, PaintMode::combine,
        fields.zIndex)
    , m_fields(std::move(fields))
{
}

std::shared_ptr<RSIIndicator> RSIIndicator::fromJson(const Json& json)
{
    return std::make_shared<RSIIndicator>(json::readFields<Fields>(json, kRsiIndicatorJson));
}

Json RSIIndicator::toJson() const
{
    return json::writeFields(fields(), kRsiIndicatorJson, json::UnsetFields::writeNull);
}

RSIIndicator::Fields RSIIndicator::fields() const
{
    return withCurrentLayout(m_fields);
}

std::shared_ptr<RSIIndicator> RSIIndicator::copyWith(std::vector<RsiParam> calcParams) const
{
    Fields copy = fields();
    copy.calcParams = std::move(calcParams);
    return std::make_shared<RSIIndicator>(std::move(copy));
}

CalcParams RSIIndicator::getCalcParam() const
{
    return m_fields.calcParams;
}

std::unique_ptr<PaintObjectBox> RSIIndicator::createPaintObject(IPaintController& controller)
{
    return std::make_unique<RSIPaintObject>(*this, controller);
}

} // namespace lumo_kline
