#pragma once

// Helpers for record readers and writers: typed reads of single values and
// field reads by key (required, defaulted, optional) whose failures carry
// the key path. Include this only in .cpp files (it pulls the full JSON
// library).

#include "lumo_kline/src/constant/enum_names.h"
#include "lumo_kline/src/utils/json/json_read_error.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumo_kline::json {

// Typed reads of one value; a value of another kind throws JsonReadError.
double readNumber(const Json& value);
// An integer, or a float with a whole value.
std::int64_t readInt(const Json& value);
bool readBool(const Json& value);
std::string readString(const Json& value);
QString readQString(const Json& value);
const Json& requireObject(const Json& value);
const Json& requireArray(const Json& value);
// The name of kind of a value for messages: "a number", "an array", ...
std::string kindName(const Json& value);

// An enumeration by its exact name; a text that matches none gives the
// fallback, a value that is not a text fails.
template <class E>
E readEnum(const Json& value, E fallback)
{
    return enumFromName<E>(readString(value), fallback);
}

// Runs `fn`; a failure inside it is reported under `key` (or `index`).
// Logic errors of the value parsers become JsonReadError there too.
template <class Fn>
decltype(auto) atKey(std::string_view key, Fn&& fn)
{
    try {
        return std::forward<Fn>(fn)();
    } catch (const JsonReadError& e) {
        throw e.underKey(key);
    } catch (const nlohmann::json::exception& e) {
        throw JsonReadError(e.what(), std::string(key));
    } catch (const std::logic_error& e) {
        throw JsonReadError(e.what(), std::string(key));
    }
}

template <class Fn>
decltype(auto) atIndex(std::size_t index, Fn&& fn)
{
    try {
        return std::forward<Fn>(fn)();
    } catch (const JsonReadError& e) {
        throw e.underIndex(index);
    } catch (const nlohmann::json::exception& e) {
        throw JsonReadError(e.what()).underIndex(index);
    } catch (const std::logic_error& e) {
        throw JsonReadError(e.what()).underIndex(index);
    }
}

// Reads every element of an array with `readItem(const Json&)`.
template <class Fn>
auto readList(const Json& value, Fn&& readItem)
{
    using Item = std::decay_t<decltype(readItem(value))>;
    const Json& array = requireArray(value);
    std::vector<Item> out;
    out.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        out.push_back(atIndex(i, [&] { return readItem(array[i]); }));
    }
    return out;
}

// Field reads on one JSON object. An absent key and a JSON null count alike.
//
//   const json::ObjectReader r(value);
//   const double width = r.defaulted("width", 1.0, json::readNumber);
//   const auto color = r.optional("color", [](const Json& v) { return ColorConverter::fromJson(v); });
class ObjectReader {
public:
    // Throws JsonReadError when `object` is not an object.
    explicit ObjectReader(const Json& object);

    const Json& json() const { return m_object; }
    bool isEmpty() const;
    // Present and not null.
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // The value, or nullptr when absent or null.
    const Json* find(std::string_view key) const;
    // Present at all (null included).
    bool contains(std::string_view key) const;

    // Absent or null fails with "missing required key".
    template <class Fn>
    auto required(std::string_view key, Fn&& read) const
    {
        const Json* v = find(key);
        if (v == nullptr) {
            throw JsonReadError("missing required key", std::string(key));
        }
        return atKey(key, [&] { return read(*v); });
    }

    // Absent or null gives `fallback`.
    template <class T, class Fn>
    T defaulted(std::string_view key, T fallback, Fn&& read) const
    {
        const Json* v = find(key);
        if (v == nullptr) {
            return fallback;
        }
        return atKey(key, [&]() -> T { return read(*v); });
    }

    // Absent or null gives none.
    template <class Fn>
    auto optional(std::string_view key, Fn&& read) const
    {
        using T = std::decay_t<decltype(read(std::declval<const Json&>()))>;
        const Json* v = find(key);
        if (v == nullptr) {
            return std::optional<T>();
        }
        return std::optional<T>(atKey(key, [&] { return read(*v); }));
    }

private:
    const Json& m_object;
};

// Writes the field only when it is set.
template <class T, class Fn>
void putIfSet(Json& object, std::string_view key, const std::optional<T>& value, Fn&& write)
{
    if (value) {
        object[std::string(key)] = write(*value);
    }
}

// Writes the field, or null when it is unset.
template <class T, class Fn>
void putOrNull(Json& object, std::string_view key, const std::optional<T>& value, Fn&& write)
{
    object[std::string(key)] = value ? Json(write(*value)) : Json(nullptr);
}

} // namespace lumo_kline::json
