#pragma once
// The daily candles of one stock page's chart, newest first, loaded a page
// at a time as the chart pans back.

#include "lumo_kline/src/model/candle_model.h"
#include "lumo_kline/src/model/candle_req.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <string>

namespace veldrun {

struct StockCandlesState {
    // Index 0 is the newest candle.
    lumo_kline::CandleList curlist;
    // The page number of the last history page loaded, as asked for.
    std::int64_t page = 1;
    bool hasMore = true;
    QString errorMessage;
};

class StockCandlesNotifier : public toolkit::Notifier<StockCandlesState> {
public:
    // Candles in a full history page.
    static constexpr std::size_t kHistoryPageSize = 100;

    explicit StockCandlesNotifier(QObject* parent = nullptr);

    // Page 1 starts a new list; later pages extend it towards older days.
    // Without a stock code it loads nothing and answers at once.
    QCoro::Task<LoadOutcome> getStockHistoryData(lumo_kline::CandleReq req, std::int64_t page);

private:
    // A first page outdates the pages still running.
    RequestTag historyTag_;
    std::string historyCode_;
};

// Names one page's candles: each stock page draws a key of its own.
using StockCandlesKey = std::uint64_t;
StockCandlesKey newStockCandlesKey();

// One per stock page, so two pages of one stock page their candles apart;
// released when its page goes.
extern const toolkit::Family<StockCandlesKey, StockCandlesNotifier> stockCandlesProvider;

} // namespace veldrun
