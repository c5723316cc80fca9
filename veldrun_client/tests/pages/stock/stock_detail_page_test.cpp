// The stock page against the double: its loading frame, the candles paged in
// as the chart pans back, stacked pages, the tabs and their cards, the
// watchlist star and the two ways into training.
#include "veldrun_client/src/pages/stock/stock_detail_page.h"

#include "lumo_kline/src/chart_config/indicators_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/indicators/ma_volume_indicator.h"
#include "lumo_kline/src/view/gesture_clock.h"
#include "lumo_kline/src/view/kline_canvas_view.h"
#include "lumo_kline/src/view/lumo_kline_widget.h"
#include "lumo_kline/src/view/velocity_tracker.h"
#include "testing/test_main/expect_qt_warning.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/route_match.h"
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/pages/stock/section_card.h"
#include "veldrun_client/src/pages/stock/similar_patterns_section.h"
#include "veldrun_client/src/pages/stock/stock_bottom_bar.h"
#include "veldrun_client/src/pages/stock/stock_colors.h"
#include "veldrun_client/src/pages/stock/strategy_radar_section.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/provider/stock_candles_notifier.h"
#include "veldrun_client/src/provider/stock_detail_notifier.h"
#include "veldrun_client/src/provider/stock_signal_notifier.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/widget/ai_report_dialog.h"
#include "veldrun_client/src/widget/date_picker_dialog.h"
#include "veldrun_client/src/widget/dialog_wrapper.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/kline/kline_setting_dialog.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/kline/market_tooltip_custom_view.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"
#include "veldrun_client/src/widget/tab_strip.h"
#include "veldrun_client/tests/support/newest_candle_place.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace veldrun {
namespace {

using namespace std::chrono_literals;
using service_double::Fault;
using Json = nlohmann::ordered_json;

const QString kDetailPath = QStringLiteral("/api/v1/kline/detail");
const QString kHistoryPath = QStringLiteral("/api/v1/kline/history");
const QString kMatchPath = QStringLiteral("/api/v1/stockmatch/list");
const QString kAddPath = QStringLiteral("/api/v1/watchlist/add");
const QString kRemovePath = QStringLiteral("/api/v1/watchlist/remove");
const QString kStartPath = QStringLiteral("/api/v1/training/start");
// The trailing wildcard lets one fault cover the signals of whichever stock a test opens. It is a
// pattern for addFault(); requests are counted and waited for by the exact path that signalsPath()
// builds.
const QString kSignalsPattern = QStringLiteral("/api/v1/latest-signals/*");

// A history page of `count` daily rows of `code` from `first` on, oldest first.
QByteArray historyBody(const QString& code, int count, QDate first = QDate(2023, 1, 2))
{
    // Dates run over consecutive calendar days, weekends included, so 60 rows from 2023-01-02 end
    // on 2023-03-02. The rows are listed oldest first, while the tests expect the provider's list
    // newest first.
    Json items = Json::array();
    for (int i = 0; i < count; ++i) {
        // Prices climb by a cent a row: row 0 closes at 10.00, and the last of 99 rows (i = 98)
        // closes at 10.98 with a high of 11.18, a low of 10.78 and a pre_close of 10.97.
        const double close = 10.0 + i * 0.01;
        items.push_back(Json{{"ts_code", code.toStdString()},
                             {"trade_date", first.addDays(i).toString(QStringLiteral("yyyyMMdd")).toStdString()},
                             {"open", close},
                             {"high", close + 0.2},
                             {"low", close - 0.2},
                             {"close", close},
                             {"pre_close", close - 0.01},
                             {"change", 0.01},
                             {"pct_chg", 0.1},
                             {"vol", 1000.0},
                             {"amount", 10000.0},
                             {"turnover", 1.0},
                             {"vol_ratio", 1.0},
                             {"amplitude", 2.0}});
    }
    // A `count` below the stated size of 100 makes this a short page, which the tests use as the
    // end of a history. The body says page 1 even where it answers the request for page 4 in the
    // zoomed pan test, which still expects reqPage() to be 4.
    const Json page{{"page", 1}, {"size", 100}, {"total", count}, {"items", items}};
    return QByteArray::fromStdString(page.dump());
}

Json matchJson(const std::string& name, const std::string& code, double score, double five, double twenty)
{
    // The returns are fractions, so 0.0321 is expected on a card as "+3.21%". The id is derived
    // from the code ("m-600001.VX"), so two matches in one list need different codes to have
    // different ids. The fixed end_date comes back in two expectations: the card's matching date
    // and the start date of a pattern training.
    return Json{{"id", "m-" + code},        {"ts_code", code},     {"stock_name", name},    {"score", score},
                {"end_date", "2023-06-30"}, {"next_5d_ret", five}, {"next_20d_ret", twenty}};
}

// Fixture for the stock page. The page's own delays (100 ms before its requests, 50 ms before new
// candles reach the chart) pass when a test advances the manual `clock`; replies, layout passes,
// the chart's hold timer and its velocity tracking take real time and are waited for with
// waitUntil(). A test that mixes the two up either hangs on a wait or checks too early.
class StockDetailPageTest : public testing::PageFixture {
protected:
    void SetUp() override
    {
        // The date picker test counts from this fixed day: its latest day is 2024-03-20 itself and
        // its preselected day, 2024-02-19, lies 30 days earlier, across a leap day. Changing the
        // date here means changing those expectations.
        clock = std::make_shared<toolkit::ManualPageClock>(QDateTime(QDate(2024, 3, 20), QTime(15, 0)));
        PageFixture::SetUp();
        // A failed ASSERT in the base SetUp() returns from that function alone, so without this
        // check the lines below would go on with a fixture that is half set up.
        if (HasFatalFailure()) {
            return;
        }
        // Tests that need two stocks take codes_.back() as the other one, so the double has to
        // seed at least two codes. The first code must also be in the demo trader's watchlist,
        // because the star tests start from a lit star.
        codes_ = double_.state().stockCodes();
        code_ = codes_.front();
    }

    StockDetailPage* open(const QString& code)
    {
        // The cast gives null when the push ended on some other page, so callers check the result
        // before they use it.
        return qobject_cast<StockDetailPage*>(push(AppLocations::stockDetail(code)));
    }
    // Opens the page and waits until the chart holds the first page.
    StockDetailPage* openLoaded(const QString& code)
    {
        // Counted before the page opens, so the wait below is for one request more than the log
        // already holds. With a lower page of the same stock that has loaded two pages, the new
        // page waits for the third request.
        const int histories = count(kHistoryPath);
        StockDetailPage* page = open(code);
        if (page == nullptr) {
            return nullptr;
        }
        // The order matters. The first 100 ms let the page send its requests, then the candles
        // must be in the provider, and the 50 ms after that hand them to the chart. Advancing both
        // steps at once would pass the second delay before the reply had started it.
        clock->advance(100ms);
        if (!waitForRequest(kHistoryPath, histories + 1) || !waitCandles(page)) {
            return nullptr;
        }
        clock->advance(50ms);
        return page;
    }
    bool waitCandles(StockDetailPage* page, std::size_t atLeast = 1)
    {
        // Reads the provider under this page's own candlesKey(), so two stacked pages of one stock
        // are waited for separately. It looks at the provider's list, not at the chart's, which
        // follows 50 ms of the page clock later.
        return waitUntil(
            [&] { return root_->read(stockCandlesProvider(page->candlesKey())).curlist.size() >= atLeast; }, 5000);
    }
    static QString signalsPath(const QString& code) { return QStringLiteral("/api/v1/latest-signals/") + code; }
    int count(const QString& path) const { return static_cast<int>(double_.requestsTo(path).size()); }
    static QStringList queryNamesOf(const service_double::RecordedRequest& r)
    {
        QStringList names;
        for (const QString& name : r.queryNames()) {
            names << name;
        }
        return names;
    }

