#pragma once

#include "lumo_kline/src/chart_part_config/copy_with.h"
#include "lumo_kline/src/render/paint.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <QColor>
#include <QPointF>

#include <optional>

class QPainter;

namespace lumo_kline {

// A dot of `radius` in `color`, with a ring of `borderColor` and
// `borderWidth` around it when both are set.
class PointConfig {
public:
    struct Fields {
        double radius = 2;
        double width = 2;
        QColor color = QColor::fromRgba(0xFF000000);
        std::optional<double> borderWidth{};
        std::optional<QColor> borderColor{};

        bool operator==(const Fields&) const = default;
    };

    struct Changes {
        std::optional<double> radius{};
        std::optional<double> width{};
        std::optional<QColor> color{};
        Unsettable<double> borderWidth{};
        Unsettable<QColor> borderColor{};
    };

    PointConfig() = default;
    explicit PointConfig(Fields fields) : m_fields(std::move(fields)) {}

    static PointConfig fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    double radius() const { return m_fields.radius; }
    double width() const { return m_fields.width; }
    const QColor& color() const { return m_fields.color; }
    const std::optional<double>& borderWidth() const { return m_fields.borderWidth; }
    const std::optional<QColor>& borderColor() const { return m_fields.borderColor; }

    PointConfig copyWith(const Changes& changes) const;
    // A new fill paint in `color` with stroke width `width`.
    Paint paint() const;

    bool operator==(const PointConfig&) const = default;

private:
    Fields m_fields;
};

// The point's dot and ring.
void drawCirclePoint(QPainter& painter, QPointF center, const PointConfig& config);

} // namespace lumo_kline
