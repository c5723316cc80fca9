#pragma once

#include <memory>

namespace lumo_kline {

class CandleModel;
struct CandleReq;

// Hears the host hooks as the controller calls them, also when the host set
// none: what the chart view turns into its signals.
class KlineHookObserver {
public:
    // After onLoadMoreCandles.
    virtual void loadMoreCandlesCalled(const CandleReq& req) = 0;
    // After onCrossCustomTooltip: the crossed candle, or null when a second
    // tap hides the crosshair.
    virtual void crossCandleCalled(const std::shared_ptr<CandleModel>& candle) = 0;

protected:
    ~KlineHookObserver() = default;
};

} // namespace lumo_kline
