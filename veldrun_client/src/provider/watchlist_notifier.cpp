/*
 * Loads the user's watchlist and sends additions and removals to the service. The list is never
 * edited locally after a change; it only takes what a load brings. Since a load that overlaps a
 * change may carry the old list, afterChange starts a newer one that outdates it.
 */
#include "veldrun_client/src/provider/watchlist_notifier.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/src/network/watchlist_api.h"
#include "veldrun_client/src/provider/notifier_call.h"

namespace veldrun {

const toolkit::Holder<WatchlistNotifier> watchlistProvider(
    "watchlistProvider", [](toolkit::Ref&) { return std::make_unique<WatchlistNotifier>(); },
    toolkit::Lifetime::AutoRelease);

WatchlistNotifier::WatchlistNotifier(QObject* parent) : toolkit::Notifier<WatchlistState>(WatchlistState{}, parent)
{
}

QCoro::Task<LoadOutcome> WatchlistNotifier::getWatchlist()
{
    return numberedLoad(*this, listTag_, loads_, apiGetWatchlist(),
                        [](WatchlistState& s, const WatchListModelParse& page) { s.watchlist = page.items(); });
}

// When `refresh` is set this does nothing, because removeWatchlist starts its own load right after
// and a second one would be wasted.
void WatchlistNotifier::afterChange(bool refresh)
{
    // A list asked for before the change may answer without it: the newest
    // load wins, so a load running now is replaced by a fresh one.
    if (!refresh && state().isLoading) {
        (void)toolkit::guarded(getWatchlist(), toolkit::Dropped{"reloading the watchlist"});
    }
}

QCoro::Task<bool> WatchlistNotifier::addWatchlist(QString tsCode)
{
    const auto result = co_await whileMounted(settledCall(apiAddWatchlist(tsCode)));
    // Without a result the coroutine ends here, before touching state or starting a load.
    if (!result) {
        co_return false;
    }
    if (result->success()) {
        afterChange(false);
    }
    co_return result->success();
}

QCoro::Task<bool> WatchlistNotifier::removeWatchlist(QString tsCode, bool refresh)
{
    const auto result = co_await whileMounted(settledCall(apiRemoveWatchlist(tsCode)));
    if (!result) {
        co_return false;
    }
    if (result->success()) {
        afterChange(refresh);
    }
    // Tests only whether the reload yielded an outcome, not whether it succeeded. A successful
    // removal followed by a failed reload therefore still answers true, and a refused removal
    // reloads the list but answers false.
    if (refresh && !co_await whileMounted(getWatchlist())) {
        co_return false;
    }
    co_return result->success();
}

} // namespace veldrun
