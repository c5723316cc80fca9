#pragma once
// Feeds one chart with the training session: a loaded session is switched
// to and handed over whole, each step adds its candle, a trade repaints its
// marker and a reset empties the chart. The chart prepares the candles
// itself.

#include "lumo_kline/src/model/candle_model.h"
#include "lumo_kline/src/model/candle_req.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/widget/kline/lumo_kline_zoom_buttons.h"

#include <QObject>

#include <functional>
#include <optional>

namespace lumo_kline {
class KlineChart;
}

namespace veldrun {

class TrainingChartFeed : public QObject {
    Q_OBJECT
public:
    // `chart` must outlive the feed. A session the notifier already
    // holds is shown at once. `precision` replaces the request's price
    // digits (the guest trial shows 4). `beforeShow` runs just before a
    // session's candles go on the chart: the display it sets (candle style
    // and width) is the one the first candles are placed in.
    TrainingChartFeed(LearnCandleNotifier& notifier, lumo_kline::KlineChart& chart,
                      std::optional<int> precision = std::nullopt, std::function<void()> beforeShow = {},
                      QObject* parent = nullptr);

    // Every later session is shown under `request` instead of the
    // notifier's (a review shows its session under its own id).
    void pinRequest(const lumo_kline::CandleReq& request) { pinned_ = request; }

    // The request the chart shows the session under; none before a load.
    [[nodiscard]] const std::optional<lumo_kline::CandleReq>& request() const { return request_; }

private:
    void showSession(const lumo_kline::CandleReq& request, const lumo_kline::CandleList& candles);
    void addCandle(const lumo_kline::CandlePtr& candle);
    void repaintMarker();
    void clear();

    lumo_kline::KlineChart& chart_;
    std::optional<int> precision_;
    std::function<void()> beforeShow_;
    std::optional<lumo_kline::CandleReq> pinned_;
    std::optional<lumo_kline::CandleReq> request_;
};

// The zoom level kept in `notifier`'s session (the page's chart zoom).
[[nodiscard]] ZoomLevelAccess sessionZoomLevel(LearnCandleNotifier& notifier);

} // namespace veldrun
