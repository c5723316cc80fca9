#include "veldrun_client/src/chart/page_chart.h"

#include "lumo_kline/src/chart_config/indicators_config.h"
#include "lumo_kline/src/chart_config/lumo_kline_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/indicators/candle_indicator.h"
#include "lumo_kline/src/kline_controller/i_configuration.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/model/json/json_converters.h"
#include "lumo_kline/src/model/tooltip_info.h"
#include "lumo_kline/src/utils/double_text.h"
#include "toolkit/src/guard.h"
#include "veldrun_client/src/chart/page_kline_clock.h"
#include "veldrun_client/src/config/chart_choice.h"
#include "veldrun_client/src/config/default_lumo_kline_configuration.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/theme/default_lumo_kline_theme.h"
#include "veldrun_client/src/util/log_print_impl.h"

#include <QEvent>
#include <QLoggingCategory>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace veldrun {

namespace {

Q_LOGGING_CATEGORY(lcPageChart, "veldrun.chart.page")

const toolkit::Dropped kPageChartDroppedCross{"showing the crossed candle"};

// The candle next older than `candle` in a newest-first list; null for the
// oldest or an unknown one.
lumo_kline::CandlePtr pageChartOlderNeighbour(const lumo_kline::CandleList& newestFirst, const lumo_kline::CandlePtr& candle)
{
    const auto at = std::find(newestFirst.begin(), newestFirst.end(), candle);
    if (at == newestFirst.end() || std::next(at) == newestFirst.end()) {
        return nullptr;
    }
    return *std::next(at);
}

// The crossed candle's range against its older neighbour, as the header's
// "confirm" text; "" without a neighbour or a usable close.
std::string pageChartRangeRateText(const lumo_kline::CandleModel& candle, const lumo_kline::CandlePtr& older)
{
    if (!older) {
        return {};
    }
    const std::optional<double> rate = candle.rangeRate(*older);
    return rate ? lumo_kline::shortestDoubleText(*rate) : std::string();
}

// `keys` with the volume row of the other kind shown as `own`, in its place;
// `keys` itself without a kind of the page's own.
lumo_kline::IndicatorKeySet pageChartOwnVolume(const lumo_kline::IndicatorKeySet& keys,
                                               const std::optional<lumo_kline::IndicatorType>& own)
{
    if (!own) {
        return keys;
    }
    const lumo_kline::IndicatorKey ownKey(*own);
    const lumo_kline::IndicatorKey otherKey(*own == lumo_kline::IndicatorType::maVol ? lumo_kline::IndicatorType::subVol
                                                                                      : lumo_kline::IndicatorType::maVol);
    lumo_kline::IndicatorKeySet shown;
    for (const lumo_kline::IndicatorKey& key : keys) {
        if (key != otherKey) {
            shown.insert(key);
        } else if (!keys.contains(ownKey)) {
            shown.insert(ownKey);
        }
    }
    return shown;
}

// The main chart's keys of `chosen` in the page's own look: a page set up
// without MA (a minute session) shows it only where the user opened it on
// the page, never from the store, nor from a choice made on another page
// while it was covered: only where `drawn`, the keys of the choices the
// page has drawn already (none at its set-up), hold it.
lumo_kline::IndicatorKeySet pageChartOwnMain(lumo_kline::IndicatorKeySet chosen, const lumo_kline::IndicatorKeySet& drawn,
                                             const PageChart::Options& options)
{
    const lumo_kline::IndicatorKey ma(lumo_kline::IndicatorType::ma);
    if (!options.mainMa && !drawn.contains(ma)) {
        chosen.erase(ma);
    }
    return chosen;
}

// The app's host for a page's chart. It opens the page's own indicators
// while nothing is stored, and shows a stored configuration in the page's
// own look (its kind of volume row, pageChartOwnMain). While its theme's
// store holds nothing usable, it shows what a choice made there starts from
// (ChartChoice::found): the defaults with the choices of the other theme's
// store, in this theme's colours. The chart's whole copy holds that set-up
// and its session's look, so it is never stored (the user's choices are
// stored as they are made, ChartChoice); the chart's call to store it only
// brings the copy's open keys up to date from the live layout, which a theme
// switch carries over from the copy.
class PageChartHost : public DefaultLumoKlineConfiguration {
public:
    PageChartHost(toolkit::Ref ref, const PageChart::Options& options)
        : DefaultLumoKlineConfiguration(std::move(ref), FirstRun{.volume = options.subVolume}), options_(options)
    {
    }
    std::unique_ptr<lumo_kline::LumoKlineConfig> getLumoKlineConfig(const lumo_kline::ILumoKlineTheme* theme) override
    {
        std::unique_ptr<lumo_kline::LumoKlineConfig> config = DefaultLumoKlineConfiguration::getLumoKlineConfig(theme);
        if (!lastRead()) {
            if (std::unique_ptr<lumo_kline::LumoKlineConfig> taken = withOtherThemesChoices(theme)) {
                config = std::move(taken);
            }
        }
        config->setSub(pageChartOwnVolume(config->sub(), options_.subVolume));
        config->setMain(pageChartOwnMain(config->main(), {}, options_));
        return config;
    }
    void saveLumoKlineConfig(lumo_kline::LumoKlineConfig& config) override { refreshOpenKeys(config); }

private:
    static void refreshOpenKeys(lumo_kline::LumoKlineConfig& config) { (void)config.toJson(); }

