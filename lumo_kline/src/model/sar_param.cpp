/*
 * Hashes the three acceleration values and carries them to and from a JSON object under the same
 * keys.
 */
#include "lumo_kline/src/model/sar_param.h"

#include "lumo_kline/src/utils/hash_util.h"
#include "lumo_kline/src/utils/json/json_fields.h"

namespace lumo_kline {

std::size_t SARParam::hash() const
{
    return hashOf(startAf, step, maxAf);
}

Json SARParam::toJson() const
{
    Json json = Json::object();
    json["startAf"] = startAf;
    json["step"] = step;
    json["maxAf"] = maxAf;
    return json;
}

SARParam SARParam::fromJson(const Json& value)
{
    const json::ObjectReader r(value);
    // The fallbacks come from the struct's own initialisers, so they are defined once.
    const SARParam defaults;
    // Filled by position: the order must match the field declarations.
    return {r.defaulted("startAf", defaults.startAf, json::readNumber), r.defaulted("step", defaults.step, json::readNumber),
        r.defaulted("maxAf", defaults.maxAf, json::readNumber)};
}

} // namespace lumo_kline
