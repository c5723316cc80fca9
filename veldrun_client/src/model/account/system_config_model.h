#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "veldrun_client/src/model/record.h"

// One entry of the service's system configuration; its value is JSON text.
#define VELDRUN_FIELDS_SystemConfigModel(F)                                   \
    F(std::string, configKey, "config_key", required)                        \
    F(std::string, configValue, "config_value", required)                    \
    F(std::string, group, "group", defaulted("general"))                     \
    F(std::optional<std::string>, description, "description", optional)      \
    F(bool, isActive, "is_active", defaulted(true))                          \
    F(std::optional<std::string>, updatedAt, "updated_at", optional)

namespace veldrun {

class SystemConfigModel {
    VELDRUN_RECORD(SystemConfigModel)

public:
    // The entries of the configuration reply; a reply that is not a JSON
    // list gives none, an element that is not an object fails the read.
    static std::vector<SystemConfigModel> listFromJson(const nlohmann::ordered_json& reply);

    // The decoded value of the first entry with that key, whatever its group
    // or active flag. With a member name: that member when the value is an
    // object (none when it lacks it), else the whole value. None when no
    // entry matches or its value is not JSON or is null.
    static std::optional<JsonValue> lookup(const std::vector<SystemConfigModel>& entries,
                                           std::string_view key,
                                           std::optional<std::string_view> member = std::nullopt);
};

}  // namespace veldrun
