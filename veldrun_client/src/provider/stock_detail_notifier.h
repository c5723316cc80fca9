#pragma once
// What the stock detail page shows of one stock: its record and favourite
// flag, its daily candles (newest first, loaded a page at a time) and the
// similar historical patterns.

#include "lumo_kline/src/model/candle_model.h"
#include "lumo_kline/src/model/candle_req.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/market/stock_info_model.h"
#include "veldrun_client/src/model/market/stock_match_model.h"
#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>

namespace veldrun {

struct StockDetailState {
    StockInfoModel stockInfo = StockInfoModel({.industry = "", .area = ""});
    // Index 0 is the newest candle.
    lumo_kline::CandleList curlist;
    StockMatchModel stockMatchModel = StockMatchModel({.hasMore = true});
    PageModel<StockMatchItemModel> stockMatchHistory{0, 0, 0, {}};
    // The page number of the last history page loaded, as asked for.
    std::int64_t page = 1;
    bool hasMore = true;
    bool isFavorite = false;
    QString errorMessage;
};

class StockDetailNotifier : public toolkit::Notifier<StockDetailState> {
public:
    // Candles in a full history page.
    static constexpr std::size_t kHistoryPageSize = 100;

    explicit StockDetailNotifier(QObject* parent = nullptr);

    // Empties the candles at once; worked when the stock's record arrived.
    QCoro::Task<LoadOutcome> getStockDetailData(lumo_kline::CandleReq req);
    // Page 1 starts a new list; later pages extend it towards older days.
    // Without a stock code it loads nothing and answers at once.
    QCoro::Task<LoadOutcome> getStockHistoryData(lumo_kline::CandleReq req, std::int64_t page);
    // A failure's text is in errorMessage too.
    QCoro::Task<LoadOutcome> getStockMatchData(QString code);
    // No service call.
    void toggleFavorite(bool isFavorite);

private:
    // A reply is applied only while its request is the newest of its kind;
    // a new detail or a first history page outdates running history pages.
    RequestTag detailTag_;
    RequestTag historyTag_;
    RequestTag matchTag_;
    std::string historyCode_;
};

// One per stock code, so stacked stock pages keep apart; released when no
// page watches it.
extern const toolkit::Family<QString, StockDetailNotifier> stockDetailProvider;

} // namespace veldrun
