/*
 * Reads the configuration reply into entries and looks up single values in them. The entries keep
 * their value as undecoded text, so a malformed value does not fail the list; it only shows up
 * when lookup parses that entry.
 */
#include "veldrun_client/src/model/account/system_config_model.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(SystemConfigModel)

std::vector<SystemConfigModel> SystemConfigModel::listFromJson(const nlohmann::ordered_json& reply)
{
    if (!reply.is_array()) {
        return {};
    }
    return record::Codec<std::vector<SystemConfigModel>>::read(reply);
}

std::optional<JsonValue> SystemConfigModel::lookup(const std::vector<SystemConfigModel>& entries,
                                                   std::string_view key,
                                                   std::optional<std::string_view> member)
{
    for (const SystemConfigModel& entry : entries) {
        // The first entry with the key settles the result: when its value cannot be used, a later
        // duplicate is not tried.
        if (entry.configKey() != key) {
            continue;
        }
        // Parsing runs with exceptions off, so bad text comes back as a discarded value, tested
        // next.
        auto decoded = nlohmann::ordered_json::parse(entry.configValue(), nullptr, false);
        if (decoded.is_discarded() || decoded.is_null()) {
            return std::nullopt;
        }
        // With member "a", the value {"a":1} gives 1, {"b":1} gives none, and a plain 5 gives 5.
        if (member && decoded.is_object()) {
            const auto it = decoded.find(*member);
            if (it == decoded.end() || it->is_null()) {
                return std::nullopt;
            }
            return JsonValue(*it);
        }
        return JsonValue(std::move(decoded));
    }
    return std::nullopt;
}

}  // namespace veldrun
