/*
 * Owns the live configuration and derives the chart's layout from it. Nearly everything reads
 * through config(), which loads the configuration on first use, so getters may trigger that load.
 * Size changes go into the setting's main rectangle and then through invokeSizeChanged, which
 * updates the main indicator's layout and publishes the canvas rectangle. The sub area is computed
 * from the time row and the queued sub indicators. While the main height is fitted to the screen,
 * m_ownMainHeight keeps the height to be stored in its place.
 */
#include "lumo_kline/src/kline_controller/setting_binding.h"

#include "lumo_kline/src/framework/chart/multi_paint_object_box.h"
#include "lumo_kline/src/framework/chart/paint_object.h"
#include "lumo_kline/src/kline_controller/i_configuration.h"

#include <algorithm>
#include <cmath>

namespace lumo_kline {

namespace {

// The built-in indicators followed by the custom ones; a custom indicator
// takes the place of a built-in one with its key.
template <class I>
IndicatorMap<I> settingWithCustom(IndicatorMap<I> map, const IndicatorMap<I>& custom)
{
    for (const auto& [key, indicator] : custom) {
        // Replacing in place keeps the built-in indicator's position in the order, while new keys
        // go to the end.
        if (auto* present = map.find(key)) {
            *present = indicator;
        } else {
            map.append(key, indicator);
        }
    }
    return map;
}

template <class I>
std::vector<IndicatorKey> settingKeysWithout(const IndicatorMap<I>& map, IndicatorType left)
{
    auto keys = map.keys();
    std::erase(keys, IndicatorKey(left));
    return keys;
}

} // namespace

LumoKlineConfig& SettingBinding::config() const
{
    if (!m_config) {
        // The custom indicators are gathered first, because installConfig passes them to the new
        // configuration's init.
        refreshCustomIndicators();
        installConfig(configuration().getLumoKlineConfig());
    }
    return *m_config;
}

// Takes ownership and initialises the configuration, which the host hands over uninitialised. The
// previous one is destroyed here, so references into it end with this call.
void SettingBinding::installConfig(std::unique_ptr<LumoKlineConfig> config) const
{
    m_config = std::move(config);
    m_config->init(m_customMain, m_customSub);
}

void SettingBinding::refreshCustomIndicators() const
{
    m_customMain.clear();
    m_customSub.clear();
    for (auto& indicator : configuration().customMainIndicators()) {
        if (indicator) {
            m_customMain.append(indicator->key(), indicator);
        }
    }
}

void SettingBinding::addCustomMainIndicatorConfig(std::shared_ptr<SinglePaintObjectIndicator> indicator)
{
    if (indicator) {
        // The key first: the argument order of append is unspecified.
        IndicatorKey key = indicator->key();
        m_customMain.append(std::move(key), std::move(indicator));
    }
}

const SettingConfig& SettingBinding::settingConfig() const
{
    return config().setting();
}

void SettingBinding::setSettingConfig(SettingConfig setting)
{
    // Compared before setSetting, since mainRect() reads the live configuration and would return
    // the new rectangle afterwards.
    const bool rectChanged = setting.mainRect() != mainRect();
    if (setting.mainRect().height() != mainRect().height()) {
        // A new height replaces the fitted one, so the remembered own height no longer applies; a
        // change of width alone keeps it.
        m_ownMainHeight.reset();
    }
    config().setSetting(std::move(setting));
    initLumoKlineState();
    if (rectChanged) {
        invokeSizeChanged();
    }
    markRepaintChart(false);
    markRepaintCross();
}

const IndicatorsConfig& SettingBinding::indicatorsConfig() const
{
    return config().indicators();
}

void SettingBinding::setIndicatorsConfig(IndicatorsConfig indicators)
{
    // The merge has to see the old indicators before setIndicators replaces them; it returns the
    // keys whose shown objects must be exchanged below.
    const LinkedHashSet<IndicatorKey> replaced = indicators.mergeAndDisposeOldIndicator(config().indicators());
    config().setIndicators(std::move(indicators));
    const auto mains = config().indicators().mainIndicators();
    const auto subs = config().indicators().subIndicators();
    for (const auto& key : replaced) {
        if (mains.contains(key)) {
            // Adding by key looks the indicator up again, so the main chart receives the object
            // from the new configuration. The time row is left out of the sub branch because it is
            // never queued.
            addIndicatorInMain(key);
        } else if (const auto* sub = subs.find(key); sub && key != IndicatorKey(IndicatorType::time)) {
            appendToSub(*sub);
        }
    }
}

const GestureConfig& SettingBinding::gestureConfig() const
{
    return config().gesture();
}

const CrossConfig& SettingBinding::crossConfig() const
{
    return config().cross();
}

const TooltipConfig& SettingBinding::tooltipConfig() const
{
    return config().tooltip();
}

const GridConfig& SettingBinding::gridConfig() const
{
    return config().grid();
}

DrawConfig SettingBinding::drawConfig() const
{
    return config().draw();
}

// A null configuration is ignored. One with another key replaces the current one after that has
// been stored and its main size taken over; one with the same key brings its own main size, so the
// remembered height is cleared.
void SettingBinding::updateLumoKlineConfig(std::unique_ptr<LumoKlineConfig> next)
{
    if (!next) {
        return;
    }
    LumoKlineConfig& current = config();
    if (next->key() != current.key()) {
        // Storing comes first because the current configuration is disposed further down.
        storeLumoKlineConfig();
        // The shown main size carries over; a fitted height stays unstored.
        next->update(current);
        current.dispose();
        refreshCustomIndicators();
    } else {
        m_ownMainHeight.reset();
    }
    // Destroys the object behind `current`, which must not be used from here on.
    installConfig(std::move(next));
    initLumoKlineState();
    storeLumoKlineConfig();
}

void SettingBinding::storeLumoKlineConfig()
{
    if (!m_ownMainHeight) {
        configuration().saveLumoKlineConfig(config());
        return;
    }
    // Stored with its own main height; the fitted one stays on screen.
    SettingConfig& setting = config().setting();
    const QSizeF shown = setting.mainRect().size();
    // Set directly, not through placeMain, so no listener sees the temporary size. With 400 by 500
    // shown and an own height of 300, 400 by 300 is saved and 400 by 500 put back.
    setting.setMainRect(QSizeF(shown.width(), *m_ownMainHeight));
    try {
        configuration().saveLumoKlineConfig(config());
    } catch (...) {
        // The shown size is restored on failure too, otherwise the chart would go on with the
        // stored height; the caller still gets the exception.
        setting.setMainRect(shown);
        throw;
    }
    setting.setMainRect(shown);
}

PrecomputeParams SettingBinding::getIndicatorCalcParams() const
{
    return config().getOpenedIndicatorCalcParams();
}

QRectF SettingBinding::mainRect() const
{
    return settingConfig().mainRect();
}

EdgeInsets SettingBinding::mainPadding() const
{
    return settingConfig().mainPadding();
}

QSizeF SettingBinding::mainMinSize() const
{
    return settingConfig().mainMinSize();
}

QRectF SettingBinding::mainChartRect() const
{
    const QRectF rect = mainRect();
    const EdgeInsets padding = mainPadding();
    return QRectF(QPointF(rect.left() + padding.left, rect.top() + padding.top),
        QPointF(rect.right() - padding.right, rect.bottom() - padding.bottom));
}

double SettingBinding::mainChartLeft() const
{
    return mainChartRect().left();
}

double SettingBinding::mainChartRight() const
{
    return mainChartRect().right();
}

double SettingBinding::mainChartWidth() const
{
    return mainChartRect().width();
}

double SettingBinding::mainChartWidthHalf() const
{
    return mainChartWidth() / 2;
}

// Lists the sub rows from top to bottom, with the time row first or last according to its
// position. Heights, tops and grid lines all follow this order.
std::vector<std::shared_ptr<Indicator>> SettingBinding::subRectIndicators() const
{
    const auto& time = indicatorsConfig().time();
    std::vector<std::shared_ptr<Indicator>> rows;
    rows.reserve(subIndicatorQueue().size() + 1);
    const bool timeAtBottom = time->position() == DrawPosition::bottom;
    if (!timeAtBottom) {
        rows.push_back(time);
    }
    rows.insert(rows.end(), subIndicatorQueue().begin(), subIndicatorQueue().end());
    if (timeAtBottom) {
        rows.push_back(time);
    }
    return rows;
}

double SettingBinding::subRectHeight() const
{
    double height = 0;
    for (const auto& row : subRectIndicators()) {
        height += row->height();
    }
    return height;
}

// Starts at the main chart's bottom edge and shares its left and right edges.
QRectF SettingBinding::subRect() const
{
    const QRectF main = mainRect();
    return QRectF(QPointF(main.left(), main.bottom()), QPointF(main.right(), main.bottom() + subRectHeight()));
}

QRectF SettingBinding::canvasRect() const
{
    const QRectF main = mainRect();
    const double width = std::max(main.width(), subRect().width());
    return QRectF(QPointF(main.left(), main.top()), QPointF(width, main.height() + subRectHeight()));
}

double SettingBinding::canvasHeight() const
{
    return canvasRect().height();
}

QRectF SettingBinding::timeRect() const
{
    const auto& time = indicatorsConfig().time();
    // Once the time row has a paint object, its own rectangle is used. Before that it is computed:
    // in a sub area from 300 to 375 with a time height of 15, the top is 300 for the middle
    // position and 360 otherwise.
    if (const PaintObjectBox* box = time->paintObject()) {
        return box->chartRect();
    }
    const QRectF sub = subRect();
    const double top = time->position() == DrawPosition::middle ? sub.top() : sub.bottom() - time->height();
    return QRectF(sub.left(), top, sub.width(), time->height());
}

// Measured from the top of the sub area, not of the canvas: with rows of 15, 60 and 60, slot 2
// starts at 75. A slot outside the rows gives 0.
double SettingBinding::calculateIndicatorTop(int slot) const
{
    const auto rows = subRectIndicators();
    if (slot < 0 || slot >= static_cast<int>(rows.size())) {
        return 0;
    }
    double top = 0;
    for (int i = 0; i < slot; ++i) {
        top += rows[static_cast<std::size_t>(i)]->height();
    }
    return top;
}

void SettingBinding::initLumoKlineState()
{
    const QRectF rect = mainRect();
    // A rectangle without width or height means no size was configured, so the host's first size
    // is used.
    if (rect.left() >= rect.right() || rect.top() >= rect.bottom()) {
        config().setting().setMainRect(configuration().initialMainSize());
        invokeSizeChanged();
    }
}

void SettingBinding::setMainSize(QSizeF size)
{
    const double shown = mainRect().height();
    placeMain(size);
    // Only a changed height ends the fitting; a new width leaves the remembered height in place.
    if (mainRect().height() != shown) {
        m_ownMainHeight.reset();
    }
}

void SettingBinding::fitMainHeight(double height)
{
    const QRectF shown = mainRect();
    // Remembered on the first fit only. Fitting a chart of 300 to 500 and then to 600 still leaves
    // 300 to be stored.
    if (!m_ownMainHeight) {
        // An empty rectangle would have become the host's first size.
        m_ownMainHeight = shown.isEmpty() ? configuration().initialMainSize().height() : shown.height();
    }
    const double width = shown.isEmpty() ? configuration().initialMainSize().width() : shown.width();
    placeMain(QSizeF(width, height));
}

void SettingBinding::placeMain(QSizeF size)
{
    config().setting().setMainRect(size);
    invokeSizeChanged();
    mainSizeGiven();
}

void SettingBinding::adaptLayoutChange(QSizeF size)
{
    // An unchanged width needs no new layout, but the size still counts as given.
    if (size.width() == mainRect().width()) {
        mainSizeGiven();
        return;
    }
    setMainSize(QSizeF(size.width(), mainRect().height()));
}

// Compares the canvas with the last published one, so it can be called after a change to the main
// size or the rows. The crosshair is repainted in either case.
void SettingBinding::invokeSizeChanged()
{
    const QRectF held = m_canvasRectNotifier.value();
    const QRectF now = canvasRect();
    if (held != now) {
        const bool layoutChanged = updateMainIndicatorParam(mainRect().height());
        // A canvas that only grew or shrank by its sub rows needs no chart reset here.
        if (layoutChanged || held.width() != mainRect().width()) {
            markRepaintChart(true);
        }
        // Published last, so listeners find the main indicator's layout already updated.
        m_canvasRectNotifier.setValue(now);
    }
    markRepaintCross();
}

bool SettingBinding::updateMainIndicatorParam(double height)
{
    return mainIndicator().updateLayout(IndicatorLayout{ .height = height });
}

double SettingBinding::candleWidth() const
{
    return settingConfig().candleWidth();
}

void SettingBinding::setCandleWidth(double width)
{
    const SettingConfig& setting = settingConfig();
    // Keeps the width between one pixel unit and the maximum: with 1 and 40, 0.5 becomes 1 and 60
    // becomes 40. The lower bound is applied last and wins if the maximum is smaller.
    config().setting().setCandleWidth(std::max(setting.pixel(), std::min(width, setting.candleMaxWidth())));
}

double SettingBinding::candleMaxWidth() const
{
    return settingConfig().candleMaxWidth();
}

// The width of a whole slot, the candle plus its spacing, on which slot centres and the candle
// count are based.
double SettingBinding::candleActualWidth() const
{
    return candleWidth() + settingConfig().candleSpacing();
}

double SettingBinding::candleWidthHalf() const
{
    return candleActualWidth() / 2;
}

int SettingBinding::maxCandleCount() const
{
    const double slot = candleActualWidth();
    // Rounded up so that a partly visible slot counts: 400 over slots of 7 gives 58. A slot
    // without width gives 0 instead of a division by zero.
    return slot > 0 ? static_cast<int>(std::ceil(mainChartWidth() / slot)) : 0;
}

double SettingBinding::minPaintBlankWidth() const
{
    // The rate is limited to 0.9, so a tenth of the width stays for candles: 0.95 on a width of
    // 400 gives 360.
    return mainChartWidth() * std::clamp(settingConfig().minPaintBlankRate(), 0.0, 0.9);
}

MultiPaintObjectIndicator& SettingBinding::mainIndicator() const
{
    return *config().mainIndicator();
}

MultiPaintObjectBox* SettingBinding::mainPaintObject() const
{
    // Null when there is no paint object yet or it is of another type, so callers must check.
    return dynamic_cast<MultiPaintObjectBox*>(mainIndicator().paintObject());
}

LumoKlineConfig::SubIndicatorQueue& SettingBinding::subIndicatorQueue() const
{
    return config().subRectIndicatorQueue();
}

IndicatorMap<SinglePaintObjectIndicator> SettingBinding::supportMainIndicators() const
{
    return settingWithCustom(indicatorsConfig().mainIndicators(), m_customMain);
}

std::vector<IndicatorKey> SettingBinding::supportMainIndicatorKeys() const
{
    return settingKeysWithout(supportMainIndicators(), IndicatorType::candle);
}

IndicatorMap<Indicator> SettingBinding::supportSubIndicators() const
{
    return settingWithCustom(indicatorsConfig().subIndicators(), m_customSub);
}

std::vector<IndicatorKey> SettingBinding::supportSubIndicatorKeys() const
{
    return settingKeysWithout(supportSubIndicators(), IndicatorType::time);
}

LinkedHashSet<IndicatorKey> SettingBinding::mainIndicatorKeys() const
{
    LinkedHashSet<IndicatorKey> keys;
    for (const auto& child : mainIndicator().children()) {
        keys.insert(child->key());
    }
    return keys;
}

LinkedHashSet<IndicatorKey> SettingBinding::subIndicatorKeys() const
{
    LinkedHashSet<IndicatorKey> keys;
    for (const auto& row : subRectIndicators()) {
        keys.insert(row->key());
    }
    return keys;
}

// An unsupported key changes nothing; otherwise the custom indicator is preferred over the
// built-in one with the same key.
void SettingBinding::addIndicatorInMain(const IndicatorKey& key)
{
    const auto supported = supportMainIndicators();
    const auto* indicator = supported.find(key);
    if (!indicator) {
        return;
    }
    mainIndicator().appendIndicator(*indicator);
    markRepaintChart(true);
    markRepaintCross();
}

void SettingBinding::delIndicatorInMain(const IndicatorKey& key)
{
    mainIndicator().deleteIndicator(key);
    markRepaintChart(true);
    markRepaintCross();
}

void SettingBinding::addIndicatorInSub(const IndicatorKey& key)
{
    // The time row is always there and never queued.
    if (key == IndicatorKey(IndicatorType::time)) {
        return;
    }
    const auto supported = supportSubIndicators();
    if (const auto* indicator = supported.find(key)) {
        appendToSub(*indicator);
    }
}

void SettingBinding::appendToSub(const std::shared_ptr<Indicator>& indicator)
{
    // The indicator may have been shown before, so it releases what it holds before it is queued;
    // a row that the queue hands back is disposed as well.
    indicator->dispose();
    if (const auto replaced = subIndicatorQueue().append(indicator)) {
        (*replaced)->dispose();
    }
    invokeSizeChanged();
}

void SettingBinding::delIndicatorInSub(const IndicatorKey& key)
{
    const std::size_t removed = subIndicatorQueue().removeWhere([&key](const std::shared_ptr<Indicator>& row) {
        if (row->key() != key) {
            return false;
        }
        // Disposed inside the predicate, while the queue still holds the row.
        row->dispose();
        return true;
    });
    if (removed > 0) {
        invokeSizeChanged();
    }
}

void SettingBinding::ensurePaintObjectInstance()
{
    // Covers the main indicator and every sub row including time, with this binding as the
    // controller they paint for.
    mainIndicator().ensurePaintObject(*this);
    for (const auto& row : subRectIndicators()) {
        row->ensurePaintObject(*this);
    }
}

void SettingBinding::initState()
{
    KlineBindingBase::initState();
    traceStep("setting.initState");
    initLumoKlineState();
}

void SettingBinding::dispose() noexcept
{
    // The inner step stores the configuration, so it must run before the indicators are disposed.
    KlineBindingBase::dispose();
    traceStep("setting.dispose");
    m_canvasRectNotifier.dispose();
    // Going on without a configuration would make mainIndicator() load one just to dispose it, and
    // a failure of that load would end the program in this noexcept method.
    if (!m_config) {
        return;
    }
    mainIndicator().dispose();
    for (const auto& row : subRectIndicators()) {
        row->dispose();
    }
}

} // namespace lumo_kline
