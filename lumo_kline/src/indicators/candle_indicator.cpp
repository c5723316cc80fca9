/*
 * Maps the candle indicator's fields to their JSON names, instantiates its record class and builds
 * changed copies of a record. The table is specialized before the instantiation that may use it,
 * so that order has to stay. Both copyWith forms end in copied(), whose lambda edits a copy of the
 * fields while the source record stays as it was.
 */
#include "lumo_kline/src/indicators/candle_indicator.h"

#include "lumo_kline/src/framework/chart/indicator_record_json.h"
#include "lumo_kline/src/indicators/candle_paint_object.h"

namespace lumo_kline {

template <>
struct RecordJson<CandleIndicatorFields> {
    static inline const auto table = std::make_tuple(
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
};

// Pairs with the extern template in the header, so the members are generated once, here, where
// CandlePaintObject is a complete type.
template class IndicatorRecord<CandleIndicator, CandleIndicatorFields, CandlePaintObject>;

std::shared_ptr<CandleIndicator> CandleIndicator::copyWith(const Changes& changes) const
{
    // Only these four fields can differ from the source record; a new member of Changes needs its
    // own line here to take effect.
    return copied([&](Fields& copy) {
        applyChange(copy.candleStyle, changes.candleStyle);
        applyChange(copy.isTimeSharing, changes.isTimeSharing);
        applyChange(copy.latest, changes.latest);
        applyChange(copy.preClose, changes.preClose);
    });
}

std::shared_ptr<CandleIndicator> CandleIndicator::copyWith() const
{
    return copyWith(Changes{});
}

} // namespace lumo_kline