    // Drags the chart to its oldest candle and lets go without a fling;
    // `atRelease` runs as the pointer rests, before it is released.
    void panToOldest(StockDetailPage* page, const std::function<void()>& atRelease = {})
    {
        // The page's own chart: a page popped above may linger a moment.
        auto* view = page->findChild<QWidget*>(QStringLiteral("stockChart"));
        // This ASSERT leaves the helper alone and not the test, so callers that repeat the drag
        // check HasFatalFailure() after it.
        ASSERT_NE(view, nullptr);
        const QPoint at(view->width() / 4, view->height() / 3);
        // QTest hands mouse events straight to the widget it is given, without looking for a child
        // under the point. The child that really lies there is therefore looked up first, and the
        // position is mapped into its coordinates.
        QWidget* chart = view->childAt(at) != nullptr ? view->childAt(at) : view;
        const QPoint from = chart->mapFrom(view, at);
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        // Forty moves of 60 pixels drag 2400 pixels to the right, which brings older candles in
        // from the left. That is twice the width of the widest window used here, yet zoomed-out or
        // longer histories can still need several drags.
        for (int step = 1; step <= 40; ++step) {
            QTest::mouseMove(chart, from + QPoint(step * 60, 0));
        }
        const QPoint end = from + QPoint(40 * 60, 0);
        // The pointer rests before it is released, until the chart's clock
        // takes it as stopped: no glide.
        const std::int64_t lastMove = lumo_kline::steadyClockMs();
        // This is the chart's steady clock and not the page's manual one, so advancing `clock`
        // would not help: real time has to pass. Released too early, the drag would count as a
        // fling and the chart would glide on past the place the test has noted.
        ASSERT_TRUE(waitUntil(
            [&] { return lumo_kline::steadyClockMs() - lastMove > lumo_kline::VelocityTracker::kStoppedMs; }));
        if (atRelease) {
            atRelease();
        }
        QTest::mouseRelease(chart, Qt::LeftButton, {}, end);
    }
    // Pans `page` back until its chart asks for older candles (one drag
    // reaches only so far), lets the reply in and hands it to the chart,
    // which should then hold `candles`.
    void loadOlder(StockDetailPage* page, int requests, int candles)
    {
        // The limit of ten drags turns a chart that does not ask for more into a failed assertion
        // below instead of an endless loop.
        for (int drag = 0; drag < 10 && chartRequestState(page) == lumo_kline::RequestState::none; ++drag) {
            panToOldest(page);
            ASSERT_FALSE(HasFatalFailure());
        }
        ASSERT_NE(chartRequestState(page), lumo_kline::RequestState::none) << "the chart asked";
        // `requests` is the total of history requests in the double's log, over all pages and
        // stocks of the test, not the number of the page being loaded.
        ASSERT_TRUE(waitForRequest(kHistoryPath, requests));
        ASSERT_TRUE(allRepliesIn());
        // The reply fills the provider first; the chart takes the longer list 50 ms of page time
        // later, so its length is checked after this step.
        clock->advance(50ms);
        EXPECT_EQ(page->chart().curKlineData().length(), candles);
    }
    // The page numbers asked for, in order.
    QStringList historyPages() const
    {
        // The list mixes the requests of all stacked pages in the order they were made. A request
        // without a page number shows up as an empty string rather than being skipped.
        QStringList pages;
        for (const service_double::RecordedRequest& r : double_.requestsTo(kHistoryPath)) {
            pages << r.queryValue(QStringLiteral("page")).value_or(QString());
        }
        return pages;
    }
    lumo_kline::RequestState chartRequestState(StockDetailPage* page)
    {
        return page->chart().curKlineData().req().state;
    }
    static bool newestFirst(const lumo_kline::CandleList& list)
    {
        for (std::size_t i = 1; i < list.size(); ++i) {
            // Equal timestamps fail as well, so this also catches a candle that was joined in
            // twice, for example when one page is added two times. A list of one candle or none
            // passes.
            if (list[i - 1]->ts <= list[i]->ts) {
                return false;
            }
        }
        return true;
    }
    template <class T>
    T* dialogContent(const QString& tag) const
    {
        // Null stands for three cases alike: no dialog under the tag, a dialog whose content is
        // not a DialogWrapper, or a wrapper around another type. Tests use the null to see that a
        // dialog has closed.
        toolkit::OverlayDialog* dialog = context().overlay().dialog(tag);
        auto* wrapper = dialog != nullptr ? qobject_cast<DialogWrapper*>(dialog->content()) : nullptr;
        return wrapper != nullptr ? qobject_cast<T*>(wrapper->content()) : nullptr;
    }
    void setAI(bool enabled)
    {
        double_.state().setConfig(QStringLiteral("enable_switch"),
                                  enabled ? QStringLiteral(R"({"enable_ai": true})")
                                          : QStringLiteral(R"({"enable_ai": false})"));
        // The double's configuration is changed first and then loaded again, since the app does
        // not learn of the change by itself. The returned task is dropped, and the wait below
        // watches for its effect.
        auto* config = root_->notifier(systemConfigProvider);
        (void)config->initConfigs();
        // Both conditions are needed: without the check for loaded configs, asking for `false`
        // could be met by a flag read before anything had arrived.
        ASSERT_TRUE(waitUntil(
            [&] { return root_->read(systemConfigProvider).configs.size() > 0 && config->isEnableAI() == enabled; },
            5000));
    }