    // The page's first run with the choices of the other theme's store;
    // null when that store holds none (or they could not be read).
    std::unique_ptr<lumo_kline::LumoKlineConfig> withOtherThemesChoices(const lumo_kline::ILumoKlineTheme* theme) const
    {
        try {
            const KlineThemePtr current = theme == nullptr ? this->theme() : nullptr;
            const auto* shown = current ? current.get() : dynamic_cast<const DefaultLumoKlineTheme*>(theme);
            if (shown == nullptr) {
                return nullptr;
            }
            lumo_kline::Json document = firstRunDocument(*shown);
            if (!ChartChoice::takeOtherThemesChoices(document, *shown)) {
                return nullptr;
            }
            return std::make_unique<lumo_kline::LumoKlineConfig>(lumo_kline::LumoKlineConfig::fromJson(document));
        } catch (const std::exception& error) {
            qCInfo(lcPageChart).noquote() << "the other theme's choices not shown:" << error.what();
            return nullptr;
        }
    }

    PageChart::Options options_;
};

// The choices of `config` with their volume rows in the page's kind.
lumo_kline::Json pageChartChoicesShown(const lumo_kline::Json& config,
                                       const std::optional<lumo_kline::IndicatorType>& own)
{
    lumo_kline::Json choices = ChartChoice::choicesOf(config);
    if (choices.contains("sub") && choices["sub"].is_array()) {
        choices["sub"] = lumo_kline::SetValueKeyConverter::toJson(
            pageChartOwnVolume(lumo_kline::SetValueKeyConverter::fromJson(choices["sub"]), own));
    }
    return choices;
}

// The main chart's keys `choices` open; none where they hold none.
lumo_kline::IndicatorKeySet pageChartMainKeys(const lumo_kline::Json& choices)
{
    return choices.contains("main") && choices["main"].is_array()
        ? lumo_kline::SetValueKeyConverter::fromJson(choices["main"])
        : lumo_kline::IndicatorKeySet();
}

} // namespace

ChartDisplay ChartDisplay::session(bool minute, double preClose, int size)
{
    ChartDisplay display;
    display.style = minute ? lumo_kline::CandleStyle::closeLine : lumo_kline::CandleStyle::solid;
    display.showLatestPrice = minute ? std::optional<bool>(false) : std::nullopt;
    display.timeSharing = minute;
    display.preClose = preClose;
    display.size = size;
    return display;
}

ChartDisplay ChartDisplay::daily()
{
    return {};
}

PageChart::PageChart(const PageContext& context, Options options)
    : context_(context)
    , options_(options)
    , session_(std::make_unique<PageChartHost>(toolkit::Ref(&context.scope(), nullptr), options),
               std::make_shared<LogPrintImpl>(false))
{
    lumo_kline::KlineChart& kline = chart();
    // The first read of the chart's configuration: the host opens the page's
    // own indicators while nothing is stored and shows the store in the
    // page's own look.
    (void)kline.mainRect();
    shownTheme_ = context_.scope().read(defaultKlineThemeProvider);
    seenWrites_ = ChartChoice::writes();
    // What the chart has seen of the store: what it just read, or the store
    // a first choice will find.
    if (const std::optional<lumo_kline::Json>& read = static_cast<PageChartHost&>(session_.host()).lastRead()) {
        seen_ = *read;
    } else if (shownTheme_) {
        seen_ = ChartChoice::found(toolkit::Ref(&context.scope(), nullptr), *shownTheme_);
    }
    // The choices made on this chart (its dialogs, its parameter pages) are
    // drawn already: they join what it has seen of the store.
    ChartChoice::listen(this, [this](const lumo_kline::KlineChart& made, const lumo_kline::Json& before,
                                     const lumo_kline::Json& after) {
        if (made == chart() && seen_.is_object()) {
            ChartChoice::merge(seen_, before, after);
        }
    });
    // The quote header above the chart replaces the chart's own tooltip.
    kline.setCrossCustomTooltip([](const lumo_kline::CandlePtr&, const lumo_kline::CandlePtr&) {
        return std::optional<std::vector<lumo_kline::TooltipInfo>>(std::vector<lumo_kline::TooltipInfo>{});
    });
    market_ = context_.scope().watch(marketCandleProvider);
    theme_ = context_.scope().watch(defaultKlineThemeProvider, this, [this](const KlineThemePtr&) { onThemeChanged(); });
}

