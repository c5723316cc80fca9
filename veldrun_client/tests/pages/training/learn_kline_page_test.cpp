// The training page against the double: daily steps, trades and settling,
// the last step, minute auto-play on the page clock, the trade panel's
// figures, the crosshair quote, a refused close, the title and account
// figures, a theme switch, leaving at any moment, and input in the trade
// card's shadow.
#include "veldrun_client/src/pages/training/learn_kline_page.h"

#include "lumo_kline/src/chart_config/lumo_kline_config.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/view/kline_canvas_view.h"
#include "lumo_kline/src/view/lumo_kline_widget.h"
#include "testing/service_double/src/service_state.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/chart/shared_result_card.h"
#include "veldrun_client/src/config/default_lumo_kline_configuration.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/network/request_options.h"
#include "veldrun_client/src/pages/history/training_history_delegate.h"
#include "veldrun_client/src/pages/history/training_history_page.h"
#include "veldrun_client/src/pages/training/training_history_item.h"
#include "veldrun_client/src/provider/kline_state_notifier.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/provider/learn_statistics_notifier.h"
#include "veldrun_client/src/provider/market_candle_notifier.h"
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/qr_code_view.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/tests/pages/training/session_payloads.h"
#include "veldrun_client/tests/pages/training/trade_panel_driver.h"
#include "veldrun_client/tests/support/newest_candle_place.h"
#include "veldrun_client/tests/support/page_fixture.h"
#include "veldrun_client/tests/support/painted_texts.h"
#include "veldrun_client/tests/support/qr_decoder.h"
#include "veldrun_client/tests/support/shadow_room.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QWheelEvent>

#include <QApplication>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <utility>

namespace veldrun {
namespace {

using service_double::Fault;
using testing::PayloadJson;
using testing::setAccount;
using testing::setNewestPrice;
using namespace std::chrono_literals;

// These strings both arm the double's faults and count its requests. If one drifts from the path
// the client really calls, the waits time out, but the checks that no request was sent still pass
// and prove nothing.
const QString kPageStartPath = QStringLiteral("/api/v1/training/start");
const QString kPageTradePath = QStringLiteral("/api/v1/training/trade");
const QString kPageClosePath = QStringLiteral("/api/v1/training/close");
const QString kPageProfilePath = QStringLiteral("/api/v1/training/profile");
const QString kPageHistoryPath = QStringLiteral("/api/v1/training/history");

// "+1.39%" (the result card may drop trailing zeros: "+1.3%") as a number.
double percentOf(QString text)
{
    // A minus sign is kept, so "-10.00%" gives -10, and "+1.30%" and "+1.3%" both give 1.3. Text
    // that is no number, such as "--", gives 0 without an error, so a missing rate compares like a
    // flat one.
    return text.remove(QLatin1Char('+')).remove(QLatin1Char('%')).toDouble();
}

// Drives one training page through its buttons and keys while the double answers. The helpers look
// up the page on top at each call, so after a push, a pop or Play Again they speak of the new top
// page. An ASSERT that fails inside a void helper leaves that helper alone, and the calling test
// runs on.
class LearnKlinePageTest : public testing::TradePanelDriver<testing::PageFixture> {
protected:
    // The session of the training page on top.
    LearnCandleNotifier* notifier()
    {
        // Null while a page of another kind is on top. stepUntilLeft() uses the result unchecked,
        // so call it only after open() was asserted.
        auto* page = qobject_cast<LearnKlinePage*>(currentPage());
        return page != nullptr ? page->session().notifier() : nullptr;
    }
    // Tests read this anew after each action rather than keep the reference, as Play Again puts a
    // page with another session on top.
    const LearnCandleState& session() { return pageSession<LearnKlinePage>(); }

    // A start reply as the double sends it (the session exists there).
    static PayloadJson fetchPayload(const QString& trainType)
    {
        // Tests edit this reply and hand it back through replyNextWith(). As its session id is one
        // the double knows, a later close is accepted and the session's status can be looked up
        // there.
        return testing::fetchStartPayload(kPageStartPath, trainType);
    }
    // The next start replies with `payload`.
    void replyNextWith(const PayloadJson& payload)
    {
        // Only the body the client reads is changed. The double goes on with its own candles,
        // prices and account, so figures taken from an edited payload hold until the first booked
        // trade brings the double's own.
        double_.addFault("POST", kPageStartPath, Fault::rawBody(QByteArray::fromStdString(payload.dump())));
    }
    // Starts a session of `type` and opens its page as the entry routine does.
    LearnKlinePage* open(TrainType type, const std::optional<QString>& code = std::nullopt)
    {
        // The cast gives null when what opened is no training page, which is why callers assert
        // the result. The events are run afterwards so that work the page posted while opening is
        // done before the first check.
        auto* page = qobject_cast<LearnKlinePage*>(openTraining(type, code));
        QCoreApplication::processEvents();
        return page;
    }

    [[nodiscard]] QColor labelColor(const QString& name) const
    {
        // Reads the colour the label paints its text with, through its foreground role. A missing
        // label gives an invalid colour, so a comparison with a real one fails instead of
        // crashing.
        const auto* shown = find<QLabel>(name);
        return shown != nullptr ? shown->palette().color(shown->foregroundRole()) : QColor();
    }
    [[nodiscard]] int requests(const QString& path) const { return static_cast<int>(double_.requestsTo(path).size()); }
    [[nodiscard]] std::vector<QString> tradeActions() const
    {
        // One entry per request in the order the double logged them, as "action amount": a step
        // reads "next 0", a purchase "buy 100". A missing query value leaves its half empty, which
        // shows up in the comparison.
        std::vector<QString> actions;
        for (const auto& request : double_.requestsTo(kPageTradePath)) {
            actions.push_back(request.queryValue(QStringLiteral("action")).value_or(QString()) + QLatin1Char(' ') +
                              request.queryValue(QStringLiteral("amount")).value_or(QString()));
        }
        return actions;
    }
    // Presses the step button and waits for its report.
    void stepDaily()
    {
        // The log grows over the whole test, so the count is taken before the click and the wait
        // is for one more. A fixed number would be met by an earlier step's report.
        const int before = requests(kPageTradePath);
        ASSERT_TRUE(click(QStringLiteral("stepButton")));
        ASSERT_TRUE(waitForRequest(kPageTradePath, before + 1));
    }
    void trade(const QString& sideButton, const QString& amount)
    {
        // The side comes first because pressing a side button puts the amount back to 100; an
        // amount set before it would be lost.
        ASSERT_TRUE(click(sideButton));
        setAmount(amount);
        const int before = requests(kPageTradePath);
        // The request alone does not mean the trade is booked, so the wait goes on until a new
        // toast tells the outcome. Any new toast ends it, a refusal too; callers that care check
        // lastToast() or the holdings.
        const auto toastsBefore = toasts().size();
        ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
        ASSERT_TRUE(waitForRequest(kPageTradePath, before + 1));
        ASSERT_TRUE(waitUntil([&] { return toasts().size() > toastsBefore; }));
    }
    // Steps until `left` candles remain to be shown.
    void stepUntilLeft(std::size_t left)
    {
        // With three candles still to come, stepUntilLeft(0) presses three times, and the last
        // press also starts the settling. The difference is unsigned, so the shown count must not
        // pass the list's size. The cap of 200 ends the loop when a step no longer moves the
        // replay on.
        for (int steps = 0; notifier()->replayList().size() - notifier()->shownCount() > left && steps < 200; ++steps) {
            stepDaily();
        }
    }
    // Back, then Confirm in the question.
    void settleByBack()
    {
        // Works while the service still holds the session open. Once it is settled the arrow
        // closes the page without a question, and the second click finds no button. It returns
        // before the close is answered, so callers wait for the result.
        ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
        ASSERT_TRUE(click(QStringLiteral("settleConfirmButton")));
    }
    lumo_kline::LumoKlineWidget* chartView() const
    {
        return find<lumo_kline::LumoKlineWidget>(QStringLiteral("trainingChart"));
    }
    // Null when there is no quote. Tests compare the pointer itself: the header shares the
    // session's own candle object when it shows the newest, and holds a copy while the crosshair
    // quotes another.
    lumo_kline::CandlePtr headerCandle() { return root_->read(marketCandleProvider).value.value_or(nullptr); }

};

// Plays a whole daily session as a user would, with two steps, a buy, a step, a sell and the
// settling, then compares the result card with a record built here from the same session.
TEST_F(LearnKlinePageTest, DailySessionEndToEnd)
{
    ASSERT_NE(open(TrainType::random), nullptr);
    ASSERT_NE(find(QStringLiteral("trainingFrame")), nullptr);
    EXPECT_EQ(amountText(), "100");
    EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().nextCandle());
    // The chart shows the session and the quote header its newest candle.
    EXPECT_EQ(chartView()->controller().curKlineData().list(), session().curlist);
    // The session's list runs from the newest candle to the oldest, so front() is the one shown
    // last.
    EXPECT_EQ(headerCandle(), session().curlist.front());