    QStringList codes_;
    QString code_;
};

// Walks through the opening one clock step at a time, which openLoaded() does in one go: first the
// bare frame, then the requests, then candles in the provider while the chart is still empty, and
// at last the full page.
TEST_F(StockDetailPageTest, ShowsBackAndSpinnerUntilTheStockAndItsFirstPageArrive)
{
    StockDetailPage* page = open(code_);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(find(QStringLiteral("stockSpinner")), nullptr);
    EXPECT_EQ(find(QStringLiteral("stockChart")), nullptr);
    EXPECT_EQ(find(QStringLiteral("stockBottomBar")), nullptr);
    EXPECT_EQ(find(QStringLiteral("stockTabs")), nullptr);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(count(kDetailPath), 0) << "nothing before the first frame and 100 ms";

    clock->advance(100ms);
    ASSERT_TRUE(waitForRequest(kDetailPath));
    ASSERT_TRUE(waitForRequest(kMatchPath));
    ASSERT_TRUE(waitForRequest(kHistoryPath));
    EXPECT_EQ(double_.lastRequestTo(kHistoryPath)->queryValue(QStringLiteral("page")), "1");
    ASSERT_TRUE(waitCandles(page));
    // A copy is kept, so the chart can be compared with the same list after the clock has moved
    // on. The 100 candles are one full history page.
    const lumo_kline::CandleList curlist = root_->read(stockCandlesProvider(page->candlesKey())).curlist;
    EXPECT_EQ(curlist.size(), 100u);
    EXPECT_TRUE(newestFirst(curlist));
    EXPECT_EQ(page->chart().curKlineData().length(), 0) << "the chart gets them 50 ms later";
    clock->advance(50ms);
    EXPECT_EQ(page->chart().curKlineData().length(), 100);
    EXPECT_EQ(page->chart().newestCandle(), curlist.front());

    const StockInfoModel& info = root_->read(stockDetailProvider(code_)).stockInfo;
    EXPECT_NE(find(QStringLiteral("stockChart")), nullptr);
    EXPECT_NE(find(QStringLiteral("stockBottomBar")), nullptr);
    EXPECT_NE(find(QStringLiteral("stockTabs")), nullptr);
    EXPECT_NE(find(QStringLiteral("quoteHeader")), nullptr);
    QStringList titles;
    for (auto* label : find(QStringLiteral("stockAppBar"))->findChildren<QLabel*>()) {
        titles << label->text();
    }
    EXPECT_TRUE(titles.contains(QString::fromStdString(info.name()))) << titles.join('|').toStdString();
    EXPECT_TRUE(titles.contains(code_));
    // The chart's box may grow, but not shrink below the design height of 380 scaled to the
    // window.
    EXPECT_GE(find(QStringLiteral("stockChartBox"))->height(), context().metrics().hi(380));
}

// Pixels of `image` in `rows` within `tolerance` of `color` on each channel.
int pixelsNear(const QImage& image, std::pair<int, int> rows, const QColor& color, int tolerance = 24)
{
    // The rows run from first up to, but not including, second, and are clamped to the image, so a
    // range past the bottom edge is harmless. A pixel counts when all three channels are within
    // the tolerance: against a red of 200, a red of 224 still matches and 225 does not.
    int count = 0;
    for (int y = std::max(rows.first, 0); y < std::min(rows.second, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            count += std::abs(seen.red() - color.red()) <= tolerance &&
                    std::abs(seen.green() - color.green()) <= tolerance &&
                    std::abs(seen.blue() - color.blue()) <= tolerance
                ? 1
                : 0;
        }
    }
    return count;
}

// Checks the volume panel by its pixels and the quote header by the candle it shows. The expected
// colours are read from the chart's own settings, so the test follows a change of colours but not
// a change in the number of averages.
TEST_F(StockDetailPageTest, TheLowerPanelShowsVolumeWithItsAveragesAndTheCrosshairQuotes)
{
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    lumo_kline::KlineChart& chart = page->chart();
    EXPECT_TRUE(chart.subIndicatorKeys().contains(lumo_kline::IndicatorType::maVol));
    EXPECT_FALSE(chart.subIndicatorKeys().contains(lumo_kline::IndicatorType::subVol));

    // Under the main chart and its time axis, the averages' lines in their colours.
    QWidget* view = find(QStringLiteral("stockChart"));
    ASSERT_NE(view, nullptr);
    QCoreApplication::processEvents();
    const QImage shot = view->grab().toImage();
    // Twenty pixels below the main chart's edge the search is past the time axis, so lines of the
    // main chart in a similar colour are not counted.
    const int below = qRound(chart.mainRect().bottom()) + 20;
    const std::vector<lumo_kline::MaParam>& averages = chart.indicatorsConfig().mavol()->volMaIndicator()->calcParams();
    ASSERT_EQ(averages.size(), 2u);
    for (const lumo_kline::MaParam& average : averages) {
        ASSERT_TRUE(average.tips.style.color.has_value());
        EXPECT_GT(pixelsNear(shot, {below, shot.height()}, *average.tips.style.color), 20)
            << "MA" << average.count << " of the volume";
    }

    // A long press quotes the candle under the pointer, moving follows it,
    // letting go quotes the newest again.
    auto* header = qobject_cast<MarketTooltipCustomView*>(find(QStringLiteral("quoteHeader")));
    ASSERT_NE(header, nullptr);
    const lumo_kline::CandlePtr newest = chart.newestCandle();
    ASSERT_EQ(header->shownCandle(), newest);
    // A third of the way across lies on an older candle than the newest, which the check on the
    // timestamp below needs to tell a crosshair quote from the resting one.
    const QPoint at(view->width() / 3, qRound(chart.mainRect().center().y()));
    QWidget* surface = view->childAt(at) != nullptr ? view->childAt(at) : view;
    // The button stays down across the next checks: the crosshair comes from holding, and a
    // release would return the header to the newest candle.
    QTest::mousePress(surface, Qt::LeftButton, {}, surface->mapFrom(view, at));
    // The hold timer fires and the header quotes the candle under the pointer.
    (void)waitUntil(
        [&] { return header->shownCandle() != nullptr && header->shownCandle()->ts != newest->ts; }, 5000);
    // The result of the wait above is dropped on purpose of these checks, which tell a missing
    // candle from a quote that stayed on the newest one.
    const lumo_kline::CandlePtr crossed = header->shownCandle();
    ASSERT_NE(crossed, nullptr);
    EXPECT_NE(crossed->ts, newest->ts);
    EXPECT_FALSE(crossed->confirm.empty()) << "its range against the day before";
    EXPECT_EQ(header->closeLabel()->text(), CommonUtil::formatPrice(crossed->c.toDouble()));
    // Moves from one third to seven twelfths of the width. Candles run from old on the left to new
    // on the right, so the timestamp has to grow.
    QTest::mouseMove(surface, surface->mapFrom(view, at + QPoint(view->width() / 4, 0)));
    QCoreApplication::processEvents();
    ASSERT_NE(header->shownCandle(), nullptr);
    EXPECT_GT(header->shownCandle()->ts, crossed->ts) << "a newer candle to the right";
    QTest::mouseRelease(surface, Qt::LeftButton, {}, surface->mapFrom(view, at + QPoint(view->width() / 4, 0)));
    QCoreApplication::processEvents();
    EXPECT_EQ(header->shownCandle(), newest);
    EXPECT_EQ(header->closeLabel()->text(), CommonUtil::formatPrice(newest->c.toDouble()));
}

// The history is asked for after the detail has answered, so a page closed while its detail is on
// the way must not go on to ask for candles once the reply lands.
TEST_F(StockDetailPageTest, ClosingWhileTheStockLoadsChangesNothingLater)
{
    // The delay of 300 ms is real time and keeps the reply out until the page has been popped.
    // Without it the detail could arrive first, and the history request would be legitimate.
    double_.addFault("GET", kDetailPath, Fault::delayed(300));
    StockDetailPage* page = open(code_);
    ASSERT_NE(page, nullptr);
    clock->advance(100ms);
    ASSERT_TRUE(waitForRequest(kDetailPath));
    router().pop();
    ASSERT_TRUE(allRepliesIn());
    // One second runs past both of the page's delays, so a timer that outlived the page would fire
    // here. The second wait for replies then gives a request it had started time to show in the
    // log.
    clock->advance(1s);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(count(kHistoryPath), 0) << "no history page for a closed page";
    EXPECT_FALSE(root_->contains(stockDetailProvider(code_)));
}

// The plain case of paging: one drag, page 2 requested, 200 candles in the provider and then in
// the chart, still newest first. The state returns to none, without which the chart could not ask
// for page 3.
TEST_F(StockDetailPageTest, PanningBackPagesOlderCandlesIn)
{
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    panToOldest(page);
    ASSERT_TRUE(waitForRequest(kHistoryPath, 2));
    EXPECT_EQ(double_.lastRequestTo(kHistoryPath)->queryValue(QStringLiteral("page")), "2");
    ASSERT_TRUE(waitCandles(page, 200));
    clock->advance(50ms);
    const lumo_kline::CandleList curlist = root_->read(stockCandlesProvider(page->candlesKey())).curlist;
    EXPECT_EQ(page->chart().curKlineData().length(), 200);
    EXPECT_TRUE(newestFirst(curlist));
    EXPECT_EQ(page->chart().newestCandle(), curlist.front());
    EXPECT_EQ(chartRequestState(page), lumo_kline::RequestState::none);
}

TEST_F(StockDetailPageTest, AShortFirstPageAsksForNothingMore)
{
    // One row short of a full page of 100: the smallest shortfall that has to mark the end of the
    // history.
    double_.addFault("GET", kHistoryPath, Fault::rawBody(historyBody(code_, 99)));
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->chart().curKlineData().length(), 99);
    panToOldest(page);
    // Checked before the event loop runs again, because the next turn already ends this load.
    // Adding a wait or processEvents() between the drag and this line would make the check fail.
    EXPECT_NE(chartRequestState(page), lumo_kline::RequestState::none) << "the chart asked";
    QCoreApplication::processEvents();
    EXPECT_EQ(chartRequestState(page), lumo_kline::RequestState::none) << "ended on the next turn";
    ASSERT_TRUE(allRepliesIn());
    // The one request is the first page's; the drag added none.
    EXPECT_EQ(count(kHistoryPath), 1);
}

// On a wide window a history shorter than the chart holds starts at the
// chart's left edge.
TEST_F(StockDetailPageTest, AShortHistoryOnAWideWindowStartsAtTheChartsLeftEdge)
{
    app->resize(1200, 852);
    QCoreApplication::processEvents();
    double_.addFault("GET", kHistoryPath, Fault::rawBody(historyBody(code_, 60)));
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    auto* view = find<lumo_kline::LumoKlineWidget>(QStringLiteral("stockChart"));
    ASSERT_NE(view, nullptr);
    const lumo_kline::LumoKlineController& chart = view->controller();
    ASSERT_EQ(chart.curKlineData().length(), 60);
    // The premise of the test: if 60 candles filled the chart, the oldest one would be off screen
    // or at the edge anyway, and the check below would say nothing about a short history.
    ASSERT_LT(60 * chart.candleActualWidth(), chart.mainChartWidth());
    EXPECT_NEAR(testing::oldestCandleGap(*view), 0, 0.5);
}

TEST_F(StockDetailPageTest, AFailedLaterPageEndsTheLoadAndIsAskedAgain)
{
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    // The fault answers a single request, so the second drag further down gets a normal page from
    // the double.
    double_.addFault("GET", kHistoryPath, Fault::withStatus(500, "busy"));
    panToOldest(page);
    ASSERT_TRUE(waitForRequest(kHistoryPath, 2));
    ASSERT_TRUE(waitUntil([&] { return chartRequestState(page) == lumo_kline::RequestState::none; }, 5000));
    // The page number must move on with a page that has arrived and not with one that was merely
    // asked for. Were it 2 after the failure, the next drag would ask for page 3 and leave a gap
    // of 100 candles.
    EXPECT_EQ(page->reqPage(), 1);
    EXPECT_EQ(page->chart().curKlineData().length(), 100);

    panToOldest(page);
    ASSERT_TRUE(waitForRequest(kHistoryPath, 3));
    EXPECT_EQ(double_.lastRequestTo(kHistoryPath)->queryValue(QStringLiteral("page")), "2");
    ASSERT_TRUE(waitCandles(page, 200));
}

