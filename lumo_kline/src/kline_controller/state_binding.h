#pragma once

#include "lumo_kline/src/constant/time_bar.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/kline_controller/setting_binding.h"
#include "lumo_kline/src/model/gesture_data.h"
#include "lumo_kline/src/utils/collection/fifo_hash_map.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo_kline {

// The candles of every request shown so far, the shown one, and the
// horizontal scroll offset: its limits, panning, zooming around an anchor,
// the visible index range and asking the host for older candles.
//
// Candle i's slot spans [R + paintDxOffset - (i + 1) * s, R + paintDxOffset - i * s]
// with R the main plotting area's right edge and s candleActualWidth; a
// positive offset scrolls into history, a negative one leaves a blank at
// the right.
class StateBinding : public SettingBinding {
public:
    using KlineDataCache = FIFOHashMap<std::string, std::shared_ptr<KlineData>>;

    KlineStateNotifier<bool>& historyScrolledNotifier() { return m_historyScrolledNotifier; }
    KlineStateNotifier<std::optional<TimeBar>>& timeBarNotifier() { return m_timeBarNotifier; }
    KlineStateNotifier<CandleReq>& candleRequestNotifier() override { return m_candleRequestNotifier; }

    // Candle data. Candles shown before the view gave the chart its size
    // are placed when it does, as if they came then.
    // True when cached candles of the request are shown at once; otherwise
    // the request waits for its first candles in state initLoading.
    bool switchKlineData(const CandleReq& req);
    // Merges a page of candles (newest first) into the request's data and
    // precomputes the open indicators; the screen follows only while the
    // request is the shown one. Newer candles move the view as the settings
    // say (autoScrollToLatest); older ones join behind the candles shown,
    // which stay in place. An empty page does nothing. Synchronous: done
    // when it returns.
    void updateKlineData(const CandleReq& req, const CandleList& candles);
    // Ends a pending load of the request (state none).
    void stopLoading(const CandleReq& req);
    KlineData& curKlineData() const { return *m_curKlineData; }
    std::string curDataKey() const { return m_curKlineData->key(); }
    const KlineDataCache& klineDataCache() const { return m_klineDataCache; }

    // Scrolling and zoom.
    double paintDxOffset() const override { return m_paintDxOffset; }
    // Clamped to [minPaintDxOffset, maxPaintDxOffset].
    void setPaintDxOffset(double offset);
    void initPaintDxOffset();
    double maxPaintWidth() const;
    double minPaintDxOffset() const;
    double maxPaintDxOffset() const;
    bool canPanLTR() const;
    bool canPanRTL() const;
    void moveChart(const GestureData& data);
    void scaleChart(const GestureData& data);
    // Fits a series of `count` candles to the main chart's width: candles of
    // that width / `count` (line styles, whose candles have no spacing), the
    // oldest shown candle at the left edge (the newest at the right edge once
    // more than `count` are shown); and fits it again whenever that width
    // changes, zoomed or panned meanwhile or not. None ends the fit: the
    // candles keep their width and a new width keeps the view's distance
    // from the right edge.
    void fitCandles(std::optional<int> count);
    std::optional<int> fittedCandleCount() const { return m_fitCount; }
    // A pan ended; `panDistance` and `panDuration` describe the glide still
    // to come, if any.
    void checkAndLoadMoreCandlesWhenPanEnd(
        std::optional<double> panDistance = std::nullopt, std::optional<int> panDuration = std::nullopt);
    double startCandleDx() const override;
    void calculateCandleDrawIndex();

    // Coordinates; none while the main chart has no paint object.
    std::optional<double> indexToDx(double index) const override;
    std::optional<int> dxToIndex(double dx) const;
    std::optional<double> dxToFractionalIndex(double dx) const override;
    CandlePtr dxToCandle(double dx) const;
    std::optional<double> timestampToDx(std::int64_t ts) const override;
    std::optional<std::int64_t> dxToTimestamp(double dx) const override;
    std::optional<double> valueToDy(const BagNum& value) const override;
    std::optional<BagNum> dyToValue(double dy) const override;

    KlineData& klineData() const override { return *m_curKlineData; }
    const KlineData& shownKlineData() const override { return *m_curKlineData; }

protected:
    using SettingBinding::SettingBinding;

    void init() override;
    void initState() override;
    void dispose() noexcept override;
    void mainSizeGiven() override;

private:
    void showKlineData(const std::shared_ptr<KlineData>& data);
    // Whether the view gave the main chart its size (which it does when it
    // starts the chart).
    bool hasSize() const;
    // Offsets of a shown series of `length` candles.
    double minPaintDxOffset(int length) const;
    double maxPaintDxOffset(int length) const;
    double initialPaintDxOffset(int length) const;
    // After a page made it `length` long, `newer` of its candles newer than
    // the newest before (older ones leave the shown candles in place).
    double grownPaintDxOffset(double offset, int newer, int length) const;
    void publishRequest(const CandleReq& req);
    // The fitted candle width for the main chart's width now.
    void takeFittedWidth();
    // The shown series where the fit puts it.
    void placeFittedSeries();
    void precompute(KlineData& data, const CandleList& candles, bool reset);

    KlineStateNotifier<bool> m_historyScrolledNotifier{ false };
    KlineStateNotifier<std::optional<TimeBar>> m_timeBarNotifier{ std::nullopt };
    std::shared_ptr<KlineData> m_curKlineData = KlineData::empty();
    KlineStateNotifier<CandleReq> m_candleRequestNotifier{ m_curKlineData->req() };
    KlineDataCache m_klineDataCache;
    double m_paintDxOffset = 0;
    bool m_started = false;
    // The shown series while it waits for a size: its length as shown, then
    // each page that grew it.
    struct Growth {
        int newer = 0;
        int length = 0;
    };
    std::vector<Growth> m_unplaced;
    // The fitted series' candle count and the width it was fitted to.
    std::optional<int> m_fitCount;
    double m_fittedWidth = -1;
};

} // namespace lumo_kline