    stepDaily();
    stepDaily();
    trade(QStringLiteral("buySideButton"), QStringLiteral("100"));
    EXPECT_EQ(lastToast(), S::current().tradeSuccess());
    stepDaily();
    trade(QStringLiteral("sellSideButton"), QStringLiteral("100"));
    EXPECT_EQ(amountText(), "100");
    // The requests are checked as one ordered list, so a doubled step, a lost report or a trade
    // sent ahead of its step fails here.
    EXPECT_EQ(tradeActions(), (std::vector<QString>{"next 0", "next 0", "buy 100", "next 0", "sell 100"}));
    EXPECT_EQ(headerCandle(), session().curlist.front());

    settleByBack();
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    EXPECT_EQ(requests(kPageClosePath), 1);
    EXPECT_FALSE(session().isTrainging);

    // The 2 stands for the buy and the sell; the three steps are not trades. Name and figures come
    // from the session itself, so the check holds for whatever stock the double served.
    const TrainingResultRecord record = TrainingResultRecord::of(QString::fromStdString(session().stockInfo.name()),
                                                                 2, session().tradeInfo);
    // The card may write a rate with fewer trailing zeros than the record does, so the expected
    // text goes through the card's own rateText(), which takes the rate from the field "r" of a
    // JSON object.
    EXPECT_EQ(label(QStringLiteral("resultRate")),
              SharedResultCard::rateText(JsonObject(nlohmann::ordered_json{{"r", record.rate.toStdString()}})));
    EXPECT_EQ(label(QStringLiteral("resultAssets")), record.assets);
    EXPECT_EQ(label(QStringLiteral("resultTradeCount")), "2 times");
    EXPECT_EQ(label(QStringLiteral("resultStock")), record.stockName);
    const auto* qr = find<QrCodeView>(QStringLiteral("resultQrCode"));
    ASSERT_NE(qr, nullptr);
    const QString link = ShareUtil::trainingResultLink(double_.baseUrl().toString(), ShareUtil::trainingResultJson(record));
    // As shown, at device pixel ratio 1: modules of 2 pixels or more, and
    // the grab of the code on its card scans.
    ASSERT_EQ(qr->devicePixelRatio(), 1.0);
    // Whole pixels per module, with the margin taken off both sides. A code 130 wide with margin 8
    // and 57 modules gives 114 / 57 = 2; at 129 wide the integer division gives 1 and the check
    // fails.
    EXPECT_GE((qr->width() - 2 * qr->margin()) / qr->moduleCount(), 2);
    auto* card = find(QStringLiteral("trainingResult"));
    ASSERT_NE(card, nullptr);
    // Grabbed from the card and not from the code's widget alone, so that whatever the card paints
    // behind or over the code is part of the picture that has to scan.
    const QImage shown = card->grab(QRect(qr->mapTo(card, QPoint()), qr->size())).toImage();
    EXPECT_EQ(testing::decodeQrCode(shown), std::optional<QString>(link));
    EXPECT_EQ(qr->level(), QrCodeView::Level::L);
    EXPECT_NE(find(QStringLiteral("resultPlayAgainButton")), nullptr);

    ASSERT_TRUE(click(QStringLiteral("resultFinishButton")));
    EXPECT_EQ(qobject_cast<LearnKlinePage*>(currentPage()), nullptr);
    EXPECT_FALSE(resultShown());
    // Finish only leaves the page: the session was closed when it was settled, and a second close
    // must not go out.
    EXPECT_EQ(requests(kPageClosePath), 1);
}

// Follows the last step through its three stages, the close under way, the result, and the review
// of a settled session in which the trade controls no longer send anything.
TEST_F(LearnKlinePageTest, LastStepSettlesBeforeTheResult)
{
    ASSERT_NE(open(TrainType::random), nullptr);
    const QString id = session().sessionId;
    // The 300 ms delay keeps the close unanswered long enough to look at the page in between. With
    // an immediate answer the result could be up before the checks on the overlay run.
    double_.addFault("POST", kPageClosePath, Fault::delayed(300));
    stepUntilLeft(0);
    // The close is on its way under "Settling..."; the result waits for it.
    ASSERT_TRUE(waitForRequest(kPageClosePath));
    EXPECT_TRUE(context().overlay().isLoading());
    EXPECT_FALSE(resultShown());
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    EXPECT_FALSE(context().overlay().isLoading());
    EXPECT_TRUE(toasts().contains(S::current().lastStepSettlement()));
    // Asks the double's own record, not the client's state, so the session is known to be finished
    // at the service as well.
    EXPECT_EQ(double_.state().session(id)->status, QStringLiteral("finished"));
    EXPECT_NE(find(QStringLiteral("resultShareButton")), nullptr);

    ASSERT_TRUE(click(QStringLiteral("resultReviewButton")));
    EXPECT_FALSE(resultShown());
    EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().settlement());
    // In review both the step button and Confirm can still be clicked. The count is taken first
    // and compared once all replies are in, so a report sent by mistake would have reached the log
    // by then.
    const int reports = requests(kPageTradePath);
    ASSERT_TRUE(click(QStringLiteral("stepButton")));
    ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requests(kPageTradePath), reports);

    // A settled session closes at once, by the arrow or by Esc.
    find(QStringLiteral("amountInput"))->setFocus();
    // The key goes to the amount field itself, so Esc has to reach the page even while the user's
    // cursor is in the input.
    QTest::keyClick(find(QStringLiteral("amountInput")), Qt::Key_Escape);
    EXPECT_EQ(qobject_cast<LearnKlinePage*>(currentPage()), nullptr);
    EXPECT_EQ(find(QStringLiteral("settleConfirm")), nullptr);
    EXPECT_EQ(requests(kPageClosePath), 1);
}

// The replay is cut to four candles. One is shown at the start and the play adds one every 500 ms,
// so the fourth appears at 1500 ms, and the session must settle then without a press.
TEST_F(LearnKlinePageTest, MinuteAutoPlaySettlesAtItsLastCandle)
{
    PayloadJson payload = fetchPayload(QStringLiteral("min_random"));
    PayloadJson& rows = payload["train_data"]["data"];
    // The shortened array is built in full before it is assigned, since the iterators point into
    // the rows it replaces.
    rows = PayloadJson(std::vector<PayloadJson>(rows.begin(), rows.begin() + 4));
    const QString id = QString::fromStdString(payload["session"]["id"].get<std::string>());
    replyNextWith(payload);
    ASSERT_NE(open(TrainType::minRandom), nullptr);
    clock->advance(1500ms);
    ASSERT_TRUE(waitForRequest(kPageClosePath));
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    EXPECT_EQ(double_.state().session(id)->status, QStringLiteral("finished"));
    EXPECT_NE(find(QStringLiteral("resultShareButton")), nullptr);
    // Another two seconds are four more periods of the play. A timer left running would try to
    // settle again and raise the count of closes above one.
    clock->advance(2000ms);
    EXPECT_EQ(requests(kPageClosePath), 1);
}

