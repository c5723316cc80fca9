// The guest trial against the double, signed out: a daily trial played to
// the end without a request beyond the start, the trade panel's checks and
// fractions with local booking, minute auto-play on the page clock, leaving
// and settling, Register, failed starts, the guided tour, and input in the
// trade card's shadow.
#include "veldrun_client/src/pages/trial/try_kline_page.h"

#include "lumo_kline/src/view/lumo_kline_widget.h"
#include "testing/test_main/wait_until.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/spotlight_overlay.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/chart/shared_result_card.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/qr_code_view.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/tests/pages/training/session_payloads.h"
#include "veldrun_client/tests/pages/training/trade_panel_driver.h"
#include "veldrun_client/tests/support/log_capture.h"
#include "veldrun_client/tests/support/newest_candle_place.h"
#include "veldrun_client/tests/support/page_fixture.h"
#include "veldrun_client/tests/support/painted_shapes.h"
#include "veldrun_client/tests/support/qr_decoder.h"
#include "veldrun_client/tests/support/shadow_room.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace veldrun {
namespace {

using service_double::Fault;
using testing::PayloadJson;
using testing::setAccount;
using testing::setNewestPrice;
using namespace std::chrono_literals;

// Used to fetch a payload, to replace the reply and to count requests, so all three speak of the
// same route.
const QString kTrialStartPath = QStringLiteral("/api/v1/training/guest/start");

class TryKlinePageTest : public testing::TradePanelDriver<testing::SignedOutPageFixture> {
protected:
    // Asked for again at each use instead of being kept, as each open() may bring another page
    // with another session.
    const LearnCandleState& session() { return pageSession<TryKlinePage>(); }

    // Takes a real start reply from the double, which a test then alters in a few fields. This is
    // itself a request to the start path and is counted as one, so expected request lists must
    // include it.
    static PayloadJson fetchPayload(const QString& trainType)
    {
        return testing::fetchStartPayload(kTrialStartPath, trainType);
    }
    // The payload is written out as text here. Changing it afterwards has no effect on the reply;
    // call this again after each change.
    void replyNextWith(const PayloadJson& payload)
    {
        double_.addFault("POST", kTrialStartPath, Fault::rawBody(QByteArray::fromStdString(payload.dump())));
    }

    // Opens the trial of `type` and waits for its introduction.
    TryKlinePage* open(const QString& type, bool closeIntro = true)
    {
        // Counted before the page is opened, so that a start request from an earlier trial or from
        // fetchPayload() cannot satisfy the wait below.
        const int starts = requests(kTrialStartPath);
        // Another location each time: going to the page shown keeps it.
        auto* page =
            qobject_cast<TryKlinePage*>(go(QStringLiteral("/try-kline-train?type=%1&n=%2").arg(type).arg(++opened_)));
        EXPECT_TRUE(waitForRequest(kTrialStartPath, starts + 1));
        EXPECT_TRUE(testing::waitUntil([&] { return find(QStringLiteral("trialIntro")) != nullptr; }, 5000));
        // Tests that need the introduction itself, for the tour or for play beneath it, pass false
        // and find it still open.
        if (closeIntro) {
            EXPECT_TRUE(click(QStringLiteral("trialUnderstandButton")));
        }
        return page;
    }

    // Counts what the double has received since the test began, not since the last open().
    [[nodiscard]] int requests(const QString& path) const { return static_cast<int>(double_.requestsTo(path).size()); }
    // Requests to the training routes, in order.
    [[nodiscard]] QStringList trainingRequests() const
    {
        QStringList paths;
        for (const auto& request : double_.requests()) {
            // Matching the prefix catches trades and endings as well as starts, so a list with the
            // start alone proves that the trial was played locally.
            if (request.path.startsWith(QStringLiteral("/api/v1/training"))) {
                paths << request.path;
            }
        }
        return paths;
    }
    // A failed ASSERT in here leaves only this helper. The test goes on, so its later checks may
    // fail as a consequence.
    void trade(const QString& side, const QString& amount)
    {
        ASSERT_TRUE(click(side));
        setAmount(amount);
        ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
    }
    // The P/L amount and the return rate are both in `color`.
    void expectGainColor(const QColor& color) const
    {
        for (const char* name : {"profitLossValue", "returnRateValue"}) {
            // The colour is read through the label's foreground role, which is the one its text is
            // drawn with.
            const auto* value = find<QLabel>(QString::fromLatin1(name));
            ASSERT_NE(value, nullptr) << name;
            EXPECT_EQ(value->palette().color(value->foregroundRole()), color) << name;
        }
    }

