/*
 * Keeps the recent stocks as one list in CacheUtil: load() reads it, withSaved() works out the
 * next list without touching the store, and store() writes it. Until CacheUtil is initialized,
 * reads give an empty list and writes do nothing.
 */
#include "veldrun_client/src/pages/search/search_history.h"

#include "veldrun_client/src/util/cache_util.h"

#include <algorithm>

namespace veldrun {

std::vector<StockInfoModel> SearchHistory::load()
{
    if (!CacheUtil::initialized()) {
        return {};
    }
    return CacheUtil::instance().getModelList<StockInfoModel>().value_or(std::vector<StockInfoModel>{});
}

// Saving C into A, B, C gives C, A, B. `stock` must not be an element of a list moved in here, as
// it would be erased before it is inserted.
std::vector<StockInfoModel> SearchHistory::withSaved(std::vector<StockInfoModel> history, const StockInfoModel& stock)
{
    std::erase_if(history, [&stock](const StockInfoModel& entry) { return entry.code() == stock.code(); });
    history.insert(history.begin(), stock);
    if (history.size() > kMaxEntries) {
        history.resize(kMaxEntries);
    }
    return history;
}

void SearchHistory::store(const std::vector<StockInfoModel>& history)
{
    if (CacheUtil::initialized()) {
        (void)CacheUtil::instance().set(QString::fromLatin1(cache_keys::searchHistoryStocks), history);
    }
}

void SearchHistory::clear()
{
    if (CacheUtil::initialized()) {
        (void)CacheUtil::instance().remove(QString::fromLatin1(cache_keys::searchHistoryStocks));
    }
}

} // namespace veldrun