// The last step settles by itself, but here the service refuses. The page must still show a
// result, offer no sharing, and keep a way to settle later.
TEST_F(LearnKlinePageTest, LastStepWhoseCloseFailsAsksToSettleAgain)
{
    ASSERT_NE(open(TrainType::random), nullptr);
    // Armed before the stepping, because the last step sends the close itself and leaves no moment
    // to add the fault afterwards.
    double_.addFault("POST", kPageClosePath, Fault::withStatus(503, QStringLiteral("Settlement unavailable")));
    stepUntilLeft(0);
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    EXPECT_TRUE(toasts().contains(QStringLiteral("Settlement unavailable")));
    EXPECT_EQ(find(QStringLiteral("resultShareButton")), nullptr);

    // The replay is over, but the service still holds the session open.
    ASSERT_TRUE(click(QStringLiteral("resultReviewButton")));
    // The button goes by the replay, which has no candle left, and not by whether the service
    // accepted the close. That is why it reads the same here as after a settlement that worked.
    EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().settlement());
    ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
    ASSERT_NE(find(QStringLiteral("settleConfirm")), nullptr);
    ASSERT_TRUE(click(QStringLiteral("settleConfirmButton")));
    // The fault served a single request, so the second close is accepted. The share button
    // appearing is the sign of it, as the refused attempt left that button out.
    ASSERT_TRUE(waitForRequest(kPageClosePath, 2));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("resultShareButton")) != nullptr; }));
    ASSERT_TRUE(click(QStringLiteral("resultReviewButton")));
    // The same arrow that asked a question before now closes the page at once, because the session
    // is settled.
    ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
    EXPECT_EQ(qobject_cast<LearnKlinePage*>(currentPage()), nullptr);
    EXPECT_EQ(requests(kPageClosePath), 2);
}

// Follows one session's rate through three places, the result card, the training centre's recent
// rows and the history list, and expects the same number in each.
TEST_F(LearnKlinePageTest, AFinishedSessionIsSavedWithTheRateItShowed)
{
    // The centre reloads each time it is fully shown; `loads` reloads answered.
    const auto centreLoaded = [&](int loads) {
        const auto answered = [&] {
            const auto& stats = root_->read(learnStatisticsProvider);
            return !stats.isLoading && !stats.isRecentLoading;
        };
        // The requests are awaited before the flags are read. Ahead of a reload both flags are
        // already false, so looking at them first would take the old figures for the new ones. The
        // counts add up over the test, so the second visit waits for 2.
        return waitForRequest(kPageProfilePath, loads) && waitForRequest(kPageHistoryPath, loads) &&
            waitUntil(answered);
    };
    ASSERT_NE(go(QStringLiteral("/training-center")), nullptr);
    ASSERT_TRUE(centreLoaded(1));
    const int sessionsBefore = label(QStringLiteral("headerTotalSessions")).toInt();

    ASSERT_NE(open(TrainType::random), nullptr);
    const QString id = session().sessionId;
    stepDaily();
    trade(QStringLiteral("buySideButton"), QStringLiteral("100"));
    stepUntilLeft(0);
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    // Read before Finish, which takes the card and its label away.
    const double shownRate = percentOf(label(QStringLiteral("resultRate")));
    ASSERT_TRUE(click(QStringLiteral("resultFinishButton")));

    ASSERT_TRUE(centreLoaded(2));
    EXPECT_EQ(label(QStringLiteral("headerTotalSessions")).toInt(), sessionsBefore + 1);
    std::vector<TrainingHistoryItem*> rows;
    // findChildren() also returns hidden rows, so only the visible ones are collected. The first
    // of them has to be the session just played.
    for (auto* row : app->findChildren<TrainingHistoryItem*>()) {
        if (row->isVisible()) {
            rows.push_back(row);
        }
    }
    ASSERT_FALSE(rows.empty());
    ASSERT_NE(rows.front()->session(), nullptr);
    EXPECT_EQ(QString::fromStdString(rows.front()->session()->id()), id);
    // The row's return, as painted once it is laid out.
    QString centreRate;
    // The row paints its return instead of holding it in a label, so the painted texts are
    // searched for one ending in a percent sign. The search is repeated, as a row not yet laid out
    // yields none.
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& text : testing::paintedTexts(rows.front())) {
            if (text.endsWith(QLatin1Char('%'))) {
                centreRate = text;
            }
        }
        return !centreRate.isEmpty();
    }));
    // Compared as numbers, since the two places may write a different count of decimals for the
    // same rate.
    EXPECT_DOUBLE_EQ(percentOf(centreRate), shownRate) << centreRate.toStdString();

    auto* history = qobject_cast<TrainingHistoryPage*>(push(QStringLiteral("/training-history")));
    ASSERT_NE(history, nullptr);
    QAbstractItemModel* model = history->body()->list()->view()->model();
    // The history arrives after the page is opened. Without the wait, index(0, 0) would be invalid
    // and its data empty.
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() > 0; }));
    const QModelIndex first = model->index(0, 0);
    EXPECT_EQ(first.data(HistoryIdRole).toString(), id);
    EXPECT_DOUBLE_EQ(percentOf(first.data(HistoryRateRole).toString()), shownRate);
}

// Covering the page must stop its play and uncovering must resume it from where it stood, without
// making up for the time in between.
TEST_F(LearnKlinePageTest, ACoveredPagePausesItsPlayUntilBackOnTop)
{
    ASSERT_NE(open(TrainType::minRandom), nullptr);
    const int playing = clock->activeTimers();
    const auto shown = session().curlist.size();
    ASSERT_NE(push(QStringLiteral("/about")), nullptr);
    // Exactly one timer stops, the one that plays this page; the others on the clock keep running.
    EXPECT_EQ(clock->activeTimers(), playing - 1);
    clock->advance(2000ms);
    EXPECT_EQ(session().curlist.size(), shown);

    router().pop();
    QCoreApplication::processEvents();
    EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().stop());
    EXPECT_EQ(clock->activeTimers(), playing);
    clock->advance(500ms);
    // One candle for the 500 ms after the return. Had the covered two seconds been made up for,
    // there would be five.
    EXPECT_EQ(session().curlist.size(), shown + 1);
}

// Two sessions live side by side under the same root. Loading the second while the first page is
// covered must neither replace what the page shows nor start playing by itself.
TEST_F(LearnKlinePageTest, AnotherSessionLoadedWhileCoveredLeavesThePagesOwnAlone)
{
    ASSERT_NE(open(TrainType::minRandom), nullptr);
    const QString own = session().sessionId;
    const auto shown = session().curlist.size();
    // A battle's session, loaded for play while the page is covered.
    const QString other =
        QString::fromStdString(fetchPayload(QStringLiteral("random"))["session"]["id"].get<std::string>());
    ASSERT_NE(push(QStringLiteral("/about")), nullptr);
    // A handle of its own gives the second session a notifier of its own, so its state can be read
    // apart from the page's.
    const SessionHandle battle = SessionHandle::create(*root_);
    ASSERT_TRUE(QCoro::waitFor(battle.notifier()->getPKTrainingDetail(other)).succeeded());
    const auto otherShown = battle.notifier()->state().curlist.size();
    clock->advance(2000ms);
    EXPECT_EQ(session().sessionId, own);
    EXPECT_EQ(session().curlist.size(), shown);

    // Back on top, the page plays its own session on; the other one stays.
    router().pop();
    QCoreApplication::processEvents();
    clock->advance(1000ms);
    EXPECT_EQ(session().sessionId, own);
    // 1000 ms at one candle per 500 ms adds two. The two seconds spent covered add nothing, and
    // the other session's list keeps its length.
    EXPECT_EQ(session().curlist.size(), shown + 2);
    EXPECT_TRUE(session().isTrainging);
    EXPECT_EQ(battle.notifier()->state().sessionId, other);
    EXPECT_EQ(battle.notifier()->state().curlist.size(), otherShown);
    // Minute play moves on without telling the service, unlike a daily step, which is reported as
    // "next".
    EXPECT_EQ(requests(kPageTradePath), 0);
}

