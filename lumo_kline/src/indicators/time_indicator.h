#pragma once

#include "lumo_kline/src/config/text_area_config.h"
#include "lumo_kline/src/framework/chart/single_paint_object_indicator.h"

#include <memory>

namespace lumo_kline {

// The row of date labels under the main chart or below the sub-charts.
class TimeIndicator : public SinglePaintObjectIndicator {
public:
    struct Fields {
        IndicatorKey key = IndicatorType::time;
        QString name = QStringLiteral("Time");
        double height = 15;
        EdgeInsets padding{};
        int zIndex = 0;
        TextAreaConfig timeTick{};
        DrawPosition position = DrawPosition::middle;
    };

    explicit TimeIndicator(Fields fields);

    static std::shared_ptr<TimeIndicator> fromJson(const Json& json);
    Json toJson() const override;
    Fields fields() const;

    const TextAreaConfig& timeTick() const { return m_fields.timeTick; }
    DrawPosition position() const { return m_fields.position; }

    // A TimePaintObject.
    std::unique_ptr<PaintObjectBox> createPaintObject(IPaintController& controller) override;

private:
    Fields m_fields;
};

} // namespace lumo_kline
