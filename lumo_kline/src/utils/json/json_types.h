#pragma once

// Light include for declarations that mention the JSON type; include
// <nlohmann/json.hpp> in the .cpp files that build or read values.
#include <nlohmann/json_fwd.hpp>

namespace lumo_kline {

// Every JSON value of the chart keeps key order and the integer/float kind.
using Json = nlohmann::ordered_json;

} // namespace lumo_kline
