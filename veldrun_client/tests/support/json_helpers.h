#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "veldrun_client/src/model/record_read_error.h"

namespace veldrun::test_support {

using Json = nlohmann::ordered_json;

inline Json parse(const std::string& text) { return Json::parse(text); }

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
