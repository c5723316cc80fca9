#pragma once

#include "lumo_kline/src/constant/enum_names.h"

namespace lumo_kline {

// How placed and moved points snap to candle prices: not at all, only near
// a candle (weak), or always (strong).
enum class MagnetMode { normal, weak, strong };
LUMO_KLINE_ENUM_NAMES(MagnetMode, "normal", "weak", "strong");

} // namespace lumo_kline
