/*
 * Hashes and stores the three MACD periods as JSON, and decides whether a candle count is enough
 * to compute with them.
 */
#include "lumo_kline/src/model/macd_param.h"

#include "lumo_kline/src/model/param_json.h"
#include "lumo_kline/src/utils/hash_util.h"
#include "lumo_kline/src/utils/json/json_fields.h"

#include <algorithm>

namespace lumo_kline {

std::size_t MACDParam::hash() const
{
    return hashOf(s, l, m);
}

bool MACDParam::isValid(int length) const
{
    // The sum is taken in long long because two large int periods could overflow. With 12, 26 and
    // 9 the shortest valid length is 9 + 26 = 35.
    return l > 0 && s > 0 && s < l && m > 0 && static_cast<long long>(length) >= static_cast<long long>(m) + std::max(s, l);
}

Json MACDParam::toJson() const
{
    Json json = Json::object();
    json["s"] = s;
    json["l"] = l;
    json["m"] = m;
    return json;
}

MACDParam MACDParam::fromJson(const Json& value)
{
    const json::ObjectReader r(value);
    return {r.required("s", readTruncatedInt), r.required("l", readTruncatedInt), r.required("m", readTruncatedInt)};
}

} // namespace lumo_kline
