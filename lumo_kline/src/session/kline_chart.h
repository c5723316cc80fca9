#pragma once

#include "lumo_kline/src/model/candle_req.h"
#include "lumo_kline/src/model/indicator_key.h"
#include "lumo_kline/src/utils/collection/linked_hash_set.h"
#include "lumo_kline/src/utils/kline_state_notifier.h"

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumo_kline {

class CandleModel;
class DrawingTools;
class GestureData;
class IndicatorsConfig;
class KlineData;
class LumoKlineConfig;
class LumoKlineController;
class SettingConfig;
struct TooltipInfo;

// What a page and the views around a chart use to drive it: its candles,
// its indicators and configuration, the display toggles and the drawing
// tools. A handle on the controller, which it does not own; the chart's
// layers and layout stay behind it.
//
//   KlineChart& chart = session.chart();
//   chart.switchKlineData(req);
//   chart.updateKlineData(req, candlesNewestFirst);
class KlineChart {
public:
    using CandlePtr = std::shared_ptr<CandleModel>;
    using CandleList = std::vector<CandlePtr>;
    // Tooltip rows of the crossed candle and its older neighbour; none keeps
    // the chart's rows, an empty list hides the tooltip.
    using CrossTooltipCallback
        = std::function<std::optional<std::vector<TooltipInfo>>(const CandlePtr& candle, const CandlePtr& prev)>;

    explicit KlineChart(LumoKlineController& controller) : m_controller(&controller) {}

    // Expires when the controller goes; one per controller, so a later
    // controller at the same address is told apart.
    std::weak_ptr<const void> lifetime() const;
    // Handles on the same controller.
    bool operator==(const KlineChart& other) const { return m_controller == other.m_controller; }

    // Candles. Pages newest first; see the controller for the states of a
    // request. Candles given while the view has no size yet (hidden) are
    // placed when it gets one, as if given then.
    bool switchKlineData(const CandleReq& req);
    void updateKlineData(const CandleReq& req, const CandleList& candles);
    void stopLoading(const CandleReq& req);
    // Forgets the candles held under the request's key, so a new series of
    // the same key starts afresh instead of merging.
    void clearKlineData(const CandleReq& req);
    // Repaints the candles (a changed trade marker); `reset` recomputes
    // the layout as well.
    void repaintChart(bool reset = false);
    // The shown series (its range and precomputed values).
    KlineData& curKlineData() const;
    // The newest shown candle, null without candles.
    CandlePtr newestCandle() const;
    KlineStateNotifier<CandleReq>& candleRequestNotifier() const;
    KlineStateNotifier<bool>& historyScrolledNotifier() const;

    // Indicators.
    std::vector<IndicatorKey> supportMainIndicatorKeys() const;
    std::vector<IndicatorKey> supportSubIndicatorKeys() const;
    LinkedHashSet<IndicatorKey> mainIndicatorKeys() const;
    LinkedHashSet<IndicatorKey> subIndicatorKeys() const;
    void addIndicatorInMain(const IndicatorKey& key);
    void delIndicatorInMain(const IndicatorKey& key);
    void addIndicatorInSub(const IndicatorKey& key);
    void delIndicatorInSub(const IndicatorKey& key);

    // Configuration, changed in memory; stored when the chart ends, switches
    // theme or on storeLumoKlineConfig.
    const SettingConfig& settingConfig() const;
    void setSettingConfig(SettingConfig config);
    const IndicatorsConfig& indicatorsConfig() const;
    void setIndicatorsConfig(IndicatorsConfig config);
    // A theme switch: the configuration of the new theme.
    void updateLumoKlineConfig(std::unique_ptr<LumoKlineConfig> config);
    void storeLumoKlineConfig();
    QRectF mainRect() const;
    QSizeF mainMinSize() const;
    // A size chosen for the main chart: stored with the configuration.
    void setMainSize(QSizeF size);
    // A main height fitted to the view's room: shown, never stored (the
    // stored height stays until setMainSize chooses another).
    void fitMainHeight(double height);
    // Zoom around the gesture's anchor.
    void scaleChart(const GestureData& data);
    // Fits `count` candles to the main chart's width, the oldest shown at the
    // left edge, again whenever that width changes (line styles); none ends
    // the fit.
    void fitCandles(std::optional<int> count);

    // Display toggles; each changes only when the value differs.
    bool isShowLatestPrice() const;
    void setShowLatestPrice(bool show);
    bool isShowYAxisTick() const;
    void setShowYAxisTick(bool show);

    // The host's tooltip rows (see CrossTooltipCallback).
    void setCrossCustomTooltip(CrossTooltipCallback callback);

    // The drawing tools: commands and the values their views watch (include
    // session/chart_drawing.h to use them).
    DrawingTools& drawingTools() const;

private:
    LumoKlineController* m_controller;
};

} // namespace lumo_kline
