#include "lumo_kline/src/indicators/candle_indicator.h"

#include "lumo_kline/src/framework/serializers/record_fields.h"
#include "lumo_kline/src/indicators/candle_paint_object.h"

namespace lumo_kline {

namespace {

using CandleIndicatorFields = CandleIndicator::Fields;
const auto kCandleIndicatorJson = std::make_tuple(
    json::field("key", &CandleIndicatorFields::key),
    json::field("name", &CandleIndicatorFields::name),
    json::requiredField("height", &CandleIndicatorFields::height),
    json::field("padding", &CandleIndicatorFields::padding),
    json::field("zIndex", &CandleIndicatorFields::zIndex),
    json::requiredField("high", &CandleIndicatorFields::high),
    json::requiredField("low", &CandleIndicatorFields::low),
    json::requiredField("last", &CandleIndicatorFields::last),
    json::requiredField("latest", &CandleIndicatorFields::latest),
    json::field("useCandleColorAsLatestBg", &CandleIndicatorFields::useCandleColorAsLatestBg),
    json::field("showCountDown", &CandleIndicatorFields::showCountDown),
    json::requiredField("countDown", &CandleIndicatorFields::countDown),
    json::field<json::ExactEnumCodec<CandleStyle>>("candleStyle", &CandleIndicatorFields::candleStyle),
    json::field("preClose", &CandleIndicatorFields::preClose),
    json::field("isTimeSharing", &CandleIndicatorFields::isTimeSharing));

} // namespace

CandleIndicator::CandleIndicator(Fields fields)
    : SinglePaintObjectIndicator(fields.key, fields.name, fields.height, fields.padding, PaintMode::combine,
        fields.zIndex)
    , m_fields(std::move(fields))
{
}

std::shared_ptr<CandleIndicator> CandleIndicator::fromJson(const Json& json)
{
    return std::make_shared<CandleIndicator>(json::readFields<Fields>(json, kCandleIndicatorJson));
}

Json CandleIndicator::toJson() const
{
    return json::writeFields(fields(), kCandleIndicatorJson, json::UnsetFields::writeNull);
}

CandleIndicator::Fields CandleIndicator::fields() const
{
    return withCurrentLayout(m_fields);
}

std::shared_ptr<CandleIndicator> CandleIndicator::copyWith(const Changes& changes) const
{
    Fields copy = fields();
    applyChange(copy.candleStyle, changes.candleStyle);
    applyChange(copy.isTimeSharing, changes.isTimeSharing);
    applyChange(copy.latest, changes.latest);
    applyChange(copy.preClose, changes.preClose);
    return std::make_shared<CandleIndicator>(std::move(copy));
}

std::shared_ptr<CandleIndicator> CandleIndicator::copyWith() const
{
    return copyWith(Changes{});
}

std::unique_ptr<PaintObjectBox> CandleIndicator::createPaintObject(IPaintController& controller)
{
    return std::make_unique<CandlePaintObject>(*this, controller);
}

} // namespace lumo_kline
