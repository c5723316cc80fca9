/*
 * Merges two sources into one candle stream: a crosshair candle raises a flag that blocks ordinary
 * pushes until a null one lowers it.
 */
#include "veldrun_client/src/provider/market_candle_notifier.h"

namespace veldrun {

MarketCandleNotifier::MarketCandleNotifier(QObject* parent) : toolkit::StreamNotifier<lumo_kline::CandlePtr>(parent) {}

void MarketCandleNotifier::emitCandle(const lumo_kline::CandlePtr& candle)
{
    if (crossActive_ || !candle) {
        return;
    }
    add(candle);
}

void MarketCandleNotifier::emitOnCross(const lumo_kline::CandlePtr& candle)
{
    // Nothing is pushed here, so the crossed candle stays the latest until the next ordinary push.
    if (!candle) {
        crossActive_ = false;
        return;
    }
    crossActive_ = true;
    add(candle);
}

const toolkit::Holder<MarketCandleNotifier> marketCandleProvider(
    "marketCandleProvider", [](toolkit::Ref&) { return std::make_unique<MarketCandleNotifier>(); },
    toolkit::Lifetime::AutoRelease);

} // namespace veldrun
