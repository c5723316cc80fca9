#pragma once

#include "lumo_kline/src/constant/paint_enums.h"

#include <QColor>
#include <QString>

#include <optional>

namespace lumo_kline {

// A text style whose properties are each either set or unset; an unset
// property inherits from the surrounding style.
struct TextStyle {
    std::optional<QColor> color;
    std::optional<double> fontSize;
    std::optional<QString> fontFamily;
    std::optional<FontStyle> fontStyle;
    // Line height as a multiple of the font size.
    std::optional<double> height;
    std::optional<FontWeight> fontWeight;
    std::optional<TextBaseline> textBaseline;
    std::optional<TextDecoration> decoration;
    std::optional<QColor> decorationColor;
    std::optional<TextDecorationStyle> decorationStyle;
    // Unset: clip. Not part of the style's JSON.
    std::optional<TextOverflow> overflow;

    bool operator==(const TextStyle&) const = default;
};

// Strut style of a paragraph, every property optional.
struct StrutStyle {
    std::optional<QString> fontFamily;
    std::optional<double> height;
    std::optional<TextLeadingDistribution> leadingDistribution;
    std::optional<double> leading;
    std::optional<FontWeight> fontWeight;
    std::optional<FontStyle> fontStyle;
    std::optional<bool> forceStrutHeight;

    bool operator==(const StrutStyle&) const = default;
};

} // namespace lumo_kline
