#pragma once

// Declarative JSON forms of records. A record keeps its values in a plain
// struct; one list of fields (key, member, codec) drives its reader and its
// writer:
//
//   const auto kFields = std::make_tuple(
//       json::field("show", &MarkConfig::Fields::show),
//       json::requiredField("spacing", &CrossConfig::Fields::spacing),
//       json::field<DashesCodec>("dashes", &LineConfig::Fields::dashes));
//
//   Fields f = json::readFields<Fields>(object, kFields);
//   Json object = json::writeFields(f, kFields);
//
// Reading starts from the struct's default values: an absent key or a null
// keeps the default, a required field fails instead, an optional
// (std::optional) field stays unset. A present value of the wrong kind fails
// the read with the key path. Writing emits the keys in list order; an unset
// optional field is left out or written as null.
//
// Include this only in .cpp files (it pulls the full JSON library).

#include "lumo_kline/src/model/json/json_converters.h"
#include "lumo_kline/src/utils/json/json_fields.h"

#include <nlohmann/json.hpp>

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cmath>
#include <concepts>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumo_kline::json {

// ---- Codecs: a static `fromJson(const Json&)` and `toJson(const T&)`.

struct NumberCodec {
    static double fromJson(const Json& v) { return readNumber(v); }
    static Json toJson(double v) { return v; }
};

// Any number, a fraction truncated toward zero, clamped to the int range.
struct TruncatedIntCodec {
    static int fromJson(const Json& v)
    {
        const double d = std::trunc(readNumber(v));
        constexpr double lo = std::numeric_limits<int>::min();
        constexpr double hi = std::numeric_limits<int>::max();
        return static_cast<int>(d < lo ? lo : (d > hi ? hi : d));
    }
    static Json toJson(int v) { return v; }
};

struct BoolCodec {
    static bool fromJson(const Json& v) { return readBool(v); }
    static Json toJson(bool v) { return v; }
};

struct StringCodec {
    static QString fromJson(const Json& v) { return readQString(v); }
    static Json toJson(const QString& v) { return v.toStdString(); }
};

// The key's text: a type name (any case) or the host's own text.
struct ValueKeyCodec {
    static IndicatorKey fromJson(const Json& v) { return parseValueKey(readString(v)); }
    static Json toJson(const IndicatorKey& v) { return convertValueKey(v); }
};

// An enumeration by its exact name; any other text fails the read.
template <class E>
struct ExactEnumCodec {
    static E fromJson(const Json& v)
    {
        const std::string name = readString(v);
        if (const auto value = enumFromName<E>(name)) {
            return *value;
        }
        throw JsonReadError("\"" + name + "\" is not a " + std::string(EnumInfo<E>::typeName) + " name");
    }
    static Json toJson(E v) { return std::string(enumName(v)); }
};

// A record with `static R fromJson(const Json&)` and `Json toJson() const`.
template <class R>
concept JsonRecord = requires(const Json& j, const R& r) {
    { R::fromJson(j) } -> std::same_as<R>;
    { r.toJson() } -> std::same_as<Json>;
};

template <JsonRecord R>
struct RecordCodec {
    static R fromJson(const Json& v) { return R::fromJson(v); }
    static Json toJson(const R& v) { return v.toJson(); }
};

// A record held by shared pointer, with `static std::shared_ptr<R>
// fromJson(const Json&)`; the writer expects a pointer that is set.
template <class R>
struct SharedRecordCodec {
    static std::shared_ptr<R> fromJson(const Json& v) { return R::fromJson(v); }
    static Json toJson(const std::shared_ptr<R>& v) { return v->toJson(); }
};

// The codec a field of type T uses unless its entry names another.
template <class T>
struct DefaultCodecOf;

template <class T>
using DefaultCodec = typename DefaultCodecOf<T>::type;

// An array whose every element goes through Item's codec.
template <class Item>
struct ListCodec {
    using Value = std::decay_t<decltype(Item::fromJson(std::declval<const Json&>()))>;
    static std::vector<Value> fromJson(const Json& v) { return readList(v, [](const Json& e) { return Item::fromJson(e); }); }
    static Json toJson(const std::vector<Value>& values)
    {
        Json out = Json::array();
        for (const Value& value : values) {
            out.push_back(Item::toJson(value));
        }
        return out;
    }
};