// Pans back through four pages of history, zoomed out on a wide window (the
// first page then is narrower than the chart): each page joins behind the
// candles shown, so the dates under the chart stay where the pan left them
// and the candles keep their zoom, across a page that loads, one that fails
// and the last, short one. A crosshair held while the last page comes stays,
// and so does its quote; then nothing more is asked.
TEST_F(StockDetailPageTest, PanningBackKeepsTheDateUnderTheMiddleAndTheZoom)
{
    app->resize(1200, 852);
    // The layout has to settle at the new width before the page opens, because the positions used
    // below are worked out from the chart's size.
    settleLayout(app.get());
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    auto* view = find<lumo_kline::LumoKlineWidget>(QStringLiteral("stockChart"));
    ASSERT_NE(view, nullptr);
    auto* canvas = view->findChild<lumo_kline::KlineCanvasView*>();
    ASSERT_NE(canvas, nullptr);
    auto* header = qobject_cast<MarketTooltipCustomView*>(page->findChild<QWidget*>(QStringLiteral("quoteHeader")));
    ASSERT_NE(header, nullptr);
    const lumo_kline::LumoKlineController& chart = view->controller();
    const QPoint middle(qRound((chart.mainChartLeft() + chart.mainChartRight()) / 2),
                        qRound(chart.mainRect().center().y()));
    // The dates under the chart's right half: a pan to the oldest candle
    // leaves the left half blank, whose dates are only guessed.
    const auto shownDates = [&] {
        (void)view->grab();
        // The two points lie at five and seven eighths of the chart: at 625 and 875 if it ran from
        // 0 to 1000. Comparing two dates catches a change of zoom as well as a shift, since a zoom
        // around one point would leave that one date alone.
        const double left = chart.mainChartLeft();
        const double width = chart.mainChartRight() - left;
        return std::pair(chart.dxToTimestamp(left + width * 5 / 8), chart.dxToTimestamp(left + width * 7 / 8));
    };

    // Three notches of a pinch (Ctrl + wheel) zoom out at once; the pinch's
    // end, once the wheel rests, changes nothing.
    const double styled = chart.candleActualWidth();
    for (int notch = 0; notch < 3; ++notch) {
        // An angle of -120 is one notch of a common wheel, turned towards the user. The event is
        // sent and not posted, so it has been handled when the call returns and the candle width
        // can be read right after the loop.
        QWheelEvent wheel(QPointF(canvas->mapFrom(view, middle)), QPointF(canvas->mapToGlobal(canvas->mapFrom(view, middle))),
                          QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas, &wheel);
    }
    const double zoomed = chart.candleActualWidth();
    ASSERT_LT(zoomed, styled);

    // One round of panning back. `candles` and `reqPage` are what the page should hold once the
    // round is over, so a failing round repeats the values of the round before it.
    struct Load {
        const char* name;
        std::optional<Fault> fault;
        bool crossHeld;
        int candles;
        std::int64_t reqPage;
    };
    // The rounds build on one another: 100 candles at the start, 200 after page 2, still 200 after
    // the failure, 300 once page 3 is repeated and 340 with the last 40. That last body covers
    // 2020-01-02 to 2020-02-10 and must be older than all candles loaded before it, or the list
    // would no longer run newest first.
    const std::vector<Load> loads = {
        {"page 2", std::nullopt, false, 200, 2},
        {"page 3 fails", Fault::withStatus(500, "busy"), false, 200, 2},
        {"page 3", std::nullopt, false, 300, 3},
        {"page 4, the last", Fault::rawBody(historyBody(code_, 40, QDate(2020, 1, 2))), true, 340, 4},
    };
    // Starts at 1 for the page that openLoaded() fetched. It is raised before each wait, so the
    // four rounds wait for requests 2 to 5, the failed one included.
    int requests = 1;
    for (const Load& load : loads) {
        SCOPED_TRACE(load.name);
        if (load.fault) {
            double_.addFault("GET", kHistoryPath, *load.fault);
        }
        // The outer optional is empty until a drag has reached its release point; the inner ones
        // are empty where the chart has no date for a position. All three must be filled before
        // the comparison, or two missing dates would count as equal.
        std::optional<std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>> panned;
        // Each drag overwrites `panned`, so what remains are the dates under the chart at the drag
        // that made it ask.
        for (int drag = 0; drag < 10 && chartRequestState(page) == lumo_kline::RequestState::none; ++drag) {
            panToOldest(page, [&] { panned = shownDates(); });
            ASSERT_FALSE(HasFatalFailure());
        }
        ASSERT_NE(chartRequestState(page), lumo_kline::RequestState::none) << "the chart asked";
        ASSERT_TRUE(panned.has_value() && panned->first.has_value() && panned->second.has_value());
        ASSERT_TRUE(waitForRequest(kHistoryPath, ++requests));
        EXPECT_EQ(shownDates(), panned) << "while the page loads";

        lumo_kline::CandlePtr crossed;
        QWidget* surface = view->childAt(middle) != nullptr ? view->childAt(middle) : view;
        // The reply may well arrive while the hold timer runs, but the chart takes the candles
        // when the clock advances below. The crosshair is therefore up before the list under it
        // grows, which is the case this round is about.
        if (load.crossHeld) {
            QTest::mousePress(surface, Qt::LeftButton, {}, surface->mapFrom(view, middle));
            // The hold timer fires and the header quotes the candle held.
            ASSERT_TRUE(waitUntil([&] { return header->shownCandle() != page->chart().newestCandle(); }, 5000));
            ASSERT_TRUE(chart.isCrossing());
            crossed = header->shownCandle();
        }
        ASSERT_TRUE(allRepliesIn());
        clock->advance(50ms);
        QCoreApplication::processEvents();
        EXPECT_EQ(page->chart().curKlineData().length(), load.candles);
        EXPECT_EQ(page->reqPage(), load.reqPage);
        // New candles join at the old end. A position kept relative to the oldest candle would
        // jump by a whole page here, 100 candles, and these dates with it.
        EXPECT_EQ(shownDates(), panned);
        EXPECT_DOUBLE_EQ(chart.candleActualWidth(), zoomed);
        if (load.crossHeld) {
            EXPECT_TRUE(chart.isCrossing());
            EXPECT_EQ(header->shownCandle(), crossed);
            // The button must be let go before the final pan, which begins with a press of its
            // own. Once it is released, the header has to leave the held candle for the newest.
            QTest::mouseRelease(surface, Qt::LeftButton, {}, surface->mapFrom(view, middle));
            QCoreApplication::processEvents();
            EXPECT_EQ(header->shownCandle(), page->chart().newestCandle());
        }
        // The next round drags as long as the state is none, so it has to be back there first;
        // otherwise its loop would be skipped and `panned` would stay empty.
        ASSERT_TRUE(waitUntil([&] { return chartRequestState(page) == lumo_kline::RequestState::none; }, 5000));
    }
    // Page 3 appears twice, once failed and once repeated, and there is no page 5 after the short
    // page 4.
    EXPECT_EQ(historyPages(), QStringList({"1", "2", "3", "3", "4"}));

    // The end of the history: a pan asks nothing and ends on the next turn.
    panToOldest(page);
    QCoreApplication::processEvents();
    EXPECT_EQ(chartRequestState(page), lumo_kline::RequestState::none);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(count(kHistoryPath), 5);
    EXPECT_DOUBLE_EQ(chart.candleActualWidth(), zoomed);
}

