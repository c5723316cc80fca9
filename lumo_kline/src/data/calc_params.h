#pragma once

#include "lumo_kline/src/model/boll_param.h"
#include "lumo_kline/src/model/indicator_key.h"
#include "lumo_kline/src/model/kdj_param.h"
#include "lumo_kline/src/model/ma_param.h"
#include "lumo_kline/src/model/macd_param.h"
#include "lumo_kline/src/model/rsi_param.h"
#include "lumo_kline/src/model/sar_param.h"

#include <utility>
#include <variant>
#include <vector>

namespace lumo_kline {

// Calculation parameters of one indicator, as handed to the store's
// precomputation (monostate: an indicator that computes nothing).
using CalcParams = std::variant<std::monostate, std::vector<MaParam>, std::vector<RsiParam>, BOLLParam, MACDParam,
    KDJParam, SARParam>;

// Indicator keys with their calculation parameters, in the order they run.
using PrecomputeParams = std::vector<std::pair<IndicatorKey, CalcParams>>;

// Sets the parameters of `key`: an entry present keeps its place and takes
// the new value, a new key goes last.
inline void putCalcParams(PrecomputeParams& params, const IndicatorKey& key, CalcParams value)
{
    for (auto& entry : params) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    params.emplace_back(key, std::move(value));
}

} // namespace lumo_kline
