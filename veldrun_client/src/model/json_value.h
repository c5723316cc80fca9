#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace veldrun {

// A read-only JSON value held by a record (a season's settings, a decoded
// configuration entry). Copies share the value. Equality and hash are deep.
class JsonValue {
public:
    JsonValue();  // JSON null
    explicit JsonValue(nlohmann::ordered_json value);

    const nlohmann::ordered_json& json() const { return *value_; }
    bool isNull() const;
    bool isObject() const;
    // Compact JSON text.
    std::string dump() const;

    bool operator==(const JsonValue& other) const;
    std::size_t hash() const;

private:
    std::shared_ptr<const nlohmann::ordered_json> value_;
};

// A record field whose value must be a JSON object.
class JsonObject : public JsonValue {
public:
    JsonObject();  // {}
    // The value must be an object (checked by the record readers).
    explicit JsonObject(nlohmann::ordered_json value);
};

}  // namespace veldrun
