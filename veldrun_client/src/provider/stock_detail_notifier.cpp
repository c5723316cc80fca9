/*
 * Fills one stock's page state from two independent requests, the stock record and the similar
 * patterns. Each kind numbers its requests with its own tag, so a newer detail request outdates an
 * older one without disturbing a running match request. Replies that come back outdated, or after
 * the notifier is gone, leave the state untouched.
 */
#include "veldrun_client/src/provider/stock_detail_notifier.h"

#include "veldrun_client/src/network/market_api.h"

namespace veldrun {

const toolkit::Family<QString, StockDetailNotifier> stockDetailProvider(
    "stockDetailProvider", [](toolkit::Ref&, const QString&) { return std::make_unique<StockDetailNotifier>(); });

StockDetailNotifier::StockDetailNotifier(QObject* parent)
    : toolkit::Notifier<StockDetailState>(StockDetailState{}, parent)
{
}

QCoro::Task<LoadOutcome> StockDetailNotifier::getStockDetailData(lumo_kline::CandleReq req)
{
    // The star is shared by every page of the stock: it changes only with
    // the stock's record, never at the ask nor at a failure.
    const RequestTag::Value tag = detailTag_.next();
    const QString code = QString::fromStdString(req.instId);
    const auto result = co_await whileMounted(settledCall(getStockDetail(code)));
    if (!result || !detailTag_.isCurrent(tag)) {
        co_return LoadOutcome::superseded();
    }
    patchState(*this, [&](StockDetailState& s) {
        takeResult(s, *result, [&](const auto& detail) {
            s.stockInfo = detail.stockInfo();
            s.isFavorite = detail.isFavorite();
        });
    });
    co_return LoadOutcome::of(*result);
}

QCoro::Task<LoadOutcome> StockDetailNotifier::getStockMatchData(QString code)
{
    const RequestTag::Value tag = matchTag_.next();
    const auto result = co_await whileMounted(settledCall(apiGetMatchList(code)));
    if (!result || !matchTag_.isCurrent(tag)) {
        co_return LoadOutcome::superseded();
    }
    // Both are needed: a reply marked successful but without data takes the failure branch, and
    // the data is dereferenced only when it is there.
    const bool stored = result->success() && result->data();
    patchState(*this, [&](StockDetailState& s) {
        if (stored) {
            s.stockMatchModel = *result->data();
        } else {
            s.errorMessage = result->message();
        }
    });
    co_return LoadOutcome::of(*result);
}

void StockDetailNotifier::toggleFavorite(bool isFavorite)
{
    // Changes the local flag only; a detail record that arrives later overwrites it with the
    // service's value.
    patchState(*this, [&](StockDetailState& s) { s.isFavorite = isFavorite; });
}

} // namespace veldrun