    // Becomes the `n` of the address, 1 for the first trial, 2 for the next, so that no two
    // openings in a test share a location.
    int opened_ = 0;
};

TEST_F(TryKlinePageTest, DailyTrialBooksLocallyAndEndsWithTheGuestResult)
{
    ASSERT_NE(open(QStringLiteral("random")), nullptr);
    ASSERT_TRUE(session().isTrainging);
    // The stock is never masked; prices show four digits.
    EXPECT_EQ(label(QStringLiteral("chartPageTitle")), QString::fromStdString(session().stockInfo.name()));
    EXPECT_EQ(label(QStringLiteral("chartPageSubtitle")), QString::fromStdString(session().stockInfo.code()));
    EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().nextCandle());
    // No gain yet: red, as any gain.
    expectGainColor(QColor(0xFFF44336u));

    // One buy, one step and one sale of the same 100 shares: the trial ends with no holdings and
    // two trades, the count the result has to show.
    trade(QStringLiteral("buySideButton"), QStringLiteral("100"));
    EXPECT_EQ(session().tradeInfo.holdingShares(), 100);
    ASSERT_TRUE(click(QStringLiteral("stepButton")));
    trade(QStringLiteral("sellSideButton"), QStringLiteral("100"));
    EXPECT_EQ(session().tradeInfo.holdingShares(), 0);
    // The bound of 200 keeps the test from running forever if the trial fails to end; the wait for
    // the result then reports it.
    for (int steps = 0; session().isTrainging && steps < 200; ++steps) {
        ASSERT_TRUE(click(QStringLiteral("stepButton")));
    }
    ASSERT_TRUE(testing::waitUntil([&] { return resultShown(); }, 5000));
    // The whole list is compared, so a toast too many on any of the steps between the trades and
    // the end would fail here.
    EXPECT_EQ(
        toasts(),
        (QStringList{S::current().tradeSuccess(), S::current().tradeSuccess(), S::current().lastStepSettlement()}));
    EXPECT_EQ(trainingRequests(), QStringList{kTrialStartPath});

    // The card and the link hold the notifier's figures.
    const TrainingResultRecord record =
        TrainingResultRecord::of(QString::fromStdString(session().stockInfo.name()), 2, session().tradeInfo);
    // The record is built from the same session the page played, with 2 for the buy and the sale,
    // so the expected texts need no fixed prices.
    EXPECT_EQ(label(QStringLiteral("resultAssets")), record.assets);
    EXPECT_EQ(label(QStringLiteral("resultTradeCount")), "2 times");
    EXPECT_EQ(label(QStringLiteral("resultStock")), record.stockName);
    const auto* qr = find<QrCodeView>(QStringLiteral("resultQrCode"));
    ASSERT_NE(qr, nullptr);
    // Kept as an optional and asserted before use, because an image that cannot be read gives no
    // link.
    const std::optional<QString> link = testing::decodeQrCode(qr->toImage(400));
    ASSERT_TRUE(link.has_value());
    const QString prefix = double_.baseUrl().toString() + QStringLiteral("/#/share-result?d=");
    ASSERT_TRUE(link->startsWith(prefix)) << link->toStdString();
    // What follows the prefix is the encoded result. Decoding it with the same ShareUtil shows
    // that the link gives back the figures on the card.
    const std::optional<JsonObject> decoded = ShareUtil::decodeTrainingResult(link->mid(prefix.size()));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(SharedResultCard::fieldText(*decoded, "r"), record.rate);
    EXPECT_EQ(SharedResultCard::fieldText(*decoded, "a"), record.assets);
    EXPECT_EQ(SharedResultCard::fieldText(*decoded, "c"), "2");
    EXPECT_EQ(SharedResultCard::fieldText(*decoded, "s"), record.stockName);
    // The guest's buttons only.
    for (const char* absent : {"resultFinishButton", "resultPlayAgainButton", "resultShareButton"}) {
        EXPECT_EQ(find(QString::fromLatin1(absent)), nullptr) << absent;
    }

