#pragma once

// Service records: immutable values declared as a field list.
//
// A record header lists its fields once, in declaration order, in a macro
// named VELDRUN_FIELDS_<Type> with one entry per line (lines joined by a
// backslash), for example
//
//   F(std::string, name, "name", required)
//   F(double, fee, "fee", defaulted(0.0003))
//   F(std::optional<std::string>, area, "area", optional)
//
// and puts VELDRUN_RECORD(<Type>) in the class body;
// its .cpp defines the operations with VELDRUN_RECORD_DEFINE(<Type>)
// (see record_codec.h). Each entry is F(C++ type, field name, JSON key, kind):
//   required       absent or null fails the read with a type error
//   defaulted(v)   absent or null gives v
//   defaultEmpty   absent or null gives an empty value of the type
//   optional       absent or null gives an empty std::optional
// A present value of the wrong JSON type is a type error in every kind.
//
// A record has: construction from all fields (`Type({.a = .., .b = ..})`),
// one const getter per field, fromJson / toJson (keys in declaration order),
// deep equality, hash() and toString() ("Type(name: value, ...)").

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "veldrun_client/src/model/json_value.h"
#include "veldrun_client/src/model/record_read_error.h"
#include "veldrun_client/src/util/date_time.h"

namespace veldrun {

// A read-only map that keeps the order in which the service listed its
// members. Keys are unique. Equality and hash ignore the order.
template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) : entries_(entries) {}
    explicit OrderedMap(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }

    // The value under `key`, or nullptr.
    const V* find(std::string_view key) const
    {
        for (const auto& [k, v] : entries_) {
            if (k == key) {
                return &v;
            }
        }
        return nullptr;
    }

    bool operator==(const OrderedMap& other) const
    {
        if (size() != other.size()) {
            return false;
        }
        for (const auto& [k, v] : entries_) {
            const V* found = other.find(k);
            if (found == nullptr || !(*found == v)) {
                return false;
            }
        }
        return true;
    }

private:
    std::vector<Entry> entries_;
};

