/*
 * Reads and writes the JSON form of a period and its tip settings, with one template body serving
 * each tagged parameter type.
 */
#include "lumo_kline/src/model/ma_param.h"

#include "lumo_kline/src/model/param_json.h"
#include "lumo_kline/src/model/rsi_param.h"
#include "lumo_kline/src/utils/json/json_fields.h"

namespace lumo_kline {

template <class Tag>
Json PeriodParam<Tag>::toJson() const
{
    Json json = Json::object();
    json["count"] = count;
    json["tips"] = tips.toJson();
    return json;
}

template <class Tag>
PeriodParam<Tag> PeriodParam<Tag>::fromJson(const Json& value)
{
    const json::ObjectReader r(value);
    PeriodParam param;
    param.count = r.required("count", [](const Json& v) {
        // Truncation comes before the check: 1.9 reads as 1 and passes, 0.9 becomes 0 and fails.
        const int count = readTruncatedInt(v);
        if (count < 1) {
            throw JsonReadError("period below 1");
        }
        return count;
    });
    param.tips = r.required("tips", [](const Json& v) { return TipsConfig::fromJson(json::requireObject(v)); });
    return param;
}

// The member bodies are visible only here, so a new tag needs its own line to link.
template struct PeriodParam<MaParamTag>;
template struct PeriodParam<RsiParamTag>;

} // namespace lumo_kline
