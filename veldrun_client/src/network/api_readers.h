#pragma once
// The reader kinds of the call tables: each turns a decoded reply body into a
// call's data and throws RecordReadError when the body has the wrong shape
// (the HTTP client makes that a failed result). Included by the tables' .cpp
// files only.

#include "veldrun_client/src/model/json_value.h"
#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/src/model/record_codec.h"

#include <optional>
#include <string_view>
#include <vector>

namespace veldrun::reader {

using Json = nlohmann::ordered_json;

// An object through the type's fromJson.
template <class R>
std::optional<R> object(const Json& body)
{
    record::requireObject(body);
    return R::fromJson(body);
}

// The object under a required key, read by R::fromJson; errors name the key.
template <class R>
R objectAt(const Json& body, std::string_view key)
{
    return record::atKey(key, [&] {
        const Json* value = record::presentValue(body, key);
        if (value == nullptr) {
            record::throwMissing("an object");
        }
        record::requireObject(*value);
        return R::fromJson(*value);
    });
}

// null gives no data; anything else is read as an object.
template <class R>
std::optional<R> optionalObject(const Json& body)
{
    if (body.is_null()) {
        return std::nullopt;
    }
    return object<R>(body);
}

// An object read as a page of R.
template <class R>
std::optional<PageModel<R>> page(const Json& body)
{
    record::requireObject(body);
    return PageModel<R>::fromJson(body, [](const Json& item) { return R::fromJson(item); });
}

// A list of objects; any other body fails.
template <class R>
std::optional<std::vector<R>> strictList(const Json& body)
{
    return record::Codec<std::vector<R>>::read(body);
}

// A list of objects; any other body gives an empty list.
template <class R>
std::optional<std::vector<R>> tolerantList(const Json& body)
{
    if (!body.is_array()) {
        return std::vector<R>{};
    }
    return strictList<R>(body);
}

// The body itself; null (or no body) gives no data.
std::optional<JsonValue> passThrough(const Json& body);

// The body, which must be an object.
std::optional<JsonObject> jsonObject(const Json& body);

// {"message": the body's "message"}, null when it has none.
std::optional<JsonObject> message(const Json& body);

} // namespace veldrun::reader