PageChart::~PageChart() = default;

lumo_kline::LumoKlineWidget* PageChart::createView(QWidget* drawToolbar, QWidget* markView, QWidget* parent)
{
    lumo_kline::LumoKlineWidget::Options options;
    options.autoAdaptLayout = true;
    options.drawToolbarInitHeight = context_.metrics().h(20);
    auto* view = session_.createWidget(drawToolbar, markView, options, parent);
    // The chart's ticks come from the page's clock, like the page's timers.
    view->controller().setClock(std::make_shared<PageKlineClock>(context_.clock()));
    connect(view, &lumo_kline::LumoKlineWidget::crossCandleChanged, this, &PageChart::onCrossCandle);
    connect(view, &lumo_kline::LumoKlineWidget::loadMoreRequested, this, &PageChart::onLoadMore);
    view->installEventFilter(this);
    display_ = context_.scope().watch(klineStateProvider(KlineControllerKey(chart())), this,
                                      [this](const std::uint64_t&) { dropMainVolume(); });
    dropMainVolume();
    return view;
}

void PageChart::applyDisplay(const ChartDisplay& display)
{
    applyLook(display, true);
}

void PageChart::applyLook(const ChartDisplay& display, bool placeCandles)
{
    KlineStateNotifier* state = display_.notifier();
    if (state == nullptr) {
        return;
    }
    const bool line =
        display.style == lumo_kline::CandleStyle::closeLine || display.style == lumo_kline::CandleStyle::mountainLine;
    // Candles keep their width (the user's zoom) when only the theme changed.
    const bool restyle =
        placeCandles || line || chart().indicatorsConfig().candle()->candleStyle() != display.style;
    toolkit::guard(
        [&] {
            if (display.showLatestPrice) {
                state->setShowLatestPrice(*display.showLatestPrice);
            }
            std::optional<lumo_kline::BagNum> preClose;
            if (display.preClose) {
                preClose = lumo_kline::BagNum::fromNum(*display.preClose);
            }
            state->setTimeSharing(display.timeSharing, preClose);
            if (restyle) {
                state->setCandleStyle(display.style, display.size);
            }
        },
        [](const QString& error) { qCInfo(lcPageChart) << "display settings failed:" << error; });
    appliedDisplay_ = display;
}

void PageChart::showInHeader(const lumo_kline::CandlePtr& candle)
{
    if (candle) {
        headerCandle_ = candle;
        headerCrossed_ = false;
    }
    // A chart not shown leaves the header to the page shown; its candle
    // goes there when it is shown again.
    MarketCandleNotifier* market = market_.notifier();
    if (market != nullptr && isShown()) {
        market->setCrossActive(false);
        market->emitCandle(candle);
    }
}

bool PageChart::isShown() const
{
    return view() != nullptr && view()->isVisible();
}

void PageChart::showNewestInHeader()
{
    showInHeader(chart().newestCandle());
}

bool PageChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::Show) {
        toolkit::guard([this] { retakeChoices(); }, toolkit::Dropped{"drawing the choices made meanwhile"});
        toolkit::guard([this] { retakeHeader(); }, toolkit::Dropped{"quoting the chart again"});
    }
    return QObject::eventFilter(watched, event);
}

void PageChart::onCrossCandle(const lumo_kline::CandlePtr& candle)
{
    toolkit::guard(
        [&] {
            MarketCandleNotifier* market = market_.notifier();
            if (market == nullptr) {
                return;
            }
            if (!candle) {
                showNewestInHeader();
                return;
            }
            const lumo_kline::CandlePtr older = pageChartOlderNeighbour(chart().curKlineData().list(), candle);
            headerCandle_ = candle->copyWithConfirm(pageChartRangeRateText(*candle, older));
            headerCrossed_ = true;
            if (isShown()) {
                market->emitOnCross(headerCandle_);
            }
        },
        kPageChartDroppedCross);
}

void PageChart::retakeHeader()
{
    MarketCandleNotifier* market = market_.notifier();
    if (market == nullptr || !headerCandle_) {
        return;
    }
    if (headerCrossed_) {
        market->emitOnCross(headerCandle_);
        return;
    }
    market->setCrossActive(false);
    market->emitCandle(headerCandle_);
}

