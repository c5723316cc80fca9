#pragma once

#include "lumo_kline/src/config/tips_config.h"
#include "lumo_kline/src/framework/chart/single_paint_object_indicator.h"

#include <memory>

namespace lumo_kline {

// Volume bars, drawn alone in the main chart (key volume) or combined in
// the volume sub-chart (key subVol).
class VolumeIndicator : public SinglePaintObjectIndicator {
public:
    struct Fields {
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

    explicit VolumeIndicator(Fields fields);

    static std::shared_ptr<VolumeIndicator> fromJson(const Json& json);
    Json toJson() const override;
    Fields fields() const;

    const TipsConfig& volTips() const { return m_fields.volTips; }
    const EdgeInsets& tipsPadding() const { return m_fields.tipsPadding; }
    int tickCount() const { return m_fields.tickCount; }
    int precision() const { return m_fields.precision; }

    // A VolumePaintObject.
    std::unique_ptr<PaintObjectBox> createPaintObject(IPaintController& controller) override;

private:
    Fields m_fields;
};

} // namespace lumo_kline
