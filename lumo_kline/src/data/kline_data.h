#pragma once

#include "lumo_kline/src/data/rsi_data.h"

#include <memory>
#include <utility>
#include <vector>

namespace lumo_kline {

// The candle store of one request: the candles with their indicator caches.
class KlineData : public RSIData {
public:
    explicit KlineData(CandleReq req, const CandleList& candles = {}, std::shared_ptr<ILogger> logger = nullptr);

    // A new empty store: request with empty instId and bar, precision 4.
    static std::shared_ptr<KlineData> empty();

    // Merges the page, renews the request (state none), builds the number
    // views of the changed candles (all of them when `reset`) and runs each
    // indicator's computation over the changed range. Synchronous; in debug
    // mode each step's time goes to the logger as a "WatchRun:::" line.
    KlineData& precomputeKlineData(const PrecomputeParams& params, const CandleList& candles, bool reset);

private:
    // Whether the computations over the changed range hold their results
    // back to put them on the candles in one pass.
    bool deferResults(Range range, bool reset) const;
};

} // namespace lumo_kline