    // Review leaves the ended trial greyed; steps and trades do nothing.
    ASSERT_TRUE(click(QStringLiteral("resultReviewButton")));
    EXPECT_FALSE(resultShown());
    EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().settlement());
    // Taken after Review, to show that the step click below adds no candle.
    const auto shown = session().curlist.size();
    ASSERT_TRUE(click(QStringLiteral("stepButton")));
    ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
    EXPECT_EQ(session().curlist.size(), shown);
    // Still the two trades and the settlement: clicking Confirm after the end is ignored without
    // even a message.
    EXPECT_EQ(toasts().size(), 3);
    EXPECT_EQ(trainingRequests(), QStringList{kTrialStartPath});
}

// On a wide window the trial's candles, fewer than the chart holds, start at
// the chart's left edge.
TEST_F(TryKlinePageTest, OnAWideWindowTheOldestCandleStartsAtTheChartsLeftEdge)
{
    // Resized before the trial opens, so the chart gets its first layout at the wide size.
    app->resize(1200, 852);
    QCoreApplication::processEvents();
    ASSERT_NE(open(QStringLiteral("random")), nullptr);
    auto* view = find<lumo_kline::LumoKlineWidget>(QStringLiteral("trainingChart"));
    ASSERT_NE(view, nullptr);
    const lumo_kline::LumoKlineController& chart = view->controller();
    ASSERT_GT(chart.curKlineData().length(), 0);
    // The case only exists while all candles together are narrower than the chart. With more of
    // them, the oldest would be scrolled out and the gap below would mean something else.
    ASSERT_LT(chart.curKlineData().length() * chart.candleActualWidth(), chart.mainChartWidth());
    // Half a pixel of room, as candle positions are fractions.
    EXPECT_NEAR(testing::oldestCandleGap(*view), 0, 0.5);
}

// The trial's trade card, as the training page's: once the column scrolls
// under the card's shadow, input there is the chart's.
TEST_F(TryKlinePageTest, TheTradeCardsShadowLetsInputThroughToTheChart)
{
    app->resize(1200, 852);
    QCoreApplication::processEvents();
    ASSERT_NE(open(QStringLiteral("random")), nullptr);
    auto* card = qobject_cast<RoundedPanel*>(find(QStringLiteral("tradeCard")));
    auto* bar = find<LumoKlineSettingBar>(QStringLiteral("trainingSettingBar"));
    auto* view = find<lumo_kline::LumoKlineWidget>(QStringLiteral("trainingChart"));
    ASSERT_TRUE(card != nullptr && bar != nullptr && view != nullptr);
    // The tallest chart makes the column long enough to reach beneath the card; without it there
    // might be no chart under the shadow to test.
    ASSERT_TRUE(testing::chooseTallestChart(*bar));
    // The helper gives back a description of what went wrong, so an empty text means no fault and
    // a failure prints the reason.
    EXPECT_EQ(testing::roomInputFaults(*card, *view).toStdString(), "");
}

