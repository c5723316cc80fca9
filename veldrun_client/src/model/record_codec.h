/*
 * Converts records to and from JSON. A record's generated fromJson calls readField for its fields
 * in list order; the kind tag picks the overload, which handles absence and passes a present value
 * to the Codec of the field's type. Codecs for lists, maps and records call further codecs, so
 * nesting follows the C++ types. The first failure throws and no partial record is returned; atKey
 * and atIndex extend the error's path on the way out. toJson runs the same codecs the other way
 * through writeField.
 */
#pragma once

// Reading and writing record fields. Included by the records' .cpp files
// only (it brings in the whole of nlohmann json).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "veldrun_client/src/model/record.h"

namespace veldrun::record {

using Json = nlohmann::ordered_json;

// "null", "text", "integer", "floating number", "boolean", "list", "object".
std::string_view jsonKindName(const Json& value);

// The noreturn mark matters: readInteger and the enumeration codec end in such a call without a
// return, and readField dereferences a pointer after one. A missing value is reported with the
// type kind.
[[noreturn]] void throwTypeError(std::string_view expected, const Json& got);
[[noreturn]] void throwMissing(std::string_view expected);
[[noreturn]] void throwFormatError(std::string detail);
[[noreturn]] void throwArgumentError(std::string detail);

// The value must be a JSON object.
void requireObject(const Json& value);

// Integer field rule: any JSON number, a fraction cut toward zero.
std::int64_t readInteger(const Json& value);

// Runs read() and, when it throws, puts `key` in front of the error's path.
template <class F>
auto atKey(std::string_view key, F&& read) -> decltype(read())
{
    // Catching by reference and rethrowing with a bare throw keeps the same error object, so outer
    // calls go on extending its path. Exceptions of other types pass through unchanged.
    try {
        return read();
    } catch (RecordReadError& error) {
        error.prependKey(key);
        throw;
    }
}

// The list counterpart of atKey, adding a position such as "[2]".
template <class F>
auto atIndex(std::size_t index, F&& read) -> decltype(read())
{
    try {
        return read();
    } catch (RecordReadError& error) {
        error.prependIndex(index);
        throw;
    }
}

// --- codecs: one per field type ----------------------------------------------

template <class T>
struct Codec;

// Nothing is converted: the number 12 under a text field is a type error.
template <>
struct Codec<std::string> {
    static constexpr std::string_view kExpected = "text";
    static std::string read(const Json& v)
    {
        if (!v.is_string()) {
            throwTypeError(kExpected, v);
        }
        return v.get_ref<const std::string&>();
    }
    static Json write(const std::string& v) { return v; }
};

// Integers are accepted too, so 3 reads as 3.0; beyond 2^53 an integer may be rounded.
template <>
struct Codec<double> {
    static constexpr std::string_view kExpected = "a number";
    static double read(const Json& v)
    {
        if (!v.is_number()) {
            throwTypeError(kExpected, v);
        }
        return v.get<double>();
    }
    static Json write(double v) { return v; }
};

// Reading can lose a fraction: 2.9 is stored as 2 and written back as 2.
template <>
struct Codec<std::int64_t> {
    static constexpr std::string_view kExpected = "a number";
    static std::int64_t read(const Json& v) { return readInteger(v); }
    static Json write(std::int64_t v) { return v; }
};

// Strict: 0, 1 and the text "true" are type errors.
template <>
struct Codec<bool> {
    static constexpr std::string_view kExpected = "a boolean";
    static bool read(const Json& v)
    {
        if (!v.is_boolean()) {
            throwTypeError(kExpected, v);
        }
        return v.get<bool>();
    }
    static Json write(bool v) { return v; }
};

template <>
struct Codec<DateTime> {
    static constexpr std::string_view kExpected = "an ISO-8601 date-time text";
    static DateTime read(const Json& v);
    static Json write(const DateTime& v) { return v.toIso8601(); }
};

// Keeps the whole object unread, including members no field list names. The check must come first,
// as the JsonObject constructor makes none.
template <>
struct Codec<JsonObject> {
    static constexpr std::string_view kExpected = "an object";
    static JsonObject read(const Json& v)
    {
        requireObject(v);
        return JsonObject(v);
    }
    static Json write(const JsonObject& v) { return v.json(); }
};

// Chosen through the Record concept, so a nested record needs no codec of its own. Failures inside
// fromJson already carry the inner keys when the outer field adds its own.
template <Record R>
struct Codec<R> {
    static constexpr std::string_view kExpected = "an object";
    static R read(const Json& v)
    {
        requireObject(v);
        return R::fromJson(v);
    }
    static Json write(const R& v) { return v.toJson(); }
};

// Enumerations read by exact, case-sensitive name.
template <class E>
concept NamedEnum = NamedValue<E> && requires { E::values(); };

// The type must offer values() to loop over and a name() that is unique among them, since reading
// returns the first match.
template <NamedEnum E>
struct Codec<E> {
    static constexpr std::string_view kExpected = "a name";
    static std::string supportedNames()
    {
        std::string names;
        for (const E e : E::values()) {
            if (!names.empty()) {
                names += ", ";
            }
            names += e.name();
        }
        return names;
    }
    // A value that is not text takes the same path as an unknown name, so 5 gives an argument
    // error starting "`5` is not one of the supported values", not a type error.
    static E read(const Json& v)
    {
        if (v.is_string()) {
            for (const E e : E::values()) {
                if (e.name() == v.get_ref<const std::string&>()) {
                    return e;
                }
            }
        }
        // Text is quoted as it is; dump() would add JSON quotation marks around it.
        const std::string received = v.is_string() ? v.get<std::string>() : v.dump();
        throwArgumentError("`" + received + "` is not one of the supported values: " +
                           supportedNames());
    }
    // Found by failMissing at compile time, so an absent required enumeration reports the
    // supported names instead of the general missing-value error.
    [[noreturn]] static void missing()
    {
        throwArgumentError("A value must be provided. Supported values: " + supportedNames());
    }
    static Json write(const E& v) { return std::string(v.name()); }
};

// Elements are not skipped: a single bad one fails the list. Text as the second of the allowed
// bets is reported at "allowed_bets[1]".
template <class T>
struct Codec<std::vector<T>> {
    static constexpr std::string_view kExpected = "a list";
    static std::vector<T> read(const Json& v)
    {
        if (!v.is_array()) {
            throwTypeError(kExpected, v);
        }
        std::vector<T> out;
        out.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            out.push_back(atIndex(i, [&] { return Codec<T>::read(v[i]); }));
        }
        return out;
    }
    static Json write(const std::vector<T>& v)
    {
        // Starting from an explicit array makes an empty vector write []; a default Json would
        // stay null, which a required field refuses to read back.
        Json out = Json::array();
        for (const auto& e : v) {
            out.push_back(Codec<T>::write(e));
        }
        return out;
    }
};

