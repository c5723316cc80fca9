#pragma once

// JSON forms of the chart's field types that JSON has no form for. Every
// converter is stateless: `toJson` writes the stored form, `fromJson` reads
// it back. A value of the wrong kind (or an unreadable colour text) throws
// JsonReadError; every other unusable value falls back as documented.

#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/constant/paint_enums.h"
#include "lumo_kline/src/model/bag_num.h"
#include "lumo_kline/src/model/border_radius.h"
#include "lumo_kline/src/model/border_side.h"
#include "lumo_kline/src/model/box_shadow.h"
#include "lumo_kline/src/model/decimal.h"
#include "lumo_kline/src/model/edge_insets.h"
#include "lumo_kline/src/model/indicator_key.h"
#include "lumo_kline/src/model/text_style.h"
#include "lumo_kline/src/utils/collection/linked_hash_set.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <string>
#include <string_view>

namespace lumo_kline {

// "0x" and 8 lower-case hex digits; a text that yields no colour reads as
// transparent.
struct ColorConverter {
    static Json toJson(const QColor& value);
    static QColor fromJson(const Json& json);
};

// Fixed point with 17 fraction digits; null or unreadable reads as zero.
struct DecimalConverter {
    static Json toJson(const Decimal& value);
    static Decimal fromJson(const Json& json);
};

// As DecimalConverter; reads a decimal-kind BagNum, or the integer 0.
struct BagNumConverter {
    static Json toJson(const BagNum& value);
    static BagNum fromJson(const Json& json);
};

// {} when all zero, {"horizontal","vertical"} when symmetric, else the four sides.
struct EdgeInsetsConverter {
    static Json toJson(const EdgeInsets& value);
    static EdgeInsets fromJson(const Json& json);
};

// Always the four corners, each null, a number or "x:y".
struct BorderRadiusConverter {
    static Json toJson(const BorderRadius& value);
    static BorderRadius fromJson(const Json& json);
};

struct BorderSideConvert {
    static Json toJson(const BorderSide& value);
    static BorderSide fromJson(const Json& json);
};

// Ten keys, nulls written; "decoration" is always "none".
struct TextStyleConverter {
    static Json toJson(const TextStyle& value);
    static TextStyle fromJson(const Json& json);
};

// Seven keys, nulls written; height and forceStrutHeight as text.
struct StrutStyleConverter {
    static Json toJson(const StrutStyle& value);
    static StrutStyle fromJson(const Json& json);
};

struct SizeConverter {
    static Json toJson(const QSizeF& value);
    static QSizeF fromJson(const Json& json);
};

// {"dx","dy"} as texts; reads (0, 0) when either is unreadable.
struct OffsetConverter {
    static Json toJson(const QPointF& value);
    static QPointF fromJson(const Json& json);
};

// {"left","top","right","bottom"}; also reads "width"/"height" with left/top.
struct RectConverter {
    static Json toJson(const QRectF& value);
    static QRectF fromJson(const Json& json);
};

struct BoxShadowConverter {
    static Json toJson(const BoxShadow& value);
    static BoxShadow fromJson(const Json& json);
};

// An enumeration by its exact name; a text matching no name reads as
// Fallback, a value that is not a text fails.
template <class E, E Fallback>
struct EnumNameConverter {
    static Json toJson(E value);
    static E fromJson(const Json& json);
};

using LineTypeConverter = EnumNameConverter<LineType, LineType::solid>;
using PaintModeConverter = EnumNameConverter<PaintMode, PaintMode::combine>;
using DrawPositionConverter = EnumNameConverter<DrawPosition, DrawPosition::middle>;
using ScalePositionConverter = EnumNameConverter<ScalePosition, ScalePosition::auto_>;
using PaintingStyleConverter = EnumNameConverter<PaintingStyle, PaintingStyle::stroke>;
using BlendModeConverter = EnumNameConverter<BlendMode, BlendMode::srcOver>;
using ClipConverter = EnumNameConverter<Clip, Clip::none>;
using TextAlignConvert = EnumNameConverter<TextAlign, TextAlign::start>;

using IndicatorKeySet = LinkedHashSet<IndicatorKey>;

// Array of key texts in set order; a repeated key reads once, at its first place.
struct SetValueKeyConverter {
    static Json toJson(const IndicatorKeySet& value);
    static IndicatorKeySet fromJson(const Json& json);
};

// The type's name ("volMa") or the key's text.
std::string convertValueKey(const IndicatorKey& key);
// Type names match without regard to case; any other text is kept as a
// text key, untrimmed, case kept; a blank text gives the empty text key.
IndicatorKey parseValueKey(std::string_view text);

} // namespace lumo_kline
