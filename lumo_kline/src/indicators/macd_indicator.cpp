#include "lumo_kline/src/indicators/macd_indicator.h"

#include "lumo_kline/src/framework/serializers/record_fields.h"
#include "lumo_kline/src/indicators/macd_paint_object.h"

namespace lumo_kline {

namespace {

using MacdIndicatorFields = MACDIndicator::Fields;
const auto kMacdIndicatorJson = std::make_tuple(
    json::field("key", &MacdIndicatorFields::key),
    json::field("name", &MacdIndicatorFields::name),
    json::field("height", &MacdIndicatorFields::height),
    json::field("padding", &MacdIndicatorFields::padding),
    json::field("zIndex", &MacdIndicatorFields::zIndex),
    json::field("calcParam", &MacdIndicatorFields::calcParam),
    json::requiredField("difTips", &MacdIndicatorFields::difTips),
    json::requiredField("deaTips", &MacdIndicatorFields::deaTips),
    json::requiredField("macdTips", &MacdIndicatorFields::macdTips),
    json::requiredField("tipsPadding", &MacdIndicatorFields::tipsPadding),
    json::field("tickCount", &MacdIndicatorFields::tickCount),
    json::requiredField("lineWidth", &MacdIndicatorFields::lineWidth),
    json::field("precision", &MacdIndicatorFields::precision));

} // namespace

MACDIndicator::MACDIndicator(Fields fields)
    : SinglePaintObjectIndicator(fields.key, fields.name, fields.height, fields.padding, PaintMode::combine,
        fields.zIndex)
    , m_fields(std::move(fields))
{
}

std::shared_ptr<MACDIndicator> MACDIndicator::fromJson(const Json& json)
{
    return std::make_shared<MACDIndicator>(json::readFields<Fields>(json, kMacdIndicatorJson));
}

Json MACDIndicator::toJson() const
{
    return json::writeFields(fields(), kMacdIndicatorJson, json::UnsetFields::writeNull);
}

MACDIndicator::Fields MACDIndicator::fields() const
{
    return withCurrentLayout(m_fields);
}

std::shared_ptr<MACDIndicator> MACDIndicator::copyWith(const MACDParam& calcParam) const
{
    Fields copy = fields();
    copy.calcParam = calcParam;
    return std::make_shared<MACDIndicator>(std::move(copy));
}

CalcParams MACDIndicator::getCalcParam() const
{
    return m_fields.calcParam;
}

std::unique_ptr<PaintObjectBox> MACDIndicator::createPaintObject(IPaintController& controller)
{
    return std::make_unique<MACDPaintObject>(*this, controller);
}

} // namespace lumo_kline
