#include "lumo_kline/src/indicators/ema_indicator.h"

#include "lumo_kline/src/framework/serializers/record_fields.h"
#include "lumo_kline/src/indicators/ema_paint_object.h"

namespace lumo_kline {

namespace {

using EmaIndicatorFields = EMAIndicator::Fields;
const auto kEmaIndicatorJson = std::make_tuple(
    json::field("key", &EmaIndicatorFields::key),
    json::field("name", &EmaIndicatorFields::name),
    json::requiredField("height", &EmaIndicatorFields::height),
    json::field("padding", &EmaIndicatorFields::padding),
    json::field("zIndex", &EmaIndicatorFields::zIndex),
    json::requiredField("allCalcParams", &EmaIndicatorFields::allCalcParams),
    json::requiredField("calcParams", &EmaIndicatorFields::calcParams),
    json::requiredField("tipsPadding", &EmaIndicatorFields::tipsPadding),
    json::requiredField("lineWidth", &EmaIndicatorFields::lineWidth));

} // namespace

EMAIndicator::EMAIndicator(Fields fields)
    : SinglePaintObjectIndicator(fields.key, fields.name, fields.height, fields.padding, PaintMode::combine,
        fields.zIndex)
    , m_fields(std::move(fields))
{
}

std::shared_ptr<EMAIndicator> EMAIndicator::fromJson(const Json& json)
{
    return std::make_shared<EMAIndicator>(json::readFields<Fields>(json, kEmaIndicatorJson));
}

Json EMAIndicator::toJson() const
{
    return json::writeFields(fields(), kEmaIndicatorJson, json::UnsetFields::writeNull);
}

EMAIndicator::Fields EMAIndicator::fields() const
{
    return withCurrentLayout(m_fields);
}

std::shared_ptr<EMAIndicator> EMAIndicator::copyWith(std::vector<MaParam> calcParams) const
{
    Fields copy = fields();
    copy.calcParams = std::move(calcParams);
    return std::make_shared<EMAIndicator>(std::move(copy));
}

CalcParams EMAIndicator::getCalcParam() const
{
    return m_fields.calcParams;
}

std::unique_ptr<PaintObjectBox> EMAIndicator::createPaintObject(IPaintController& controller)
{
    return std::make_unique<EMAPaintObject>(*this, controller);
}

} // namespace lumo_kline
