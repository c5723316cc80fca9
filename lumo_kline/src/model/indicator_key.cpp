/*
 * Turns an indicator key into text and a hash, each chosen by the kind the key holds.
 */
#include "lumo_kline/src/model/indicator_key.h"

namespace lumo_kline {

std::string IndicatorKey::toString() const
{
    return isType() ? std::string(enumName(type())) : text();
}

std::size_t IndicatorKey::hash() const
{
    return isType() ? std::hash<int>()(static_cast<int>(type())) : std::hash<std::string>()(text()) ^ 0x5bd1e995U;
}

} // namespace lumo_kline
