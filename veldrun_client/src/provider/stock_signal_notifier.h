#pragma once
// The latest strategy signals of one stock, for the stock page's strategy tab.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/strategy/stock_signal_model.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace veldrun {

struct StockSignalState {
    bool isLoading = false;
    bool hasError = false;
    QString errorMessage;
    std::optional<StockLatestSignalsResponse> signalsData;
};

class StockSignalNotifier : public toolkit::Notifier<StockSignalState> {
public:
    explicit StockSignalNotifier(QObject* parent = nullptr);

    // Keeps the previous signals while loading and after a failure. Outdated
    // by a newer load, `clear` or the release; else failed with the text it
    // stores in errorMessage.
    QCoro::Task<LoadOutcome> getStockLatestSignals(QString code);
    // Back to the empty state; a running request's reply is then dropped.
    void clear();
    // How the newest load ended, for a page that did not start it; none
    // while it runs or before any.
    [[nodiscard]] const std::optional<LoadOutcome>& newestLoad() const { return tag_.ended(); }

private:
    NewestLoad tag_;
};

// One per stock code, so stacked stock pages keep apart; released when no
// page watches it.
extern const toolkit::Family<QString, StockSignalNotifier> stockSignalProvider;

} // namespace veldrun