// "Last price" unticked in the chart settings stays off as older candles
// load, and on the next stock page.
TEST_F(StockDetailPageTest, AnUntickedLastPriceStaysOff)
{
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    // The box is ticked to begin with. If it were not, the click below would switch the line on
    // and the test would check the opposite.
    ASSERT_TRUE(page->chart().isShowLatestPrice());
    auto* bar = find<LumoKlineSettingBar>(QStringLiteral("stockSettingBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(click(bar->settingsButton()));
    auto* settings = app->findChild<KlineSettingDialog*>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(click(settings->lastPriceBox()));
    ASSERT_FALSE(page->chart().isShowLatestPrice());
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(
        waitUntil([&] { return context().overlay().dialog(LumoKlineSettingBar::settingDialogTag) == nullptr; }));

    loadOlder(page, 2, 200);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(page->chart().isShowLatestPrice()) << "after older candles";

    router().pop();
    ASSERT_TRUE(allRepliesIn());
    StockDetailPage* next = openLoaded(codes_.back());
    ASSERT_NE(next, nullptr);
    // The flag is read once candles are in the new chart, so a load that switched the line back on
    // would be noticed.
    ASSERT_GT(next->chart().curKlineData().length(), 0);
    EXPECT_FALSE(next->chart().isShowLatestPrice()) << "on the next stock page";
}

// Two pages of one stock: the lower one, shown again, pages on from its own
// candles.
TEST_F(StockDetailPageTest, TwoPagesOfOneStockPageTheirOwnCandles)
{
    // The two pages share a stock code but not their candles: the list is kept under each page's
    // candlesKey(). Were it kept under the code alone, the upper page's first load would disturb
    // the 200 candles of the lower one.
    StockDetailPage* lower = openLoaded(code_);
    ASSERT_NE(lower, nullptr);
    loadOlder(lower, 2, 200);
    ASSERT_FALSE(HasFatalFailure());

    StockDetailPage* upper = openLoaded(code_);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(upper, lower);
    EXPECT_EQ(upper->reqPage(), 1);
    EXPECT_EQ(upper->chart().curKlineData().length(), 100);
    router().pop();
    ASSERT_TRUE(allRepliesIn());
    ASSERT_EQ(currentPage(), lower);
    EXPECT_EQ(lower->reqPage(), 2);
    EXPECT_EQ(lower->chart().curKlineData().length(), 200);

    // The fourth request in the log is the lower page's third: pages 1 and 2 were its own, and the
    // upper page's page 1 came between.
    loadOlder(lower, 4, 300);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(lower->reqPage(), 3);
    EXPECT_EQ(historyPages(), QStringList({"1", "2", "1", "3"}));
    // Trading days, newest first, without a page missing between them: no
    // two neighbours further apart than a holiday week.
    const lumo_kline::CandleList& shown = lower->chart().curKlineData().list();
    ASSERT_TRUE(newestFirst(shown));
    // A skipped page would leave out 100 trading days, some twenty weeks at five days a week, so
    // two weeks clearly separate a lost page from a run of holidays.
    constexpr std::int64_t kTwoWeeksMs = 14LL * 24 * 3600 * 1000;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_LE(shown[i - 1]->ts - shown[i]->ts, kTwoWeeksMs)
            << "a gap after candle " << i - 1 << " of " << shown.size();
    }
}

// Takes a snapshot of all that page A shows, opens another stock above it and changes that stock's
// star, then compares A with the snapshot after the pop. State shared by accident between pages of
// different stocks would show up here.
TEST_F(StockDetailPageTest, APageBelowKeepsItsOwnStock)
{
    const QString second = codes_.back();
    ASSERT_NE(second, code_);
    StockDetailPage* a = openLoaded(code_);
    ASSERT_NE(a, nullptr);
    // The radar is opened because its signals load when the tab is shown, and because a tab other
    // than the first proves that the page keeps its tab while covered.
    ASSERT_TRUE(clickTab(a->tabs(), StockDetailPage::radarTab));
    ASSERT_TRUE(waitForRequest(signalsPath(code_)));
    ASSERT_TRUE(waitUntil([&] { return root_->read(stockSignalProvider(code_)).signalsData.has_value(); }, 5000));
    ASSERT_TRUE(waitUntil([&] { return !a->similarSection()->cards(1).empty(); }, 5000));
    const std::size_t aSignals = a->radarSection()->cards().size();
    const QString aMatch = a->similarSection()->cards(1).front()->texts().stockLine;
    const std::string aName = root_->read(stockDetailProvider(code_)).stockInfo.name();
    const bool aFavorite = a->bottomBar()->isFavorite();

    StockDetailPage* b = openLoaded(second);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    EXPECT_NE(root_->read(stockDetailProvider(second)).stockInfo.name(), aName);
    // B's star changes; A's stays.
    const bool bFavorite = b->bottomBar()->isFavorite();
    ASSERT_TRUE(click(b->bottomBar()->starButton()));
    ASSERT_TRUE(waitUntil([&] { return b->bottomBar()->isFavorite() != bFavorite; }, 5000));

    router().pop();
    ASSERT_TRUE(allRepliesIn());
    ASSERT_EQ(currentPage(), a);
    EXPECT_EQ(root_->read(stockDetailProvider(code_)).stockInfo.name(), aName);
    EXPECT_EQ(a->bottomBar()->isFavorite(), aFavorite);
    EXPECT_EQ(a->tabIndex(), StockDetailPage::radarTab);
    EXPECT_EQ(a->radarSection()->cards().size(), aSignals);
    ASSERT_FALSE(a->similarSection()->cards(1).empty());
    EXPECT_EQ(a->similarSection()->cards(1).front()->texts().stockLine, aMatch);
    EXPECT_EQ(a->chart().curKlineData().length(), 100) << "its own candles";
}

// The star is shared by the stock's pages: a second page whose detail
// fails leaves it as the first page showed it, and it still removes.
TEST_F(StockDetailPageTest, ASecondPagesFailedDetailLeavesTheSharedStar)
{
    StockDetailPage* first = openLoaded(code_);
    ASSERT_NE(first, nullptr);
    // The demo trader's seeded watchlist holds the stock.
    ASSERT_TRUE(first->bottomBar()->isFavorite());

    // Set after the first page has loaded its detail, so the failure meets the second page. Both
    // pages read the same provider, which is why a failed load could wipe what the first one
    // shows.
    double_.addFault("GET", kDetailPath, Fault::withStatus(500, "busy"));
    StockDetailPage* second = open(code_);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    clock->advance(100ms);
    ASSERT_TRUE(waitForRequest(kDetailPath, 2));
    ASSERT_TRUE(allRepliesIn());
    // The second page shows the failure with Retry.
    const auto failures = second->findChildren<EmptyWidget*>(QStringLiteral("pageFailureText"));
    EXPECT_TRUE(std::any_of(failures.begin(), failures.end(), [](const EmptyWidget* failure) {
        return failure->isVisible() && failure->text().endsWith("busy");
    }));
    EXPECT_TRUE(root_->read(stockDetailProvider(code_)).isFavorite);

    router().pop();
    ASSERT_TRUE(allRepliesIn());
    ASSERT_EQ(currentPage(), first);
    EXPECT_TRUE(first->bottomBar()->isFavorite());
    // A lit star must lead to a removal. Had the failed detail reset the shared flag, this press
    // would have sent an add instead, which the count below rules out.
    ASSERT_TRUE(click(first->bottomBar()->starButton()));
    ASSERT_TRUE(waitForRequest(kRemovePath));
    EXPECT_EQ(count(kAddPath), 0);
}

// The quote header is shared by every chart page: a page's candles that
// arrive while another page covers it leave that page's quote alone, and
// show once the page is shown again.
TEST_F(StockDetailPageTest, APageCoveredLeavesTheQuoteHeaderToThePageShown)
{
    // The hold is used up by the lower page's request, so the upper page's candles come through
    // and openLoaded() can finish while the lower page still waits.
    double_.addFault("GET", kHistoryPath, Fault::held());
    StockDetailPage* lower = open(code_);
    ASSERT_NE(lower, nullptr);
    clock->advance(100ms);
    ASSERT_TRUE(waitForRequest(kHistoryPath));

    StockDetailPage* upper = openLoaded(codes_.back());
    ASSERT_NE(upper, nullptr);
    auto* upperHeader = qobject_cast<MarketTooltipCustomView*>(upper->findChild<QWidget*>(QStringLiteral("quoteHeader")));
    ASSERT_NE(upperHeader, nullptr);
    const lumo_kline::CandlePtr upperNewest = upper->chart().newestCandle();
    ASSERT_NE(upperNewest, nullptr);
    ASSERT_EQ(upperHeader->shownCandle(), upperNewest);

    // The lower page's first candles reach its chart under the upper page.
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitCandles(lower));
    clock->advance(50ms);
    // Makes sure that the lower chart really took its candles while covered. Without this the
    // unchanged header above it would prove nothing.
    ASSERT_EQ(lower->chart().curKlineData().length(), 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(upperHeader->shownCandle(), upperNewest);
    EXPECT_EQ(upperHeader->closeLabel()->text(), CommonUtil::formatPrice(upperNewest->c.toDouble()));

    router().pop();
    ASSERT_TRUE(allRepliesIn());
    ASSERT_EQ(currentPage(), lower);
    auto* lowerHeader = qobject_cast<MarketTooltipCustomView*>(lower->findChild<QWidget*>(QStringLiteral("quoteHeader")));
    ASSERT_NE(lowerHeader, nullptr);
    // On the way back the header has to catch up with the candles that came while the page was
    // covered, although no new load takes place to trigger it.
    EXPECT_EQ(lowerHeader->shownCandle(), lower->chart().newestCandle());
}

TEST_F(StockDetailPageTest, TabsFollowTheAISwitchAndOpenOnAITrace)
{
    // The switch is off before the page is built and goes on while it is open, so the test covers
    // both the first state of the tabs and their reaction to a later change.
    setAI(false);
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    TabStrip* tabs = page->tabs();
    EXPECT_FALSE(tabs->tabRect(StockDetailPage::similarTab).isEmpty());
    EXPECT_FALSE(tabs->tabRect(StockDetailPage::radarTab).isEmpty());
    EXPECT_TRUE(tabs->isTabHidden(StockDetailPage::aiTab));
    EXPECT_TRUE(tabs->tabRect(StockDetailPage::aiTab).isEmpty()) << "a hidden tab takes no room";
    EXPECT_EQ(tabs->currentIndex(), StockDetailPage::similarTab);
    SimilarPatternsSection* similar = page->similarSection();
    EXPECT_EQ(similar->subTab(), 1) << "AI Trace first";
    EXPECT_EQ(similar->subTabs()->currentIndex(), 1);

    setAI(true);
    EXPECT_FALSE(tabs->isTabHidden(StockDetailPage::aiTab));
    ASSERT_TRUE(clickTab(tabs, StockDetailPage::aiTab));
    EXPECT_EQ(tabs->currentIndex(), StockDetailPage::aiTab);
    EXPECT_EQ(page->tabIndex(), StockDetailPage::aiTab);
    EXPECT_NE(find(QStringLiteral("aiItem_perspective")), nullptr);
    EXPECT_EQ(find(QStringLiteral("similarSection")), nullptr);
}

// Feeds the page a fixed reply and compares each card's texts and colours with a table. Sub-tab 1
// takes its cards from more_matches and sub-tab 0 from matches, which is empty here.
TEST_F(StockDetailPageTest, MatchCardsShowTheirFiguresAndCounts)
{
    Json more = Json::array();
    more.push_back(matchJson("ABCDEFGHIJKLMNOPQRSTUVWXY", "600001.VX", 87.0, 0.0321, -0.015));
    more.push_back(matchJson("Short", "600002.VX", 87.5, 0.0, 0.2));
    more.push_back(matchJson("Third", "600003.VX", 60.25, -0.1, 0.0001));
    const Json body{{"matches", Json::array()}, {"more_matches", more}, {"has_more", false}};
    double_.addFault("POST", kMatchPath, Fault::rawBody(QByteArray::fromStdString(body.dump())));
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    SimilarPatternsSection* similar = page->similarSection();
    ASSERT_TRUE(waitUntil([&] { return similar->cards(1).size() == 3; }, 5000));
    EXPECT_EQ(similar->subTabs()->tabCount(0), 0) << "no pill";
    EXPECT_EQ(similar->subTabs()->tabCount(1), 3);
    EXPECT_NE(find(QStringLiteral("aiTraceExplanation")), nullptr);

    struct Row {
        QString stockLine;
        QString similarity;
        QString fiveDay;
        QColor fiveColor;
        QString twentyDay;
        QColor twentyColor;
    };
    // The name of 25 letters is cut to 20 and three dots. The similarity keeps its decimals as
    // sent, with at least one: 87.0, 87.5, 60.25. Returns are multiplied by 100 and given two
    // decimals, so 0.0001 reads "+0.01%". A return of exactly zero has a plus sign but the falling
    // colour: the rising colour starts above zero.
    const std::vector<Row> rows{
        {"ABCDEFGHIJKLMNOPQRST... (600001.VX)", "Similarity 87.0%", "+3.21%", stock_colors::rise, "-1.50%",
         stock_colors::fall},
        {"Short (600002.VX)", "Similarity 87.5%", "+0.00%", stock_colors::fall, "+20.00%", stock_colors::rise},
        {"Third (600003.VX)", "Similarity 60.25%", "-10.00%", stock_colors::fall, "+0.01%", stock_colors::rise},
    };
    const std::vector<MatchCard*> cards = similar->cards(1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].stockLine.toStdString());
        const MatchCardTexts& t = cards[i]->texts();
        EXPECT_EQ(t.stockLine, rows[i].stockLine);
        EXPECT_EQ(t.matchingDate, "Matching Date: 2023-06-30");
        EXPECT_EQ(t.similarity, rows[i].similarity);
        EXPECT_EQ(t.fiveDay, rows[i].fiveDay);
        EXPECT_EQ(t.fiveDayColor, rows[i].fiveColor);
        EXPECT_EQ(t.twentyDay, rows[i].twentyDay);
        EXPECT_EQ(t.twentyDayColor, rows[i].twentyColor);
    }

    ASSERT_TRUE(clickTab(similar->subTabs(), 0));
    EXPECT_EQ(similar->subTab(), 0);
    EXPECT_NE(find(QStringLiteral("matchesEmpty")), nullptr) << "no plain matches";
    EXPECT_EQ(find(QStringLiteral("aiTraceExplanation")), nullptr);
}