namespace record {

template <class T>
concept Record = requires(const T& r) {
    typename T::Data;
    { r.hash() } -> std::convertible_to<std::size_t>;
    { r.toString() } -> std::convertible_to<std::string>;
};

// Enumerations written by name ("TicketStatus.open" in the text form).
template <class T>
concept NamedValue = requires(const T& v) {
    { v.name() } -> std::convertible_to<std::string_view>;
    { T::typeName() } -> std::convertible_to<std::string_view>;
};

// --- hash -------------------------------------------------------------------

template <class T>
std::size_t hashOf(const std::optional<T>& v);
template <class T>
std::size_t hashOf(const std::vector<T>& v);
template <class V>
std::size_t hashOf(const OrderedMap<V>& v);

inline void hashCombine(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

inline std::size_t hashOf(const std::string& v) { return std::hash<std::string>{}(v); }
inline std::size_t hashOf(double v) { return std::hash<double>{}(v); }
inline std::size_t hashOf(std::int64_t v) { return std::hash<std::int64_t>{}(v); }
inline std::size_t hashOf(bool v) { return v ? 1231 : 1237; }
inline std::size_t hashOf(const DateTime& v) { return v.hash(); }
inline std::size_t hashOf(const JsonValue& v) { return v.hash(); }
template <Record R>
std::size_t hashOf(const R& v)
{
    return v.hash();
}
template <NamedValue E>
std::size_t hashOf(const E& v)
{
    return std::hash<std::string_view>{}(v.name());
}
template <class T>
std::size_t hashOf(const std::optional<T>& v)
{
    return v ? hashOf(*v) : 0x4e554c4cULL;
}
template <class T>
std::size_t hashOf(const std::vector<T>& v)
{
    std::size_t seed = v.size();
    for (const auto& e : v) {
        hashCombine(seed, hashOf(e));
    }
    return seed;
}
template <class V>
std::size_t hashOf(const OrderedMap<V>& v)
{
    std::size_t sum = v.size();
    for (const auto& [key, value] : v) {
        std::size_t entry = hashOf(key);
        hashCombine(entry, hashOf(value));
        sum += entry;  // the order of entries does not count
    }
    return sum;
}

// Every value in order, combined.
template <class... T>
std::size_t hashAll(const T&... values)
{
    std::size_t seed = sizeof...(T);
    (hashCombine(seed, hashOf(values)), ...);
    return seed;
}

// --- text form --------------------------------------------------------------

template <class T>
void appendText(std::string& out, const std::optional<T>& v);
template <class T>
void appendText(std::string& out, const std::vector<T>& v);
template <class V>
void appendText(std::string& out, const OrderedMap<V>& v);

void appendText(std::string& out, const std::string& v);
void appendText(std::string& out, double v);
void appendText(std::string& out, std::int64_t v);
void appendText(std::string& out, bool v);
void appendText(std::string& out, const DateTime& v);
void appendText(std::string& out, const JsonValue& v);
template <Record R>
void appendText(std::string& out, const R& v)
{
    out += v.toString();
}
template <NamedValue E>
void appendText(std::string& out, const E& v)
{
    out += E::typeName();
    out += '.';
    out += v.name();
}
template <class T>
void appendText(std::string& out, const std::optional<T>& v)
{
    if (v) {
        appendText(out, *v);
    } else {
        out += "null";
    }
}
template <class T>
void appendText(std::string& out, const std::vector<T>& v)
{
    out += '[';
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        appendText(out, v[i]);
    }
    out += ']';
}
template <class V>
void appendText(std::string& out, const OrderedMap<V>& v)
{
    out += '{';
    bool first = true;
    for (const auto& [key, value] : v) {
        if (!first) {
            out += ", ";
        }
        first = false;
        out += key;
        out += ": ";
        appendText(out, value);
    }
    out += '}';
}

// Builds "Type(a: 1, b: x)".
class TextForm {
public:
    explicit TextForm(std::string_view type)
    {
        out_ = type;
        out_ += '(';
    }
    template <class T>
    TextForm& field(std::string_view name, const T& value)
    {
        appendName(name);
        appendText(out_, value);
        return *this;
    }
    // A field whose value is written as given.
    TextForm& raw(std::string_view name, std::string_view text);
    std::string finish() { return std::move(out_) + ')'; }

private:
    // A C++ name that took a trailing "_" (a Qt keyword) shows without it.
    void appendName(std::string_view name)
    {
        if (!first_) {
            out_ += ", ";
        }
        first_ = false;
        if (name.size() > 1 && name.back() == '_') {
            name.remove_suffix(1);
        }
        out_ += name;
        out_ += ": ";
    }

    std::string out_;
    bool first_ = true;
};

}  // namespace record
}  // namespace veldrun

template <veldrun::record::Record R>
struct std::hash<R> {
    std::size_t operator()(const R& r) const noexcept { return r.hash(); }
};

// --- declaration macros -----------------------------------------------------

#define VELDRUN_RECORD_MEMBER_(type, name, key, kind) type name{};
#define VELDRUN_RECORD_GETTER_(type, name, key, kind) \
    const type& name() const { return data_.name; }

// The body of a record class; its fields come from VELDRUN_FIELDS_<Type>.
#define VELDRUN_RECORD(Type)                                                     \
public:                                                                          \
    struct Data {                                                                \
        VELDRUN_FIELDS_##Type(VELDRUN_RECORD_MEMBER_)                            \
        bool operator==(const Data&) const = default;                            \
    };                                                                           \
    Type() = default;                                                            \
    explicit Type(Data data) : data_(std::move(data)) {}                         \
    VELDRUN_FIELDS_##Type(VELDRUN_RECORD_GETTER_)                                \
    /* All fields at once, e.g. to build a changed copy. */                      \
    const Data& fields() const { return data_; }                                 \
    /* Throws RecordReadError. */                                                \
    static Type fromJson(const nlohmann::ordered_json& json);                    \
    nlohmann::ordered_json toJson() const;                                       \
    std::string toString() const;                                                \
    std::size_t hash() const;                                                    \
    bool operator==(const Type&) const = default;                                \
                                                                                 \
private:                                                                         \
    Data data_;
