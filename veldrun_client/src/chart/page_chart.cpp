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
#include "veldrun_client/src/util/log_print_impl.h"

#include <QEvent>
#include <QLoggingCategory>

#include <nlohmann/json.hpp>

#include <algorithm>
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

// The app's host for a page's chart. The chart's whole copy holds the
// page's own set-up and its session's look, so it is never stored (the
// user's choices are stored as they are made, ChartChoice); the chart's
// call to store it only brings the copy's open keys up to date from the
// live layout, which a theme switch carries over from the copy.
class PageChartHost : public DefaultLumoKlineConfiguration {
public:
    using DefaultLumoKlineConfiguration::DefaultLumoKlineConfiguration;
    void saveLumoKlineConfig(lumo_kline::LumoKlineConfig& config) override { refreshOpenKeys(config); }

private:
    static void refreshOpenKeys(lumo_kline::LumoKlineConfig& config) { (void)config.toJson(); }
};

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
    , session_(std::make_unique<PageChartHost>(toolkit::Ref(&context.scope(), nullptr)),
               std::make_shared<LogPrintImpl>(false))
{
    lumo_kline::KlineChart& kline = chart();
    // The first read of the chart's configuration.
    seenMainRect_ = kline.mainRect();
    seenWrites_ = ChartChoice::writes();
    // The page's set-up opens its indicators only while nothing is stored:
    // a stored configuration holds the user's choice about them.
    if (!static_cast<PageChartHost&>(session_.host()).readStored()) {
        if (options.subVolume) {
            kline.addIndicatorInSub(*options.subVolume);
        }
        if (options.mainMa) {
            kline.addIndicatorInMain(lumo_kline::IndicatorType::ma);
        }
    }
    applyOwnIndicators({});
    // The quote header above the chart replaces the chart's own tooltip.
    kline.setCrossCustomTooltip([](const lumo_kline::CandlePtr&, const lumo_kline::CandlePtr&) {
        return std::optional<std::vector<lumo_kline::TooltipInfo>>(std::vector<lumo_kline::TooltipInfo>{});
    });
    market_ = context_.scope().watch(marketCandleProvider);
    shownTheme_ = context_.scope().read(defaultKlineThemeProvider);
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
    lineStyle_ = line ? std::optional<ChartDisplay>(display) : std::nullopt;
    fittedWidth_ = view() != nullptr ? view()->width() : -1;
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
    if (watched == view() && event->type() == QEvent::Resize && lineStyle_ && view()->width() != fittedWidth_) {
        fitLineStyle();
    }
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

void PageChart::applyOwnIndicators(const lumo_kline::LinkedHashSet<lumo_kline::IndicatorKey>& shownBefore)
{
    lumo_kline::KlineChart& kline = chart();
    if (options_.subVolume) {
        // One volume row, of the page's kind: a row of the other kind that
        // came from the store takes its place.
        const lumo_kline::IndicatorType other = *options_.subVolume == lumo_kline::IndicatorType::maVol
            ? lumo_kline::IndicatorType::subVol
            : lumo_kline::IndicatorType::maVol;
        if (kline.subIndicatorKeys().contains(other) && !shownBefore.contains(other)) {
            kline.delIndicatorInSub(other);
            kline.addIndicatorInSub(*options_.subVolume);
        }
    }
    if (!options_.mainMa && kline.mainIndicatorKeys().contains(lumo_kline::IndicatorType::ma)) {
        kline.delIndicatorInMain(lumo_kline::IndicatorType::ma);
    }
}

void PageChart::retakeChoices()
{
    if (ChartChoice::writes() == seenWrites_ || !shownTheme_) {
        return;
    }
    seenWrites_ = ChartChoice::writes();
    const std::optional<lumo_kline::Json> now = ChartChoice::storedChoices(*shownTheme_);
    if (!now) {
        return;
    }
    // Drawn against what the chart shows; the height against the height
    // last seen stored, as the chart's box fits its own.
    lumo_kline::Json shown = ChartChoice::choicesOf(chart());
    const lumo_kline::Json::json_pointer size("/setting/mainRect");
    if (seenMainRect_) {
        shown[size] = lumo_kline::RectConverter::toJson(*seenMainRect_);
    }
    const lumo_kline::LinkedHashSet<lumo_kline::IndicatorKey> subBefore = chart().subIndicatorKeys();
    ChartChoice::redraw(chart(), shown, *now);
    if (now->contains(size)) {
        seenMainRect_ = lumo_kline::RectConverter::fromJson(now->at(size));
    }
    applyOwnIndicators(subBefore);
    dropMainVolume();
    if (appliedDisplay_ && appliedDisplay_->showLatestPrice) {
        chart().setShowLatestPrice(*appliedDisplay_->showLatestPrice);
    }
    if (KlineStateNotifier* state = display_.notifier()) {
        state->notifyListeners();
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
    // configuration and keeps its open indicators and size.
    toolkit::guard(
        [&] {
            chart().updateLumoKlineConfig(session_.host().getLumoKlineConfig());
            const lumo_kline::Json::json_pointer size("/setting/mainRect");
            const std::optional<lumo_kline::Json> stored =
                shownTheme_ ? ChartChoice::storedChoices(*shownTheme_) : std::nullopt;
            if (stored && stored->contains(size)) {
                seenMainRect_ = lumo_kline::RectConverter::fromJson(stored->at(size));
            }
        },
        toolkit::Dropped{"switching the chart theme"});
    // The new theme's configuration holds no look of this page's.
    if (appliedDisplay_) {
        applyLook(*appliedDisplay_, false);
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

void PageChart::fitLineStyle()
{
    if (KlineStateNotifier* state = display_.notifier(); state != nullptr && lineStyle_) {
        fittedWidth_ = view()->width();
        toolkit::guard([&] { state->setCandleStyle(lineStyle_->style, lineStyle_->size); },
                       toolkit::Dropped{"fitting the line to the width"});
    }
}

} // namespace veldrun