// A session whose stock was not asked for can be played again as a new one of its kind. One opened
// with a stock code offers sharing but no Play Again.
TEST_F(LearnKlinePageTest, PlayAgainOnlyWithoutACode)
{
    LearnKlinePage* first = open(TrainType::random);
    ASSERT_NE(first, nullptr);
    const QString code = QString::fromStdString(session().stockInfo.code());
    // Taken while the page is open, to show later that Play Again swaps the page in place: a new
    // page stacked on the old one would raise the depth by one.
    const int depth = router().rootDepth();
    settleByBack();
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    ASSERT_TRUE(click(QStringLiteral("resultShareButton")));
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(S::current().shareLinkCopied()); }));
    EXPECT_TRUE(resultShown());

    // Play Again replaces the page with a new session of the same kind.
    const QPointer<LearnKlinePage> old(first);
    ASSERT_TRUE(click(QStringLiteral("resultPlayAgainButton")));
    ASSERT_TRUE(waitForRequest(kPageStartPath, 2));
    ASSERT_TRUE(waitUntil([&] {
        auto* page = qobject_cast<LearnKlinePage*>(currentPage());
        // The QPointer turns null once the old page is deleted. A plain pointer could equal the
        // new page by chance if that were created at the same address.
        return page != nullptr && page != old && session().isTrainging;
    }));
    EXPECT_EQ(router().rootDepth(), depth);
    EXPECT_TRUE(router().location().startsWith(QStringLiteral("/kline-train/random?t=")));
    // No stock code goes out with the new start, so the second session is not tied to the stock of
    // the first.
    EXPECT_EQ(double_.lastRequestTo(kPageStartPath)->queryValue(QStringLiteral("ts_code")), std::nullopt);
    router().pop();

    ASSERT_NE(open(TrainType::custom, code), nullptr);
    EXPECT_EQ(label(QStringLiteral("chartPageSubtitle")), code);
    settleByBack();
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    EXPECT_EQ(find(QStringLiteral("resultPlayAgainButton")), nullptr);
    EXPECT_NE(find(QStringLiteral("resultShareButton")), nullptr);
}

// Without a click: space steps, Esc asks, Enter confirms the settling.
TEST_F(LearnKlinePageTest, TheKeyboardAloneStepsAndSettles)
{
    // Each key is followed by a wait for its effect, because the next one depends on it: Enter
    // confirms the settling only when the question opened by Esc is there.
    ASSERT_NE(open(TrainType::random), nullptr);
    const std::size_t shown = notifier()->shownCount();
    const int before = requests(kPageTradePath);
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(waitForRequest(kPageTradePath, before + 1));
    EXPECT_EQ(notifier()->shownCount(), shown + 1);

    pressKey(Qt::Key_Escape);
    ASSERT_NE(find(QStringLiteral("settleConfirm")), nullptr);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    EXPECT_FALSE(session().isTrainging);
}

// Enter at the result presses its main button: Play Again, else Share.
TEST_F(LearnKlinePageTest, EnterPressesTheResultsMainButton)
{
    ASSERT_NE(open(TrainType::random), nullptr);
    const QString code = QString::fromStdString(session().stockInfo.code());
    settleByBack();
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    QApplication::setActiveWindow(app.get());
    // The key is sent to the window and not to a button, so it reaches whatever has the focus. The
    // test thereby also checks that the result card took the focus when it opened.
    QTest::keyClick(app->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(waitForRequest(kPageStartPath, 2));
    ASSERT_TRUE(waitUntil([&] { return !resultShown() && session().isTrainging; }));
    router().pop();

    ASSERT_NE(open(TrainType::custom, code), nullptr);
    settleByBack();
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    QApplication::setActiveWindow(app.get());
    // Key_Enter is the key on the number pad, where the first half used Key_Return; both must
    // press the main button. Here that is Share, and the result stays up after it.
    QTest::keyClick(app->windowHandle(), Qt::Key_Enter);
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(S::current().shareLinkCopied()); }));
    EXPECT_TRUE(resultShown());
}

// Time moves only when the test advances the page clock, so the number of candles is exact: 1500
// ms adds three, the stopped play none, and 500 ms after resuming a fourth.
TEST_F(LearnKlinePageTest, MinuteSessionPlaysOnThePageClock)
{
    const int timersBefore = clock->activeTimers();
    LearnKlinePage* page = open(TrainType::minRandom);
    ASSERT_NE(page, nullptr);
    // A handle kept by the test lets the session's state be read after the page is gone, which is
    // how the last line shows that nothing plays on.
    const SessionHandle kept = page->session();
    EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().stop());
    const auto shown = session().curlist.size();
    clock->advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(session().curlist.size(), shown + 3);
    EXPECT_EQ(headerCandle(), session().curlist.front());

    ASSERT_TRUE(click(QStringLiteral("stepButton")));
    EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().play());
    clock->advance(std::chrono::milliseconds(2000));
    EXPECT_EQ(session().curlist.size(), shown + 3);

    ASSERT_TRUE(click(QStringLiteral("stepButton")));
    EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().stop());
    clock->advance(std::chrono::milliseconds(500));
    EXPECT_EQ(session().curlist.size(), shown + 4);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requests(kPageTradePath), 0);

    // Leaving stops the play.
    router().pop();
    // processEvents() alone does not delete objects handed to deleteLater() while no outer event
    // loop runs. Sending the deferred deletes first makes sure the page is really gone before the
    // timers are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(clock->activeTimers(), timersBefore);
    clock->advance(std::chrono::milliseconds(2000));
    EXPECT_EQ(kept.notifier()->state().curlist.size(), shown + 4);
}

// Takes a picture of the price column with the scale on and another with it off. What differs is
// the scale's own labels; the previous close's label is in both pictures and cancels out.
TEST_F(LearnKlinePageTest, TheMinuteChartShowsItsPriceScaleBesideThePreviousClose)
{
    ASSERT_NE(open(TrainType::minRandom), nullptr);
    clock->advance(std::chrono::milliseconds(1500));
    lumo_kline::LumoKlineWidget* view = chartView();
    ASSERT_NE(view, nullptr);
    lumo_kline::LumoKlineController& chart = view->controller();
    ASSERT_TRUE(chart.indicatorsConfig().candle()->isTimeSharing());
    ASSERT_TRUE(lumo_kline::KlineChart(chart).isShowYAxisTick());
    // The price labels' column at the main chart's right edge, as shown.
    const QRect column = QRect(QPoint(qRound(chart.mainRect().right()) - 60, 0),
                               QPoint(qRound(chart.mainRect().right()) - 1, qRound(chart.mainRect().bottom())));
    const auto shownColumn = [&] {
        QCoreApplication::processEvents();
        return view->grab(column).toImage();
    };
    // Pixels the scale's labels cover: those that differ between the
    // column with the scale and the column without it.
    const QImage withScale = shownColumn();
    // The notifier is looked up by the chart's own controller, so the switch acts on this chart,
    // and it goes through the notifier so that listeners hear of the change.
    auto* display = root_->notifier(klineStateProvider(KlineControllerKey(lumo_kline::KlineChart(chart))));
    ASSERT_NE(display, nullptr);
    display->setShowYAxisTick(false);
    const QImage withoutScale = shownColumn();
    // The loop reads both pictures at the same coordinates, so they must have the same size before
    // any pixel is compared.
    ASSERT_EQ(withScale.size(), withoutScale.size());
    int differing = 0;
    for (int y = 0; y < withScale.height(); ++y) {
        for (int x = 0; x < withScale.width(); ++x) {
            differing += withScale.pixel(x, y) != withoutScale.pixel(x, y) ? 1 : 0;
        }
    }
    // More than 100 pixels, so that a few stray ones do not pass for labels.
    EXPECT_GT(differing, 100) << "price labels beside the previous close's";
}

