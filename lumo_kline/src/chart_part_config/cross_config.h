#pragma once

#include "lumo_kline/src/chart_part_config/line_config.h"
#include "lumo_kline/src/chart_part_config/point_config.h"
#include "lumo_kline/src/chart_part_config/text_area_config.h"
#include "lumo_kline/src/utils/json/json_types.h"

namespace lumo_kline {

// The crosshair: its lines, the dot where they cross and the axis labels.
// crosshair, crosspoint, ticksText and spacing are required in JSON.
class CrossConfig {
public:
    struct Fields {
        bool enable = true;
        LineConfig crosshair{};
        PointConfig crosspoint{};
        TextAreaConfig ticksText{};
        // Distance of the value labels from the chart's right edge.
        double spacing = 0;
        // Blank areas show the newest (right) or oldest (left) candle's tips.
        bool showLatestTipsInBlank = true;
        // The crosshair snaps to candle slots in the blank area too.
        bool moveByCandleInBlank = false;

        bool operator==(const Fields&) const = default;
    };

    explicit CrossConfig(Fields fields) : m_fields(std::move(fields)) {}

    static CrossConfig fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    bool enable() const { return m_fields.enable; }
    const LineConfig& crosshair() const { return m_fields.crosshair; }
    const PointConfig& crosspoint() const { return m_fields.crosspoint; }
    const TextAreaConfig& ticksText() const { return m_fields.ticksText; }
    double spacing() const { return m_fields.spacing; }
    bool showLatestTipsInBlank() const { return m_fields.showLatestTipsInBlank; }
    bool moveByCandleInBlank() const { return m_fields.moveByCandleInBlank; }

    bool operator==(const CrossConfig&) const = default;

private:
    Fields m_fields;
};

} // namespace lumo_kline
