#pragma once

#include "lumo_kline/src/framework/chart/indicator_record.h"
#include "lumo_kline/src/model/ma_param.h"

#include <memory>
#include <vector>

namespace lumo_kline {

template <class I>
class MovingAveragePaintObject;

// The values of MAIndicator (MAIndicator::Fields).
struct MAIndicatorFields {
    IndicatorKey key = IndicatorType::ma;
    QString name = QStringLiteral("MA");
    // Required in JSON.
    double height = 0;
    EdgeInsets padding{ 0, 5, 0, 5 };
    int zIndex = 0;
    std::vector<MaParam> calcParams{};
    // Every period the settings pages offer.
    std::vector<MaParam> allCalcParams{};
    EdgeInsets tipsPadding{};
    double lineWidth = 0;
};

// Simple moving averages of the close, one line per period.
class MAIndicator
    : public PrecomputedIndicatorRecord<MAIndicator, MAIndicatorFields, MovingAveragePaintObject<MAIndicator>> {
public:
    explicit MAIndicator(Fields fields) : PrecomputedIndicatorRecord(std::move(fields)) {}

    // A new record with `calcParams` replaced and every other field kept; it
    // has no paint object yet.
    std::shared_ptr<MAIndicator> copyWith(std::vector<MaParam> calcParams) const
    {
        return copied([&](Fields& f) { f.calcParams = std::move(calcParams); });
    }

    // The periods computed and drawn.
    const std::vector<MaParam>& calcParams() const { return m_fields.calcParams; }
    const std::vector<MaParam>& allCalcParams() const { return m_fields.allCalcParams; }
    const EdgeInsets& tipsPadding() const { return m_fields.tipsPadding; }
    double lineWidth() const { return m_fields.lineWidth; }
};

extern template class IndicatorRecord<MAIndicator, MAIndicatorFields, MovingAveragePaintObject<MAIndicator>>;

} // namespace lumo_kline