TEST_F(TryKlinePageTest, TradePanelChecksFractionsAndLocalBooking)
{
    // Fixed figures make the sums easy: 10000 in cash, 250 shares held and a newest price of 12.5.
    // The principal of 20000 is far above what these are worth, which gives the loss checked
    // first.
    PayloadJson payload = fetchPayload(QStringLiteral("random"));
    setNewestPrice(payload, 12.5);
    setAccount(payload, 10000, 250, 10);
    payload["session"]["principal"] = 20000.0;
    replyNextWith(payload);
    ASSERT_NE(open(QStringLiteral("random")), nullptr);
    // A loss is green.
    expectGainColor(QColor(0xFF4CAF50u));
    const S& s = S::current();
    // 10000 / 12.5 = 800 shares, already a whole number of hundreds.
    EXPECT_EQ(label(QStringLiteral("tradableLabel")), s.canBuy() + " 800 " + s.shares());
    ASSERT_TRUE(click(QStringLiteral("fullButton")));
    EXPECT_EQ(amountText(), "800");

    // Blank, zero, a fraction and letters all get the same toast. Setting each amount anew
    // matters, since the 800 from the full button would be a valid order.
    for (const QString& amount : {QString(), QStringLiteral("0"), QStringLiteral("1.5"), QStringLiteral("abc")}) {
        setAmount(amount);
        ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
        EXPECT_EQ(lastToast(), s.enterValidShares()) << amount.toStdString();
    }

    // Beyond the cash or the holdings: the toast, nothing booked.
    const std::string figures = label(QStringLiteral("availableAssetsValue")).toStdString();
    struct Refusal {
        const char* side;
        const char* amount;
        QString toast;
    };
    // 900 shares would cost 11250, more than the 10000 in cash, and 300 are more than the 250
    // held. The typed amount stays in the field, so the guest can correct it.
    for (const Refusal& refusal : {Refusal{"buySideButton", "900", s.insufficientAssets()},
                                   Refusal{"sellSideButton", "300", s.insufficientHoldings()}}) {
        trade(QString::fromLatin1(refusal.side), QString::fromLatin1(refusal.amount));
        EXPECT_EQ(lastToast(), refusal.toast) << refusal.amount;
        EXPECT_EQ(amountText(), refusal.amount);
        EXPECT_EQ(session().tradeInfo.holdingShares(), 250);
        EXPECT_EQ(label(QStringLiteral("availableAssetsValue")).toStdString(), figures);
    }

    ASSERT_TRUE(click(QStringLiteral("sellSideButton")));
    // Fractions of the holdings are rounded down to whole hundreds: half of 250 is 125 and becomes
    // 100, all of 250 becomes 200. The loop ends on the full button, so 200 is what Confirm sells
    // next.
    for (const auto& [button, expected] : {std::pair{"halfButton", "100"}, std::pair{"fullButton", "200"}}) {
        ASSERT_TRUE(click(QString::fromLatin1(button)));
        EXPECT_EQ(amountText(), expected) << button;
    }
    // The front of the list is the newest candle. It is held before the sale because the trade is
    // marked on it.
    const lumo_kline::CandlePtr newest = session().curlist.front();
    ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
    EXPECT_EQ(lastToast(), s.tradeSuccess());
    // After a trade the field goes back to 100, whatever was sold.
    EXPECT_EQ(amountText(), "100");
    EXPECT_EQ(session().tradeInfo.holdingShares(), 50);
    // Sales are booked on the candle as a negative number of shares, here 250 held less 200,
    // leaving 50.
    EXPECT_EQ(newest->buyNum, -200);
    // Nothing was sent for any of these orders, neither the refused ones nor the sale.
    EXPECT_EQ(requests(QStringLiteral("/api/v1/training/trade")), 0);

    // A newest close of 0 buys nothing and divides by nothing.
    PayloadJson zero = fetchPayload(QStringLiteral("random"));
    // The price is the divisor of the tradable amount, so 0 needs its own answer: no shares, also
    // for the full button.
    setNewestPrice(zero, 0);
    replyNextWith(zero);
    ASSERT_NE(open(QStringLiteral("random")), nullptr);
    EXPECT_EQ(label(QStringLiteral("tradableLabel")), s.canBuy() + " 0 " + s.shares());
    ASSERT_TRUE(click(QStringLiteral("fullButton")));
    EXPECT_EQ(amountText(), "0");
}

TEST_F(TryKlinePageTest, BuyAndGainsAreRedSellAndLossesGreenInTheGuestsOwnShades)
{
    PayloadJson payload = fetchPayload(QStringLiteral("random"));
    // Cash of 10000 and 250 shares against a principal of 20000 give a loss, so the green of the
    // figures can be compared with the green of the sell side.
    setAccount(payload, 10000, 250, 10);
    payload["session"]["principal"] = 20000.0;
    replyNextWith(payload);
    ASSERT_NE(open(QStringLiteral("random")), nullptr);
    const QColor red(0xFFF44336u);
    const QColor green(0xFF4CAF50u);
    expectGainColor(green);
    // The selected side and Confirm in the side's colour, the same green as
    // the loss.
    for (const auto& [side, colour] : {std::pair{"sellSideButton", green}, std::pair{"buySideButton", red}}) {
        SCOPED_TRACE(side);
        // A new trial starts on the buy side. Choosing sell first makes both rounds a real change
        // of side, which Confirm has to follow.
        ASSERT_TRUE(click(QString::fromLatin1(side)));
        EXPECT_EQ(testing::dominantColour(*find(QString::fromLatin1(side))), colour);
        EXPECT_EQ(testing::dominantColour(*find(QStringLiteral("confirmTradeButton"))), colour);
    }
}

