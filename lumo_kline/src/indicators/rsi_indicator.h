#pragma once

#include "lumo_kline/src/framework/chart/indicator_record.h"
#include "lumo_kline/src/model/rsi_param.h"

#include <memory>
#include <vector>

namespace lumo_kline {

class RSIPaintObject;

// The values of RSIIndicator (RSIIndicator::Fields).
struct RSIIndicatorFields {
    IndicatorKey key = IndicatorType::rsi;
    QString name = QStringLiteral("RSI");
    double height = 60;
    EdgeInsets padding{ 0, 12, 0, 0 };
    int zIndex = 0;
    std::vector<RsiParam> calcParams{};
    EdgeInsets tipsPadding{};
    int tickCount = 3;
    double lineWidth = 0;
    int precision = 2;
};

// RSI lines in a sub-chart, one per period.
class RSIIndicator : public PrecomputedIndicatorRecord<RSIIndicator, RSIIndicatorFields, RSIPaintObject> {
public:
    explicit RSIIndicator(Fields fields) : PrecomputedIndicatorRecord(std::move(fields)) {}

    // A new record with `calcParams` replaced and every other field kept; it
    // has no paint object yet.
    std::shared_ptr<RSIIndicator> copyWith(std::vector<RsiParam> calcParams) const
    {
        return copied([&](Fields& f) { f.calcParams = std::move(calcParams); });
    }

    const std::vector<RsiParam>& calcParams() const { return m_fields.calcParams; }
    const EdgeInsets& tipsPadding() const { return m_fields.tipsPadding; }
    int tickCount() const { return m_fields.tickCount; }
    double lineWidth() const { return m_fields.lineWidth; }
    int precision() const { return m_fields.precision; }
};

extern template class IndicatorRecord<RSIIndicator, RSIIndicatorFields, RSIPaintObject>;

} // namespace lumo_kline
