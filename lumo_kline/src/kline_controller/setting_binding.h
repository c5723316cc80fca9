#pragma once

#include "lumo_kline/src/chart_config/lumo_kline_config.h"
#include "lumo_kline/src/kline_controller/kline_binding_base.h"
#include "lumo_kline/src/kline_controller/kline_hook_observer.h"
#include "lumo_kline/src/model/candle_req.h"
#include "lumo_kline/src/utils/kline_state_notifier.h"

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumo_kline {

class MultiPaintObjectBox;

// The chart configuration (loaded from the host on first use), the layout
// derived from it and the indicators open on the main chart and below it.
// All rectangles are in the canvas's logical pixels, the main rectangle at
// the origin and the sub rows stacked under it.
class SettingBinding : public KlineBindingBase {
public:
    using LoadMoreCallback = std::function<void(const CandleReq& req)>;

    KlineStateNotifier<QRectF>& canvasRectNotifier() { return m_canvasRectNotifier; }

    // Configuration.
    const SettingConfig& settingConfig() const override;
    // Replaces the settings; re-lays out when the main rectangle differs.
    void setSettingConfig(SettingConfig config);
    const IndicatorsConfig& indicatorsConfig() const;
    // Installs the records and reopens every key whose record was replaced.
    void setIndicatorsConfig(IndicatorsConfig config);
    const GestureConfig& gestureConfig() const;
    const CrossConfig& crossConfig() const override;
    const TooltipConfig& tooltipConfig() const;
    const GridConfig& gridConfig() const override;
    DrawConfig drawConfig() const override;
    // Installs a configuration that is not installed anywhere else (a theme
    // switch). With another key the open indicators, main rectangle and
    // candle width carry over from the current one.
    void updateLumoKlineConfig(std::unique_ptr<LumoKlineConfig> config);
    void storeLumoKlineConfig() override;
    // Parameters of the open indicators that precompute values.
    PrecomputeParams getIndicatorCalcParams() const;

    // Layout.
    QRectF mainRect() const override;
    EdgeInsets mainPadding() const;
    QSizeF mainMinSize() const;
    QRectF mainChartRect() const;
    double mainChartLeft() const;
    double mainChartRight() const;
    double mainChartWidth() const;
    double mainChartWidthHalf() const;
    // The sub rows top to bottom, time row included; a new list on each call.
    std::vector<std::shared_ptr<Indicator>> subRectIndicators() const;
    double subRectHeight() const;
    QRectF subRect() const override;
    QRectF canvasRect() const;
    double canvasHeight() const;
    QRectF timeRect() const override;
    double calculateIndicatorTop(int slot) const override;
    void initLumoKlineState();
    // The size the view or the host gives the main chart. Ignored by the
    // settings below mainMinSize; re-lays out in any case. A height other
    // than the one shown becomes the configuration's own.
    void setMainSize(QSizeF size);
    // A main height fitted to the room the view has: shown, but never
    // stored; the configuration keeps (and stores) the height it had until
    // a size of another height is set.
    void fitMainHeight(double height);
    // The view's width, given again: taken (keeping the main height) when it
    // differs.
    void adaptLayoutChange(QSizeF size);
    void invokeSizeChanged();

    // Candle geometry.
    double candleWidth() const;
    // Clamped to [pixel, candleMaxWidth].
    void setCandleWidth(double width);
    double candleMaxWidth() const;
    double candleActualWidth() const override;
    double candleWidthHalf() const override;
    int maxCandleCount() const;
    double minPaintBlankWidth() const;

    // Indicators.
    MultiPaintObjectIndicator& mainIndicator() const;
    // Null until the main container has painted once.
    MultiPaintObjectBox* mainPaintObject() const;
    LumoKlineConfig::SubIndicatorQueue& subIndicatorQueue() const;
    IndicatorMap<SinglePaintObjectIndicator> supportMainIndicators() const;
    std::vector<IndicatorKey> supportMainIndicatorKeys() const;
    IndicatorMap<Indicator> supportSubIndicators() const;
    std::vector<IndicatorKey> supportSubIndicatorKeys() const;
    LinkedHashSet<IndicatorKey> mainIndicatorKeys() const;
    LinkedHashSet<IndicatorKey> subIndicatorKeys() const;
    // Unsupported keys are ignored.
    void addIndicatorInMain(const IndicatorKey& key);
    void delIndicatorInMain(const IndicatorKey& key);
    // At capacity the oldest row is dropped; an open key keeps its row.
    void addIndicatorInSub(const IndicatorKey& key);
    void delIndicatorInSub(const IndicatorKey& key);
    void addCustomMainIndicatorConfig(std::shared_ptr<SinglePaintObjectIndicator> indicator);
    const IndicatorMap<SinglePaintObjectIndicator>& customMainIndicatorConfigs() const { return m_customMain; }
    void ensurePaintObjectInstance();

    // Set by the host: asked for candles older than the loaded ones.
    LoadMoreCallback onLoadMoreCandles;
    // The chart view's listener to the hooks (at most one; null clears it).
    void setHookObserver(KlineHookObserver* observer) { m_hookObserver = observer; }
    KlineHookObserver* hookObserver() const { return m_hookObserver; }

protected:
    using KlineBindingBase::KlineBindingBase;

    void initState() override;
    void dispose() noexcept override;

    bool updateMainIndicatorParam(double height);
    // The view or the host gave the main chart its size (the one it had,
    // perhaps); a guessed or stored size is not one.
    virtual void mainSizeGiven() { }

private:
    // The installed configuration, loaded from the host on first use (so
    // also from const getters).
    LumoKlineConfig& config() const;
    void installConfig(std::unique_ptr<LumoKlineConfig> config) const;
    void refreshCustomIndicators() const;
    void appendToSub(const std::shared_ptr<Indicator>& indicator);
    void placeMain(QSizeF size);

    KlineStateNotifier<QRectF> m_canvasRectNotifier{ QRectF(0, 0, 20, 20) };
    mutable std::unique_ptr<LumoKlineConfig> m_config;
    mutable IndicatorMap<SinglePaintObjectIndicator> m_customMain;
    mutable IndicatorMap<Indicator> m_customSub;
    KlineHookObserver* m_hookObserver = nullptr;
    // The configuration's own main height while a fitted one shows.
    std::optional<double> m_ownMainHeight;
};

} // namespace lumo_kline