template <class V>
struct Codec<OrderedMap<V>> {
    static constexpr std::string_view kExpected = "an object";
    static OrderedMap<V> read(const Json& v)
    {
        requireObject(v);
        std::vector<typename OrderedMap<V>::Entry> entries;
        entries.reserve(v.size());
        // Follows the object's own order, which ordered_json keeps from the input. A null member
        // is not treated as absent but handed to the codec of V, so a null in a map of texts fails
        // at its key.
        for (const auto& [key, value] : v.items()) {
            entries.emplace_back(key, atKey(key, [&] { return Codec<V>::read(value); }));
        }
        return OrderedMap<V>(std::move(entries));
    }
    static Json write(const OrderedMap<V>& v)
    {
        // An explicit object makes an empty map write {} instead of null. Assigning new keys in
        // entry order preserves that order in the output.
        Json out = Json::object();
        for (const auto& [key, value] : v) {
            out[key] = Codec<V>::write(value);
        }
        return out;
    }
};

// Has no read(): the Optional overload of readField removes the std::optional and uses the inner
// codec. A list of optionals can therefore be written but not read.
template <class T>
struct Codec<std::optional<T>> {
    static Json write(const std::optional<T>& v) { return v ? Codec<T>::write(*v) : Json(nullptr); }
};

// --- field kinds ---------------------------------------------------------------

struct Required {};
struct Optional {};
struct DefaultEmpty {};
// V may differ from the field's type; readField converts the value to it when the fallback is
// used.
template <class V>
struct Default {
    V value;
};

// VELDRUN_RECORD_READ_ pastes the fourth entry of a field after ::veldrun::record::, so these
// names are part of the field-list syntax. An entry with `defaulted(0.0003)` becomes a call that
// yields a Default<double>.
inline constexpr Required required{};
inline constexpr Optional optional{};
inline constexpr DefaultEmpty defaultEmpty{};
template <class V>
Default<V> defaulted(V value)
{
    return Default<V>{std::move(value)};
}

