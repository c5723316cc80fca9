#pragma once

#include "lumo_kline/src/chart_part_config/copy_with.h"
#include "lumo_kline/src/chart_part_config/paint_config.h"
#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/render/paint.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <optional>
#include <vector>

class QPainter;
class QPainterPath;

namespace lumo_kline {

// How one line is drawn: solid, dashed with `dashes` (drawn and skipped
// lengths, alternately) or dotted.
class LineConfig {
public:
    struct Fields {
        LineType type = LineType::solid;
        // Length of the short line of a price mark; painters use 0 when unset.
        std::optional<double> length{};
        std::vector<double> dashes{ 3, 3 };
        PaintConfig paint{ PaintConfig::Fields{ .strokeWidth = 0.5 } };

        bool operator==(const Fields&) const = default;
    };

    struct Changes {
        std::optional<LineType> type{};
        Unsettable<double> length{};
        std::optional<std::vector<double>> dashes{};
        std::optional<PaintConfig> paint{};
    };

    LineConfig() = default;
    explicit LineConfig(Fields fields) : m_fields(std::move(fields)) {}

    static LineConfig fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    LineType type() const { return m_fields.type; }
    const std::optional<double>& length() const { return m_fields.length; }
    const std::vector<double>& dashes() const { return m_fields.dashes; }
    const PaintConfig& paint() const { return m_fields.paint; }

    LineConfig copyWith(const Changes& changes) const;
    // A new paint of the line's paint settings.
    Paint linePaint() const { return m_fields.paint.paint(); }

    bool operator==(const LineConfig&) const = default;

private:
    Fields m_fields;
};

// Draws `path` in the line's type, paint and dashes (drawLineType).
void drawLineByConfig(QPainter& painter, const QPainterPath& path, const LineConfig& config);

} // namespace lumo_kline
