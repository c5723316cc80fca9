/*
 * Passes a page's calls on to the controller that the handle points at. Clearing a series, finding
 * the newest candle and the two display toggles add some logic of their own; the other methods
 * forward directly. The handle keeps no state besides the pointer, so its copies act on the same
 * chart, and the controller must be alive whenever a method is called. Const covers just that
 * pointer: const methods still return references through which the controller's objects can be
 * changed.
 */
#include "lumo_kline/src/session/kline_chart.h"

#include "lumo_kline/src/indicators/candle_indicator.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"

namespace lumo_kline {

// The handle's raw pointer cannot show that the controller is gone. Code that may run later can
// keep this weak pointer and test it before it uses the handle.
std::weak_ptr<const void> KlineChart::lifetime() const
{
    return m_controller->lifetime();
}

bool KlineChart::switchKlineData(const CandleReq& req)
{
    return m_controller->switchKlineData(req);
}

void KlineChart::updateKlineData(const CandleReq& req, const CandleList& candles)
{
    m_controller->updateKlineData(req, candles);
}

void KlineChart::stopLoading(const CandleReq& req)
{
    m_controller->stopLoading(req);
}

void KlineChart::clearKlineData(const CandleReq& req)
{
    // The lookup gives a pointer to the held smart pointer, or null for an unknown key. An unknown
    // key or an empty series is left alone; otherwise the series is disposed in place, and its
    // cache entry is not removed here.
    if (const auto* held = m_controller->klineDataCache().find(req.key()); held && !(*held)->isEmpty()) {
        (*held)->dispose();
    }
}

void KlineChart::repaintChart(bool reset)
{
    m_controller->markRepaintChart(reset);
}

KlineData& KlineChart::curKlineData() const
{
    return m_controller->curKlineData();
}

KlineChart::CandlePtr KlineChart::newestCandle() const
{
    // Candles are held newest first, so the newest is at the front. The empty check is needed
    // because front() of an empty vector is undefined.
    const CandleList& list = m_controller->curKlineData().list();
    return list.empty() ? nullptr : list.front();
}

KlineStateNotifier<CandleReq>& KlineChart::candleRequestNotifier() const
{
    return m_controller->candleRequestNotifier();
}

KlineStateNotifier<bool>& KlineChart::historyScrolledNotifier() const
{
    return m_controller->historyScrolledNotifier();
}

std::vector<IndicatorKey> KlineChart::supportMainIndicatorKeys() const
{
    return m_controller->supportMainIndicatorKeys();
}

std::vector<IndicatorKey> KlineChart::supportSubIndicatorKeys() const
{
    return m_controller->supportSubIndicatorKeys();
}

LinkedHashSet<IndicatorKey> KlineChart::mainIndicatorKeys() const
{
    return m_controller->mainIndicatorKeys();
}

LinkedHashSet<IndicatorKey> KlineChart::subIndicatorKeys() const
{
    return m_controller->subIndicatorKeys();
}

void KlineChart::addIndicatorInMain(const IndicatorKey& key)
{
    m_controller->addIndicatorInMain(key);
}

void KlineChart::delIndicatorInMain(const IndicatorKey& key)
{
    m_controller->delIndicatorInMain(key);
}

void KlineChart::addIndicatorInSub(const IndicatorKey& key)
{
    m_controller->addIndicatorInSub(key);
}

void KlineChart::delIndicatorInSub(const IndicatorKey& key)
{
    m_controller->delIndicatorInSub(key);
}

const SettingConfig& KlineChart::settingConfig() const
{
    return m_controller->settingConfig();
}

void KlineChart::setSettingConfig(SettingConfig config)
{
    // Taken by value and moved on, so a caller that passes a temporary pays for no extra copy.
    m_controller->setSettingConfig(std::move(config));
}

const IndicatorsConfig& KlineChart::indicatorsConfig() const
{
    return m_controller->indicatorsConfig();
}

void KlineChart::setIndicatorsConfig(IndicatorsConfig config)
{
    m_controller->setIndicatorsConfig(std::move(config));
}

void KlineChart::updateLumoKlineConfig(std::unique_ptr<LumoKlineConfig> config)
{
    // The caller gives up ownership of the configuration with this call.
    m_controller->updateLumoKlineConfig(std::move(config));
}

void KlineChart::storeLumoKlineConfig()
{
    m_controller->storeLumoKlineConfig();
}

QRectF KlineChart::mainRect() const
{
    return m_controller->mainRect();
}

QSizeF KlineChart::mainMinSize() const
{
    return m_controller->mainMinSize();
}

void KlineChart::setMainSize(QSizeF size)
{
    m_controller->setMainSize(size);
}

void KlineChart::fitMainHeight(double height)
{
    m_controller->fitMainHeight(height);
}

void KlineChart::scaleChart(const GestureData& data)
{
    m_controller->scaleChart(data);
}

void KlineChart::fitCandles(std::optional<int> count)
{
    m_controller->fitCandles(count);
}

bool KlineChart::isShowLatestPrice() const
{
    return m_controller->indicatorsConfig().candle()->latest().show();
}

void KlineChart::setShowLatestPrice(bool show)
{
    // Without this check a call with the current value would still build and set a new
    // configuration.
    if (show == isShowLatestPrice()) {
        return;
    }
    const IndicatorsConfig& config = m_controller->indicatorsConfig();
    // Works from the inside out: copy the candle record's fields, change `show` in the nested
    // `latest`, wrap the fields in a new CandleIndicator and put that into a copy of the
    // configuration. The record in use is not edited, so code that still holds it sees no change.
    CandleIndicator::Fields fields = config.candle()->fields();
    fields.latest = fields.latest.copyWith({ .show = show });
    m_controller->setIndicatorsConfig(
        config.copyWith({ .candle = std::make_shared<CandleIndicator>(std::move(fields)) }));
}

bool KlineChart::isShowYAxisTick() const
{
    return m_controller->settingConfig().showYAxisTick();
}

void KlineChart::setShowYAxisTick(bool show)
{
    if (show == isShowYAxisTick()) {
        return;
    }
    // The same copy and replace on the setting configuration; the flag lies directly in it, so
    // there is no nested record to rebuild.
    m_controller->setSettingConfig(m_controller->settingConfig().copyWith({ .showYAxisTick = show }));
}

void KlineChart::setCrossCustomTooltip(CrossTooltipCallback callback)
{
    // A later call replaces the earlier callback: there is one per controller, shared by its
    // handles.
    m_controller->onCrossCustomTooltip = std::move(callback);
}

DrawingTools& KlineChart::drawingTools() const
{
    return m_controller->drawBinding();
}

} // namespace lumo_kline
