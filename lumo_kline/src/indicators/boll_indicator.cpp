/*
 * Ties the Bollinger settings to their JSON names, instantiates the record template for them and
 * settles the band colour. The constructor resolves an unset colour once, which is what lets
 * fillColor() dereference the optional without a check.
 */
#include "lumo_kline/src/indicators/boll_indicator.h"

#include "lumo_kline/src/framework/chart/indicator_record_json.h"
#include "lumo_kline/src/indicators/boll_paint_object.h"

namespace lumo_kline {

// Must stand before any use that would instantiate the general RecordJson for these fields, hence
// ahead of the instantiation below.
template <>
struct RecordJson<BOLLIndicatorFields> {
    static inline const auto table = std::make_tuple(
        json::requiredField("key", &BOLLIndicatorFields::key),
        json::field("name", &BOLLIndicatorFields::name),
        json::requiredField("height", &BOLLIndicatorFields::height),
        json::field("padding", &BOLLIndicatorFields::padding),
        json::field("zIndex", &BOLLIndicatorFields::zIndex),
        json::field("calcParam", &BOLLIndicatorFields::calcParam),
        json::requiredField("mbTips", &BOLLIndicatorFields::mbTips),
        json::requiredField("upTips", &BOLLIndicatorFields::upTips),
        json::requiredField("dnTips", &BOLLIndicatorFields::dnTips),
        json::requiredField("tipsPadding", &BOLLIndicatorFields::tipsPadding),
        json::requiredField("lineWidth", &BOLLIndicatorFields::lineWidth),
        json::field("isFillBetweenUpAndDn", &BOLLIndicatorFields::isFillBetweenUpAndDn),
        json::field("fillColor", &BOLLIndicatorFields::fillColor),
        json::field("tickCount", &BOLLIndicatorFields::tickCount));
};

// Counterpart of the header's extern template declaration; without it, sources including the
// header would miss these members at link time.
template class IndicatorRecord<BOLLIndicator, BOLLIndicatorFields, BOLLPaintObject>;

BOLLIndicator::BOLLIndicator(Fields fields)
    : PrecomputedIndicatorRecord(std::move(fields))
{
    // A colour that was given is kept. Otherwise setAlphaF replaces the alpha instead of scaling
    // it, so a half-transparent tips colour also ends at 0.1.
    if (!m_fields.fillColor) {
        QColor color = m_fields.mbTips.style.color.value_or(QColor::fromRgba(0xFF000000));
        color.setAlphaF(0.1F);
        m_fields.fillColor = color;
    }
}

} // namespace lumo_kline