// The only candle is already shown when the page opens, so the play has nothing to add. It must
// still settle within its first 500 ms period, and without asking.
TEST_F(LearnKlinePageTest, OneCandleMinuteReplaySettlesByItself)
{
    PayloadJson payload = fetchPayload(QStringLiteral("min_random"));
    PayloadJson& rows = payload["train_data"]["data"];
    // The new array holds a copy of the first row, made before the old rows are replaced.
    rows = PayloadJson::array({rows.at(0)});
    replyNextWith(payload);
    ASSERT_NE(open(TrainType::minRandom), nullptr);
    ASSERT_EQ(session().listSize, 1);
    clock->advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(waitForRequest(kPageClosePath));
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    EXPECT_EQ(find(QStringLiteral("settleConfirm")), nullptr);
    EXPECT_FALSE(session().isTrainging);
    clock->advance(std::chrono::milliseconds(2000));
    EXPECT_EQ(requests(kPageClosePath), 1);
}

// With fewer candles than the chart holds, the oldest starts at the chart's
// left edge: a daily session on a wide window, a minute session's line on
// the narrow one.
TEST_F(LearnKlinePageTest, AShortSessionStartsAtTheChartsLeftEdge)
{
    struct Case {
        TrainType type;
        int width;
    };
    for (const Case c : {Case{TrainType::random, 1200}, Case{TrainType::minRandom, 393}}) {
        SCOPED_TRACE(c.width);
        app->resize(c.width, 852);
        QCoreApplication::processEvents();
        ASSERT_NE(open(c.type), nullptr);
        lumo_kline::LumoKlineWidget* view = chartView();
        ASSERT_NE(view, nullptr);
        const lumo_kline::LumoKlineController& chart = view->controller();
        ASSERT_GT(chart.curKlineData().length(), 0);
        // States the premise: all candles together are narrower than the chart. With more of them
        // the oldest would lie beyond the left edge and the gap would say nothing.
        ASSERT_LT(chart.curKlineData().length() * chart.candleActualWidth(), chart.mainChartWidth());
        // The first pass leaves its page open under the second one, so this makes sure the chart
        // found belongs to the page on top.
        ASSERT_TRUE(currentPage()->isAncestorOf(view));
        EXPECT_NEAR(testing::oldestCandleGap(*view), 0, 0.5);
    }
}

// The card under the chart casts one soft shadow: it shows out above and
// below the card and fades there, not a few hard rings.
TEST_F(LearnKlinePageTest, TheTradeCardCastsOneSoftShadow)
{
    LearnKlinePage* page = open(TrainType::random);
    ASSERT_NE(page, nullptr);
    auto* card = qobject_cast<RoundedPanel*>(find(QStringLiteral("tradeCard")));
    ASSERT_NE(card, nullptr) << "not a panel of the kit";
    ASSERT_FALSE(card->shadow().isNull());
    QCoreApplication::processEvents();
    // cardRect() is the card's own box without the room around it for the shadow. It is mapped to
    // the window because both pictures are taken of the whole window.
    const QRect box(card->mapTo(app.get(), card->cardRect().topLeft()), card->cardRect().size());
    const QImage shaded = app->grab().toImage();
    // Removing the shadow and taking the picture again leaves it as the one difference, so the
    // ground and the chart behind it need not be known.
    card->setShadow(QColor(), 0, 0);
    QCoreApplication::processEvents();
    const QImage plain = app->grab().toImage();
    // How much darker the shadow makes the pixel `out` beyond the card.
    const auto shade = [&](QPoint at) { return plain.pixelColor(at).lightness() - shaded.pixelColor(at).lightness(); };
    const int x = box.center().x();
    // Whole on both sides: above, past the gap and over the chart column's
    // foot (the column's ground must not cover it); below, down to the
    // window's edge. It fades: nearer is darker.
    for (const int side : {-1, 1}) {
        // top() and bottom() are the first and last rows inside the box, so an offset of 1 is the
        // first row outside on either side. For a box from 600 to 699 the samples lie at 599, 598,
        // 596, 594 and at 700, 701, 703, 705.
        const int edge = side < 0 ? box.top() : box.bottom();
        for (const int out : {1, 2, 4, 6}) {
            SCOPED_TRACE(::testing::Message() << (side < 0 ? "above, " : "below, ") << out);
            EXPECT_GT(shade({x, edge + side * out}), 0);
        }
        // Strictly darker at one pixel out than at six. A band of even darkness would pass the
        // checks above but fail here.
        EXPECT_GT(shade({x, edge + side}), shade({x, edge + side * 6})) << (side < 0 ? "above" : "below");
    }
}

// The trade card's shadow reaches over the foot of the chart column. Once
// the column scrolls (the tallest chart chosen in the chart settings) the
// chart lies there, and the pointer, a click and the wheel there are the
// chart's; a click on the card's own box is the card's.
TEST_F(LearnKlinePageTest, TheTradeCardsShadowLetsInputThroughToTheChart)
{
    app->resize(1200, 852);
    QCoreApplication::processEvents();
    ASSERT_NE(open(TrainType::random), nullptr);
    auto* card = qobject_cast<RoundedPanel*>(find(QStringLiteral("tradeCard")));
    auto* bar = find<LumoKlineSettingBar>(QStringLiteral("trainingSettingBar"));
    lumo_kline::LumoKlineWidget* view = chartView();
    ASSERT_TRUE(card != nullptr && bar != nullptr && view != nullptr);
    ASSERT_TRUE(testing::chooseTallestChart(*bar));
    // The helper describes each fault in text and returns an empty string when there is none, so a
    // failure prints what went wrong.
    EXPECT_EQ(testing::roomInputFaults(*card, *view).toStdString(), "");
}

