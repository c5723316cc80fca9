/*
 * Holds paint settings as a comparable value, apart from the Paint that paint() builds from them.
 * That Paint is returned by value on each call, so changing it doesn't reach back into the config.
 */
#pragma once

#include "lumo_kline/src/constant/paint_enums.h"
#include "lumo_kline/src/render/paint.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <QColor>

#include <optional>

namespace lumo_kline {

// How one canvas paint is set up.
class PaintConfig {
public:
    struct Fields {
        // Alpha 0, so fully transparent: with srcOver nothing shows until a colour is set, and
        // setting strokeWidth alone isn't enough. It is still a valid colour, unlike a
        // default-built QColor.
        QColor color = QColor::fromRgba(0x00000000);
        double strokeWidth = 0;
        PaintingStyle style = PaintingStyle::stroke;
        BlendMode blendMode = BlendMode::srcOver;
        bool isAntiAlias = true;

        // Widths must match exactly: 0.5 and 0.5000001 make two configs unequal.
        bool operator==(const Fields&) const = default;
    };

    struct Changes {
        std::optional<QColor> color{};
        std::optional<double> strokeWidth{};
        std::optional<PaintingStyle> style{};
        std::optional<BlendMode> blendMode{};
        std::optional<bool> isAntiAlias{};
    };

    PaintConfig() = default;
    explicit PaintConfig(Fields fields) : m_fields(std::move(fields)) {}

    static PaintConfig fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    const QColor& color() const { return m_fields.color; }
    double strokeWidth() const { return m_fields.strokeWidth; }
    PaintingStyle style() const { return m_fields.style; }
    BlendMode blendMode() const { return m_fields.blendMode; }
    bool isAntiAlias() const { return m_fields.isAntiAlias; }

    PaintConfig copyWith(const Changes& changes) const;
    // A new paint with these settings, the rest at the canvas defaults.
    Paint paint() const;

    bool operator==(const PaintConfig&) const = default;

private:
    Fields m_fields;
};

} // namespace lumo_kline
