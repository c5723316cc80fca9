#pragma once

#include "lumo_kline/src/model/ma_param.h"

namespace lumo_kline {

struct RsiParamTag;
// An RSI period with the tip of its series.
using RsiParam = PeriodParam<RsiParamTag>;

} // namespace lumo_kline