// Uses a fixed price and account so that the panel's figures can be worked out by hand, then goes
// through the rules for typed, stepped and confirmed amounts.
TEST_F(LearnKlinePageTest, TradePanelFiguresAndChecks)
{
    PayloadJson payload = fetchPayload(QStringLiteral("random"));
    setNewestPrice(payload, 12.34);
    setAccount(payload, 10000, 300, 11);
    replyNextWith(payload);
    ASSERT_NE(open(TrainType::random), nullptr);

    const S& s = S::current();
    // 10000 / 12.34 is 810.4, rounded down to whole lots of 100, which gives 800. Half of it is
    // 400, and 400 x 12.34 = 4936 is shown as 4.94K.
    EXPECT_EQ(label(QStringLiteral("tradableLabel")), s.canBuy() + " 800 " + s.shares());
    ASSERT_TRUE(click(QStringLiteral("halfButton")));
    EXPECT_EQ(amountText(), "400");
    EXPECT_EQ(label(QStringLiteral("estimateLabel")), s.estimatedAmount() + "4.94K");

    ASSERT_TRUE(click(QStringLiteral("sellSideButton")));
    // Switching the side drops the 400 chosen for buying and starts again from 100.
    EXPECT_EQ(amountText(), "100");
    EXPECT_EQ(label(QStringLiteral("tradableLabel")), s.canSell() + " 300 " + s.shares());
    // The fractions of 300 held shares are rounded down to lots: a quarter is 75 and becomes 0, a
    // half is 150 and becomes 100, and the whole 300 stays.
    for (const auto& [button, expected] : {std::pair{"quarterButton", "0"}, std::pair{"halfButton", "100"},
                                           std::pair{"fullButton", "300"}}) {
        ASSERT_TRUE(click(QString::fromLatin1(button)));
        EXPECT_EQ(amountText(), expected) << button;
    }

    // Amounts that are not whole positive numbers book nothing.
    for (const QString& amount : {QString(), QStringLiteral("1.5"), QStringLiteral("abc"), QStringLiteral("0"),
                                  QStringLiteral("99999999999999999999")}) {
        // The list covers an empty field, a fraction, letters, zero, and twenty digits, which
        // overflow a 64-bit integer. Each must be turned down by the panel with the same toast.
        setAmount(amount);
        ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
        EXPECT_EQ(lastToast(), s.enterValidShares()) << amount.toStdString();
    }
    EXPECT_EQ(requests(kPageTradePath), 0);

    setAmount(QStringLiteral("50"));
    ASSERT_TRUE(click(QStringLiteral("amountMinus")));
    // Minus takes off a lot of 100 but stops at zero, so 50 becomes 0 and not -50. Two presses of
    // plus then give 200.
    EXPECT_EQ(amountText(), "0");
    ASSERT_TRUE(click(QStringLiteral("amountPlus")));
    ASSERT_TRUE(click(QStringLiteral("amountPlus")));
    EXPECT_EQ(amountText(), "200");
    setAmount(QStringLiteral("350"));
    ASSERT_TRUE(click(QStringLiteral("sellSideButton")));
    // The sell side was already chosen, so pressing it changes no side but still resets the amount
    // from 350 to 100.
    EXPECT_EQ(amountText(), "100");

    // Lots are not enforced; Enter in the amount confirms. (The double books
    // at its own prices: trade on a candle it knows.)
    stepDaily();
    ASSERT_TRUE(click(QStringLiteral("buySideButton")));
    setAmount(QStringLiteral("150"));
    QTest::keyClick(find(QStringLiteral("amountInput")), Qt::Key_Return);
    // The count of 2 is the step above and this purchase.
    ASSERT_TRUE(waitForRequest(kPageTradePath, 2));
    EXPECT_EQ(tradeActions(), (std::vector<QString>{"next 0", "buy 150"}));
    ASSERT_TRUE(waitUntil([&] { return amountText() == "100" && lastToast() == s.tradeSuccess(); }));
    // 150 and not 450: the 300 shares were only in the edited start reply. The answer to the trade
    // brings the account the double keeps, which held none before.
    EXPECT_EQ(session().tradeInfo.holdingShares(), 150);
}

// A price of zero would be a divisor in the shares one can buy. The panel must show 0 shares and
// no estimate, and the fraction buttons must give 0, even with 10000 in cash.
TEST_F(LearnKlinePageTest, ZeroCloseBuysNothingAndEstimatesNothing)
{
    PayloadJson payload = fetchPayload(QStringLiteral("random"));
    setNewestPrice(payload, 0);
    setAccount(payload, 10000, 0, 0);
    replyNextWith(payload);
    ASSERT_NE(open(TrainType::random), nullptr);
    const S& s = S::current();
    EXPECT_EQ(label(QStringLiteral("tradableLabel")), s.canBuy() + " 0 " + s.shares());
    EXPECT_EQ(label(QStringLiteral("estimateLabel")), s.estimatedAmount() + "--");
    for (const char* fraction : {"quarterButton", "halfButton", "fullButton"}) {
        ASSERT_TRUE(click(QString::fromLatin1(fraction)));
        EXPECT_EQ(amountText(), "0") << fraction;
    }
}

// The quote header works on a copy of the candle under the crosshair, because it fills in the
// confirm field for display. Writing that into the shared candle would change the session's own
// data.
TEST_F(LearnKlinePageTest, CrosshairQuotesACopyAndReleaseShowsTheNewest)
{
    PayloadJson payload = fetchPayload(QStringLiteral("random"));
    setNewestPrice(payload, 10);
    replyNextWith(payload);
    ASSERT_NE(open(TrainType::random), nullptr);
    lumo_kline::LumoKlineWidget* view = chartView();
    ASSERT_NE(view, nullptr);
    const lumo_kline::CandlePtr newest = session().curlist.front();
    const lumo_kline::CandlePtr oldest = session().curlist.back();
    const std::string confirm = oldest->confirm;

    // The signal is emitted by hand in place of a pointer moved over the chart, so the test picks
    // the exact candle.
    emit view->crossCandleChanged(oldest);
    ASSERT_NE(headerCandle(), nullptr);
    EXPECT_NE(headerCandle(), oldest);
    EXPECT_EQ(headerCandle()->ts, oldest->ts);
    EXPECT_EQ(headerCandle()->confirm, "");
    EXPECT_EQ(oldest->confirm, confirm);

    emit view->crossCandleChanged(newest); // high = low
    EXPECT_EQ(headerCandle()->ts, newest->ts);
    // The copy gets its own value here too: "0.0" for this candle, whose high equals its low.
    EXPECT_EQ(headerCandle()->confirm, "0.0");
    EXPECT_TRUE(root_->read(marketCandleProvider).value.has_value());

    // A step while the crosshair quotes another candle still shows the step's candle.
    emit view->crossCandleChanged(oldest);
    stepDaily();
    // Equal pointers show that the header is back on the session's own candle and no longer on the
    // crosshair's copy.
    EXPECT_EQ(headerCandle(), session().curlist.front());

    emit view->crossCandleChanged(oldest);
    // A null candle stands for the crosshair being released.
    emit view->crossCandleChanged(nullptr);
    EXPECT_EQ(headerCandle(), session().curlist.front());
}

// The user settles with candles still left and the service refuses. The result is shown all the
// same, but the session stays open, so leaving must ask again until a close is accepted.
TEST_F(LearnKlinePageTest, RefusedCloseShowsTheResultWithoutShareAndAsksAgain)
{
    ASSERT_NE(open(TrainType::random), nullptr);
    double_.addFault("POST", kPageClosePath, Fault::withStatus(503, QStringLiteral("Settlement unavailable")));
    settleByBack();
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    EXPECT_TRUE(toasts().contains(QStringLiteral("Settlement unavailable")));
    EXPECT_EQ(find(QStringLiteral("resultShareButton")), nullptr);
    // The code carries the same link as the share button, so both stay away until the session is
    // really closed.
    EXPECT_EQ(find(QStringLiteral("resultQrCode")), nullptr);
    EXPECT_TRUE(session().isTrainging);

    ASSERT_TRUE(click(QStringLiteral("resultReviewButton")));
    ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
    ASSERT_NE(find(QStringLiteral("settleConfirm")), nullptr);
    ASSERT_TRUE(click(QStringLiteral("settleCancelButton")));
    EXPECT_EQ(find(QStringLiteral("settleConfirm")), nullptr);
    EXPECT_NE(qobject_cast<LearnKlinePage*>(currentPage()), nullptr);

    settleByBack();
    ASSERT_TRUE(waitForRequest(kPageClosePath, 2));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("resultShareButton")) != nullptr; }));
    EXPECT_NE(find(QStringLiteral("resultQrCode")), nullptr);
    EXPECT_FALSE(session().isTrainging);
}

