#pragma once

#include "lumo_kline/src/framework/chart/indicator.h"
#include "lumo_kline/src/framework/chart/single_paint_object_indicator.h"
#include "lumo_kline/src/indicators/boll_indicator.h"
#include "lumo_kline/src/indicators/candle_indicator.h"
#include "lumo_kline/src/indicators/ema_indicator.h"
#include "lumo_kline/src/indicators/kdj_indicator.h"
#include "lumo_kline/src/indicators/ma_indicator.h"
#include "lumo_kline/src/indicators/ma_volume_indicator.h"
#include "lumo_kline/src/indicators/macd_indicator.h"
#include "lumo_kline/src/indicators/rsi_indicator.h"
#include "lumo_kline/src/indicators/sar_indicator.h"
#include "lumo_kline/src/indicators/time_indicator.h"
#include "lumo_kline/src/indicators/volume_indicator.h"
#include "lumo_kline/src/model/json/json_converters.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <memory>
#include <optional>

namespace lumo_kline {

// The fourteen configured indicator records: six for the main chart and
// eight for the sub-charts. A change builds a new IndicatorsConfig; the
// records themselves are shared between copies.
class IndicatorsConfig {
public:
    struct Fields {
        std::shared_ptr<CandleIndicator> candle{};
        std::shared_ptr<VolumeIndicator> volume{};
        std::shared_ptr<MAIndicator> ma{};
        std::shared_ptr<EMAIndicator> ema{};
        std::shared_ptr<BOLLIndicator> boll{};
        std::shared_ptr<SARIndicator> sar{};
        std::shared_ptr<TimeIndicator> time{};
        std::shared_ptr<MACDIndicator> macd{};
        std::shared_ptr<KDJIndicator> kdj{};
        // Stored under "mavol"; its key is maVol.
        std::shared_ptr<MAVolumeIndicator> mavol{};
        std::shared_ptr<BOLLIndicator> subBoll{};
        std::shared_ptr<SARIndicator> subSar{};
        std::shared_ptr<RSIIndicator> rsi{};
        // Stored under "subVolume"; its key is subVol.
        std::shared_ptr<VolumeIndicator> subVolume{};
    };

    // Records replaced by copyWith: left out (nullopt) keeps the record, a
    // null pointer given is refused.
    struct Changes {
        std::optional<std::shared_ptr<CandleIndicator>> candle{};
        std::optional<std::shared_ptr<MAIndicator>> ma{};
        std::optional<std::shared_ptr<EMAIndicator>> ema{};
        std::optional<std::shared_ptr<BOLLIndicator>> boll{};
        std::optional<std::shared_ptr<MACDIndicator>> macd{};
        std::optional<std::shared_ptr<KDJIndicator>> kdj{};
        std::optional<std::shared_ptr<RSIIndicator>> rsi{};
    };

    // Every record is required; a null one throws std::invalid_argument.
    explicit IndicatorsConfig(Fields fields);

    // Every one of the fourteen keys must hold a record's object.
    static IndicatorsConfig fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    const std::shared_ptr<CandleIndicator>& candle() const { return m_fields.candle; }
    const std::shared_ptr<VolumeIndicator>& volume() const { return m_fields.volume; }
    const std::shared_ptr<MAIndicator>& ma() const { return m_fields.ma; }
    const std::shared_ptr<EMAIndicator>& ema() const { return m_fields.ema; }
    const std::shared_ptr<BOLLIndicator>& boll() const { return m_fields.boll; }
    const std::shared_ptr<SARIndicator>& sar() const { return m_fields.sar; }
    const std::shared_ptr<TimeIndicator>& time() const { return m_fields.time; }
    const std::shared_ptr<MACDIndicator>& macd() const { return m_fields.macd; }
    const std::shared_ptr<KDJIndicator>& kdj() const { return m_fields.kdj; }
    const std::shared_ptr<MAVolumeIndicator>& mavol() const { return m_fields.mavol; }
    const std::shared_ptr<BOLLIndicator>& subBoll() const { return m_fields.subBoll; }
    const std::shared_ptr<SARIndicator>& subSar() const { return m_fields.subSar; }
    const std::shared_ptr<RSIIndicator>& rsi() const { return m_fields.rsi; }
    const std::shared_ptr<VolumeIndicator>& subVolume() const { return m_fields.subVolume; }

    // candle, volume, ma, ema, boll, sar under their own keys; a new map
    // on every call.
    IndicatorMap<SinglePaintObjectIndicator> mainIndicators() const;
    // time, macd, kdj, mavol, subBoll, subSar, rsi, subVolume under their
    // own keys; a new map on every call.
    IndicatorMap<Indicator> subIndicators() const;

    // Called on the configuration that replaces `old`: disposes every record
    // of `old` that is not the very same object here under the same key and
    // returns those keys, main ones first.
    IndicatorKeySet mergeAndDisposeOldIndicator(const IndicatorsConfig& old) const;

    IndicatorsConfig copyWith(const Changes& changes) const;

    // Disposes the paint object of every record; the records stay usable.
    void dispose() const;

private:
    Fields m_fields;
};

} // namespace lumo_kline