TEST_F(TryKlinePageTest, MinuteTrialPlaysOnThePageClockAndEndsWithTheResult)
{
    // Taken before the page exists, for the comparison after it has gone.
    const int timersBefore = clock->activeTimers();
    PayloadJson payload = fetchPayload(QStringLiteral("min_random"));
    // A reference into the payload, so cutting the rows here changes what is sent.
    PayloadJson& rows = payload["train_data"]["data"];
    // The six rows are copied into a new vector before the assignment, because the iterators point
    // into the very array that is being replaced.
    rows = PayloadJson(std::vector<PayloadJson>(rows.begin(), rows.begin() + 6));
    replyNextWith(payload);
    // Auto-play runs under the introduction.
    ASSERT_NE(open(QStringLiteral("min_random"), false), nullptr);
    // The start may show several candles at once, so progress is measured from here and not from
    // zero.
    const auto shown = session().curlist.size();
    // Auto-play adds one candle per 500 ms of the page's clock. The test moves that clock by hand,
    // so no real time passes.
    clock->advance(500ms);
    EXPECT_EQ(session().curlist.size(), shown + 1);
    ASSERT_TRUE(click(QStringLiteral("trialUnderstandButton")));
    EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().stop());

    ASSERT_TRUE(click(QStringLiteral("stepButton")));
    EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().play());
    // Long enough for four more candles, had the play not been stopped.
    clock->advance(2000ms);
    EXPECT_EQ(session().curlist.size(), shown + 1);
    ASSERT_TRUE(click(QStringLiteral("stepButton")));
    // Ten periods, more than the six rows can use, so the replay surely runs out and ends by
    // itself.
    clock->advance(5000ms);
    ASSERT_TRUE(testing::waitUntil([&] { return resultShown(); }, 5000));
    EXPECT_FALSE(session().isTrainging);
    EXPECT_EQ(lastToast(), S::current().lastStepSettlement());
    // Two starts for one trial: the first is fetchPayload(), the second the page.
    EXPECT_EQ(trainingRequests(), (QStringList{kTrialStartPath, kTrialStartPath}));

    // A replay with nothing left to show stops, ends and shows the result too.
    rows = PayloadJson::array({rows.at(0)});
    replyNextWith(payload);
    ASSERT_NE(open(QStringLiteral("min_random")), nullptr);
    // Makes sure that the first tick really finds nothing left to show.
    ASSERT_EQ(session().listSize, 1);
    clock->advance(500ms);
    ASSERT_TRUE(testing::waitUntil([&] { return resultShown(); }, 5000));
    EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().settlement());
    // Further time must not end the trial a second time, which would put another result over the
    // first; hence exactly one card.
    clock->advance(2000ms);
    EXPECT_EQ(app->findChildren<QWidget*>(QStringLiteral("sharedResultCard")).size(), 1);

    // Leaving leaves no ticker behind.
    router().go(AppLocations::login);
    // deleteLater() waits for an event that processEvents() alone may leave in the queue. Sending
    // it here destroys the page, so its timers are gone before they are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(clock->activeTimers(), timersBefore);
}

TEST_F(TryKlinePageTest, ARunOutReplayEndsTheTrialBeforeItsResult)
{
    // Both kinds must end in the same order, though a minute trial ends by the clock and a daily
    // one by a click.
    for (const bool minute : {true, false}) {
        const QString type = minute ? QStringLiteral("min_random") : QStringLiteral("random");
        SCOPED_TRACE(type.toStdString());
        // Nothing left after the start: a single minute, or the last day as the start day.
        PayloadJson payload = fetchPayload(type);
        // Refers into the payload, so the changes below are part of the reply.
        PayloadJson& train = payload["train_data"];
        if (minute) {
            train["data"] = PayloadJson::array({train["data"].at(0)});
        } else {
            // With the last row's date as the start day, no day is left to step to, while the
            // candles before it are still there to show.
            train["train_start_date"] = train["data"].back()["trade_date"];
        }
        replyNextWith(payload);
        ASSERT_NE(open(type), nullptr);
        // Having nothing left does not end the trial at once; it takes the next tick or step.
        ASSERT_TRUE(session().isTrainging);
        if (minute) {
            clock->advance(500ms);
        } else {
            ASSERT_TRUE(click(QStringLiteral("stepButton")));
        }
        ASSERT_TRUE(testing::waitUntil([&] { return resultShown(); }, 5000));
        EXPECT_FALSE(session().isTrainging);

        // After Review the trial stays ended: no play, no result again, no
        // trade, and back leaves without asking.
        ASSERT_TRUE(click(QStringLiteral("resultReviewButton")));
        EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().settlement());
        ASSERT_TRUE(click(QStringLiteral("stepButton")));
        // Two auto-play periods, so a play that the click had started again would have ticked by
        // now.
        clock->advance(1000ms);
        EXPECT_FALSE(resultShown());
        // Compared after Confirm: an ended trial refuses the trade silently, and the log stays
        // empty as nothing was traded before either.
        const auto toastsBefore = toasts().size();
        ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
        EXPECT_TRUE(session().tradeLoglist.empty());
        EXPECT_EQ(toasts().size(), toastsBefore);
        ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
        // Only a running trial asks before it is left. This one has ended, so the arrow goes
        // straight out, for a visitor to the sign-in page.
        EXPECT_EQ(find(QStringLiteral("settleConfirm")), nullptr);
        EXPECT_EQ(router().location(), AppLocations::login);
    }
}