void PageChart::retakeChoices()
{
    if (ChartChoice::writes() == seenWrites_ || !shownTheme_ || !seen_.is_object()) {
        return;
    }
    seenWrites_ = ChartChoice::writes();
    // Only what other pages chose meanwhile: this chart's own choices joined
    // what it has seen as they were made.
    const lumo_kline::Json now = ChartChoice::found(toolkit::Ref(&context_.scope(), nullptr), *shownTheme_);
    const lumo_kline::Json was = pageChartChoicesShown(seen_, options_.subVolume);
    lumo_kline::Json is = pageChartChoicesShown(now, options_.subVolume);
    // The page's own look, which another page's choice does not break.
    if (is.contains("main")) {
        is["main"] = lumo_kline::SetValueKeyConverter::toJson(
            pageChartOwnMain(pageChartMainKeys(is), pageChartMainKeys(was), options_));
    }
    seen_ = now;
    if (was == is) {
        return;
    }
    ChartChoice::redraw(chart(), was, is);
    if (was.value("sub", lumo_kline::Json()) != is.value("sub", lumo_kline::Json())) {
        arrangeSubRows(is);
    }
    dropMainVolume();
    const lumo_kline::Json::json_pointer latest("/indicators/candle/latest/show");
    if (appliedDisplay_ && appliedDisplay_->showLatestPrice
        && was.value(latest, lumo_kline::Json()) != is.value(latest, lumo_kline::Json())) {
        chart().setShowLatestPrice(*appliedDisplay_->showLatestPrice);
    }
    if (KlineStateNotifier* state = display_.notifier()) {
        state->notifyListeners();
    }
}

void PageChart::arrangeSubRows(const lumo_kline::Json& choices)
{
    const lumo_kline::IndicatorKey time(lumo_kline::IndicatorType::time);
    std::vector<lumo_kline::IndicatorKey> target;
    if (choices.contains("sub") && choices["sub"].is_array()) {
        for (const lumo_kline::IndicatorKey& key : lumo_kline::SetValueKeyConverter::fromJson(choices["sub"])) {
            if (key != time) {
                target.push_back(key);
            }
        }
    }
    // A page newly opened shows the newest rows that fit.
    const auto fit = static_cast<std::size_t>(std::max(chart().settingConfig().subChartMaxCount(), 0));
    if (target.size() > fit) {
        target.erase(target.begin(), target.end() - static_cast<std::ptrdiff_t>(fit));
    }
    std::vector<lumo_kline::IndicatorKey> shown;
    for (const lumo_kline::IndicatorKey& key : chart().subIndicatorKeys()) {
        if (key != time) {
            shown.push_back(key);
        }
    }
    const auto [kept, wanted] = std::mismatch(shown.begin(), shown.end(), target.begin(), target.end());
    for (auto key = kept; key != shown.end(); ++key) {
        chart().delIndicatorInSub(*key);
    }
    for (auto key = wanted; key != target.end(); ++key) {
        chart().addIndicatorInSub(*key);
    }
}

void PageChart::setLoadMoreHandler(std::function<void(const lumo_kline::CandleReq&)> handler)
{
    loadMore_ = std::move(handler);
}

void PageChart::onLoadMore(const lumo_kline::CandleReq& request)
{
    if (loadMore_) {
        toolkit::guard([&] { loadMore_(request); }, toolkit::Dropped{"asking for older candles"});
        return;
    }
    // Every candle is on the chart from the start: end the request on the
    // next turn of the event loop.
    QMetaObject::invokeMethod(
        this,
        [this, request] {
            toolkit::guard([&] { chart().stopLoading(request); }, toolkit::Dropped{"ending a load request"});
        },
        Qt::QueuedConnection);
}

void PageChart::onThemeChanged()
{
    const KlineThemePtr theme = context_.scope().read(defaultKlineThemeProvider);
    if (theme == shownTheme_) {
        return;
    }
    shownTheme_ = theme;
    // The choices came over to the new theme's store with the switch (the
    // app carries them, see ChartChoice::carryOver); the chart takes its
    // configuration and keeps its open indicators, its size and the
    // latest-price mark it showed. What other pages chose meanwhile is drawn
    // when the chart is shown again.
    toolkit::guard(
        [&] {
            const bool latest = chart().indicatorsConfig().candle()->latest().show();
            chart().updateLumoKlineConfig(session_.host().getLumoKlineConfig());
            chart().setShowLatestPrice(latest);
        },
        toolkit::Dropped{"switching the chart theme"});
    // The new theme's configuration holds no look of this page's.
    if (appliedDisplay_) {
        const ChartDisplay display = *appliedDisplay_;
        ChartDisplay look = display;
        look.showLatestPrice.reset();
        applyLook(look, false);
        appliedDisplay_ = display;
    }
}

void PageChart::dropMainVolume()
{
    if (!options_.noMainVolume) {
        return;
    }
    toolkit::guard(
        [&] {
            if (chart().mainIndicatorKeys().contains(lumo_kline::IndicatorType::volume)) {
                chart().delIndicatorInMain(lumo_kline::IndicatorType::volume);
            }
        },
        toolkit::Dropped{"removing the main-chart volume"});
}

} // namespace veldrun
