#pragma once

#include "lumo_kline/src/chart_part_config/paint_config.h"
#include "lumo_kline/src/framework/chart/indicator_record.h"
#include "lumo_kline/src/model/sar_param.h"
#include "lumo_kline/src/model/text_style.h"

#include <memory>
#include <optional>

namespace lumo_kline {

class SARPaintObject;

// The values of SARIndicator (SARIndicator::Fields).
struct SARIndicatorFields {
    // Required in JSON.
    IndicatorKey key = IndicatorType::sar;
    QString name = QStringLiteral("SAR");
    // Required in JSON.
    double height = 0;
    EdgeInsets padding{ 0, 5, 0, 5 };
    int zIndex = 0;
    SARParam calcParam{};
    // Unset: a third of the candle width.
    std::optional<double> radius{};
    PaintConfig paint{};
    // Colour each dot by the trend at its candle instead of paint's colour.
    bool useCandleColor = true;
    EdgeInsets tipsPadding{};
    TextStyle tipsStyle{};
    int tickCount = 3;
};

// Parabolic SAR dots, in the main chart (key sar) or a sub-chart (key subSar).
class SARIndicator : public PrecomputedIndicatorRecord<SARIndicator, SARIndicatorFields, SARPaintObject> {
public:
    explicit SARIndicator(Fields fields) : PrecomputedIndicatorRecord(std::move(fields)) {}

    const SARParam& calcParam() const { return m_fields.calcParam; }
    const std::optional<double>& radius() const { return m_fields.radius; }
    const PaintConfig& paint() const { return m_fields.paint; }
    bool useCandleColor() const { return m_fields.useCandleColor; }
    const EdgeInsets& tipsPadding() const { return m_fields.tipsPadding; }
    const TextStyle& tipsStyle() const { return m_fields.tipsStyle; }
    int tickCount() const { return m_fields.tickCount; }
};

extern template class IndicatorRecord<SARIndicator, SARIndicatorFields, SARPaintObject>;

} // namespace lumo_kline
