#include "lumo_kline/src/session/kline_chart.h"

#include "lumo_kline/src/indicators/candle_indicator.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"

namespace lumo_kline {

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

void KlineChart::scaleChart(const GestureData& data)
{
    m_controller->scaleChart(data);
}

bool KlineChart::isShowLatestPrice() const
{
    return m_controller->indicatorsConfig().candle()->latest().show();
}

void KlineChart::setShowLatestPrice(bool show)
{
    if (show == isShowLatestPrice()) {
        return;
    }
    const IndicatorsConfig& config = m_controller->indicatorsConfig();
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
    m_controller->setSettingConfig(m_controller->settingConfig().copyWith({ .showYAxisTick = show }));
}

void KlineChart::setCrossCustomTooltip(CrossTooltipCallback callback)
{
    m_controller->onCrossCustomTooltip = std::move(callback);
}

std::vector<const IDrawType*> KlineChart::supportDrawTypes() const
{
    return m_controller->drawBinding().supportDrawTypes();
}

void KlineChart::prepareDraw()
{
    m_controller->drawBinding().prepareDraw();
}

void KlineChart::exitDraw()
{
    m_controller->drawBinding().exitDraw();
}

void KlineChart::startDraw(const IDrawType& type)
{
    m_controller->drawBinding().startDraw(type);
}

void KlineChart::setDrawVisibility(bool visible)
{
    m_controller->drawBinding().setDrawVisibility(visible);
}

void KlineChart::setDrawMagnetMode(MagnetMode mode)
{
    m_controller->drawBinding().setDrawMagnetMode(mode);
}

void KlineChart::setDrawContinuous(bool continuous)
{
    m_controller->drawBinding().setDrawContinuous(continuous);
}

void KlineChart::deleteDrawObject()
{
    m_controller->drawBinding().deleteDrawObject();
}

void KlineChart::deleteAllDrawObject()
{
    m_controller->drawBinding().deleteAllDrawObject();
}

bool KlineChart::setDrawLockState(bool lock)
{
    return m_controller->drawBinding().setDrawLockState(lock);
}

bool KlineChart::changeDrawLineStyle(const DrawLineStyleChange& change)
{
    return m_controller->drawBinding().changeDrawLineStyle(change);
}

bool KlineChart::moveDrawStateObjectToTop()
{
    return m_controller->drawBinding().moveDrawStateObjectToTop();
}

bool KlineChart::moveDrawStateObjectToBottom()
{
    return m_controller->drawBinding().moveDrawStateObjectToBottom();
}

bool KlineChart::isDrawOnTop() const
{
    return m_controller->drawBinding().isDrawOnTop();
}

bool KlineChart::isDrawOnBottom() const
{
    return m_controller->drawBinding().isDrawOnBottom();
}

KlineStateNotifier<DrawState>& KlineChart::drawStateNotifier() const
{
    return m_controller->drawBinding().drawStateNotifier();
}

KlineStateNotifier<bool>& KlineChart::drawVisibilityNotifier() const
{
    return m_controller->drawBinding().drawVisibilityNotifier();
}

KlineStateNotifier<MagnetMode>& KlineChart::drawMagnetNotifier() const
{
    return m_controller->drawBinding().drawMagnetNotifier();
}

KlineStateNotifier<bool>& KlineChart::drawContinuousNotifier() const
{
    return m_controller->drawBinding().drawContinuousNotifier();
}

} // namespace lumo_kline