// Until the matches answer, the sub-tabs show with "AI is scanning
// historical data...", not a spinner.
TEST_F(StockDetailPageTest, UntilTheMatchesAnswerTheSubTabsSayTheScanRuns)
{
    double_.addFault("POST", kMatchPath, Fault::held());
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    // One held reply means that the request has reached the double and its answer is being kept
    // back, so the checks below look at the waiting state. The candles do not depend on the
    // matches, which is why openLoaded() could finish.
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }, 5000));
    EXPECT_EQ(find(QStringLiteral("pageLoading")), nullptr);
    EXPECT_NE(find(QStringLiteral("similarSubTabs")), nullptr);
    auto* scanning = find<EmptyWidget>(QStringLiteral("aiTraceEmpty"));
    ASSERT_NE(scanning, nullptr);
    EXPECT_EQ(scanning->text(), S::current().aiScanningHistoricalData());

    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return !page->similarSection()->cards(1).empty(); }, 5000));
    EXPECT_EQ(find(QStringLiteral("aiTraceEmpty")), nullptr);
}

// A new list fills the cards a section already has: rows it still shows
// keep their cards, the rest hide, and more rows add cards.
TEST_F(StockDetailPageTest, SectionsFillTheirCardsAgainOnANewList)
{
    // The code comes from the place in the list and not from the name: "Five", second in its list,
    // gets 600002.VX. The checks on the cards' lines therefore cover the code as well as the name.
    const auto matches = [](const std::vector<std::string>& names) {
        Json more = Json::array();
        for (std::size_t i = 0; i < names.size(); ++i) {
            more.push_back(matchJson(names[i], "60000" + std::to_string(i + 1) + ".VX", 80.0, 0.01, -0.02));
        }
        return StockMatchModel::fromJson(Json{{"matches", Json::array()}, {"more_matches", more}, {"has_more", false}});
    };
    // The sections are built directly, without a page or a request, so that lists of chosen
    // lengths can be set one after the other.
    SimilarPatternsSection similar(context(), nullptr);
    similar.setMatches(matches({"One", "Two", "Three"}));
    const std::vector<MatchCard*> three = similar.cards(1);
    ASSERT_EQ(three.size(), 3u);
    similar.setMatches(matches({"Four", "Five"}));
    const std::vector<MatchCard*> two = similar.cards(1);
    ASSERT_EQ(two.size(), 2u);
    // The pointers are compared, since a rebuilt card could show the right text and still be a new
    // widget.
    EXPECT_EQ(two[0], three[0]);
    EXPECT_EQ(two[1], three[1]);
    EXPECT_EQ(two[1]->texts().stockLine, "Five (600002.VX)");
    // The third card is hidden and not deleted, which is also what makes it valid to look at
    // through the old pointer.
    EXPECT_TRUE(three[2]->isHidden());
    similar.setMatches(matches({"A", "B", "C", "D"}));
    const std::vector<MatchCard*> four = similar.cards(1);
    ASSERT_EQ(four.size(), 4u);
    // The list grows from two to four: the hidden third card comes back into use, and the fourth
    // alone is new.
    EXPECT_TRUE(std::equal(three.begin(), three.end(), four.begin()));
    EXPECT_EQ(four[3]->texts().stockLine, "D (600004.VX)");

    const auto signalState = [](const std::vector<std::string>& names) {
        Json list = Json::array();
        for (const std::string& name : names) {
            list.push_back(Json{{"signal_id", "s-" + name},
                                {"strategy_id", name},
                                {"strategy_name", name},
                                {"strategy_icon", "bolt"},
                                {"trade_date", "2024-03-01"}});
        }
        StockSignalState state;
        state.signalsData = StockLatestSignalsResponse::fromJson(Json{{"signals", list}});
        return state;
    };
    StrategyRadarSection radar(context(), nullptr);
    // The radar follows the same rule as the match cards when its list shrinks from two signals to
    // one.
    radar.render(signalState({"x", "y"}), std::nullopt);
    const std::vector<SignalCard*> before = radar.cards();
    ASSERT_EQ(before.size(), 2u);
    radar.render(signalState({"z"}), std::nullopt);
    const std::vector<SignalCard*> after = radar.cards();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], before[0]);
    ASSERT_NE(after[0]->signal(), nullptr);
    EXPECT_EQ(after[0]->signal()->strategyName(), "z");
    EXPECT_TRUE(before[1]->isHidden());
    EXPECT_EQ(radar.countLine()->text(), "1 signals found");
}

TEST_F(StockDetailPageTest, RadarLoadsOnceShownAndOpensTheStrategy)
{
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(count(signalsPath(code_)), 0) << "not before the tab shows";

    // The id and the name hold characters with a meaning of their own in a URL. Put into the route
    // as they are, the "&" would end the value, "id=9" would become a second parameter and the "#"
    // would cut off the rest.
    const Json signal{{"signal_id", "s1"},
                      {"strategy_id", "A&id=9#x+y"},
                      {"strategy_name", "A&id=9#x+y"},
                      {"strategy_icon", "bolt"},
                      {"trade_date", "2024-03-01"}};
    // The same signal twice gives two cards and a count of two, so the section does not merge
    // signals with equal ids.
    const Json body{{"signals", Json::array({signal, signal})}};
    double_.addFault("GET", kSignalsPattern, Fault::rawBody(QByteArray::fromStdString(body.dump())));
    ASSERT_TRUE(clickTab(page->tabs(), StockDetailPage::radarTab));
    QCoreApplication::processEvents();
    EXPECT_NE(find(QStringLiteral("radarSpinner")), nullptr);
    ASSERT_TRUE(waitForRequest(signalsPath(code_)));
    EXPECT_EQ(double_.lastRequestTo(signalsPath(code_))->rawPath,
              "/api/v1/latest-signals/" + QUrl::toPercentEncoding(code_));
    ASSERT_TRUE(waitUntil([&] { return page->radarSection()->cards().size() == 2; }, 5000));
    EXPECT_EQ(page->radarSection()->countLine()->text(), "2 signals found");
    EXPECT_EQ(find(QStringLiteral("radarSpinner")), nullptr);

    const auto missing = testing::expectMissingRoute(QStringLiteral("/strategy-detail"), context());
    ASSERT_TRUE(click(page->radarSection()->cards().front()));
    ASSERT_TRUE(waitUntil([&] { return QUrl(router().location()).path() == "/strategy-detail"; }))
        << router().location().toStdString();
    const QUrl location(router().location());
    EXPECT_EQ(location.path(), "/strategy-detail");
    // The query is split while still encoded, and the values are decoded afterwards. Decoding
    // first would turn the escaped "&" back into a separator and break the value apart.
    const QUrlQuery query(location.query(QUrl::FullyEncoded));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded), "A&id=9#x+y");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), "A&id=9#x+y");
}

