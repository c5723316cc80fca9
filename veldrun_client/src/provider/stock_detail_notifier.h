#pragma once
// What the stock detail page shows of one stock: its record and favourite
// flag and the similar historical patterns. Each page's candles are its own
// (stock_candles_notifier.h).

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
    StockMatchModel stockMatchModel = StockMatchModel({.hasMore = true});
    PageModel<StockMatchItemModel> stockMatchHistory{0, 0, 0, {}};
    bool isFavorite = false;
    QString errorMessage;
};

class StockDetailNotifier : public toolkit::Notifier<StockDetailState> {
public:
    explicit StockDetailNotifier(QObject* parent = nullptr);

    // Worked when the stock's record arrived, which sets the favourite flag;
    // a failure leaves the flag as it was.
    QCoro::Task<LoadOutcome> getStockDetailData(lumo_kline::CandleReq req);
    // A failure's text is in errorMessage too.
    QCoro::Task<LoadOutcome> getStockMatchData(QString code);
    // No service call.
    void toggleFavorite(bool isFavorite);

private:
    // A reply is applied only while its request is the newest of its kind.
    RequestTag detailTag_;
    RequestTag matchTag_;
};

// One per stock code, so stacked pages of other stocks keep apart and two
// pages of one stock show one record and star; released when no page
// watches it.
extern const toolkit::Family<QString, StockDetailNotifier> stockDetailProvider;

} // namespace veldrun
