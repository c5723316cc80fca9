#include "lumo_kline/src/indicators/boll_indicator.h"

#include "lumo_kline/src/framework/serializers/record_fields.h"
#include "lumo_kline/src/indicators/boll_paint_object.h"

namespace lumo_kline {

namespace {

using BollIndicatorFields = BOLLIndicator::Fields;
const auto kBollIndicatorJson = std::make_tuple(
    json::requiredField("key", &BollIndicatorFields::key),
    json::field("name", &BollIndicatorFields::name),
    json::requiredField("height", &BollIndicatorFields::height),
    json::field("padding", &BollIndicatorFields::padding),
    json::field("zIndex", &BollIndicatorFields::zIndex),
    json::field("calcParam", &BollIndicatorFields::calcParam),
    json::requiredField("mbTips", &BollIndicatorFields::mbTips),
    json::requiredField("upTips", &BollIndicatorFields::upTips),
    json::requiredField("dnTips", &BollIndicatorFields::dnTips),
    json::requiredField("tipsPadding", &BollIndicatorFields::tipsPadding),
    json::requiredField("lineWidth", &BollIndicatorFields::lineWidth),
    json::field("isFillBetweenUpAndDn", &BollIndicatorFields::isFillBetweenUpAndDn),
    json::field("fillColor", &BollIndicatorFields::fillColor),
    json::field("tickCount", &BollIndicatorFields::tickCount));

} // namespace

BOLLIndicator::BOLLIndicator(Fields fields)
    : SinglePaintObjectIndicator(fields.key, fields.name, fields.height, fields.padding, PaintMode::combine,
        fields.zIndex)
    , m_fields(std::move(fields))
{
    if (!m_fields.fillColor) {
        QColor color = m_fields.mbTips.style.color.value_or(QColor::fromRgba(0xFF000000));
        color.setAlphaF(0.1F);
        m_fields.fillColor = color;
    }
}

std::shared_ptr<BOLLIndicator> BOLLIndicator::fromJson(const Json& json)
{
    return std::make_shared<BOLLIndicator>(json::readFields<Fields>(json, kBollIndicatorJson));
}

Json BOLLIndicator::toJson() const
{
    return json::writeFields(fields(), kBollIndicatorJson, json::UnsetFields::writeNull);
}

BOLLIndicator::Fields BOLLIndicator::fields() const
{
    return withCurrentLayout(m_fields);
}

std::shared_ptr<BOLLIndicator> BOLLIndicator::copyWith(const BOLLParam& calcParam) const
{
    Fields copy = fields();
    copy.calcParam = calcParam;
    return std::make_shared<BOLLIndicator>(std::move(copy));
}

CalcParams BOLLIndicator::getCalcParam() const
{
    return m_fields.calcParam;
}

std::unique_ptr<PaintObjectBox> BOLLIndicator::createPaintObject(IPaintController& controller)
{
    return std::make_unique<BOLLPaintObject>(*this, controller);
}

} // namespace lumo_kline