TEST_F(LearnKlinePageTest, EscAsksAgainAfterTheSettleQuestionWasCancelled)
{
    ASSERT_NE(open(TrainType::random), nullptr);
    // Both ways to raise the question are tried, since the focus may sit elsewhere after a click
    // on the arrow than after a key press.
    const std::pair<const char*, std::function<void()>> asks[] = {
        {"Esc", [this] { pressKey(Qt::Key_Escape); }},
        {"arrow", [this] { ASSERT_TRUE(click(QStringLiteral("chartPageBack"))); }},
    };
    for (const auto& [name, ask] : asks) {
        SCOPED_TRACE(name);
        ask();
        ASSERT_NE(find(QStringLiteral("settleConfirm")), nullptr);
        ASSERT_TRUE(click(QStringLiteral("settleCancelButton")));
        ASSERT_EQ(find(QStringLiteral("settleConfirm")), nullptr);
        // The keyboard is back on the page: Esc needs no click first.
        pressKey(Qt::Key_Escape);
        EXPECT_NE(find(QStringLiteral("settleConfirm")), nullptr);
        // Cancelled again so that the next way starts from a page without an open question.
        ASSERT_TRUE(click(QStringLiteral("settleCancelButton")));
    }
    EXPECT_TRUE(session().isTrainging);
}

TEST_F(LearnKlinePageTest, TitleIsMaskedForKindsThatPickTheirStock)
{
    // Goes through all kinds, not only the masked ones. A kind added later is expected to be
    // unmasked until it is named in this list.
    for (const TrainType type : TrainType::values()) {
        const bool masked = type == TrainType::random || type == TrainType::limitUp || type == TrainType::limitDown ||
                            type == TrainType::breakout || type == TrainType::minRandom ||
                            type == TrainType::minThreeDayRandom;
        EXPECT_EQ(LearnKlinePage::isMaskedKind(type), masked) << type.toString();
    }
    ASSERT_NE(open(TrainType::minRandom), nullptr);
    EXPECT_EQ(label(QStringLiteral("chartPageTitle")), "*****");
    EXPECT_EQ(label(QStringLiteral("chartPageSubtitle")), "*****");
}

// Checks the figures of an untouched account first, then those of one at a loss. A return of zero
// takes the winning colour, and so does the profit while it reads "--".
TEST_F(LearnKlinePageTest, AccountFiguresAndTheirColours)
{
    ASSERT_NE(open(TrainType::random), nullptr);
    EXPECT_EQ(label(QStringLiteral("holdingValueValue")), "--");
    EXPECT_EQ(label(QStringLiteral("costPriceValue")), "--");
    EXPECT_EQ(label(QStringLiteral("profitLossValue")), "--");
    EXPECT_EQ(label(QStringLiteral("returnRateValue")), "0.00%");
    EXPECT_EQ(labelColor(QStringLiteral("returnRateValue")), SharedResultCard::kWinColor);
    EXPECT_EQ(labelColor(QStringLiteral("profitLossValue")), SharedResultCard::kWinColor);
    // The first page is closed before the second opens, so that the labels are looked up on the
    // new page and not on a covered one.
    router().pop();

    PayloadJson payload = fetchPayload(QStringLiteral("random"));
    setAccount(payload, 90000, 0, 0);
    payload["session"]["principal"] = 100000.0;
    replyNextWith(payload);
    ASSERT_NE(open(TrainType::random), nullptr);
    // 90000 against a principal of 100000 is a loss of 10000, which gives -10.00%.
    EXPECT_EQ(label(QStringLiteral("returnRateValue")), "-10.00%");
    EXPECT_EQ(labelColor(QStringLiteral("returnRateValue")), SharedResultCard::kLossColor);
    EXPECT_EQ(labelColor(QStringLiteral("profitLossValue")), SharedResultCard::kLossColor);
}

TEST_F(LearnKlinePageTest, ThemeSwitchKeepsTheCandlesAndTheChoicesAndTakesTheThemesColours)
{
    // The user hid the Y-axis ticks in the light theme.
    root_->notifier(themeModeProvider)->set(ThemeMode::light);
    {
        // Saves the choice through a configuration host before any chart exists, as the page is to
        // pick it up when it opens. The braces end the host's life before that.
        DefaultLumoKlineConfiguration host(toolkit::Ref(root_.get(), nullptr));
        auto config = host.getLumoKlineConfig();
        config->init();
        config->setting() = config->setting().copyWith({.showYAxisTick = false});
        host.saveLumoKlineConfig(*config);
    }
    ASSERT_NE(open(TrainType::random), nullptr);
    lumo_kline::LumoKlineController& chart = chartView()->controller();
    EXPECT_FALSE(chart.settingConfig().showYAxisTick());
    // The light theme's colour is copied now, because the same configuration is asked again after
    // the switch and then answers for the dark one.
    const QColor lightText = chart.settingConfig().textColor();

    root_->notifier(themeModeProvider)->set(ThemeMode::dark);
    QCoreApplication::processEvents();
    EXPECT_FALSE(chart.settingConfig().showYAxisTick()) << "the user's choice, in either theme";
    EXPECT_NE(chart.settingConfig().textColor(), lightText) << "the dark theme's colours";
    // The switch must not reload or empty the chart: the list still equals the session's.
    EXPECT_EQ(chart.curKlineData().list(), session().curlist);
    EXPECT_TRUE(session().isTrainging);
}

// Leaves the page at three moments, with no session, straight after the push, and while playing.
// Afterwards no timer, no page and no moving session may remain.
TEST_F(LearnKlinePageTest, LeavingEarlyLeavesNothingBehind)
{
    const int timersBefore = clock->activeTimers();
    // Without a session: the spinner, and the arrow closes at once.
    auto* page = qobject_cast<LearnKlinePage*>(push(AppLocations::training(TrainType::random, std::nullopt, 1)));
    ASSERT_NE(page, nullptr);
    EXPECT_NE(find(QStringLiteral("trainingSpinner")), nullptr);
    ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
    EXPECT_EQ(qobject_cast<LearnKlinePage*>(currentPage()), nullptr);

    // Popped before its first frame was handled, then while playing.
    const SessionHandle first = SessionHandle::create(*root_);
    // Started outside the page, so that the page can be pushed and popped with no event handled in
    // between.
    ASSERT_TRUE(QCoro::waitFor(first.notifier()->startTraining(TrainType::minRandom)).succeeded());
    router().push(AppLocations::training(TrainType::minRandom, std::nullopt, 2), first);
    router().pop();
    QCoreApplication::processEvents();
    auto* playing = open(TrainType::minRandom);
    ASSERT_NE(playing, nullptr);
    const SessionHandle second = playing->session();
    router().pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(clock->activeTimers(), timersBefore);
    const auto shown = second.notifier()->state().curlist.size();
    clock->advance(std::chrono::milliseconds(2000));
    EXPECT_EQ(second.notifier()->state().curlist.size(), shown);
    // Still the single candle a minute session starts with, so the page that was popped at once
    // never began to play.
    EXPECT_EQ(first.notifier()->state().curlist.size(), 1u);
    EXPECT_EQ(app->findChildren<LearnKlinePage*>().size(), 0);
}

} // namespace
} // namespace veldrun

