/*
 * Readers that need no model type: they hand the reply body on as JSON or reduce it to one key.
 */
#include "veldrun_client/src/network/api_readers.h"

namespace veldrun::reader {

std::optional<JsonValue> passThrough(const Json& body)
{
    if (body.is_null()) {
        return std::nullopt;
    }
    return JsonValue(body);
}

std::optional<JsonObject> jsonObject(const Json& body)
{
    record::requireObject(body);
    return JsonObject(body);
}

std::optional<JsonObject> message(const Json& body)
{
    Json entry = nullptr;
    // A list or plain value as the body does not throw here; it ends as {"message": null}.
    if (body.is_object()) {
        if (const auto it = body.find("message"); it != body.end()) {
            entry = *it;
        }
    }
    Json out = Json::object();
    out["message"] = std::move(entry);
    return JsonObject(std::move(out));
}

} // namespace veldrun::reader
