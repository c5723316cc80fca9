/*
 * Describes the background grid as nested values: a GridConfig holds one GridAxis for each
 * direction, and each axis carries its own visibility, division count and line look. The classes
 * store and hand out settings, and drawing is left to the code that reads them. The switches on
 * the grid and on its axes are independent, and nothing here combines them.
 */
#pragma once

#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/render/paint.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <QColor>

#include <vector>

namespace lumo_kline {

// One direction of grid lines: `count` equal divisions of the axis.
class GridAxis {
public:
    struct Fields {
        bool show = true;
        int count = 5;
        double width = 0.5;
        // The value is 0xAARRGGBB: opaque, with red 233, green 237 and blue 240.
        QColor color = QColor::fromRgba(0xFFE9EDF0);
        LineType type = LineType::solid;
        // Kept whatever type is, so a solid line still carries this pattern.
        std::vector<double> dashes{ 2, 2 };

        bool operator==(const Fields&) const = default;
    };

    GridAxis() = default;
    explicit GridAxis(Fields fields) : m_fields(std::move(fields)) {}

    static GridAxis fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    bool show() const { return m_fields.show; }
    int count() const { return m_fields.count; }
    double width() const { return m_fields.width; }
    const QColor& color() const { return m_fields.color; }
    // Not part of paint(), which takes just the colour and width; drawing code has to read type
    // and dashes as well.
    LineType type() const { return m_fields.type; }
    const std::vector<double>& dashes() const { return m_fields.dashes; }

    // A new stroke paint in `color`, `width` wide.
    Paint paint() const { return Paint::stroke(m_fields.color, m_fields.width); }

    bool operator==(const GridAxis&) const = default;

private:
    Fields m_fields;
};

// The background grid: lines across the chart (`horizontal`) and from top
// to bottom (`vertical`).
class GridConfig {
public:
    struct Fields {
        bool show = true;
        GridAxis horizontal{};
        GridAxis vertical{};

        bool operator==(const Fields&) const = default;
    };

    GridConfig() = default;
    explicit GridConfig(Fields fields) : m_fields(std::move(fields)) {}

    static GridConfig fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    // The grid's own switch: horizontal().show() can still be true when this is false.
    bool show() const { return m_fields.show; }
    const GridAxis& horizontal() const { return m_fields.horizontal; }
    const GridAxis& vertical() const { return m_fields.vertical; }

    bool operator==(const GridConfig&) const = default;

private:
    Fields m_fields;
};

} // namespace lumo_kline
