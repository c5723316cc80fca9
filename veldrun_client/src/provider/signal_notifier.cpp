#include "veldrun_client/src/provider/signal_notifier.h"

#include "veldrun_client/src/network/strategy_api.h"

namespace veldrun {

const toolkit::Holder<SignalNotifier> signalProvider(
    "signalProvider", [](toolkit::Ref&) { return std::make_unique<SignalNotifier>(); },
    toolkit::Lifetime::AutoRelease);

SignalNotifier::SignalNotifier(QObject* parent) : toolkit::Notifier<SignalState>(SignalState{}, parent) {}

QCoro::Task<> SignalNotifier::getRecentSignals(std::int64_t limit, std::optional<QString> signalType)
{
    clearSignals();
    const RequestTag::Value tag = tag_.current();
    ++running_;
    patchState(*this, [](SignalState& s) { s.isLoading = true; });
    const auto result = co_await whileMounted(settledCall(apiGetRecentSignals(limit, signalType)));
    if (!result) {
        co_return;
    }
    --running_;
    patchState(*this, [&](SignalState& s) {
        s.isLoading = running_ > 0;
        if (!tag_.isCurrent(tag)) {
            return;
        }
        takeResult(s, *result, [&](const auto& recent) { s.recentSignals = recent; });
    });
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
