#pragma once

#include <variant>

namespace lumo_kline {

// Calculation parameters of one indicator, as handed to the store's
// precomputation.
using CalcParams = std::variant<std::monostate>;

} // namespace lumo_kline