// Lets the static_asserts in readField reject a field whose kind and C++ type disagree.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The value under `key`, or nullptr when the key is absent or null.
inline const Json* presentValue(const Json& object, std::string_view key)
{
    // Absence and null are merged here, which is why the field kinds treat them alike. The pointer
    // leads into `object` and lasts no longer than that member does.
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The value under `key`, or null when the key is absent or null.
inline const Json& presentOrNull(const Json& object, std::string_view key)
{
    // A static null gives the reference something lasting to refer to when the member is missing;
    // otherwise it refers into `object`.
    static const Json null;
    const Json* value = presentValue(object, key);
    return value != nullptr ? *value : null;
}

// An integer under `key` that must be a JSON integer when present (a
// floating 1.0 fails); `fallback` when absent.
inline std::int64_t readStrictInteger(const Json& object, std::string_view key, std::int64_t fallback)
{
    return atKey(key, [&] {
        const Json* value = presentValue(object, key);
        if (value == nullptr) {
            return fallback;
        }
        // True for signed and unsigned integers alike, so readInteger is still needed for its
        // range check. Its rule of cutting fractions is never reached from here.
        if (!value->is_number_integer()) {
            throwTypeError("an integer", *value);
        }
        return readInteger(*value);
    });
}

// A codec may define missing() to fail its own way on an absent value.
template <class T>
[[noreturn]] void failMissing()
{
    // Decided at compile time for T, so a codec opts in just by declaring missing().
    if constexpr (requires { Codec<T>::missing(); }) {
        Codec<T>::missing();
    } else {
        throwMissing(Codec<T>::kExpected);
    }
}

template <class T>
T readField(const Json& object, std::string_view key, Required)
{
    static_assert(!IsOptional<T>::value, "an optional field is declared `optional`");
    // The lookup runs inside atKey so that a missing value is also reported with its key.
    // failMissing does not return, so `v` is not null at the read below.
    return atKey(key, [&]() -> T {
        const Json* v = presentValue(object, key);
        if (v == nullptr) {
            failMissing<T>();
        }
        return Codec<T>::read(*v);
    });
}

template <class T>
T readField(const Json& object, std::string_view key, Optional)
{
    static_assert(IsOptional<T>::value, "an `optional` field has a std::optional type");
    using Inner = typename T::value_type;
    // Only absence and null give an empty result. A present value of the wrong type still throws,
    // so an optional duration of "abc" fails instead of being dropped.
    return atKey(key, [&]() -> T {
        const Json* v = presentValue(object, key);
        return v == nullptr ? T() : T(Codec<Inner>::read(*v));
    });
}

template <class T, class V>
T readField(const Json& object, std::string_view key, const Default<V>& fallback)
{
    static_assert(!IsOptional<T>::value, "a defaulted field is not std::optional");
    return atKey(key, [&]() -> T {
        const Json* v = presentValue(object, key);
        // The fallback goes straight into the field without passing through the codec, so none of
        // the codec's checks apply to it.
        return v == nullptr ? T(fallback.value) : Codec<T>::read(*v);
    });
}

// The empty value is T{}: an empty text or list, 0 for a number, false for a boolean.
template <class T>
T readField(const Json& object, std::string_view key, DefaultEmpty)
{
    return readField<T>(object, key, Default<T>{T{}});
}

template <class T>
Json writeField(const T& value)
{
    return Codec<T>::write(value);
}

}  // namespace veldrun::record

// --- definition macros ---------------------------------------------------------

#define VELDRUN_RECORD_READ_(type, name, key, kind) \
    .name = ::veldrun::record::readField<type>(json, key, ::veldrun::record::kind),
// Relies on the locals `out` and `data_` of toJson, and writes the key even for an empty optional,
// which appears as null.
#define VELDRUN_RECORD_WRITE_(type, name, key, kind) \
    out[key] = ::veldrun::record::writeField<type>(data_.name);
// Shows the C++ field name and not the JSON key: p1PlayerId, not "p1_id".
#define VELDRUN_RECORD_TEXT_(type, name, key, kind) form.field(#name, data_.name);
// Updates the local `seed` of hash(), and the mixing depends on order, so reordering a field list
// changes the hashes.
#define VELDRUN_RECORD_HASH_(type, name, key, kind) \
    ::veldrun::record::hashCombine(seed, ::veldrun::record::hashOf(data_.name));

// fromJson and toJson of a record.
#define VELDRUN_RECORD_DEFINE_JSON(Type)                                         \
    Type Type::fromJson(const nlohmann::ordered_json& json)                      \
    {                                                                            \
        ::veldrun::record::requireObject(json);                                  \
        return Type(Data{VELDRUN_FIELDS_##Type(VELDRUN_RECORD_READ_)});          \
    }                                                                            \
    nlohmann::ordered_json Type::toJson() const                                  \
    {                                                                            \
        nlohmann::ordered_json out = nlohmann::ordered_json::object();           \
        VELDRUN_FIELDS_##Type(VELDRUN_RECORD_WRITE_) return out;                 \
    }

// hash() of a record: the type name, then every field in declaration order.
#define VELDRUN_RECORD_DEFINE_HASH(Type)                                         \
    std::size_t Type::hash() const                                               \
    {                                                                            \
        std::size_t seed = std::hash<std::string_view>{}(#Type);                 \
        VELDRUN_FIELDS_##Type(VELDRUN_RECORD_HASH_) return seed;                 \
    }

// A sync reply with status "ok", no score and 5 left gives "PKSyncResponseModel(status: ok,
// opponentScore: null, timeLeft: 5)".
#define VELDRUN_RECORD_DEFINE_TEXT(Type)                                         \
    std::string Type::toString() const                                           \
    {                                                                            \
        ::veldrun::record::TextForm form(#Type);                                 \
        VELDRUN_FIELDS_##Type(VELDRUN_RECORD_TEXT_) return form.finish();        \
    }

// Every operation of a record.
#define VELDRUN_RECORD_DEFINE(Type) \
    VELDRUN_RECORD_DEFINE_JSON(Type) VELDRUN_RECORD_DEFINE_HASH(Type) VELDRUN_RECORD_DEFINE_TEXT(Type)
