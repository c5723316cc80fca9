/*
 * Checked reads of JSON values, which throw JsonReadError on a wrong kind instead of converting,
 * and the non-template part of ObjectReader. The read functions check the kind first and report a
 * mismatch through wrongKind, which words it with kindName. They know nothing of where the value
 * sits; atKey and atIndex add the path as the error travels outward.
 */
#include "lumo_kline/src/utils/json/json_fields.h"

#include <cmath>

namespace lumo_kline::json {

std::string kindName(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    default: return "an unsupported value";
    }
}

namespace {

// Being noreturn lets readInt end on this call without a return value.
[[noreturn]] void wrongKind(const char* expected, const Json& value)
{
    throw JsonReadError(std::string("expected ") + expected + ", found " + kindName(value));
}

} // namespace

double readNumber(const Json& value)
{
    if (!value.is_number()) {
        wrongKind("a number", value);
    }
    return value.get<double>();
}

std::int64_t readInt(const Json& value)
{
    if (value.is_number_integer()) {
        // is_number_integer also covers unsigned values, and one above INT64_MAX would not fit the
        // signed result.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            throw JsonReadError("integer out of range");
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 3.0 passes as 3 and 2.5 fails. The bound lies just below 2^63, so the cast cannot
        // overflow; NaN and infinity fail the test too.
        if (std::trunc(d) == d && std::fabs(d) < 9.2e18) {
            return static_cast<std::int64_t>(d);
        }
        throw JsonReadError("expected an integer, found a fractional number");
    }
    wrongKind("an integer", value);
}

bool readBool(const Json& value)
{
    if (!value.is_boolean()) {
        wrongKind("a boolean", value);
    }
    return value.get<bool>();
}

std::string readString(const Json& value)
{
    if (!value.is_string()) {
        wrongKind("a text", value);
    }
    return value.get<std::string>();
}

QString readQString(const Json& value)
{
    return QString::fromStdString(readString(value));
}

const Json& requireObject(const Json& value)
{
    if (!value.is_object()) {
        wrongKind("an object", value);
    }
    return value;
}

const Json& requireArray(const Json& value)
{
    if (!value.is_array()) {
        wrongKind("an array", value);
    }
    return value;
}

// Keeps only a reference, so the JSON object must outlive the reader.
ObjectReader::ObjectReader(const Json& object)
    : m_object(requireObject(object))
{
}

bool ObjectReader::isEmpty() const
{
    // Counts null fields as well: {"a": null} is not empty, although find("a") gives nullptr.
    return m_object.empty();
}

const Json* ObjectReader::find(std::string_view key) const
{
    const auto it = m_object.find(std::string(key));
    if (it == m_object.end() || it->is_null()) {
        return nullptr;
    }
    // Points into the object itself, so it is valid only while that object stays unchanged.
    return &*it;
}

bool ObjectReader::contains(std::string_view key) const
{
    return m_object.contains(std::string(key));
}

} // namespace lumo_kline::json
