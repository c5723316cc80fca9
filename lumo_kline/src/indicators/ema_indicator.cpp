/*
 * Gives the EMA indicator its JSON table and instantiates its record class. The table is
 * specialized first, because the instantiation may use it.
 */
#include "lumo_kline/src/indicators/ema_indicator.h"

#include "lumo_kline/src/framework/chart/indicator_record_json.h"
#include "lumo_kline/src/indicators/moving_average_paint_object.h"

namespace lumo_kline {

template <>
struct RecordJson<EMAIndicatorFields> {
    static inline const auto table = std::make_tuple(
        json::field("key", &EMAIndicatorFields::key),
        json::field("name", &EMAIndicatorFields::name),
        json::requiredField("height", &EMAIndicatorFields::height),
        json::field("padding", &EMAIndicatorFields::padding),
        json::field("zIndex", &EMAIndicatorFields::zIndex),
        json::requiredField("allCalcParams", &EMAIndicatorFields::allCalcParams),
        json::requiredField("calcParams", &EMAIndicatorFields::calcParams),
        json::requiredField("tipsPadding", &EMAIndicatorFields::tipsPadding),
        json::requiredField("lineWidth", &EMAIndicatorFields::lineWidth));
};

// The third argument makes MovingAveragePaintObject<EMAIndicator> the paint object type of this
// record, which is why that header is included above.
template class IndicatorRecord<EMAIndicator, EMAIndicatorFields, MovingAveragePaintObject<EMAIndicator>>;

} // namespace lumo_kline
