#pragma once

#include "lumo_kline/src/framework/chart/indicator_record.h"
#include "lumo_kline/src/model/tips_config.h"

#include <memory>

namespace lumo_kline {

class VolumePaintObject;

// The values of VolumeIndicator (VolumeIndicator::Fields).
struct VolumeIndicatorFields {
    // Required in JSON.
    IndicatorKey key = IndicatorType::volume;
    QString name = QStringLiteral("VOL");
    double height = 60;
    EdgeInsets padding{ 0, 12, 0, 0 };
    PaintMode paintMode = PaintMode::alone;
    int zIndex = -2;
    TipsConfig volTips{};
    EdgeInsets tipsPadding{};
    int tickCount = 3;
    int precision = 2;
};

// Volume bars, drawn alone in the main chart (key volume) or combined in
// the volume sub-chart (key subVol).
class VolumeIndicator : public IndicatorRecord<VolumeIndicator, VolumeIndicatorFields, VolumePaintObject> {
public:
    explicit VolumeIndicator(Fields fields) : IndicatorRecord(std::move(fields)) {}

    const TipsConfig& volTips() const { return m_fields.volTips; }
    const EdgeInsets& tipsPadding() const { return m_fields.tipsPadding; }
    int tickCount() const { return m_fields.tickCount; }
    int precision() const { return m_fields.precision; }
};

extern template class IndicatorRecord<VolumeIndicator, VolumeIndicatorFields, VolumePaintObject>;

} // namespace lumo_kline
