/*
 * Hashes the Bollinger parameters and converts them to and from JSON; toJson and fromJson must use
 * the same keys, or stored settings no longer read back.
 */
#include "lumo_kline/src/model/boll_param.h"

#include "lumo_kline/src/model/param_json.h"
#include "lumo_kline/src/utils/hash_util.h"
#include "lumo_kline/src/utils/json/json_fields.h"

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
    return {r.required("n", readTruncatedInt), r.required("std", readTruncatedInt)};
}

} // namespace lumo_kline
