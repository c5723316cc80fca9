#pragma once

#include "lumo_kline/src/chart_part_config/draw_params.h"
#include "lumo_kline/src/chart_part_config/line_config.h"
#include "lumo_kline/src/chart_part_config/magnifier_config.h"
#include "lumo_kline/src/chart_part_config/point_config.h"
#include "lumo_kline/src/chart_part_config/text_area_config.h"
#include "lumo_kline/src/utils/json/json_types.h"

namespace lumo_kline {

// The drawing tools: whether they are on, the look of the pointer and
// control points, axis labels, hit and magnet distances, the magnifier and
// the tools' parameters. crosspoint, crosshair, drawLine, drawPoint,
// ticksText and spacing are required in JSON.
class DrawConfig {
public:
    struct Fields {
        bool enable = true;
        // Drawings can be selected while no tool is active.
        bool allowSelectWhenExit = true;
        PointConfig crosspoint{};
        LineConfig crosshair{};
        LineConfig drawLine{};
        // Pointer, control points and axis band take the drawing's line colour.
        bool useDrawLineColor = true;
        PointConfig drawPoint{};
        TextAreaConfig ticksText{};
        // Distance of a drawing's price label from the chart's right edge.
        double spacing = 0;
        double ticksGapBgOpacity = 0.1;
        double hitTestMinDistance = 10;
        double magnetMinDistance = 10;
        MagnifierConfig magnifier{};
        DrawParams drawParams{};

        bool operator==(const Fields&) const = default;
    };

    explicit DrawConfig(Fields fields) : m_fields(std::move(fields)) {}

    static DrawConfig fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    bool enable() const { return m_fields.enable; }
    bool allowSelectWhenExit() const { return m_fields.allowSelectWhenExit; }
    const PointConfig& crosspoint() const { return m_fields.crosspoint; }
    const LineConfig& crosshair() const { return m_fields.crosshair; }
    const LineConfig& drawLine() const { return m_fields.drawLine; }
    bool useDrawLineColor() const { return m_fields.useDrawLineColor; }
    const PointConfig& drawPoint() const { return m_fields.drawPoint; }
    const TextAreaConfig& ticksText() const { return m_fields.ticksText; }
    double spacing() const { return m_fields.spacing; }
    double ticksGapBgOpacity() const { return m_fields.ticksGapBgOpacity; }
    double hitTestMinDistance() const { return m_fields.hitTestMinDistance; }
    double magnetMinDistance() const { return m_fields.magnetMinDistance; }
    const MagnifierConfig& magnifier() const { return m_fields.magnifier; }
    const DrawParams& drawParams() const { return m_fields.drawParams; }

    bool operator==(const DrawConfig&) const = default;

private:
    Fields m_fields;
};

} // namespace lumo_kline
