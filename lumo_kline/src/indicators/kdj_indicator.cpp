#include "lumo_kline/src/indicators/kdj_indicator.h"

#include "lumo_kline/src/framework/serializers/record_fields.h"
#include "lumo_kline/src/indicators/kdj_paint_object.h"

namespace lumo_kline {

namespace {

using KdjIndicatorFields = KDJIndicator::Fields;
const auto kKdjIndicatorJson = std::make_tuple(
    json::field("key", &KdjIndicatorFields::key),
    json::field("name", &KdjIndicatorFields::name),
    json::field("height", &KdjIndicatorFields::height),
    json::field("padding", &KdjIndicatorFields::padding),
    json::field("zIndex", &KdjIndicatorFields::zIndex),
    json::field("calcParam", &KdjIndicatorFields::calcParam),
    json::requiredField("ktips", &KdjIndicatorFields::ktips),
    json::requiredField("dtips", &KdjIndicatorFields::dtips),
    json::requiredField("jtips", &KdjIndicatorFields::jtips),
    json::requiredField("tipsPadding", &KdjIndicatorFields::tipsPadding),
    json::field("tickCount", &KdjIndicatorFields::tickCount),
    json::requiredField("lineWidth", &KdjIndicatorFields::lineWidth),
    json::field("precision", &KdjIndicatorFields::precision));

} // namespace

KDJIndicator::KDJIndicator(Fields fields)
    : SinglePaintObjectIndicator(fields.key, fields.name, fields.height, fields.padding, PaintMode::combine,
        fields.zIndex)
    , m_fields(std::move(fields))
{
}

std::shared_ptr<KDJIndicator> KDJIndicator::fromJson(const Json& json)
{
    return std::make_shared<KDJIndicator>(json::readFields<Fields>(json, kKdjIndicatorJson));
}

Json KDJIndicator::toJson() const
{
    return json::writeFields(fields(), kKdjIndicatorJson, json::UnsetFields::writeNull);
}

KDJIndicator::Fields KDJIndicator::fields() const
{
    return withCurrentLayout(m_fields);
}

std::shared_ptr<KDJIndicator> KDJIndicator::copyWith(const KDJParam& calcParam) const
{
    Fields copy = fields();
    copy.calcParam = calcParam;
    return std::make_shared<KDJIndicator>(std::move(copy));
}

CalcParams KDJIndicator::getCalcParam() const
{
    return m_fields.calcParam;
}

std::unique_ptr<PaintObjectBox> KDJIndicator::createPaintObject(IPaintController& controller)
{
    return std::make_unique<KDJPaintObject>(*this, controller);
}

} // namespace lumo_kline
