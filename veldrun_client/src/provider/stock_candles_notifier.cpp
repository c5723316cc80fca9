/*
 * Loads a stock's candles page by page into one growing list. Page 1 empties the list and outdates
 * the requests before it; later pages append. A reply must still match the current tag and stock
 * code before it touches the state.
 */
#include "veldrun_client/src/provider/stock_candles_notifier.h"

#include "veldrun_client/src/network/market_api.h"

namespace veldrun {

const toolkit::Family<StockCandlesKey, StockCandlesNotifier> stockCandlesProvider(
    "stockCandlesProvider",
    [](toolkit::Ref&, const StockCandlesKey&) { return std::make_unique<StockCandlesNotifier>(); });

StockCandlesKey newStockCandlesKey()
{
    static StockCandlesKey last = 0;
    return ++last;
}

StockCandlesNotifier::StockCandlesNotifier(QObject* parent)
    : toolkit::Notifier<StockCandlesState>(StockCandlesState{}, parent)
{
}

QCoro::Task<LoadOutcome> StockCandlesNotifier::getStockHistoryData(lumo_kline::CandleReq req, std::int64_t page)
{
    if (page == 1) {
        historyTag_.invalidate();
        historyCode_ = req.instId;
        patchState(*this, [](StockCandlesState& s) { s.curlist = {}; });
    }
    // Checked after the reset, so page 1 without a code still empties the list.
    if (req.instId.empty()) {
        co_return LoadOutcome{};
    }
    const RequestTag::Value tag = historyTag_.current();
    const QString code = QString::fromStdString(req.instId);
    const auto result = co_await whileMounted(settledCall(getStockDataHistory(code, page)));
    if (!result || !historyTag_.isCurrent(tag) || historyCode_ != req.instId) {
        co_return LoadOutcome::superseded();
    }
    patchState(*this, [&](StockCandlesState& s) {
        takeResult(s, *result, [&](const auto& history) {
            const lumo_kline::CandleList& received = history.candles();
            // Appended in reverse: candles received as days 1, 2, 3 go in as 3, 2, 1.
            s.curlist.insert(s.curlist.end(), received.rbegin(), received.rend());
            s.page = page;
            // 100 candles mean there may be more, 99 mean the end; a history of exactly 100 takes
            // one further, empty page to find out.
            s.hasMore = received.size() == kHistoryPageSize;
        });
    });
    co_return LoadOutcome::of(*result);
}

} // namespace veldrun
