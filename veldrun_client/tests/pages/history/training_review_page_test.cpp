// The review page against the double: the detail request, the whole replay
// on the chart with the trades marked, the summary figures and colours, the
// trade sheet, failures with a way back, and leaving while it loads.
#include "veldrun_client/src/pages/history/training_review_page.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/session/kline_chart.h"
#include "testing/service_double/src/service_state.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/network/request_options.h"
#include "veldrun_client/src/pages/history/review_summary_bar.h"
#include "veldrun_client/src/pages/history/trade_log_sheet.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/provider/market_candle_notifier.h"
#include "veldrun_client/src/util/date_util.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/kline/indicator_select_dialog.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"
#include "veldrun_client/tests/pages/training/session_payloads.h"
#include "veldrun_client/tests/pages/training/training_page_fixture.h"
#include "veldrun_client/tests/support/newest_candle_place.h"

#include <QAbstractButton>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QSignalSpy>

#include <QPointer>

#include <gtest/gtest.h>

#include <map>

namespace veldrun {
namespace {

using service_double::Fault;
using PayloadJson = nlohmann::json;

// The path is both the request fetchDetail() sends and the key under which request counts and
// faults are kept, so one constant keeps the three in step.
const QString kDetail = QStringLiteral("/api/v1/training/detail");

// Checks the figures as a plain calculation, with no page or service. The page tests below take
// some of their expected texts from reviewFigures(), so this table is what pins those texts to
// literals.
TEST(ReviewFigures, SummaryTextsAndColours)
{
    struct Case {
        double total;
        double principal;
        std::size_t trades;
        const char* rate;
        const char* profit;
        const char* count;
        QColor color;
    };
    // The profit is total minus principal and the rate is that profit over the principal: 1123.4 -
    // 1000 = 123.40, and 123.40 / 1000 = 12.34%. The third row, with no trades, expects "--" for
    // the profit while the rate still reads 0.00%. A result of exactly zero takes the gain colour.
    const Case cases[] = {
        {1123.4, 1000.0, 3, "12.34%", "123.40", "3 笔", review_colors::gain},
        {950.0, 1000.0, 2, "-5.00%", "-50.00", "2 笔", review_colors::loss},
        {1000.0, 1000.0, 0, "0.00%", "--", "0 笔", review_colors::gain},
        // Without a principal there is no rate.
        {10.0, 0.0, 1, "--", "10.00", "1 笔", review_colors::gain},
    };
    // The totals differ from row to row, so printing the total is enough to tell which case
    // failed.
    for (const Case& c : cases) {
        const ReviewFigures figures = reviewFigures(c.total, c.principal, c.trades);
        EXPECT_EQ(figures.rate, c.rate) << c.total;
        EXPECT_EQ(figures.profit, c.profit) << c.total;
        EXPECT_EQ(figures.tradeCount, c.count) << c.total;
        EXPECT_EQ(figures.color, c.color) << c.total;
    }
    // The principal is shortened for display, 1000.0 to "1K", unlike the total and profit texts
    // that keep two decimals.
    EXPECT_EQ(reviewFigures(1000.0, 1000.0, 0).principal, "1K");
}

// Seeds sessions in the double, opens their reviews and reads both the widgets and the page's
// session state. A test gets its reply from the double's own session, from a payload edited after
// fetchDetail(), or from a queued fault; faults must be queued before the page that should meet
// them is pushed.
class TrainingReviewTest : public testing::TrainingPageFixture {
protected:
    // Returns a reference into the session, so a test that compares the state before and after
    // some event has to copy the part it needs first.
    const LearnCandleState& session() { return pageSession<TrainingReviewPage>(); }

