#pragma once
// The one candle the quote header shows: the newest candle, or the crossed
// one while the crosshair is shown.

#include "lumo_kline/src/model/candle_model.h"
#include "toolkit/src/state_scope.h"

namespace veldrun {

class MarketCandleNotifier : public toolkit::StreamNotifier<lumo_kline::CandlePtr> {
public:
    explicit MarketCandleNotifier(QObject* parent = nullptr);

    // True while a crossed candle is shown: ordinary pushes are dropped.
    [[nodiscard]] bool crossActive() const { return crossActive_; }
    void setCrossActive(bool active) { crossActive_ = active; }

    // Pushes the candle unless the crosshair is active; a null one is ignored.
    void emitCandle(const lumo_kline::CandlePtr& candle);
    // The crosshair hook: a candle is pushed and holds the header; null ends
    // the crosshair and pushes nothing.
    void emitOnCross(const lumo_kline::CandlePtr& candle);

private:
    bool crossActive_ = false;
};

// Released when no view watches it.
extern const toolkit::Holder<MarketCandleNotifier> marketCandleProvider;

} // namespace veldrun
