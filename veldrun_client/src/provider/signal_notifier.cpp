#include "veldrun_client/src/provider/signal_notifier.h"

#include "veldrun_client/src/network/strategy_api.h"

namespace veldrun {

const toolkit::Holder<SignalNotifier> signalProvider(
    "signalProvider", [](toolkit::Ref&) { return std::make_unique<SignalNotifier>(); },
    toolkit::Lifetime::AutoRelease);

SignalNotifier::SignalNotifier(QObject* parent) : toolkit::Notifier<SignalState>(SignalState{}, parent) {}

QCoro::Task<LoadOutcome> SignalNotifier::getRecentSignals(std::int64_t limit, std::optional<QString> signalType)
{
    // The list is emptied as its load starts, in one change: whoever shows
    // it sees it empty only while it loads. The running request's reply is
    // dropped: this one outdates it.
    patchState(*this, [this](SignalState& s) {
        s.recentSignals = {};
        running_.begin(s, &tag_);
    });
    return numberedLoad(*this, tag_, running_, apiGetRecentSignals(limit, signalType),
                        [](SignalState& s, const std::vector<TradeSignalModel>& recent) { s.recentSignals = recent; });
}

void SignalNotifier::clearSignals()
{
    if (!mounted()) {
        return;
    }
    tag_.invalidate();
    running_.drop(&tag_);
    patchState(*this, [this](SignalState& s) {
        s.recentSignals = {};
        s.isLoading = running_.any();
    });
}

} // namespace veldrun
