/*
 * Holds the non-template half of the record support: the read error, the shared JSON value, and
 * the text and reading helpers that the codecs call. A failed check throws an error with an empty
 * path, and the readers it passes on the way out add their key or index in front. JSON values sit
 * behind a shared pointer to const data and compare and hash by content, with member order
 * ignored.
 */
#include <charconv>
#include <cmath>
#include <limits>

#include "veldrun_client/src/model/record_codec.h"

#include "lumo_kline/src/utils/double_text.h"

namespace veldrun {

// --- RecordReadError ----------------------------------------------------------

RecordReadError::RecordReadError(Kind kind, std::string detail)
    : kind_(kind), detail_(std::move(detail))
{
    // The path is still empty here, so the first message has no " at " part.
    rebuildMessage();
}

// Runs from the innermost reader outwards, so the new segment goes in front. A dot is added only
// before a key: "id" under "opponent" gives "opponent.id", but "[2].result" under "data" gives
// "data[2].result".
void RecordReadError::prependKey(std::string_view key)
{
    if (!path_.empty() && path_.front() != '[') {
        path_.insert(path_.begin(), '.');
    }
    path_.insert(0, key.data(), key.size());
    rebuildMessage();
}

// Same dot rule as prependKey: "result" at index 2 becomes "[2].result", while "[1]" at index 0
// becomes "[0][1]".
void RecordReadError::prependIndex(std::size_t index)
{
    if (!path_.empty() && path_.front() != '[') {
        path_.insert(path_.begin(), '.');
    }
    const std::string segment = '[' + std::to_string(index) + ']';
    path_.insert(0, segment);
    rebuildMessage();
}

// Must follow each change of the path, because the message is a stored copy. A full one reads
// "Type error at player1.score: expected a number, got text".
void RecordReadError::rebuildMessage()
{
    message_ = std::string(toString(kind_));
    if (!path_.empty()) {
        message_ += " at ";
        message_ += path_;
    }
    message_ += ": ";
    message_ += detail_;
}

std::string_view toString(RecordReadError::Kind kind)
{
    switch (kind) {
    case RecordReadError::Kind::type:
        return "Type error";
    case RecordReadError::Kind::format:
        return "Format error";
    case RecordReadError::Kind::argument:
        return "Argument error";
    }
    // Reached only for a value outside the enumerators. Having no default case lets compilers warn
    // when a new kind is not handled above.
    return "Error";
}

// --- JsonValue ----------------------------------------------------------------

namespace {

// Default-constructed values share this one null, so value_ points at real JSON and the methods
// below can dereference it without a check.
const std::shared_ptr<const nlohmann::ordered_json>& sharedNull()
{
    static const auto null = std::make_shared<const nlohmann::ordered_json>();
    return null;
}

}  // namespace

JsonValue::JsonValue() : value_(sharedNull()) {}

JsonValue::JsonValue(nlohmann::ordered_json value)
    : value_(std::make_shared<const nlohmann::ordered_json>(std::move(value)))
{
}

bool JsonValue::isNull() const { return value_->is_null(); }

bool JsonValue::isObject() const { return value_->is_object(); }

std::string JsonValue::dump() const { return value_->dump(); }

namespace {

// Objects compare by members whatever their order; numbers by value.
bool deepEqual(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b)
{
    // Members are looked up by key because ordered_json itself compares objects in stored order.
    // With equal sizes and unique keys, finding each member of `a` in `b` is enough.
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (const auto& [key, value] : a.items()) {
            const auto it = b.find(key);
            if (it == b.end() || !deepEqual(value, *it)) {
                return false;
            }
        }
        return true;
    }
    // Elements go through deepEqual again; a plain == on the lists would make the member order of
    // nested objects count.
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!deepEqual(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    // Scalars and values of different kinds. The library compares integers and floating numbers by
    // value, so 1 equals 1.0.
    return a == b;
}

// Has to agree with deepEqual: values that compare equal must hash equal, so a change to one needs
// a matching change to the other.
std::size_t deepHash(const nlohmann::ordered_json& v)
{
    switch (v.type()) {
    case nlohmann::ordered_json::value_t::object: {
        std::size_t sum = 0x6f626a;
        for (const auto& [key, value] : v.items()) {
            std::size_t entry = std::hash<std::string>{}(key);
            record::hashCombine(entry, deepHash(value));
            sum += entry;  // order of members does not count
        }
        return sum;
    }
    case nlohmann::ordered_json::value_t::array: {
        std::size_t seed = v.size();
        for (const auto& e : v) {
            record::hashCombine(seed, deepHash(e));
        }
        return seed;
    }
    // The three number types hash as double so that 1 and 1.0, which compare equal, get the same
    // hash. Large integers that round to one double merely collide.
    case nlohmann::ordered_json::value_t::number_integer:
    case nlohmann::ordered_json::value_t::number_unsigned:
    case nlohmann::ordered_json::value_t::number_float:
        return std::hash<double>{}(v.get<double>());
    default:
        return std::hash<nlohmann::ordered_json>{}(v);
    }
}

}  // namespace

// The pointer test skips the walk when both hold the same tree, and makes such a pair equal even
// if the tree contains NaN.
bool JsonValue::operator==(const JsonValue& other) const
{
    return value_ == other.value_ || deepEqual(*value_, *other.value_);
}

std::size_t JsonValue::hash() const { return deepHash(*value_); }

JsonObject::JsonObject() : JsonValue(nlohmann::ordered_json::object()) {}

// Does not check that the value is an object; Codec<JsonObject> does so before calling it.
JsonObject::JsonObject(nlohmann::ordered_json value) : JsonValue(std::move(value)) {}

namespace record {

// --- text form ----------------------------------------------------------------

void appendText(std::string& out, const std::string& v) { out += v; }

void appendText(std::string& out, double v)
{
    out += lumo_kline::shortestDoubleText(v);
}

void appendText(std::string& out, std::int64_t v) { out += std::to_string(v); }

void appendText(std::string& out, bool v) { out += v ? "true" : "false"; }

void appendText(std::string& out, const DateTime& v) { out += v.toString(); }

void appendText(std::string& out, const JsonValue& v) { out += v.dump(); }

TextForm& TextForm::raw(std::string_view name, std::string_view text)
{
    appendName(name);
    out_ += text;
    return *this;
}

// --- reading ------------------------------------------------------------------

std::string_view jsonKindName(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::string:
        return "text";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a floating number";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::object:
        return "an object";
    // Covers the library's binary and discarded kinds.
    default:
        return "another value";
    }
}

// The error starts without a path; atKey and atIndex supply it while the exception travels up.
void throwTypeError(std::string_view expected, const Json& got)
{
    throw RecordReadError(RecordReadError::Kind::type,
                          "expected " + std::string(expected) + ", got " +
                              std::string(jsonKindName(got)));
}

void throwMissing(std::string_view expected)
{
    throw RecordReadError(RecordReadError::Kind::type,
                          "required value missing (expected " + std::string(expected) + ")");
}

void throwFormatError(std::string detail)
{
    throw RecordReadError(RecordReadError::Kind::format, std::move(detail));
}

void throwArgumentError(std::string detail)
{
    throw RecordReadError(RecordReadError::Kind::argument, std::move(detail));
}

void requireObject(const Json& value)
{
    if (!value.is_object()) {
        throwTypeError("an object", value);
    }
}

std::int64_t readInteger(const Json& value)
{
    // Tested first because is_number_integer is also true for unsigned values. Reading
    // 9223372036854775808 directly as signed would not fit, so it has to fail here.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throwFormatError("integer out of range: " + value.dump());
        }
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        // Cutting comes before the range test, so 2.9 gives 2 and -2.9 gives -2. The negated
        // condition also rejects NaN, for which both comparisons are false; casting it would be
        // undefined.
        const double cut = std::trunc(value.get<double>());
        // 2^63 is exact as a double; anything at or beyond it does not fit.
        if (!(cut >= -9223372036854775808.0 && cut < 9223372036854775808.0)) {
            throwFormatError("integer out of range: " + value.dump());
        }
        return static_cast<std::int64_t>(cut);
    }
    throwTypeError("a number", value);
}

// Two kinds of failure: a value that is not text is a type error, while text that does not parse
// is a format error quoting it.
DateTime Codec<DateTime>::read(const Json& v)
{
    if (!v.is_string()) {
        throwTypeError(kExpected, v);
    }
    const auto& text = v.get_ref<const std::string&>();
    const std::optional<DateTime> parsed = DateTime::parseIso8601(text);
    if (!parsed) {
        throwFormatError("Invalid date format: " + text);
    }
    return *parsed;
}

}  // namespace record
}  // namespace veldrun
