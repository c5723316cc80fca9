#pragma once
// The signal, pattern match and watchlist records, each now in its group's
// folder; this header goes once its includers name those headers.

#include "veldrun_client/src/model/market/stock_match_model.h"
#include "veldrun_client/src/model/strategy/stock_signal_model.h"
#include "veldrun_client/src/model/strategy/trade_signal_model.h"
#include "veldrun_client/src/model/watchlist/watchlist_model.h"
