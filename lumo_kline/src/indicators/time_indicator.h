#pragma once

#include "lumo_kline/src/chart_part_config/text_area_config.h"
#include "lumo_kline/src/framework/chart/indicator_record.h"

#include <memory>

namespace lumo_kline {

class TimePaintObject;

// The values of TimeIndicator (TimeIndicator::Fields).
struct TimeIndicatorFields {
    IndicatorKey key = IndicatorType::time;
    QString name = QStringLiteral("Time");
    double height = 15;
    EdgeInsets padding{};
    int zIndex = 0;
    TextAreaConfig timeTick{};
    DrawPosition position = DrawPosition::middle;
};

// The row of date labels under the main chart or below the sub-charts.
class TimeIndicator : public IndicatorRecord<TimeIndicator, TimeIndicatorFields, TimePaintObject> {
public:
    explicit TimeIndicator(Fields fields) : IndicatorRecord(std::move(fields)) {}

    const TextAreaConfig& timeTick() const { return m_fields.timeTick; }
    DrawPosition position() const { return m_fields.position; }
};

extern template class IndicatorRecord<TimeIndicator, TimeIndicatorFields, TimePaintObject>;

} // namespace lumo_kline
