#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "veldrun_client/src/model/record_read_error.h"

namespace veldrun::test_support {

using Json = nlohmann::ordered_json;

inline Json parse(const std::string& text) { return Json::parse(text); }

// `base` with the members of the JSON object `patch` set; a null member
// removes that key.
inline Json patched(Json base, const std::string& patch)
{
    const Json changes = Json::parse(patch);
    for (const auto& [key, value] : changes.items()) {
        if (value.is_null()) {
            base.erase(key);
        } else {
            base[key] = value;
        }
    }
    return base;
}

// The kind of RecordReadError that `read` throws, or empty when it returns.
inline std::optional<RecordReadError::Kind> readErrorKind(const std::function<void()>& read,
                                                          std::string* path = nullptr)
{
    try {
        read();
    } catch (const RecordReadError& error) {
        if (path != nullptr) {
            *path = error.path();
        }
        return error.kind();
    }
    return std::nullopt;
}

}  // namespace veldrun::test_support
