#pragma once

#include "lumo_kline/src/framework/chart/indicator_record.h"
#include "lumo_kline/src/model/macd_param.h"
#include "lumo_kline/src/model/tips_config.h"

#include <memory>

namespace lumo_kline {

class MACDPaintObject;

// The values of MACDIndicator (MACDIndicator::Fields).
struct MACDIndicatorFields {
    IndicatorKey key = IndicatorType::macd;
    QString name = QStringLiteral("MACD");
    double height = 60;
    EdgeInsets padding{ 0, 12, 0, 0 };
    int zIndex = 0;
    MACDParam calcParam{};
    TipsConfig difTips{};
    TipsConfig deaTips{};
    TipsConfig macdTips{};
    EdgeInsets tipsPadding{};
    int tickCount = 3;
    double lineWidth = 0;
    int precision = 2;
};

// MACD bars with the DIF and DEA lines in a sub-chart.
class MACDIndicator : public PrecomputedIndicatorRecord<MACDIndicator, MACDIndicatorFields, MACDPaintObject> {
public:
    explicit MACDIndicator(Fields fields) : PrecomputedIndicatorRecord(std::move(fields)) {}

    // A new record with `calcParam` replaced and every other field kept; it
    // has no paint object yet.
    std::shared_ptr<MACDIndicator> copyWith(const MACDParam& calcParam) const
    {
        return copied([&](Fields& f) { f.calcParam = calcParam; });
    }

    const MACDParam& calcParam() const { return m_fields.calcParam; }
    const TipsConfig& difTips() const { return m_fields.difTips; }
    const TipsConfig& deaTips() const { return m_fields.deaTips; }
    const TipsConfig& macdTips() const { return m_fields.macdTips; }
    const EdgeInsets& tipsPadding() const { return m_fields.tipsPadding; }
    int tickCount() const { return m_fields.tickCount; }
    double lineWidth() const { return m_fields.lineWidth; }
    int precision() const { return m_fields.precision; }
};

extern template class IndicatorRecord<MACDIndicator, MACDIndicatorFields, MACDPaintObject>;

} // namespace lumo_kline
