/*
 * Lets widgets read and change the settings of one chart. The chart itself holds the indicators,
 * candle style and sizes; the getters ask it afresh, and each change is written to it before the
 * listeners are told. Configurations are replaced by changed copies rather than edited in place.
 * The provider at the end builds a notifier for a chart controller, with keys told apart by the
 * controller's lifetime.
 */
#include "veldrun_client/src/provider/kline_state_notifier.h"

#include "lumo_kline/src/chart_config/indicators_config.h"
#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/indicators/candle_indicator.h"
#include "veldrun_client/src/provider/kline_theme_provider.h"

#include <functional>
#include <stdexcept>

namespace veldrun {

namespace {

// The indicators configuration with the candle indicator's fields changed.
lumo_kline::IndicatorsConfig klineStateWithCandleFields(const lumo_kline::IndicatorsConfig& config,
    const std::function<void(lumo_kline::CandleIndicator::Fields&)>& change)
{
    // Works on a copy, so the given configuration stays as it was until the caller sets the
    // result. `change` runs exactly once, before this returns, so callers may capture locals by
    // reference and move out of them.
    lumo_kline::CandleIndicator::Fields fields = config.candle()->fields();
    change(fields);
    return config.copyWith({ .candle = std::make_shared<lumo_kline::CandleIndicator>(std::move(fields)) });
}

bool klineStateIsLineStyle(lumo_kline::CandleStyle style)
{
    return style == lumo_kline::CandleStyle::closeLine || style == lumo_kline::CandleStyle::mountainLine;
}

} // namespace

KlineStateNotifier::KlineStateNotifier(toolkit::Ref ref, lumo_kline::KlineChart chart, QObject* parent)
    : toolkit::Notifier<std::uint64_t>(0, parent), ref_(std::move(ref)), chart_(chart)
{
}

std::vector<lumo_kline::IndicatorKey> KlineStateNotifier::supportMainIndicatorKeys() const
{
    return chart_.supportMainIndicatorKeys();
}

lumo_kline::LinkedHashSet<lumo_kline::IndicatorKey> KlineStateNotifier::mainIndicatorKeys() const
{
    return chart_.mainIndicatorKeys();
}

void KlineStateNotifier::onTapMainIndicator(const lumo_kline::IndicatorKey& key)
{
    // Whether the tap adds or removes is decided by what the chart shows now, so indicators
    // changed by another route are toggled correctly too.
    if (chart_.mainIndicatorKeys().contains(key)) {
        chart_.delIndicatorInMain(key);
    } else {
        chart_.addIndicatorInMain(key);
    }
    notifyListeners();
}

std::vector<lumo_kline::IndicatorKey> KlineStateNotifier::supportSubIndicatorKeys() const
{
    return chart_.supportSubIndicatorKeys();
}

lumo_kline::LinkedHashSet<lumo_kline::IndicatorKey> KlineStateNotifier::subIndicatorKeys() const
{
    return chart_.subIndicatorKeys();
}

void KlineStateNotifier::onTapSubIndicator(const lumo_kline::IndicatorKey& key)
{
    if (chart_.subIndicatorKeys().contains(key)) {
        chart_.delIndicatorInSub(key);
    } else {
        chart_.addIndicatorInSub(key);
    }
    notifyListeners();
}

bool KlineStateNotifier::isShowLatestPrice() const
{
    return chart_.indicatorsConfig().candle()->latest().show();
}

void KlineStateNotifier::setShowLatestPrice(bool show)
{
    // An unchanged value neither rebuilds the configuration nor wakes the listeners.
    if (show == isShowLatestPrice()) {
        return;
    }
    chart_.setIndicatorsConfig(
        klineStateWithCandleFields(chart_.indicatorsConfig(), [show](lumo_kline::CandleIndicator::Fields& fields) {
            fields.latest = fields.latest.copyWith({ .show = show });
        }));
    notifyListeners();
}

bool KlineStateNotifier::isShowYAxisTick() const
{
    return chart_.settingConfig().showYAxisTick();
}

void KlineStateNotifier::setShowYAxisTick(bool show)
{
    if (show == isShowYAxisTick()) {
        return;
    }
    chart_.setSettingConfig(chart_.settingConfig().copyWith({ .showYAxisTick = show }));
    notifyListeners();
}

void KlineStateNotifier::setTimeSharing(bool isTimeSharing, std::optional<lumo_kline::BagNum> preClose)
{
    chart_.setIndicatorsConfig(klineStateWithCandleFields(chart_.indicatorsConfig(),
        [&](lumo_kline::CandleIndicator::Fields& fields) {
            fields.isTimeSharing = isTimeSharing;
            // Replaces the former value even when none is given, so a call without `preClose`
            // clears an earlier one.
            fields.preClose = std::move(preClose);
        }));
    notifyListeners();
}

void KlineStateNotifier::setCandleStyle(lumo_kline::CandleStyle style, std::optional<int> size)
{
    const double scale = currentKlineTheme(ref_)->scale();
    chart_.setIndicatorsConfig(klineStateWithCandleFields(chart_.indicatorsConfig(),
        [style](lumo_kline::CandleIndicator::Fields& fields) { fields.candleStyle = style; }));
    const lumo_kline::SettingConfig& setting = chart_.settingConfig();
    // `size` counts only for a line style and when positive. A closing line with size 240 is
    // fitted to 240 candles and gets no width of its own; with size 0 or none its width is
    // `scale`. In every unfitted case fitCandles below receives none.
    const bool fitted = klineStateIsLineStyle(style) && size && *size > 0;
    if (klineStateIsLineStyle(style)) {
        chart_.setSettingConfig(setting.copyWith({
            .candleWidth = fitted ? std::nullopt : std::optional<double>(scale),
            .candleFixedSpacing = std::optional<double>(0),
            .firstCandleInitOffset = 0,
            .autoScrollToLatest = false,
        }));
    } else {
        // Sets again each of the four settings the line branch changes, so nothing of a line style
        // stays behind. At scale 1.5 the width is 10.5, the spacing 1.5 and the first offset 120.
        chart_.setSettingConfig(setting.copyWith({
            .candleWidth = 7 * scale,
            .candleFixedSpacing = std::optional<double>(1 * scale),
            .firstCandleInitOffset = 80 * scale,
            .autoScrollToLatest = true,
        }));
    }
    // A session of `size` candles fills the width exactly, whatever width
    // the chart is given.
    chart_.fitCandles(fitted ? size : std::nullopt);
    // Told once, after style, settings and fit are all in place, so listeners do not read a
    // half-made switch.
    notifyListeners();
}

KlineControllerKey::KlineControllerKey(const lumo_kline::KlineChart& chart) : chart_(chart), lifetime_(chart.lifetime())
{
}

// Compares the ownership behind the lifetime, which stays the same after the controller has gone,
// so keys already sorted keep their order. Two keys of one controller are neither less than the
// other and so count as equal.
bool KlineControllerKey::operator<(const KlineControllerKey& other) const
{
    // Each controller has a lifetime of its own.
    return lifetime_.owner_before(other.lifetime_);
}

const toolkit::Family<KlineControllerKey, KlineStateNotifier> klineStateProvider(
    "klineState", [](toolkit::Ref& ref, const KlineControllerKey& key) {
        // Tested before the chart is taken from the key, so no notifier is built on a controller
        // that has gone.
        if (!key.alive()) {
            throw std::invalid_argument("the chart controller is gone");
        }
        return std::make_unique<KlineStateNotifier>(ref, key.chart());
    });

} // namespace veldrun