// clang-format off
template <> struct DefaultCodecOf<double> { using type = NumberCodec; };
template <> struct DefaultCodecOf<int> { using type = TruncatedIntCodec; };
template <> struct DefaultCodecOf<bool> { using type = BoolCodec; };
template <> struct DefaultCodecOf<QString> { using type = StringCodec; };
template <> struct DefaultCodecOf<QColor> { using type = ColorConverter; };
template <> struct DefaultCodecOf<QSizeF> { using type = SizeConverter; };
template <> struct DefaultCodecOf<QRectF> { using type = RectConverter; };
template <> struct DefaultCodecOf<EdgeInsets> { using type = EdgeInsetsConverter; };
template <> struct DefaultCodecOf<BorderRadius> { using type = BorderRadiusConverter; };
template <> struct DefaultCodecOf<BorderSide> { using type = BorderSideConvert; };
template <> struct DefaultCodecOf<BoxShadow> { using type = BoxShadowConverter; };
template <> struct DefaultCodecOf<TextStyle> { using type = TextStyleConverter; };
template <> struct DefaultCodecOf<StrutStyle> { using type = StrutStyleConverter; };
template <> struct DefaultCodecOf<LineType> { using type = LineTypeConverter; };
template <> struct DefaultCodecOf<PaintMode> { using type = PaintModeConverter; };
template <> struct DefaultCodecOf<DrawPosition> { using type = DrawPositionConverter; };
template <> struct DefaultCodecOf<ScalePosition> { using type = ScalePositionConverter; };
template <> struct DefaultCodecOf<PaintingStyle> { using type = PaintingStyleConverter; };
template <> struct DefaultCodecOf<BlendMode> { using type = BlendModeConverter; };
template <> struct DefaultCodecOf<Clip> { using type = ClipConverter; };
template <> struct DefaultCodecOf<TextAlign> { using type = TextAlignConvert; };
template <> struct DefaultCodecOf<IndicatorKeySet> { using type = SetValueKeyConverter; };
template <> struct DefaultCodecOf<IndicatorKey> { using type = ValueKeyCodec; };
template <> struct DefaultCodecOf<BagNum> { using type = BagNumConverter; };
// clang-format on

template <JsonRecord R>
struct DefaultCodecOf<R> {
    using type = RecordCodec<R>;
};

template <class T>
struct DefaultCodecOf<std::vector<T>> {
    using type = ListCodec<DefaultCodec<T>>;
};

// ---- Fields.

template <class T>
struct OptionalValue {
    static constexpr bool isOptional = false;
    using type = T;
};

template <class T>
struct OptionalValue<std::optional<T>> {
    static constexpr bool isOptional = true;
    using type = T;
};

// One entry of a field list: the JSON key, the member of the values struct
// and the codec of the member's (inner, for std::optional) type.
template <class Values, class Member, class Codec>
struct Field {
    std::string_view key;
    Member Values::*member;
    bool isRequired;
};

// The named codec, or the default one of the type when none is named.
template <class Codec, class Inner>
struct CodecFor {
    using type = Codec;
};

template <class Inner>
struct CodecFor<void, Inner> {
    using type = DefaultCodec<Inner>;
};

template <class Codec = void, class Values, class Member>
constexpr auto field(std::string_view key, Member Values::*member)
{
    using C = typename CodecFor<Codec, typename OptionalValue<Member>::type>::type;
    return Field<Values, Member, C>{ key, member, false };
}

// Absent or null fails the read.
template <class Codec = void, class Values, class Member>
constexpr auto requiredField(std::string_view key, Member Values::*member)
{
    static_assert(!OptionalValue<Member>::isOptional, "an optional field cannot be required");
    auto f = field<Codec>(key, member);
    f.isRequired = true;
    return f;
}

// How a writer shows an unset optional field.
enum class UnsetFields { omit, writeNull };

template <class Values, class Member, class Codec>
void readField(Values& values, const ObjectReader& r, const Field<Values, Member, Codec>& f)
{
    Member& target = values.*(f.member);
    const auto read = [](const Json& v) { return Codec::fromJson(v); };
    if constexpr (OptionalValue<Member>::isOptional) {
        target = r.optional(f.key, read);
    } else if (f.isRequired) {
        target = r.required(f.key, read);
    } else if (const Json* v = r.find(f.key)) {
        target = atKey(f.key, [&] { return read(*v); });
    }
}

template <class Values, class Member, class Codec>
void writeField(Json& out, const Values& values, const Field<Values, Member, Codec>& f, UnsetFields unset)
{
    const Member& value = values.*(f.member);
    if constexpr (OptionalValue<Member>::isOptional) {
        if (value) {
            out[std::string(f.key)] = Codec::toJson(*value);
        } else if (unset == UnsetFields::writeNull) {
            out[std::string(f.key)] = nullptr;
        }
    } else {
        out[std::string(f.key)] = Codec::toJson(value);
    }
}

// Values read from `object` over the struct's defaults.
template <class Values, class... Fs>
Values readFields(const Json& object, const std::tuple<Fs...>& fields)
{
    const ObjectReader r(object);
    Values values{};
    std::apply([&](const auto&... f) { (readField(values, r, f), ...); }, fields);
    return values;
}

template <class Values, class... Fs>
Json writeFields(const Values& values, const std::tuple<Fs...>& fields, UnsetFields unset = UnsetFields::omit)
{
    Json out = Json::object();
    std::apply([&](const auto&... f) { (writeField(out, values, f, unset), ...); }, fields);
    return out;
}

} // namespace lumo_kline::json
