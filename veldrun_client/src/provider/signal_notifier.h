#pragma once
// The recent buy and sell signals of all strategies.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/strategy/trade_signal_model.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace veldrun {

struct SignalState {
    std::vector<TradeSignalModel> recentSignals;
    QString errorMessage;
    bool isLoading = false;
};

class SignalNotifier : public toolkit::Notifier<SignalState> {
public:
    explicit SignalNotifier(QObject* parent = nullptr);

    // Empties the list as it starts loading (one change, with isLoading
    // set); `signalType` "BUY" or "SELL", none for both.
    // Only the newest request's reply is kept (an older one answers
    // outdated); loading follows the newest request.
    QCoro::Task<LoadOutcome> getRecentSignals(std::int64_t limit, std::optional<QString> signalType = std::nullopt);
    // Empties the list; a running request's reply is then dropped.
    void clearSignals();
    // How the newest request ended; none while it runs.
    [[nodiscard]] const std::optional<LoadOutcome>& newestLoad() const { return tag_.ended(); }

private:
    NewestLoad tag_;
    RunningLoads running_;
};

// Released when no view watches it.
extern const toolkit::Holder<SignalNotifier> signalProvider;

} // namespace veldrun
