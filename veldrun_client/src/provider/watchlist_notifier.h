#pragma once
// The user's watchlist.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/stock/signal_models.h"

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

    QCoro::Task<> getWatchlist();
    // Leaves the state alone; answers whether the service added it.
    QCoro::Task<bool> addWatchlist(QString tsCode);
    // With `refresh`, reloads the list whatever the removal's outcome;
    // answers whether the service removed it.
    QCoro::Task<bool> removeWatchlist(QString tsCode, bool refresh = false);
};

// Released when no page watches it.
extern const toolkit::Holder<WatchlistNotifier> watchlistProvider;

} // namespace veldrun
