#pragma once
// The recent searches of the stock search page in the preferences store:
// newest first, one entry per stock code, at most ten.

#include "veldrun_client/src/model/market/stock_info_model.h"

#include <cstddef>
#include <vector>

namespace veldrun {

class SearchHistory {
public:
    static constexpr std::size_t kMaxEntries = 10;

    // The stored list as it is; empty when absent or unreadable (an
    // unreadable value stays in the store until the next save).
    [[nodiscard]] static std::vector<StockInfoModel> load();
    // `history` with `stock` first, an entry of the same code dropped, cut
    // to the first kMaxEntries.
    [[nodiscard]] static std::vector<StockInfoModel> withSaved(std::vector<StockInfoModel> history,
                                                               const StockInfoModel& stock);
    // Writes the whole list; the write is not awaited.
    static void store(const std::vector<StockInfoModel>& history);
    // Removes the stored list.
    static void clear();
};

} // namespace veldrun