TEST_F(TryKlinePageTest, LeavingSettlesLocallyAndRegisterWaitsAMoment)
{
    ASSERT_NE(open(QStringLiteral("random")), nullptr);
    // While the trial runs, the arrow opens a question instead of leaving. Cancel must keep both
    // the page and the running session.
    ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
    ASSERT_NE(find(QStringLiteral("settleConfirm")), nullptr);
    ASSERT_TRUE(click(QStringLiteral("settleCancelButton")));
    EXPECT_TRUE(session().isTrainging);
    EXPECT_NE(qobject_cast<TryKlinePage*>(currentPage()), nullptr);

    ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
    ASSERT_TRUE(click(QStringLiteral("settleConfirmButton")));
    ASSERT_TRUE(testing::waitUntil([&] { return resultShown(); }, 5000));
    EXPECT_FALSE(session().isTrainging);
    // The settlement is local, so no loading cover may be left over the result.
    EXPECT_FALSE(context().overlay().isLoading());
    EXPECT_EQ(trainingRequests(), QStringList{kTrialStartPath});

    // Ended: the arrow leaves for the start, which a visitor sees as sign-in.
    ASSERT_TRUE(click(QStringLiteral("resultReviewButton")));
    ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
    EXPECT_EQ(router().location(), AppLocations::login);

    // Register: the sign-up page 100 ms after the dialog closed.
    ASSERT_NE(open(QStringLiteral("random")), nullptr);
    ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
    ASSERT_TRUE(click(QStringLiteral("settleConfirmButton")));
    ASSERT_TRUE(testing::waitUntil([&] { return resultShown(); }, 5000));
    ASSERT_TRUE(click(QStringLiteral("resultRegisterButton")));
    // The dialog closes on the click itself; only the change of page waits.
    EXPECT_FALSE(resultShown());
    // One step short of the 100 ms, to show that the trial is still there; the last millisecond
    // below then completes the wait.
    clock->advance(99ms);
    EXPECT_NE(qobject_cast<TryKlinePage*>(currentPage()), nullptr);
    clock->advance(1ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(router().location(), "/register");

    // Not when the page went first.
    ASSERT_NE(open(QStringLiteral("random")), nullptr);
    ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
    ASSERT_TRUE(click(QStringLiteral("settleConfirmButton")));
    ASSERT_TRUE(testing::waitUntil([&] { return resultShown(); }, 5000));
    ASSERT_TRUE(click(QStringLiteral("resultRegisterButton")));
    // Leaves while the 100 ms are still running. The waiting change must go with the page, or it
    // would pull the visitor from sign-in to the sign-up page.
    router().go(AppLocations::login);
    // Well past the 100 ms, so a change that was still pending would have happened.
    clock->advance(500ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(router().location(), AppLocations::login);
}

// The setting bar's clock keeps the time it reached once the trial has
// ended: under the result and on the chart after it.
TEST_F(TryKlinePageTest, TheClockStopsWhenTheTrialEnds)
{
    // Looks the label up at each call and gives an empty text when it is missing, so a comparison
    // fails instead of crashing.
    const auto elapsed = [&] {
        const auto* label = find<QLabel>(QStringLiteral("settingBarElapsed"));
        return label != nullptr ? label->text().toStdString() : std::string();
    };
    ASSERT_NE(open(QStringLiteral("random")), nullptr);
    clock->advance(2s);
    // Shows that the clock was running at all; otherwise an unchanged time later would prove
    // nothing.
    ASSERT_EQ(elapsed(), "00:02");
    ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
    ASSERT_TRUE(click(QStringLiteral("settleConfirmButton")));
    ASSERT_TRUE(testing::waitUntil([&] { return resultShown(); }, 5000));
    // A clock still running would read 00:07 here, and 00:12 after the second wait.
    clock->advance(5s);
    EXPECT_EQ(elapsed(), "00:02") << "under the result";
    ASSERT_TRUE(click(QStringLiteral("resultReviewButton")));
    clock->advance(5s);
    EXPECT_EQ(elapsed(), "00:02") << "on the chart after it";
}

TEST_F(TryKlinePageTest, FailedStartsSayWhyWithRetryAndLeaveNothingRunning)
{
    PayloadJson empty = fetchPayload(QStringLiteral("random"));
    // A reply that is complete except for its candles, so it arrives well formed and still cannot
    // start a trial.
    empty["train_data"]["data"] = PayloadJson::array();
    // `told` is the exact text expected on the page. Where it is empty the wording is left open,
    // and only some text is required.
    struct Case {
        const char* name;
        Fault fault;
        QString told;
    };
    const Case cases[] = {
        {"refused", Fault::withStatus(503, QStringLiteral("Trial unavailable")), QStringLiteral("Trial unavailable")},
        {"no candles", Fault::rawBody(QByteArray::fromStdString(empty.dump())), QString()},
        {"dropped", Fault::dropped(), S::current().connectionError()},
    };
    // Looks the view up each time, as it appears after a failure and is gone after a successful
    // Retry.
    const auto failure = [&]() -> FailureView* { return find<FailureView>(QStringLiteral("pageFailure")); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto toastsBefore = toasts().size();
        double_.addFault("POST", kTrialStartPath, c.fault, 2);
        const int starts = requests(kTrialStartPath);
        // Does not use open(), which waits for an introduction that a failed start must not show.
        ASSERT_NE(go(QStringLiteral("/try-kline-train?type=random&n=%1").arg(++opened_)), nullptr);
        ASSERT_TRUE(waitForRequest(kTrialStartPath, starts + 1));
        // The reason with Retry, not the introduction over an empty chart.
        ASSERT_TRUE(testing::waitUntil([&] { return failure() != nullptr; }, 5000));
        // Said once, on the page.
        EXPECT_EQ(toasts().size(), toastsBefore);
        if (!c.told.isEmpty()) {
            EXPECT_EQ(failure()->text(), c.told);
        }
        EXPECT_FALSE(failure()->text().isEmpty());
        EXPECT_EQ(find(QStringLiteral("trialIntro")), nullptr);
        // A failed start leaves no half-begun session: it is not running and the title is blank.
        EXPECT_FALSE(session().isTrainging);
        EXPECT_EQ(label(QStringLiteral("chartPageTitle")), "");
        // Space steps nothing; the arrow leaves at once.
        QTest::keyClick(currentPage(), Qt::Key_Space);
        // The key must not step into a session without candles.
        EXPECT_TRUE(session().curlist.empty());
        ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
        EXPECT_EQ(find(QStringLiteral("settleConfirm")), nullptr);
        EXPECT_EQ(router().location(), AppLocations::login);
        // Drops whatever is left of this fault, so the next case meets only its own.
        double_.clearFaults();
    }

    // Once the service answers, Retry starts the trial and its introduction.
    double_.addFault("POST", kTrialStartPath, Fault::dropped(), 2);
    ASSERT_NE(go(QStringLiteral("/try-kline-train?type=random&n=%1").arg(++opened_)), nullptr);
    ASSERT_TRUE(testing::waitUntil([&] { return failure() != nullptr; }, 5000));
    // Taken away before Retry, so the same page gets an answer this time.
    double_.clearFaults();
    ASSERT_TRUE(click(QStringLiteral("pageRetry")));
    ASSERT_TRUE(testing::waitUntil([&] { return find(QStringLiteral("trialIntro")) != nullptr; }, 5000));
    // The failure view must be gone, not merely covered by the introduction.
    EXPECT_EQ(failure(), nullptr);
    EXPECT_TRUE(session().isTrainging);
    ASSERT_TRUE(click(QStringLiteral("trialUnderstandButton")));
    EXPECT_NE(find(QStringLiteral("tradePanel")), nullptr);
}

TEST_F(TryKlinePageTest, GuidedTourPointsAtThePanelAndTouchesNothing)
{
    // The introduction stays open because the tour is started from a button on it.
    TryKlinePage* page = open(QStringLiteral("random"), false);
    ASSERT_NE(page, nullptr);
    // Every stored preference (instances on one file share their values).
    const auto preferences = [&] {
        QMap<QString, QVariant> values;
        // Opened from the file on each call, so each of the snapshots is read from the store and
        // not remembered.
        const QSettings store(settingsPath(), QSettings::IniFormat);
        for (const QString& key : store.allKeys()) {
            values.insert(key, store.value(key));
        }
        return values;
    };
    const QMap<QString, QVariant> before = preferences();
    ASSERT_TRUE(click(QStringLiteral("trialStartGuideButton")));
    // Lets the tour be shown and laid out before its geometry is read.
    QCoreApplication::processEvents();
    // A QPointer turns null when the overlay is destroyed, which is how the end of the tour is
    // checked below.
    const QPointer<toolkit::SpotlightOverlay> tour = page->tutorial();
    ASSERT_TRUE(tour && tour->isVisible());

    // Buy, confirm, step, sell, confirm: the order of a full trade. Confirm is a target twice,
    // with a title of its own each time.
    const QStringList names{QStringLiteral("buySideButton"), QStringLiteral("confirmTradeButton"),
                            QStringLiteral("stepButton"), QStringLiteral("sellSideButton"),
                            QStringLiteral("confirmTradeButton")};
    const QStringList titles{S::current().tutorialStep1Title(), S::current().tutorialStep2Title(),
                             S::current().tutorialStep3Title(), S::current().tutorialStep4Title(),
                             S::current().tutorialStep5Title()};
    // QSignalSpy cannot be copied or moved, so the vector holds pointers to the spies.
    std::vector<std::unique_ptr<QSignalSpy>> clicked;
    for (const QString& name : names) {
        clicked.push_back(std::make_unique<QSignalSpy>(find<QAbstractButton>(name), &QAbstractButton::clicked));
    }
    const auto shown = session().curlist.size();
    // Has to exist before the tour ends to catch its message, and stays alive to show that the
    // skipped tour adds none.
    const testing::LogCapture log;
    for (qsizetype step = 0; step < names.size(); ++step) {
        ASSERT_TRUE(tour) << step;
        QWidget* target = find(names[step]);
        // The hole is compared in the page's coordinates, so the target's rectangle is mapped
        // there from its own parent.
        const QRect hole(target->mapTo(page, QPoint(0, 0)), target->size());
        EXPECT_EQ(tour->holeRect(), hole) << step;
        EXPECT_EQ(tour->titleLabel()->text(), titles[step]);
        const QRect skip = tour->skipButton()->geometry();
        // Skip sits in the upper half for the first two targets and in the lower half for the
        // other three.
        EXPECT_EQ(skip.top() < page->height() / 2, step < 2) << step;
        // A click on the dark does nothing; one in the hole moves on.
        QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {}, page->mapTo(app.get(), QPoint(4, 80)));
        EXPECT_EQ(tour->currentIndex(), step);
        QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {}, target->mapTo(app.get(), target->rect().center()));
    }
    EXPECT_TRUE(log.contains(S::current().tutorialCompleted()));
    for (const auto& spy : clicked) {
        // The click in the hole moves the tour on but never reaches the button beneath, so no
        // order is placed and no candle added.
        EXPECT_EQ(spy->count(), 0);
    }
    EXPECT_EQ(session().curlist.size(), shown);
    EXPECT_EQ(session().tradeInfo.holdingShares(), 0);
    EXPECT_TRUE(toasts().isEmpty());
    // Delivers the pending deletion, without which the pointer could still be set although the
    // tour is over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tour);
    EXPECT_EQ(preferences(), before);

    // Skip on the first target ends the tour; nothing is stored.
    page = open(QStringLiteral("random"), false);
    const QMap<QString, QVariant> beforeSkip = preferences();
    ASSERT_TRUE(click(QStringLiteral("trialStartGuideButton")));
    QCoreApplication::processEvents();
    ASSERT_NE(page->tutorial(), nullptr);
    ASSERT_TRUE(click(page->tutorial()->skipButton()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->tutorial(), nullptr);
    // The one message is from the first tour. A skipped tour ends without being reported as
    // completed.
    EXPECT_EQ(log.count(S::current().tutorialCompleted()), 1);
    EXPECT_EQ(preferences(), beforeSkip);
}

} // namespace
} // namespace veldrun
