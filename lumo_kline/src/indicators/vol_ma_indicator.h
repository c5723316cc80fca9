/*
 * Defines the volume moving-average indicator as a set of field values plus read-only accessors
 * over them. The record base takes the fields by move and ties the indicator to its paint object
 * type.
 */
#pragma once

#include "lumo_kline/src/framework/chart/indicator_record.h"
#include "lumo_kline/src/model/ma_param.h"

#include <memory>
#include <vector>

namespace lumo_kline {

// A forward declaration suffices to name the painter, and it avoids a cycle: the moving-average
// painter's header includes this one.
template <class I>
class MovingAveragePaintObject;

// The values of VolMaIndicator (VolMaIndicator::Fields).
struct VolMaIndicatorFields {
    IndicatorKey key = IndicatorType::volMa;
    QString name = QStringLiteral("VOLMA");
    double height = 60;
    EdgeInsets padding{ 0, 12, 0, 0 };
    int zIndex = 0;
    // Order matters: a period's position here is the slot read from each candle's volMaList. JSON
    // must supply this list, tipsPadding and lineWidth.
    std::vector<MaParam> calcParams{};
    EdgeInsets tipsPadding{};
    double lineWidth = 0;
    // Required in JSON.
    int precision = 2;
};

// Moving averages of the volume, one line per period.
class VolMaIndicator : public PrecomputedIndicatorRecord<VolMaIndicator, VolMaIndicatorFields,
                           MovingAveragePaintObject<VolMaIndicator>> {
public:
    explicit VolMaIndicator(Fields fields) : PrecomputedIndicatorRecord(std::move(fields)) {}

    const std::vector<MaParam>& calcParams() const { return m_fields.calcParams; }
    const EdgeInsets& tipsPadding() const { return m_fields.tipsPadding; }
    double lineWidth() const { return m_fields.lineWidth; }
    int precision() const { return m_fields.precision; }
};

extern template class IndicatorRecord<VolMaIndicator, VolMaIndicatorFields, MovingAveragePaintObject<VolMaIndicator>>;

} // namespace lumo_kline
