#pragma once

#include "lumo_kline/src/constant/enum_names.h"

namespace lumo_kline {

// Enumerations of the canvas and text layer, stored by name in the chart
// configuration. Values in the order their names are matched.

enum class TextAlign { left, right, center, justify, start, end };
LUMO_KLINE_ENUM_NAMES(TextAlign, "left", "right", "center", "justify", "start", "end");

enum class PaintingStyle { fill, stroke };
LUMO_KLINE_ENUM_NAMES(PaintingStyle, "fill", "stroke");

enum class Clip { none, hardEdge, antiAlias, antiAliasWithSaveLayer };
LUMO_KLINE_ENUM_NAMES(Clip, "none", "hardEdge", "antiAlias", "antiAliasWithSaveLayer");

// Modes Qt cannot paint (hue, saturation, color, luminosity) paint as srcOver.
enum class BlendMode {
    clear, src, dst, srcOver, dstOver, srcIn, dstIn, srcOut, dstOut, srcATop, dstATop, xor_, plus, modulate, screen,
    overlay, darken, lighten, colorDodge, colorBurn, hardLight, softLight, difference, exclusion, multiply, hue,
    saturation, color, luminosity,
};
LUMO_KLINE_ENUM_NAMES(BlendMode, "clear", "src", "dst", "srcOver", "dstOver", "srcIn", "dstIn", "srcOut", "dstOut",
    "srcATop", "dstATop", "xor", "plus", "modulate", "screen", "overlay", "darken", "lighten", "colorDodge",
    "colorBurn", "hardLight", "softLight", "difference", "exclusion", "multiply", "hue", "saturation", "color",
    "luminosity");

enum class BlurStyle { normal, solid, outer, inner };
LUMO_KLINE_ENUM_NAMES(BlurStyle, "normal", "solid", "outer", "inner");

enum class BorderStyle { none, solid };
LUMO_KLINE_ENUM_NAMES(BorderStyle, "none", "solid");

enum class FontStyle { normal, italic };
LUMO_KLINE_ENUM_NAMES(FontStyle, "normal", "italic");

enum class FontWeight { w100, w200, w300, w400, w500, w600, w700, w800, w900 };
LUMO_KLINE_ENUM_NAMES(FontWeight, "w100", "w200", "w300", "w400", "w500", "w600", "w700", "w800", "w900");

enum class TextBaseline { alphabetic, ideographic };
LUMO_KLINE_ENUM_NAMES(TextBaseline, "alphabetic", "ideographic");

enum class TextDecoration { none, underline, overline, lineThrough };
LUMO_KLINE_ENUM_NAMES(TextDecoration, "none", "underline", "overline", "lineThrough");

enum class TextDecorationStyle { solid, double_, dotted, dashed, wavy };
LUMO_KLINE_ENUM_NAMES(TextDecorationStyle, "solid", "double", "dotted", "dashed", "wavy");

enum class TextLeadingDistribution { proportional, even };
LUMO_KLINE_ENUM_NAMES(TextLeadingDistribution, "proportional", "even");

// What a text does past its width limit: its last line cut (clip) or cut
// and ended with "…" (ellipsis).
enum class TextOverflow { clip, ellipsis };
LUMO_KLINE_ENUM_NAMES(TextOverflow, "clip", "ellipsis");

} // namespace lumo_kline
