/*
 * Hashes, prints and stores the three KDJ periods as JSON. The reader asks for the same keys the
 * writer emits.
 */
#include "lumo_kline/src/model/kdj_param.h"

#include "lumo_kline/src/model/param_json.h"
#include "lumo_kline/src/utils/json/json_fields.h"

namespace lumo_kline {

std::size_t KDJParam::hash() const
{
    const std::hash<int> h;
    return h(n) ^ h(m1) ^ h(m2);
}

std::string KDJParam::toString() const
{
    return "KDJParam{n:" + std::to_string(n) + ", m1:" + std::to_string(m1) + ", m2:" + std::to_string(m2) + "}";
}

Json KDJParam::toJson() const
{
    Json json = Json::object();
    json["n"] = n;
    json["m1"] = m1;
    json["m2"] = m2;
    return json;
}

KDJParam KDJParam::fromJson(const Json& value)
{
    const json::ObjectReader r(value);
    // Braces evaluate left to right, so with several keys missing the error is about "n" first,
    // then "m1", then "m2".
    return {r.required("n", readTruncatedInt), r.required("m1", readTruncatedInt), r.required("m2", readTruncatedInt)};
}

} // namespace lumo_kline
