#pragma once

#include "lumo_kline/src/utils/json/json_types.h"

namespace lumo_kline {

// A JSON number truncated toward zero to an int; any other value, or one
// outside the int range, throws JsonReadError.
int readTruncatedInt(const Json& value);

} // namespace lumo_kline