    // A finished session of the demo trader with one buy and one sell.
    QString finishedSession()
    {
        // The session belongs to the demo trader.
        const QStringList ids = double_.state().addFinishedSessions(service_double::ServiceState::traderEmail(), 1);
        EXPECT_EQ(ids.size(), 1);
        // value(0) gives an empty id if the list came back empty, where indexing would be out of
        // range; the check above does not stop the function.
        return ids.value(0);
    }
    // The detail reply of `id` as the double sends it.
    static PayloadJson fetchDetail(const QString& id)
    {
        // This is a detail request of its own: it adds to requestCount(kDetail) and would use up a
        // fault queued earlier. Call it before replyNextWith().
        RequestOptions options;
        options.query = {{QStringLiteral("session_id"), id}};
        // waitFor() runs the event loop until the reply is in. The parser hands the body back
        // unchanged, so a test can edit single fields and send the rest as it was.
        const ApiResult<PayloadJson> reply = QCoro::waitFor(
            httpClient().request<PayloadJson>(kDetail, [](const PayloadJson& body) { return body; }, HttpMethod::get,
                                              options));
        EXPECT_TRUE(reply.data().has_value()) << reply.message().toStdString();
        // A failed fetch yields an empty object, so the caller's edits still work on valid JSON
        // and the failure is reported by the check above.
        return reply.data().value_or(PayloadJson::object());
    }
    void replyNextWith(const PayloadJson& payload)
    {
        // The edited payload goes out as a raw body in place of the double's own answer to the
        // detail request.
        double_.addFault("GET", kDetail, Fault::rawBody(QByteArray::fromStdString(payload.dump())));
    }
    // Opens the review of `id` and waits until it has loaded or failed.
    TrainingReviewPage* open(const QString& id)
    {
        // Counted before the push, because the push starts the load. Waiting for one more than
        // this ties the wait to this page's request, even after earlier reviews or a
        // fetchDetail().
        const int before = requestCount(kDetail);
        auto* page = qobject_cast<TrainingReviewPage*>(push(AppLocations::trainingReview(id)));
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(waitForRequest(kDetail, before + 1));
        // Either outcome ends the wait, so a failed load does not have to run into the timeout.
        // The caller must check which of the two views is there.
        EXPECT_TRUE(waitUntil([&] {
            return find(QStringLiteral("reviewFrame")) != nullptr || find(QStringLiteral("pageFailure")) != nullptr;
        }));
        return page;
    }
    [[nodiscard]] QString failureText() const
    {
        // Empty when no failure is shown, so the text can also be printed in a message without a
        // check first.
        const auto* failed = find<FailureView>(QStringLiteral("pageFailure"));
        return failed != nullptr ? failed->text() : QString();
    }
};

// Follows one session from the request through the state to the chart, the texts, the layout and
// the sheet. The state read from the session is the reference that the widgets are compared with.
TEST_F(TrainingReviewTest, ShowsTheWholeReplayWithItsTradesAndSummary)
{
    const QString id = finishedSession();
    TrainingReviewPage* page = open(id);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(double_.requestsTo(kDetail).back().queryValue(QStringLiteral("session_id")), id);
    ASSERT_NE(find(QStringLiteral("reviewFrame")), nullptr);

    // Every candle, newest first, under the review's own request.
    const LearnCandleState& state = session();
    // front() is read from this list further down, which needs at least one candle.
    ASSERT_FALSE(state.curlist.empty());
    const lumo_kline::KlineData& data = page->chart().curKlineData();
    EXPECT_EQ(data.list(), state.curlist);
    EXPECT_EQ(data.req().instId, id.toStdString());
    EXPECT_EQ(data.req().bar, "1D");
    EXPECT_EQ(data.req().precision, 4);
    // The newest candle is also the one published through the market provider. With nothing
    // published, value_or(nullptr) makes this a plain mismatch.
    EXPECT_EQ(root_->read(marketCandleProvider).value.value_or(nullptr), state.curlist.front());

    // Each day's mark is its buys minus its sells.
    ASSERT_EQ(state.historyLogList.size(), 2u);
    // Keyed by the day's text, so trades of one day fold into one number: a buy of 300 and a sell
    // of 100 on the same day would give 200, a sell alone a negative number.
    std::map<std::string, double> net;
    for (const TrainingTradeLogModel& log : state.historyLogList) {
        const double shares = static_cast<double>(log.amount());
        net[DateUtil::formatDateToYMD(log.tradeDate())] += log.tradeType() == "buy" ? shares : -shares;
    }
    int marked = 0;
    for (const lumo_kline::CandlePtr& candle : data.list()) {
        // The candle's millisecond timestamp goes through the same day format as the trade dates,
        // otherwise the keys would not meet.
        const auto day = net.find(DateUtil::formatDateToYMD(DateUtil::timestampMsToDate(candle->ts)));
        // Days without a trade must be exactly 0, so a mark on the wrong candle fails as well as
        // one left out.
        EXPECT_DOUBLE_EQ(candle->buyNum, day != net.end() ? day->second : 0.0);
        marked += candle->buyNum != 0 ? 1 : 0;
    }
    // If no trade day had a candle, the loop above would pass with nothing marked. One is the
    // lower bound because both trades may fall on the same day.
    EXPECT_GE(marked, 1);

    // App bar, setting bar title and the summary.
    EXPECT_EQ(textOf(QStringLiteral("chartPageTitle")), QString::fromStdString(state.stockInfo.name()));
    EXPECT_EQ(textOf(QStringLiteral("chartPageSubtitle")), QString::fromStdString(state.stockInfo.code()));
    EXPECT_EQ(textOf(QStringLiteral("reviewTradeCount")), "2 笔");
    // The 2 is the number of trades checked above; total and principal come from the loaded
    // session.
    const ReviewFigures figures = reviewFigures(state.tradeInfo.totalAssets(), state.tradeInfo.principal(), 2);
    EXPECT_EQ(textOf(QStringLiteral("reviewRate")), figures.rate);
    EXPECT_EQ(colorOf(QStringLiteral("reviewRate")), figures.color);
    EXPECT_EQ(textOf(QStringLiteral("reviewPrincipal")), figures.principal);
    EXPECT_EQ(textOf(QStringLiteral("reviewTotal")), figures.total);

    // Header, bar and chart one under the other, the chart down to the summary.
    QWidget* header = find(QStringLiteral("quoteHeader"));
    QWidget* bar = find(QStringLiteral("reviewSettingBar"));
    QWidget* chart = find(QStringLiteral("reviewChart"));
    QWidget* summary = find(QStringLiteral("reviewSummary"));
    ASSERT_TRUE(header && bar && chart && summary);
    // Positions are mapped to the page, since y() is relative to each widget's own parent and the
    // four need not share one.
    const auto top = [&](QWidget* w) { return w->mapTo(page, QPoint(0, 0)).y(); };
    // The edges are only comparable once the layout has given the chart the height it asks for.
    ASSERT_TRUE(waitUntil([&] { return chart->sizeHint().height() == chart->height(); }));
    EXPECT_EQ(top(header) + header->height(), top(bar));
    EXPECT_EQ(top(bar) + bar->height(), top(chart));
    // The tolerance of 2 pixels leaves room for the divider; a larger gap would be an empty band.
    EXPECT_NEAR(top(chart) + chart->height(), top(summary), 2) << "a divider between them, no band";

    // The sheet lists the trades in their order.
    ASSERT_TRUE(click(QStringLiteral("viewRecords")));
    ASSERT_TRUE(waitUntil([&] { return find(TradeLogSheet::tag) != nullptr; }));
    const auto rows = find(TradeLogSheet::tag)->findChildren<QWidget*>(QStringLiteral("tradeLogRow"));
    ASSERT_EQ(rows.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // The expected texts come from the log at the same index, so rows in another order fail
        // here. The literal "Buy" and "Sell" below fix the order itself.
        const TradeLogRow expected = tradeLogRow(state.historyLogList[static_cast<std::size_t>(i)]);
        const auto text = [&](const char* name) {
            return rows[i]->findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        EXPECT_EQ(text("tradeLogSide"), expected.side);
        EXPECT_EQ(text("tradeLogTitle"), expected.title);
        EXPECT_EQ(text("tradeLogDate"), expected.date);
        EXPECT_EQ(text("tradeLogValue"), expected.value);
    }
    EXPECT_EQ(rows[0]->findChild<QLabel*>(QStringLiteral("tradeLogSide"))->text(), "Buy");
    EXPECT_EQ(rows[0]->findChild<QLabel*>(QStringLiteral("tradeLogSide"))->palette().color(QPalette::WindowText),
              QColor(0xFFF44336u));
    EXPECT_EQ(rows[1]->findChild<QLabel*>(QStringLiteral("tradeLogSide"))->text(), "Sell");
}

// Opens a daily and a minute session, because the inset has to hold for both kinds of candles.
TEST_F(TrainingReviewTest, TheFirstFrameInsetsTheNewestCandleFromThePriceLabels)
{
    // The candles come while the chart is hidden behind the spinner.
    const PayloadJson minute = testing::fetchStartPayload(kStart, QStringLiteral("three_min_random"));
    // The minute session is started through the service first and then opened by its id. Without
    // an id in the payload the string is empty, the review fails to load and the chart is not
    // found.
    const struct {
        const char* name;
        QString id;
    } cases[] = {
        {"daily", finishedSession()},
        {"minute", QString::fromStdString(minute["session"].value("id", std::string()))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrainingReviewPage* page = open(c.id);
        ASSERT_NE(page, nullptr);
        auto* view = find<lumo_kline::LumoKlineWidget>(QStringLiteral("reviewChart"));
        ASSERT_NE(view, nullptr);
        const testing::NewestCandlePlace place = testing::newestCandlePlace(*view);
        // Compared with the chart's own setting, so a changed offset needs no change here.
        EXPECT_DOUBLE_EQ(place.inset, view->controller().settingConfig().firstCandleInitOffset())
            << "inset as on the training page";
        EXPECT_TRUE(place.tagBeside) << "the latest price beside the candle, not over it";
        router().pop();
        // The next round looks widgets up by the same names, so the page just popped must no
        // longer be the current one.
        ASSERT_TRUE(waitUntil([&] { return currentPage() != page; }));
    }
}

TEST_F(TrainingReviewTest, SummaryFollowsTheResult)
{
    const QString id = finishedSession();
    struct Case {
        double total;
        bool withTrades;
        const char* rate;
        const char* profit;
        const char* count;
        QColor color;
    };
    // With the principal set to 1000, a total of 1234.5 is a profit of 234.50 and a rate of
    // 23.45%; 900 is a loss of 100.00, or -10.00%. The last case empties the logs, which turns the
    // profit into "--".
    const Case cases[] = {
        {1234.5, true, "23.45%", "234.50", "2 笔", review_colors::gain},
        {900.0, true, "-10.00%", "-100.00", "2 笔", review_colors::loss},
        {1000.0, false, "0.00%", "--", "0 笔", review_colors::gain},
    };
    for (const Case& c : cases) {
        // Fetched anew in each round, so the edits of one case do not carry into the next.
        PayloadJson payload = fetchDetail(id);
        payload["session"]["principal"] = 1000.0;
        payload["session"]["final_total_assets"] = c.total;
        if (!c.withTrades) {
            payload["logs"] = PayloadJson::array();
        }
        // Queued after the fetch above and before open(), so that the page's request is the one
        // that gets the edited payload.
        replyNextWith(payload);
        ASSERT_NE(open(id), nullptr);
        EXPECT_EQ(textOf(QStringLiteral("reviewRate")), c.rate) << c.total;
        EXPECT_EQ(colorOf(QStringLiteral("reviewRate")), c.color) << c.total;
        EXPECT_EQ(textOf(QStringLiteral("reviewProfit")), c.profit) << c.total;
        EXPECT_EQ(colorOf(QStringLiteral("reviewProfit")), c.color) << c.total;
        EXPECT_EQ(textOf(QStringLiteral("reviewTradeCount")), c.count) << c.total;
        if (!c.withTrades) {
            ASSERT_TRUE(click(QStringLiteral("viewRecords")));
            ASSERT_TRUE(waitUntil([&] { return find(TradeLogSheet::tag) != nullptr; }));
            EXPECT_TRUE(find(TradeLogSheet::tag)->findChildren<QWidget*>(QStringLiteral("tradeLogRow")).isEmpty());
            context().overlay().dismissDialog(TradeLogSheet::tag);
        }
        router().pop();
        // Lets the page's departure take effect before the next round searches for the same object
        // names.
        QCoreApplication::processEvents();
    }
}

TEST_F(TrainingReviewTest, FailuresShowTheMessageWithAWayBack)
{
    struct Case {
        const char* name;
        std::optional<Fault> fault;
        QString id;
    };
    // The first two cases fail through a queued fault. The last queues none: open() still expects
    // a detail request for the empty id, and the double's own answer has to lead to the failure
    // view.
    const Case cases[] = {
        {"not found", Fault::withStatus(404, QStringLiteral("Session not found")), QStringLiteral("missing")},
        {"busy", Fault::withStatus(503, QStringLiteral("Service busy")), QStringLiteral("any")},
        {"no id", std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        if (c.fault) {
            double_.addFault("GET", kDetail, *c.fault);
        }
        // Taken anew in each round; the back arrow has to return to exactly this location, which
        // also leaves the next case the same starting point.
        const QString before = router().location();
        ASSERT_NE(open(c.id), nullptr) << c.name;
        ASSERT_NE(find(QStringLiteral("pageFailure")), nullptr) << c.name;
        EXPECT_FALSE(failureText().isEmpty()) << c.name;
        // The view shows the session's message as it is, whichever way the load failed.
        EXPECT_EQ(failureText(), session().errorMessage) << c.name;
        EXPECT_EQ(find(QStringLiteral("reviewSummary")), nullptr) << c.name;
        ASSERT_TRUE(click(QStringLiteral("chartPageBack"))) << c.name;
        EXPECT_EQ(router().location(), before) << c.name;
    }
}

TEST_F(TrainingReviewTest, TheSettingBarsClockStartsWhenTheChartShows)
{
    using namespace std::chrono_literals;
    const QString id = finishedSession();
    // The delay keeps the spinner up while the test moves the page clock by hand. The two are
    // independent: advancing the clock does not bring the reply closer.
    double_.addFault("GET", kDetail, Fault::delayed(300));
    ASSERT_NE(push(AppLocations::trainingReview(id)), nullptr);
    ASSERT_TRUE(waitForRequest(kDetail));
    ASSERT_NE(find(QStringLiteral("pageLoading")), nullptr);
    // Five seconds pass behind the spinner. A clock started with the page would read 00:05 below
    // instead of 00:00, and 00:07 after the next step.
    clock->advance(5s);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("reviewFrame")) != nullptr; }));
    EXPECT_EQ(textOf(QStringLiteral("settingBarElapsed")), "00:00");
    clock->advance(2s);
    EXPECT_EQ(textOf(QStringLiteral("settingBarElapsed")), "00:02");
}

TEST_F(TrainingReviewTest, TheMainChartKeepsTheStoredConfigurationsIndicators)
{
    const QString id = finishedSession();
    // A failing ASSERT inside this lambda returns from the lambda only; the test goes on, and the
    // indicator checks after the call report the result.
    const auto switchVolumeOn = [&] {
        auto* bar = find<LumoKlineSettingBar>(QStringLiteral("reviewSettingBar"));
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(click(bar->indicatorsButton()));
        auto* toggle = find<QAbstractButton>(QStringLiteral("indicatorSwitch_volume"));
        ASSERT_NE(toggle, nullptr);
        // A click flips the switch, so one that is already on must be left alone.
        if (!toggle->isChecked()) {
            if (auto* scroll = find<QScrollArea>(QStringLiteral("indicatorDialogScroll"))) {
                // The switch may lie outside the visible part of the scroll area, where a click
                // would not reach it.
                scroll->ensureWidgetVisible(toggle);
            }
            ASSERT_TRUE(click(toggle));
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(toggle->isChecked());
        context().overlay().dismissDialog(IndicatorSelectDialog::tag);
    };
    TrainingReviewPage* page = open(id);
    ASSERT_NE(page, nullptr);
    switchVolumeOn();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->chart().mainIndicatorKeys().contains(lumo_kline::IndicatorType::volume));
    // Turning volume on adds it beside the moving average and does not replace it.
    EXPECT_TRUE(page->chart().mainIndicatorKeys().contains(lumo_kline::IndicatorType::ma));

    // The next review reads the configuration this one stored.
    router().pop();
    // Delivers the pending deletions, so the first page is destroyed before the second is built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page = open(id);
    ASSERT_NE(page, nullptr);
    // This chart belongs to a new page on which nothing was switched, so volume can only come from
    // the stored configuration. The dialog opened below has to agree with the chart.
    EXPECT_TRUE(page->chart().mainIndicatorKeys().contains(lumo_kline::IndicatorType::volume));
    auto* bar = find<LumoKlineSettingBar>(QStringLiteral("reviewSettingBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(click(bar->indicatorsButton()));
    auto* toggle = find<QAbstractButton>(QStringLiteral("indicatorSwitch_volume"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
}

TEST_F(TrainingReviewTest, LeavingWhileItLoadsLeavesNothingBehind)
{
    const QString id = finishedSession();
    // The baseline is taken before the push, so timers that the page starts are in the difference
    // checked at the end.
    const int timersBefore = clock->activeTimers();
    double_.addFault("GET", kDetail, Fault::delayed(300));
    const QString before = router().location();
    auto* page = qobject_cast<TrainingReviewPage*>(push(AppLocations::trainingReview(id)));
    ASSERT_NE(page, nullptr);
    // A QPointer turns null when its object is destroyed, so it can be asked after the page is
    // gone without keeping the notifier alive.
    const QPointer<LearnCandleNotifier> notifier = page->session().notifier();
    ASSERT_FALSE(notifier.isNull());
    ASSERT_TRUE(waitForRequest(kDetail));
    // The spinner has a back arrow.
    EXPECT_NE(find(QStringLiteral("pageLoading")), nullptr);
    ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
    EXPECT_EQ(router().location(), before);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The page's session goes with it.
    ASSERT_TRUE(waitUntil([&] { return notifier.isNull(); }));
    EXPECT_EQ(app->findChildren<TrainingReviewPage*>().size(), 0);
    // An equal count means that nothing the page started on the clock outlived it.
    EXPECT_EQ(clock->activeTimers(), timersBefore);
}

TEST_F(TrainingReviewTest, ALateReplyOfAReviewLeftNeverShowsUnderTheNextOne)
{
    const QStringList ids = double_.state().addFinishedSessions(service_double::ServiceState::traderEmail(), 2);
    ASSERT_EQ(ids.size(), 2);
    const QString before = router().location();
    // Review A is left while its detail is on the way; review B opens.
    double_.addFault("GET", kDetail, Fault::delayed(400));
    ASSERT_NE(push(AppLocations::trainingReview(ids[0])), nullptr);
    // The request must have reached the double before the page is left; otherwise review B could
    // meet the delay meant for A.
    ASSERT_TRUE(waitForRequest(kDetail));
    router().pop();
    EXPECT_EQ(router().location(), before);
    TrainingReviewPage* page = open(ids[1]);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(find(QStringLiteral("reviewFrame")), nullptr);
    // A copy, because session() returns a reference and would show a late change on both sides of
    // the comparison.
    const lumo_kline::CandleList shown = session().curlist;

    // A's reply comes last and changes nothing.
    ASSERT_TRUE(allRepliesIn());
    // The id, the state's candles and the chart's request are checked separately, since a late
    // reply could overwrite one of them and leave the others.
    EXPECT_EQ(session().sessionId, ids[1]);
    EXPECT_EQ(session().curlist, shown);
    EXPECT_EQ(page->chart().curKlineData().list(), shown);
    EXPECT_EQ(page->chart().curKlineData().req().instId, ids[1].toStdString());
}

// A load outdated by a newer one of the page (Retry while it runs) says
// nothing: its failure never shows, the newer load's session does.
TEST_F(TrainingReviewTest, AnOutdatedLoadsFailureIsNeverShown)
{
    // Both replies are held, so the test sets the order of events itself: the first load's failure
    // is released while the second is still waiting, then the second load's reply.
    const QString id = finishedSession();
    double_.addFault("GET", kDetail, Fault::withStatus(503, QStringLiteral("Service busy")).hold());
    double_.addFault("GET", kDetail, Fault::held());
    // Pushed directly, since open() waits for the chart or a failure and neither can appear while
    // the reply is held.
    auto* page = qobject_cast<TrainingReviewPage*>(push(AppLocations::trainingReview(id)));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForRequest(kDetail));
    auto* pane = page->findChild<PageStateView*>();
    ASSERT_NE(pane, nullptr);
    auto* transport = httpClient().findChild<QNetworkAccessManager*>();
    ASSERT_NE(transport, nullptr);
    // Counts replies that have arrived at the client. Without it, the checks after the first
    // release could run before the failure came in and would pass without proving anything.
    QSignalSpy replies(transport, &QNetworkAccessManager::finished);

    // The page is still loading and shows no failure view to click in, so the signal stands in for
    // Retry.
    emit pane->retryRequested();
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 2; }));
    // The first load's failure comes while the newer load runs.
    ASSERT_TRUE(double_.releaseHeld());
    // Only after this has the outdated failure been delivered, so a pane still loading shows that
    // it was ignored.
    ASSERT_TRUE(waitUntil([&] { return replies.count() == 1; }));
    EXPECT_EQ(pane->state(), PageStateView::State::loading);
    EXPECT_EQ(find(QStringLiteral("pageFailure")), nullptr) << failureText().toStdString();

    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("reviewFrame")) != nullptr; }));
    // The failure must not be kept on the pane either, even with the chart on screen.
    EXPECT_EQ(pane->failure(), std::nullopt);
    EXPECT_EQ(session().sessionId, id);
    EXPECT_FALSE(page->chart().curKlineData().list().empty());
}

} // namespace
} // namespace veldrun