namespace veldrun {
namespace {

// A daily chart opens with moving averages and a volume pane below, a minute chart without the
// averages and without the latest-price mark.
TEST_F(LearnKlinePageTest, IndicatorsFollowTheKindAndVolumeNeverStaysInTheMainChart)
{
    using lumo_kline::IndicatorType;
    ASSERT_NE(open(TrainType::random), nullptr);
    lumo_kline::LumoKlineController& chart = chartView()->controller();
    EXPECT_TRUE(chart.mainIndicatorKeys().contains(IndicatorType::ma));
    EXPECT_TRUE(chart.subIndicatorKeys().contains(IndicatorType::subVol));
    // Volume is added on the controller directly, past any menu, and listeners are told. It has to
    // be gone from the main chart right after that.
    chart.addIndicatorInMain(IndicatorType::volume);
    root_->notifier(klineStateProvider(KlineControllerKey(lumo_kline::KlineChart(chart))))->notifyListeners();
    EXPECT_FALSE(chart.mainIndicatorKeys().contains(IndicatorType::volume));
    router().pop();

    ASSERT_NE(open(TrainType::minRandom), nullptr);
    EXPECT_FALSE(chartView()->controller().mainIndicatorKeys().contains(IndicatorType::ma));
    EXPECT_FALSE(chartView()->controller().indicatorsConfig().candle()->latest().show());
}


// A window resized, maximised or restored, or switched between the shell's
// narrow and wide layouts gives the chart another width. A minute session's
// day spans the chart's width at every width: its first minute stays at the
// chart's left edge while the day plays, and at the end of the day its last
// minute is at the right edge, before and after the window changes again. A
// daily chart keeps the user's zoom and view.
struct ResizeRow {
    const char* name;
    TrainType type;
    QSize from;
    QSize to;
};

// GoogleTest prints a parameter through this when a case fails; without it the row would be shown
// as raw bytes.
void PrintTo(const ResizeRow& row, std::ostream* out)
{
    *out << row.name;
}

// Adds a parameter to the existing fixture, so all its helpers can be used in the resize cases.
class LearnKlinePageResizeTest : public LearnKlinePageTest, public ::testing::WithParamInterface<ResizeRow> {
protected:
    void resizeWindow(QSize size)
    {
        app->resize(size);
        // The layout is settled before returning, so that widths read next are those of the new
        // size.
        settleLayout(app.get());
    }
    // The shown minutes span the chart as the whole day would: the first at
    // the left edge, the day's width the chart's; at the end of the day also
    // the last minute at the right edge.
    void expectDayFitted(bool dayOver)
    {
        lumo_kline::LumoKlineWidget* view = chartView();
        ASSERT_NE(view, nullptr);
        const lumo_kline::LumoKlineController& chart = view->controller();
        EXPECT_NEAR(testing::oldestCandleGap(*view), 0, 0.5) << "first minute from the left edge";
        // The width is spread over the whole day and not over the candles shown so far. With 240
        // minutes on a chart 960 wide each takes 4, whether 11 or all 240 are shown.
        EXPECT_NEAR(chart.candleActualWidth() * static_cast<double>(session().listSize), chart.mainChartWidth(), 0.5)
            << "the day's width";
        if (dayOver) {
            EXPECT_NEAR(testing::newestCandlePlace(*view).inset, 0, 0.5) << "last minute from the right edge";
        }
    }
    // Ctrl + wheel up, `notches` times, at `at` in the view.
    static void zoomIn(lumo_kline::LumoKlineWidget& view, QPoint at, int notches)
    {
        auto* canvas = view.findChild<lumo_kline::KlineCanvasView*>();
        ASSERT_NE(canvas, nullptr);
        // The position is given in the view's coordinates but the event goes to the canvas inside
        // it, so it is converted first.
        const QPointF local(canvas->mapFrom(&view, at));
        for (int notch = 0; notch < notches; ++notch) {
            // 120 units of angle are one notch of a usual wheel, and the positive sign means up.
            QWheelEvent wheel(local, canvas->mapToGlobal(local), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(canvas, &wheel);
        }
    }
};

// Takes one of two ways by kind. A daily chart is zoomed and must keep that zoom and offset
// through a resize and back; a minute chart is measured as opened, resized during the day, at its
// end, and at the first size again.
TEST_P(LearnKlinePageResizeTest, AMinuteDayFitsTheChartAndADailyChartKeepsItsView)
{
    const ResizeRow& row = GetParam();
    resizeWindow(row.from);
    ASSERT_NE(open(row.type), nullptr);
    lumo_kline::LumoKlineWidget* view = chartView();
    ASSERT_NE(view, nullptr);
    const int widthBefore = view->width();

    if (!row.type.isMinute()) {
        // Zoomed in off the middle: both the candles' width and the view's
        // offset are the user's.
        const lumo_kline::LumoKlineController& chart = view->controller();
        const double styled = chart.candleActualWidth();
        const QPoint at(qRound(chart.mainChartLeft() + chart.mainChartWidth() * 3 / 4),
                        qRound(chart.mainRect().center().y()));
        zoomIn(*view, at, 2);
        const double zoomed = chart.candleActualWidth();
        const double offset = chart.paintDxOffset();
        // Without a real zoom the comparisons below would only show that the default width stays
        // the same.
        ASSERT_GT(zoomed, styled);
        for (const QSize size : {row.to, row.from}) {
            SCOPED_TRACE(size.width());
            resizeWindow(size);
            ASSERT_EQ(chartView(), view);
            // The width must differ at the second size and be the old one again at the first. A
            // case whose two sizes gave the chart the same width would otherwise test nothing.
            ASSERT_EQ(view->width() != widthBefore, size == row.to) << "the chart's width changed";
            EXPECT_DOUBLE_EQ(chart.candleActualWidth(), zoomed);
            EXPECT_DOUBLE_EQ(chart.paintDxOffset(), offset);
        }
        return;
    }

    // Ten minutes into the day.
    clock->advance(5s);
    // 5 s at 500 ms per candle adds ten to the one shown at the start, so eleven are expected.
    ASSERT_GT(session().curlist.size(), 10U);
    {
        SCOPED_TRACE("as opened");
        expectDayFitted(false);
    }
    resizeWindow(row.to);
    // Guards the case itself: if the chart kept its width, the fit after the resize would prove
    // nothing.
    ASSERT_NE(chartView()->width(), widthBefore) << "the chart's width changed";
    {
        SCOPED_TRACE("during the day");
        expectDayFitted(false);
    }

    // The rest of the day.
    const auto left = static_cast<int>(session().listSize) - static_cast<int>(session().curlist.size());
    // One period for each candle still missing. With 240 in the day and 11 shown that is 229 x 500
    // ms, which ends exactly on the last one.
    clock->advance(std::chrono::milliseconds(500) * left);
    // The last candle also settles the session, so the page is measured with the result over it
    // and no play left to adjust the chart.
    ASSERT_TRUE(waitUntil([&] { return resultShown(); }));
    ASSERT_EQ(session().curlist.size(), static_cast<std::size_t>(session().listSize));
    {
        SCOPED_TRACE("the day over");
        expectDayFitted(true);
    }
    resizeWindow(row.from);
    {
        SCOPED_TRACE("the day over, the window as it was");
        expectDayFitted(true);
    }
}

// The sizes include changes within one layout and changes between a narrow and a wide window, for
// sessions of one day and of three. The row names serve as test names, so they may hold letters,
// digits and underscores only, and no two may be alike.
INSTANTIATE_TEST_SUITE_P(
    Resized, LearnKlinePageResizeTest,
    ::testing::Values(ResizeRow{"MinuteWider", TrainType::minRandom, {1200, 852}, {1380, 930}},
                      ResizeRow{"MinuteNarrower", TrainType::minRandom, {1380, 930}, {1000, 852}},
                      ResizeRow{"MinuteNarrowToWide", TrainType::minRandom, {900, 852}, {1300, 852}},
                      ResizeRow{"MinuteWideToNarrow", TrainType::minRandom, {1200, 852}, {393, 852}},
                      ResizeRow{"ThreeDaysWider", TrainType::minThreeDayRandom, {1000, 852}, {1600, 1000}},
                      ResizeRow{"ThreeDaysNarrower", TrainType::minThreeDayRandom, {1600, 1000}, {1200, 852}},
                      ResizeRow{"ThreeDaysNarrowToWide", TrainType::minThreeDayRandom, {600, 852}, {1200, 852}},
                      ResizeRow{"ThreeDaysWideToNarrow", TrainType::minThreeDayRandom, {1300, 852}, {900, 852}},
                      ResizeRow{"DailyKeepsZoomAndView", TrainType::random, {1200, 852}, {800, 852}}),
    [](const ::testing::TestParamInfo<ResizeRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace veldrun
