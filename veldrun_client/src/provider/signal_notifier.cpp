#include "veldrun_client/src/provider/signal_notifier.h"

#include "veldrun_client/src/network/strategy_api.h"

namespace veldrun {

const toolkit::Holder<SignalNotifier> signalProvider(
    "signalProvider", [](toolkit::Ref&) { return std::make_unique<SignalNotifier>(); },
    toolkit::Lifetime::AutoRelease);

SignalNotifier::SignalNotifier(QObject* parent) : toolkit::Notifier<SignalState>(SignalState{}, parent) {}

QCoro::Task<LoadOutcome> SignalNotifier::getRecentSignals(std::int64_t limit, std::optional<QString> signalType)
{
    clearSignals();
    const RequestTag::Value tag = tag_.current();
    ++running_;
    patchState(*this, [](SignalState& s) { s.isLoading = true; });
    const auto result = co_await whileMounted(settledCall(apiGetRecentSignals(limit, signalType)));
    if (!result) {
        co_return LoadOutcome::superseded();
    }
    --running_;
    const bool current = tag_.isCurrent(tag);
    patchState(*this, [&](SignalState& s) {
        s.isLoading = running_ > 0;
        if (current) {
            takeResult(s, *result, [&](const auto& recent) { s.recentSignals = recent; });
        }
    });
    co_return current ? LoadOutcome::of(*result) : LoadOutcome::superseded();
}

void SignalNotifier::clearSignals()
{
    if (!mounted()) {
        return;
    }
    tag_.invalidate();
    patchState(*this, [](SignalState& s) { s.recentSignals = {}; });
}

} // namespace veldrun