TEST_F(StockDetailPageTest, RadarShowsItsErrorAndItsEmptyLine)
{
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    // Set before the click, because showing the tab is what starts the load.
    double_.addFault("GET", kSignalsPattern, Fault::withStatus(500, "radar down"));
    ASSERT_TRUE(clickTab(page->tabs(), StockDetailPage::radarTab));
    ASSERT_TRUE(waitUntil([&] { return page->radarSection()->message()->isVisible(); }, 5000));
    EXPECT_EQ(page->radarSection()->message()->text(), "radar down");

    // Leaving the tab releases the signals: shown again, they load again.
    ASSERT_TRUE(clickTab(page->tabs(), StockDetailPage::similarTab));
    // The wait is needed: as long as the old provider exists it still holds the failed load, and
    // opening the tab again would show that one rather than start a second.
    ASSERT_TRUE(waitUntil([&] { return !root_->contains(stockSignalProvider(code_)); }));
    const Json body{{"signals", Json::array()}};
    double_.addFault("GET", kSignalsPattern, Fault::rawBody(QByteArray::fromStdString(body.dump())));
    ASSERT_TRUE(clickTab(page->tabs(), StockDetailPage::radarTab));
    ASSERT_TRUE(waitForRequest(signalsPath(code_), 2));
    ASSERT_TRUE(waitUntil([&] { return page->radarSection()->message()->text() == "No signals found"; }, 5000));
    EXPECT_TRUE(page->radarSection()->cards().empty());
}

// A second page of the stock shares the signals: it shows how the first
// page's load ended, and loads nothing itself.
TEST_F(StockDetailPageTest, ASecondPageOfTheStockShowsTheFailedLoadOfTheFirst)
{
    StockDetailPage* first = openLoaded(code_);
    ASSERT_NE(first, nullptr);
    // The fault serves one request. If the second page loaded again it would get the double's
    // ordinary signals, so the error text on it shows that the state is shared. The first page
    // stays on its radar tab, which keeps that state alive.
    double_.addFault("GET", kSignalsPattern, Fault::withStatus(500, "radar down"));
    ASSERT_TRUE(clickTab(first->tabs(), StockDetailPage::radarTab));
    ASSERT_TRUE(waitUntil([&] { return first->radarSection()->message()->text() == "radar down"; }, 5000));

    StockDetailPage* second = openLoaded(code_);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    ASSERT_TRUE(clickTab(second->tabs(), StockDetailPage::radarTab));
    QCoreApplication::processEvents();
    EXPECT_TRUE(second->radarSection()->message()->isVisible());
    EXPECT_EQ(second->radarSection()->message()->text(), "radar down");
    EXPECT_EQ(count(signalsPath(code_)), 1);
}

// The radar's and the AI tab's cards take the width the column gives them,
// whatever the order of the layout passes: as the window goes wide, narrow
// and wide again, the cards and the chart stay inside the scroll's viewport,
// clear of its bar; a narrow window's cards run its whole width, a wide
// window's keep their design width.
TEST_F(StockDetailPageTest, CardsAndChartStayInsideTheViewportAsTheWindowNarrowsAndWidens)
{
    setAI(true);
    const Json signal{{"signal_id", "s1"},
                      {"strategy_id", "st-1"},
                      {"strategy_name", "Volume Breakout"},
                      {"strategy_icon", "bolt"},
                      {"trade_date", "2024-03-01"}};
    const Json body{{"signals", Json::array({signal, signal, signal, signal, signal, signal})}};
    double_.addFault("GET", kSignalsPattern, Fault::rawBody(QByteArray::fromStdString(body.dump())), -1);
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    auto* scroll = find<QScrollArea>(QStringLiteral("stockScroll"));
    ASSERT_NE(scroll, nullptr);
    QWidget* viewport = scroll->viewport();

    // A tab to show, the name of its section and the design width of its cards before scaling to
    // the window.
    struct Case {
        StockDetailPage::Tab tab;
        QString section;
        double designWidth;
    };
    const std::vector<Case> cases{{StockDetailPage::radarTab, QStringLiteral("radarSection"), 400.0},
                                  {StockDetailPage::aiTab, QStringLiteral("aiSection"), 350.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section.toStdString());
        ASSERT_TRUE(clickTab(page->tabs(), c.tab));
        QWidget* section = find(c.section);
        ASSERT_NE(section, nullptr);
        const auto cards = [&] { return section->findChildren<SectionCard*>(); };
        ASSERT_TRUE(waitUntil([&] { return cards().size() >= 3; }, 5000));
        // Both widths come up twice, so each tab is measured after growing and after shrinking. A
        // card that kept its wide size as a minimum would push the narrow layout out of the
        // viewport on the way back.
        for (const int width : {1200, 393, 1200, 393}) {
            SCOPED_TRACE(width);
            app->resize(width, 852);
            ASSERT_TRUE(waitUntil([&] { return app->width() == width; }, 2000));
            const bool wide = CommonUtil::isWidthScreen(width);
            // The layout passes the resize starts have run once the chart
            // spans the viewport and every card has its width.
            const auto settled = [&] {
                // The chart's right edge is mapped as the point just past its last pixel, hence
                // the comparison with the viewport's width and not with its last column.
                QWidget* chart = find(QStringLiteral("stockChart"));
                if (chart == nullptr || chart->mapTo(viewport, QPoint(chart->width(), 0)).x() != viewport->width()) {
                    return false;
                }
                const int margin = context().metrics().wi(16);
                const int room = viewport->width() - 2 * margin;
                // On a wide window the design width applies up to the room between the margins. If
                // wi() returned its argument unchanged, a viewport of 1200 would leave a room of
                // 1168 and a radar card would be 400 wide; on a narrow window the card takes the
                // room whatever its design width.
                const int cardWidth = wide ? std::min(context().metrics().wi(c.designWidth), room) : room;
                const auto shown = cards();
                return std::all_of(shown.begin(), shown.end(),
                                   [&](const SectionCard* card) { return card->width() == cardWidth; });
            };
            (void)waitUntil(settled, 2000);
            // A wait that ran out does not end the test: the checks below measure the chart and
            // the cards one by one and so name the part that is off.
            if (!wide) {
                EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << "the column is higher than the window";
            }
            const QRect seen = viewport->rect();
            QWidget* chart = find(QStringLiteral("stockChart"));
            ASSERT_NE(chart, nullptr);
            // Positions are taken in the viewport's coordinates, so the room the scroll bar takes
            // is already left out on the right.
            const QRect chartBox(chart->mapTo(viewport, QPoint(0, 0)), chart->size());
            EXPECT_EQ(chartBox.left(), seen.left());
            EXPECT_EQ(chartBox.right(), seen.right()) << "the price axis clear of the scroll bar";
            const int margin = context().metrics().wi(16);
            for (SectionCard* card : cards()) {
                const QRect box(card->mapTo(viewport, QPoint(0, 0)), card->size());
                EXPECT_GE(box.left(), seen.left() + margin);
                EXPECT_LE(box.right(), seen.right() - margin) << "clear of the scroll bar";
                if (wide) {
                    // Its design width along the window's width, within the room.
                    EXPECT_EQ(box.width(), std::min(context().metrics().wi(c.designWidth), seen.width() - 2 * margin));
                } else {
                    EXPECT_EQ(box.width(), seen.width() - 2 * margin) << "the whole width";
                }
            }
        }
    }
}

TEST_F(StockDetailPageTest, TheStarChangesOnlyAfterTheServiceAnswers)
{
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    StockBottomBar* bar = page->bottomBar();
    // The demo trader's seeded watchlist holds the stock.
    ASSERT_TRUE(bar->isFavorite());
    const QColor on = bar->starColor();
    EXPECT_EQ(on, page->palette().color(QPalette::Link));

    // The delay leaves time to see that the star is still lit after the request has gone out and
    // before its reply is in.
    double_.addFault("POST", kRemovePath, Fault::delayed(200));
    ASSERT_TRUE(click(bar->starButton()));
    ASSERT_TRUE(waitForRequest(kRemovePath));
    EXPECT_TRUE(bar->isFavorite()) << "not before the reply";
    ASSERT_TRUE(waitUntil([&] { return !bar->isFavorite(); }, 5000));
    EXPECT_EQ(lastToast(), "Removed from watchlist");
    EXPECT_EQ(bar->starColor(), QColor(0xFF949494u)) << "the secondary text colour";
    EXPECT_EQ(double_.lastRequestTo(kRemovePath)->queryValue(QStringLiteral("ts_code")).value_or(QString()), code_);

    // The failure is for one request, so the next press gets through. That press is then the
    // second add in the log, counting the failed one.
    double_.addFault("POST", kAddPath, Fault::withStatus(500, "busy"));
    ASSERT_TRUE(click(bar->starButton()));
    ASSERT_TRUE(waitUntil([&] { return lastToast() == "Failed to add to watchlist"; }, 5000));
    EXPECT_FALSE(bar->isFavorite()) << "a failure keeps the star";

    ASSERT_TRUE(click(bar->starButton()));
    ASSERT_TRUE(waitForRequest(kAddPath, 2));
    ASSERT_TRUE(waitUntil([&] { return bar->isFavorite(); }, 5000));
    EXPECT_EQ(lastToast(), "Added to watchlist");
    EXPECT_EQ(bar->starColor(), on);
}

