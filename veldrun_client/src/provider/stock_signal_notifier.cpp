/*
 * Loads one stock's latest signals and keeps the loading, error and data fields in step. A load
 * takes a tag, marks the state as loading, awaits the reply and writes the outcome only if its tag
 * is still current. A reset outdates the running load first, then restores the empty state.
 */
#include "veldrun_client/src/provider/stock_signal_notifier.h"

#include "veldrun_client/src/network/failure_text.h"
#include "veldrun_client/src/network/strategy_api.h"

namespace veldrun {

const toolkit::Family<QString, StockSignalNotifier> stockSignalProvider(
    "stockSignalProvider", [](toolkit::Ref&, const QString&) { return std::make_unique<StockSignalNotifier>(); });

StockSignalNotifier::StockSignalNotifier(QObject* parent)
    : toolkit::Notifier<StockSignalState>(StockSignalState{}, parent)
{
}

QCoro::Task<LoadOutcome> StockSignalNotifier::getStockLatestSignals(QString code)
{
    auto self = toolkit::alive(this);
    const RequestTag::Value tag = tag_.start();
    patchState(*this, [](StockSignalState& s) {
        s.isLoading = true;
        s.hasError = false;
        s.errorMessage.clear();
    });
    ApiResult<StockLatestSignalsResponse> result;
    std::optional<QString> thrown;
    try {
        result = co_await apiGetStockLatestSignals(code);
    } catch (...) {
        thrown = thrownFailureText(std::current_exception(), "loading the stock signals");
    }
    // self is tested first: once the notifier is released, tag_ must not be touched.
    if (!self || !tag_.isCurrent(tag)) {
        co_return LoadOutcome::superseded();
    }
    // The outcome is recorded before the state changes, so a watcher of that change finds
    // newestLoad already filled.
    const LoadOutcome outcome = tag_.end(
        tag, thrown ? LoadOutcome::failed(QStringLiteral("Failed to fetch signals: ") + *thrown) : LoadOutcome::of(result));
    patchState(*this, [&](StockSignalState& s) {
        s.isLoading = false;
        if (outcome.succeeded()) {
            s.signalsData = *result.data();
        } else {
            s.hasError = true;
            s.errorMessage = outcome.failure.value_or(QString());
        }
    });
    co_return outcome;
}

void StockSignalNotifier::clear()
{
    tag_.invalidate();
    setState(StockSignalState{});
}

} // namespace veldrun
