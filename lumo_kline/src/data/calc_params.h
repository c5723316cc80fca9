#pragma once

#include "lumo_kline/src/config/boll_param.h"
#include "lumo_kline/src/config/kdj_param.h"
#include "lumo_kline/src/config/ma_param.h"
#include "lumo_kline/src/config/macd_param.h"
#include "lumo_kline/src/config/rsi_param.h"
#include "lumo_kline/src/config/sar_param.h"

#include <variant>
#include <vector>

namespace lumo_kline {

// Calculation parameters of one indicator, as handed to the store's
// precomputation (monostate: an indicator that computes nothing).
using CalcParams = std::variant<std::monostate, std::vector<MaParam>, std::vector<RsiParam>, BOLLParam, MACDParam,
    KDJParam, SARParam>;

} // namespace lumo_kline