// While a change of the watchlist is on its way the star takes no press: a
// double-click or a second click is one change, and the next press after
// the reply changes it back.
TEST_F(StockDetailPageTest, TheStarTakesNoPressWhileItsChangeIsOnItsWay)
{
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    StockBottomBar* bar = page->bottomBar();
    // The demo trader's seeded watchlist holds the stock.
    ASSERT_TRUE(bar->isFavorite());
    QWidget* star = bar->starButton();
    // A way of pressing the star twice in quick succession, run against a change whose reply is
    // held back.
    struct Presses {
        const char* name;
        std::function<void()> press;
    };
    const std::vector<Presses> rows{
        {"double-click",
         [&] {
             // Sent to the native window rather than to the widget, so Qt itself finds the star
             // under the point and delivers the whole sequence of presses, as it does for real
             // input.
             QWidget* window = star->window();
             QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                                star->mapTo(window, star->rect().center()));
         }},
        {"two clicks",
         [&] {
             // An ASSERT within the lambda leaves the lambda and not the test; a press that failed
             // still marks the test as failed.
             ASSERT_TRUE(click(star));
             ASSERT_TRUE(click(star));
         }},
    };
    for (const Presses& row : rows) {
        SCOPED_TRACE(row.name);
        // The rounds alternate: the first finds the stock on the list and removes it, the second
        // adds it again. The path to hold back therefore follows from the star's state.
        const bool wasFavorite = bar->isFavorite();
        const QString path = wasFavorite ? kRemovePath : kAddPath;
        // Both paths are added up, because a second press that got through could send the same
        // change again or the opposite one.
        const auto before = double_.requestsTo(kAddPath).size() + double_.requestsTo(kRemovePath).size();
        double_.addFault("POST", path, Fault::held());
        row.press();
        ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
        ASSERT_TRUE(double_.releaseHeld());
        // A second change would be in the double's log once every reply is in.
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(double_.requestsTo(kAddPath).size() + double_.requestsTo(kRemovePath).size(), before + 1);
        ASSERT_TRUE(waitUntil([&] { return bar->isFavorite() != wasFavorite; }));
    }
    // The reply is in: the next press changes it again.
    ASSERT_TRUE(click(star));
    // The second removal of the test: the double-click made the first, and the round of two clicks
    // put the stock back.
    ASSERT_TRUE(waitForRequest(kRemovePath, 2));
    ASSERT_TRUE(waitUntil([&] { return !bar->isFavorite(); }));
}

TEST_F(StockDetailPageTest, StartTrainingAsksForADate)
{
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(click(page->bottomBar()->trainButton()));
    auto* picker = dialogContent<DatePickerDialog>(DatePickerDialog::tag);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedDate(), QDate(2024, 2, 19));
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(2010, 1, 1));
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2024, 3, 20));
    EXPECT_EQ(picker->helpLabel()->text(), "Select training start date");
    EXPECT_EQ(picker->confirmButton()->text(), "Start Training");
    picker->cancelButton()->click();
    ASSERT_TRUE(
        waitUntil([&] { return dialogContent<DatePickerDialog>(DatePickerDialog::tag) == nullptr; }, 2000));
    ASSERT_TRUE(allRepliesIn());
    // Cancelling must not start a training. All replies are in before the count, so a request sent
    // by mistake would be in the log.
    EXPECT_EQ(count(kStartPath), 0);

    ASSERT_TRUE(click(page->bottomBar()->trainButton()));
    // Fetched again because the first dialog is closed and its pointer must not be used any more.
    picker = dialogContent<DatePickerDialog>(DatePickerDialog::tag);
    ASSERT_NE(picker, nullptr);
    picker->calendar()->setSelectedDate(QDate(2024, 3, 3));
    picker->confirmButton()->click();
    ASSERT_TRUE(waitForRequest(kStartPath));
    const auto start = double_.lastRequestTo(kStartPath);
    EXPECT_EQ(start->method, "POST");
    EXPECT_EQ(start->queryValue(QStringLiteral("train_type")).value_or(QString()), "custom");
    EXPECT_EQ(start->queryValue(QStringLiteral("start_date")).value_or(QString()), "2024-03-03");
    EXPECT_EQ(start->queryValue(QStringLiteral("ts_code")).value_or(QString()), code_);
    ASSERT_TRUE(waitUntil(
        [&] { return router().location().startsWith(QStringLiteral("/kline-train/custom?code=") + code_); }, 5000))
        << router().location().toStdString();
    // Nothing may still be on its way when the fixture is taken down; the training page that has
    // opened sends requests of its own.
    ASSERT_TRUE(allRepliesIn());
}

TEST_F(StockDetailPageTest, EnterTrainingStartsAPatternFromTheMatchEnd)
{
    Json more = Json::array();
    // The match is another stock than the page's, so the checks can tell whether the training
    // starts on the matched stock or, wrongly, on the one being viewed.
    const QString matched = codes_.back();
    more.push_back(matchJson("Short", matched.toStdString(), 87.5, 0.01, 0.02));
    const Json body{{"matches", Json::array()}, {"more_matches", more}, {"has_more", false}};
    double_.addFault("POST", kMatchPath, Fault::rawBody(QByteArray::fromStdString(body.dump())));
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->similarSection()->cards(1).size() == 1; }, 5000));
    ASSERT_TRUE(click(page->similarSection()->cards(1).front()->enterButton()));
    ASSERT_TRUE(waitForRequest(kStartPath));
    const auto start = double_.lastRequestTo(kStartPath);
    EXPECT_EQ(start->queryValue(QStringLiteral("train_type")).value_or(QString()), "pattern");
    // The training starts on the day the matched pattern ends, the end_date that matchJson() sets,
    // and no date picker comes in between.
    EXPECT_EQ(start->queryValue(QStringLiteral("start_date")).value_or(QString()), "2023-06-30");
    EXPECT_EQ(start->queryValue(QStringLiteral("ts_code")).value_or(QString()), matched);
    ASSERT_TRUE(waitUntil(
        [&] { return router().location().startsWith(QStringLiteral("/kline-train/pattern?code=") + matched); }, 5000))
        << router().location().toStdString() << " " << lastToast().toStdString();
    ASSERT_TRUE(allRepliesIn());
}

TEST_F(StockDetailPageTest, AnAIItemOpensItsReport)
{
    double_.state().setAiPieces({"ok"});
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(clickTab(page->tabs(), StockDetailPage::aiTab));
    ASSERT_TRUE(click(QStringLiteral("aiItem_attribution")));
    auto* dialog = dialogContent<AIReportDialog>(AIReportDialog::tag);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "AI智能体 今日归因");
    EXPECT_EQ(dialog->taskType(), LLMTaskType::attribution);
    EXPECT_EQ(dialog->tsCode(), code_);
    EXPECT_EQ(dialog->color(), QColor(0xFFFF9800u));
    ASSERT_TRUE(waitForRequest(QStringLiteral("/api/v1/app/llm/chat")));
    // The page is popped while its report is still open over it, so the dialog has to go by the
    // page's end and not by a button.
    router().pop();
    EXPECT_TRUE(waitUntil([&] { return context().overlay().dialogCount() == 0; }, 2000))
        << "the report closes with its page";
}

TEST_F(StockDetailPageTest, StartingTrainingSignedOutGoesToLogin)
{
    StockDetailPage* page = openLoaded(code_);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(click(page->bottomBar()->trainButton()));
    auto* picker = dialogContent<DatePickerDialog>(DatePickerDialog::tag);
    ASSERT_NE(picker, nullptr);
    // Signed out meanwhile (another window, an expired session).
    auto logout = root_->notifier(authProvider)->signOut();
    // Waits until the sign-out is complete, so that the next step really meets a signed-out user
    // with a picker opened before.
    QCoro::waitFor(std::move(logout));
    // The sign-out may already have closed the picker, so it is looked up again and confirmed just
    // when it is still there. Either way the user has to end on the login page without a training
    // having been started.
    if ((picker = dialogContent<DatePickerDialog>(DatePickerDialog::tag)) != nullptr) {
        picker->confirmButton()->click();
    }
    ASSERT_TRUE(waitUntil([&] { return router().location().startsWith(QStringLiteral("/login")); }, 5000))
        << router().location().toStdString();
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(count(kStartPath), 0);
}

} // namespace
} // namespace veldrun
