/*
 * Hashes the two BOLL parameters and converts them to and from JSON, using the same pair of values
 * in each case.
 */
#include "lumo_kline/src/config/boll_param.h"

#include "lumo_kline/src/config/param_json.h"
#include "lumo_kline/src/framework/serializers/json_fields.h"
#include "lumo_kline/src/utils/hash_util.h"

namespace lumo_kline {

std::size_t BOLLParam::hash() const
{
    return hashOf(n, std);
}

Json BOLLParam::toJson() const
{
    Json json = Json::object();
    json["n"] = n;
    json["std"] = std;
    return json;
}

BOLLParam BOLLParam::fromJson(const Json& value)
{
    const json::ObjectReader r(value);
    // The values fill the struct by position, so their order must follow its member order. Both
    // keys are required.
    return {r.required("n", readTruncatedInt), r.required("std", readTruncatedInt)};
}

} // namespace lumo_kline
