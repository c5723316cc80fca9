#pragma once
// The user's watchlist.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/watchlist/watchlist_model.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <vector>

namespace veldrun {

struct WatchlistState {
    std::vector<WatchlistModel> watchlist;
    QString errorMessage;
    bool isLoading = false;
};

class WatchlistNotifier : public toolkit::Notifier<WatchlistState> {
public:
    explicit WatchlistNotifier(QObject* parent = nullptr);

    // The newest load wins: an older reply changes nothing (it answers
    // outdated), and loading follows the newest load.
    QCoro::Task<LoadOutcome> getWatchlist();
    // Answers whether the service added it; the list is reloaded only when
    // a load was running (it may not have the stock).
    QCoro::Task<bool> addWatchlist(QString tsCode);
    // With `refresh`, reloads the list whatever the removal's outcome;
    // answers whether the service removed it. Without, a running load is
    // replaced as after an add.
    QCoro::Task<bool> removeWatchlist(QString tsCode, bool refresh = false);
    // How the newest load ended; none while it runs.
    [[nodiscard]] const std::optional<LoadOutcome>& newestLoad() const { return listTag_.ended(); }

private:
    // After a change the service took: a load still running is replaced
    // unless `refresh` reloads anyway.
    void afterChange(bool refresh);

    NewestLoad listTag_;
    RunningLoads loads_;
};

// Released when no page watches it.
extern const toolkit::Holder<WatchlistNotifier> watchlistProvider;

} // namespace veldrun
