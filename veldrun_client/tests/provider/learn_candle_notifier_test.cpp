// The training session against the service double: start and set-up,
// stepping, trades through the service and computed locally, settling,
// review, PK battle detail and guest trial.
#include "veldrun_client/src/provider/learn_candle_notifier.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/network/training_api.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/util/date_util.h"
#include "veldrun_client/tests/support/recording_ui_feedback.h"
#include "veldrun_client/tests/support/service_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QPointer>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace veldrun {
namespace {

using Json = nlohmann::ordered_json;
using service_double::Fault;
using service_double::RecordedRequest;
using service_double::ServiceState;

// The same paths are used to inject faults and to count requests. They must match what the
// notifier really requests, or the checks that nothing was sent would pass without meaning
// anything.
const QString kStartPath = QStringLiteral("/api/v1/training/start");
const QString kGuestStartPath = QStringLiteral("/api/v1/training/guest/start");
const QString kTradePath = QStringLiteral("/api/v1/training/trade");
const QString kClosePath = QStringLiteral("/api/v1/training/close");
const QString kDetailPath = QStringLiteral("/api/v1/training/detail");
const QString kMePath = QStringLiteral("/api/v1/app/me");

// Runs the event loop until the coroutine is done, which is what lets delayed replies arrive.
// QCoro tasks start when called, so a test can start one, act while its request is pending, and
// move it in here afterwards.
template <class T>
T awaitTask(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

QByteArray jsonBytes(const Json& json)
{
    return QByteArray::fromStdString(json.dump());
}

// Gives dashed text such as 2024-03-01, while the payload's trade_date is compact, such as
// 20240301, so the two cannot be compared directly.
std::string ymdOfCandle(const lumo_kline::CandlePtr& candle)
{
    return DateUtil::formatDateToYMD(DateTime::fromMillisecondsSinceEpoch(candle->ts, false));
}

// The row of the training start day in a start payload.
Json& startRowOf(Json& payload)
{
    // Works on references throughout, so the row handed back is the one inside the payload and
    // writing to it changes what will be sent.
    Json& train = payload["train_data"];
    for (Json& row : train["data"]) {
        if (row["trade_date"] == train["train_start_date"]) {
            return row;
        }
    }
    // Reached when a payload names a start day it has no row for. Returning another row would let
    // the price helper silently edit the wrong day.
    throw std::logic_error("no start row");
}

// Sets the start day's prices to one value.
void setStartPrice(Json& payload, double price)
{
    // With open, high, low and close equal, the trade price, the valuation price and the opening
    // figures are one number, so expected accounts can be worked out by hand.
    Json& row = startRowOf(payload);
    row["open"] = price;
    row["high"] = price;
    row["low"] = price;
    row["close"] = price;
}

// Changes just these three session fields. The principal stays as the double sent it, and the
// notifier has to work out the total by itself.
void setAccount(Json& payload, double available, std::int64_t held, double cost)
{
    Json& session = payload["session"];
    session["available_assets"] = available;
    session["holding_shares"] = held;
    session["cost_price"] = cost;
}

// A request without an action yields an empty text instead of being skipped, so the result keeps
// one entry per request, in the same order.
std::vector<QString> tradeActions(const std::vector<RecordedRequest>& requests)
{
    std::vector<QString> actions;
    for (const RecordedRequest& request : requests) {
        actions.push_back(request.queryValue(QStringLiteral("action")).value_or(QString()));
    }
    return actions;
}

// Tests start signed in as the double's trader, with toasts recorded instead of shown. The session
// is created on first use, so a test can still change the token or queue a fault before any
// notifier exists.
class LearnCandleNotifierTest : public testing::ServiceFixture {
protected:
    void SetUp() override
    {
        // Runs before the lines below, which work with the base fixture's double and scope.
        ServiceFixture::SetUp();
        storeToken(double_.state().issueToken(ServiceState::traderEmail()));
        // The override is in place before notifier() first creates a session, so the notifier's
        // feedback reaches the recorder.
        root_->overrideValue(uiFeedbackProvider, std::shared_ptr<UiFeedback>(feedback_));
    }

    // Creates the session once and then returns whatever notifier the handle has at that moment.
    // After the scope resets that member, the same handle yields a fresh notifier, so look it up
    // again instead of keeping the pointer.
    LearnCandleNotifier* notifier()
    {
        if (!session_) {
            session_ = SessionHandle::create(*root_);
        }
        return session_.notifier();
    }
    // The id of the session held now.
    QString held() { return notifier()->state().sessionId; }
    // Refers to the notifier's own state. A test that compares before with after has to copy what
    // it needs first.
    const LearnCandleState& state() { return notifier()->state(); }

    // A session payload as the double sends it (the session exists there).
    static Json fetchPayload(const QString& path, const QString& trainType)
    {
        // Asks the double directly, bypassing the notifier, so tests can edit a realistic reply
        // and take expected values from the very payload they serve.
        RequestOptions options;
        options.query = {{QStringLiteral("train_type"), trainType}};
        const ApiResult<Json> reply = QCoro::waitFor(
            httpClient().request<Json>(path, [](const Json& body) { return body; }, HttpMethod::post, options));
        // A fatal gtest check needs a function returning void, so a failed fetch is recorded here
        // and an empty object is returned.
        EXPECT_TRUE(reply.data().has_value()) << reply.message().toStdString();
        return reply.data().value_or(Json::object());
    }

    // The next reply of `path` is this payload instead of the double's own.
    void replyNextWith(const QString& path, const Json& payload)
    {
        // The fault is used up by the next POST to the path. Call fetchPayload first, or the fetch
        // itself would consume it.
        double_.addFault("POST", path, Fault::rawBody(jsonBytes(payload)));
    }

    // With the double's own data this shows 61 of 80 candles, so 19 steps remain. Many step counts
    // below rest on these numbers.
    bool startDaily() { return awaitTask(notifier()->startTraining(TrainType::random)).succeeded(); }

    // The user record is reloaded only after a settled session.
    std::size_t userReloads() const { return double_.requestsTo(kMePath).size(); }

    // Shared with the scope's override, so the toasts read here are the ones raised by the code
    // under test.
    std::shared_ptr<testing::RecordingUiFeedback> feedback_ = std::make_shared<testing::RecordingUiFeedback>();
    SessionHandle session_;
};

// ---- start and set-up -------------------------------------------------------

TEST_F(LearnCandleNotifierTest, StartSetsUpShownPartAccountAndMinuteFigures)
{
    // Each case fetches a genuine payload, edits it, serves it as the next start reply, and then
    // compares the state with that same payload.
    struct Case {
        const char* name;
        TrainType kind;
        std::function<void(Json&)> change;  // of the double's payload, when set
        std::size_t shown;
        std::size_t total;
    };
    // A daily start shows every row up to and including the start day, 61 of 80. When no row
    // matches the start day, just the first candle is shown, and a minute session also begins with
    // 1, out of 240. The last case starts with shares already held and no previous close.
    const std::vector<Case> cases = {
        {"start on the 61st row", TrainType::random, nullptr, 61, 80},
        {"no row on the start date", TrainType::random,
         [](Json& p) { p["train_data"]["train_start_date"] = "19990104"; }, 1, 80},
        {"minute kind", TrainType::minRandom, nullptr, 1, 240},
        {"holdings and no previous close", TrainType::random,
         [](Json& p) {
             setAccount(p, 5000, 200, 9.5);
             p["train_data"].erase("pre_close");
         },
         61, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json payload = fetchPayload(kStartPath, QString::fromUtf8(c.kind.value().data()));
        if (c.change) {
            c.change(payload);
        }
        replyNextWith(kStartPath, payload);

        ASSERT_TRUE(awaitTask(notifier()->startTraining(c.kind)).succeeded());
        const LearnCandleState& s = state();
        // The replay list runs oldest first and holds the whole session, while curlist holds the
        // shown part newest first. With 61 shown, curlist[0] is replay[60] and curlist[60] is
        // replay[0].
        const lumo_kline::CandleList& replay = notifier()->replayList();
        ASSERT_EQ(replay.size(), c.total);
        ASSERT_EQ(s.curlist.size(), c.shown);
        EXPECT_EQ(notifier()->shownCount(), c.shown);
        EXPECT_EQ(s.listSize, static_cast<std::int64_t>(c.total));
        // Newest first, and the very candle objects of the replay list.
        for (std::size_t i = 0; i < c.shown; ++i) {
            EXPECT_EQ(s.curlist[i].get(), replay[c.shown - 1 - i].get());
        }
        const lumo_kline::CandlePtr& newest = s.curlist.front();
        const double close = newest->c.toDouble();
        const Json& session = payload["session"];
        const double available = session["available_assets"].get<double>();
        const auto held = session["holding_shares"].get<std::int64_t>();
        EXPECT_EQ(s.tradeInfo.currentPrice(), close);
        EXPECT_EQ(s.tradeInfo.availableAssets(), available);
        EXPECT_EQ(s.tradeInfo.holdingShares(), held);
        EXPECT_EQ(s.tradeInfo.costPrice(), session["cost_price"].get<double>());
        EXPECT_EQ(s.tradeInfo.principal(), session["principal"].get<double>());
        // Shares are valued at the newest close: the holdings case must give 5000 + 200 times that
        // close, not the cash alone.
        EXPECT_DOUBLE_EQ(s.tradeInfo.totalAssets(), available + static_cast<double>(held) * close);

        // The running high and low both begin at the opening price, not at the candle's own high
        // and low. Those are taken in by later steps.
        const double open = newest->o.toDouble();
        EXPECT_EQ(s.learnMinuteModel.firstOpen(), open);
        EXPECT_EQ(s.learnMinuteModel.high(), open);
        EXPECT_EQ(s.learnMinuteModel.low(), open);
        // A missing pre_close is read as 0, which the last case checks by erasing the field.
        EXPECT_EQ(s.learnMinuteModel.preClose(), payload["train_data"].value("pre_close", 0.0));

        EXPECT_EQ(s.sessionId.toStdString(), session["id"].get<std::string>());
        EXPECT_EQ(s.stockInfo.name(), payload["train_data"]["stock_info"]["name"].get<std::string>());
        EXPECT_TRUE(s.isTrainging);
        EXPECT_FALSE(s.isLoading);
        EXPECT_TRUE(s.errorMessage.isEmpty());
    }
}

TEST_F(LearnCandleNotifierTest, StartSendsKindDateAndCode)
{
    // A custom session sends the chosen date and code along with the kind, and the newest candle
    // shown afterwards must be the chosen day itself.
    ASSERT_TRUE(awaitTask(notifier()->startTraining(TrainType::custom, QStringLiteral("2024-03-01"),
                                                    double_.state().stockCodes().front()))
                    .succeeded());
    const auto request = double_.lastRequestTo(kStartPath);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->queryValue(QStringLiteral("train_type")), QStringLiteral("custom"));
    EXPECT_EQ(request->queryValue(QStringLiteral("start_date")), QStringLiteral("2024-03-01"));
    EXPECT_EQ(request->queryValue(QStringLiteral("ts_code")), double_.state().stockCodes().front());
    EXPECT_EQ(ymdOfCandle(state().curlist.front()), "2024-03-01");
}

TEST_F(LearnCandleNotifierTest, StartIsLoadingWhileTheRequestRuns)
{
    ASSERT_TRUE(startDaily());
    // A level other than the default makes the reset visible while the new start is still pending.
    notifier()->setZoomLevel(1.5);
    double_.addFault("POST", kStartPath, Fault::delayed(150));
    // Not awaited yet: the checks that follow see the state between request and reply. The old
    // session, its candles and its replay list must already be gone by then.
    auto task = notifier()->startTraining(TrainType::random);
    EXPECT_TRUE(state().isLoading);
    EXPECT_TRUE(state().curlist.empty());
    EXPECT_TRUE(state().sessionId.isEmpty());
    EXPECT_TRUE(notifier()->replayList().empty());
    EXPECT_EQ(state().zoomLevel, 1.0);
    EXPECT_TRUE(awaitTask(std::move(task)).succeeded());
    EXPECT_FALSE(state().isLoading);
}

TEST_F(LearnCandleNotifierTest, RefusedStartKeepsTheStateReset)
{
    // For a refused request the service's own text reaches errorMessage unchanged, in contrast to
    // a reply that arrives but cannot be set up.
    double_.addFault("POST", kStartPath, Fault::withStatus(400, QStringLiteral("No sessions left today")));
    EXPECT_FALSE(startDaily());
    const LearnCandleState& s = state();
    EXPECT_EQ(s.errorMessage, QStringLiteral("No sessions left today"));
    EXPECT_FALSE(s.isLoading);
    EXPECT_FALSE(s.isTrainging);
    EXPECT_TRUE(s.sessionId.isEmpty());
    EXPECT_TRUE(s.curlist.empty());
}

TEST_F(LearnCandleNotifierTest, StartWithoutCandlesFailsInitialisation)
{
    // The request succeeds and carries a valid session, but there is no candle to show. Set-up
    // therefore fails after the reply, and the session id must not be left behind.
    Json payload = fetchPayload(kStartPath, QStringLiteral("random"));
    payload["train_data"]["data"] = Json::array();
    replyNextWith(kStartPath, payload);

    EXPECT_FALSE(startDaily());
    const LearnCandleState& s = state();
    // The reason is logged; the user reads the catalogue's text.
    EXPECT_EQ(s.errorMessage, QStringLiteral("Initialization failed: Unknown error"));
    EXPECT_FALSE(s.isLoading);
    EXPECT_FALSE(s.isTrainging);  // running only once set up
    EXPECT_TRUE(s.sessionId.isEmpty());
    EXPECT_TRUE(s.curlist.empty());
}

TEST_F(LearnCandleNotifierTest, ZoomLevelSurvivesStepsAndTradesButNotANewStart)
{
    ASSERT_TRUE(startDaily());
    notifier()->setZoomLevel(1.5);
    EXPECT_EQ(state().zoomLevel, 1.5);
    // Changing the zoom must leave the shown candles alone.
    EXPECT_EQ(state().curlist.size(), 61u);
    // A step, a local trade and a service trade each update the state in their own way, and each
    // has to carry the zoom level over.
    EXPECT_EQ(awaitTask(notifier()->loadNextCandle(false)), StepResult::shown);
    EXPECT_EQ(notifier()->executeLocalTradeAction(TradeType::buy, 100), TradeResultType::success);
    EXPECT_EQ(awaitTask(notifier()->executeTradeAction(TradeType::buy, 100)), TradeResultType::success);
    EXPECT_EQ(state().zoomLevel, 1.5);
    ASSERT_TRUE(startDaily());
    EXPECT_EQ(state().zoomLevel, 1.0);
}

// ---- stepping ---------------------------------------------------------------

TEST_F(LearnCandleNotifierTest, StepsToTheEndThenSellsAndEnds)
{
    // Shares are bought first so that the last step has something to sell.
    ASSERT_TRUE(startDaily());
    ASSERT_EQ(awaitTask(notifier()->executeTradeAction(TradeType::buy, 100)), TradeResultType::success);
    // Clears the purchase from the record, so the later count of 20 trade requests covers just 19
    // step reports and one sale.
    double_.clearRequests();

    std::vector<StepResult> answers;
    // 19 candles are left after the start. 18 calls answer shown, the 19th reveals the last candle
    // and ends the session, and the two calls beyond it must answer noCandleLeft without moving
    // anything: 18 + 1 + 2 = 21.
    for (int i = 0; i < 21; ++i) {
        answers.push_back(awaitTask(notifier()->loadNextCandle()));
        if (answers.back() == StepResult::shown) {
            EXPECT_TRUE(state().isTrainging);
        }
    }
    std::vector<StepResult> expected(18, StepResult::shown);
    expected.insert(expected.end(), {StepResult::sessionEnded, StepResult::noCandleLeft, StepResult::noCandleLeft});
    EXPECT_EQ(answers, expected);
    EXPECT_EQ(notifier()->shownCount(), 80u);
    EXPECT_EQ(state().curlist.size(), 80u);
    EXPECT_EQ(state().curlist.front().get(), notifier()->replayList().back().get());

    // Every moving step was reported, then the held shares were sold.
    ASSERT_TRUE(double_.waitForRequests(kTradePath, 20));
    // The waiting above is needed because a step can answer before its report has reached the
    // service. The actions are counted and not compared in order.
    const std::vector<QString> actions = tradeActions(double_.requestsTo(kTradePath));
    EXPECT_EQ(std::count(actions.begin(), actions.end(), QStringLiteral("next")), 19);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), QStringLiteral("sell")), 1);
    const std::vector<RecordedRequest> trades = double_.requestsTo(kTradePath);
    const RecordedRequest sell = *std::find_if(trades.begin(), trades.end(), [](const RecordedRequest& r) {
        return r.queryValue(QStringLiteral("action")) == QStringLiteral("sell");
    });
    // The sale covers the whole holding and is dated on the last candle, not on the day of the
    // purchase.
    EXPECT_EQ(sell.queryValue(QStringLiteral("amount")), QStringLiteral("100"));
    EXPECT_EQ(sell.queryValue(QStringLiteral("trade_date"))->toStdString(), ymdOfCandle(state().curlist.front()));

    EXPECT_FALSE(state().isTrainging);
    EXPECT_EQ(state().tradeInfo.holdingShares(), 0);
    // The purchase was marked on the start day's candle, so the last candle carries the sale
    // alone, as a negative number.
    EXPECT_EQ(state().curlist.front()->buyNum, -100.0);
    // The service's own book must agree with the local account.
    EXPECT_EQ(double_.state().session(state().sessionId)->holdingShares, 0);
}

TEST_F(LearnCandleNotifierTest, StepWithoutSyncSendsNothing)
{
    ASSERT_TRUE(startDaily());
    double_.clearRequests();
    // These are all 19 remaining steps. Nothing is held, so the end of the session needs no sale
    // and the trade path stays unused.
    for (int i = 0; i < 19; ++i) {
        awaitTask(notifier()->loadNextCandle(false));
    }
    EXPECT_FALSE(state().isTrainging);
    // A round trip after the steps: any report would have arrived first.
    awaitTask(notifier()->closeTrainingSession());
    // The close above goes to a different path, so it does not show up in this check.
    EXPECT_TRUE(double_.requestsTo(kTradePath).empty());
}

TEST_F(LearnCandleNotifierTest, StepReportsDateAndCloseAndRevaluesTheAccount)
{
    Json payload = fetchPayload(kStartPath, QStringLiteral("random"));
    // Holding 200 shares makes the new price matter: with an empty account the total would be the
    // same before and after the step.
    setAccount(payload, 5000, 200, 9.5);
    replyNextWith(kStartPath, payload);
    ASSERT_TRUE(startDaily());
    // Copied, because the step changes the running figures in the state.
    const LearnMinuteModel before = state().learnMinuteModel;
    double_.clearRequests();

    ASSERT_EQ(awaitTask(notifier()->loadNextCandle()), StepResult::shown);
    const lumo_kline::CandlePtr& candle = state().curlist.front();
    // Indices 0 to 60 were shown at the start, so the first step must reveal index 61.
    EXPECT_EQ(candle.get(), notifier()->replayList()[61].get());
    const double close = candle->c.toDouble();
    EXPECT_EQ(state().tradeInfo.currentPrice(), close);
    EXPECT_DOUBLE_EQ(state().tradeInfo.totalAssets(), 5000 + 200 * close);
    // A step moves the price and the total; cash and cost price are changed by trades.
    EXPECT_EQ(state().tradeInfo.availableAssets(), 5000);
    EXPECT_EQ(state().tradeInfo.costPrice(), 9.5);
    // The extremes widen with the new candle's high and low, while the first opening price stays
    // fixed for the whole session.
    EXPECT_EQ(state().learnMinuteModel.high(), std::max(before.high(), candle->h.toDouble()));
    EXPECT_EQ(state().learnMinuteModel.low(), std::min(before.low(), candle->l.toDouble()));
    EXPECT_EQ(state().learnMinuteModel.firstOpen(), before.firstOpen());

    ASSERT_TRUE(double_.waitForRequests(kTradePath));
    const RecordedRequest report = *double_.lastRequestTo(kTradePath);
    EXPECT_EQ(report.queryValue(QStringLiteral("action")), QStringLiteral("next"));
    // A step trades nothing, so its report carries the amount 0 together with the new candle's day
    // and close.
    EXPECT_EQ(report.queryValue(QStringLiteral("amount")), QStringLiteral("0"));
    EXPECT_EQ(report.queryValue(QStringLiteral("session_id")), state().sessionId);
    EXPECT_EQ(report.queryValue(QStringLiteral("trade_date"))->toStdString(), ymdOfCandle(candle));
    EXPECT_EQ(report.queryValue(QStringLiteral("price"))->toDouble(), close);
}

TEST_F(LearnCandleNotifierTest, RunningLowStartsFromTheFirstSteppedCandleWhenZero)
{
    // With an opening price of 0 the running low also starts at 0, and a plain minimum would then
    // stay there for good. A zero low therefore counts as not yet set, and the first stepped
    // candle supplies it.
    Json payload = fetchPayload(kStartPath, QStringLiteral("random"));
    startRowOf(payload)["open"] = 0.0;
    replyNextWith(kStartPath, payload);
    ASSERT_TRUE(startDaily());
    ASSERT_EQ(state().learnMinuteModel.low(), 0.0);
    awaitTask(notifier()->loadNextCandle(false));
    EXPECT_EQ(state().learnMinuteModel.low(), state().curlist.front()->l.toDouble());
}

// ---- local trades -----------------------------------------------------------

TEST_F(LearnCandleNotifierTest, LocalTradeArithmetic)
{
    // The first four values set up the account and the start day's price, the next two are the
    // order, and the rest is the expected outcome.
    struct Case {
        const char* name;
        double available;
        std::int64_t held;
        double cost;
        double price;
        TradeType type;
        std::int64_t shares;
        TradeResultType result;
        // Expected account after the trade.
        double availableAfter;
        std::int64_t heldAfter;
        double costAfter;
    };
    // Spending exactly the cash is allowed: 100 at 10 uses up 1000, while 999 is refused. Buying
    // 100 at 12 on top of 100 at 10 gives a cost of (1000 + 1200) / 200 = 11 and leaves 5000 -
    // 1200 = 3800. A partial sale keeps the cost at 10, and a full sale sets it to 0.
    const std::vector<Case> cases = {
        {"buy with exactly the cash", 1000, 0, 0, 10, TradeType::buy, 100, TradeResultType::success, 0, 100, 10},
        {"buy more averages the cost", 5000, 100, 10, 12, TradeType::buy, 100, TradeResultType::success, 3800, 200,
         11},
        {"sell all zeroes the cost", 0, 100, 10, 12, TradeType::sell, 100, TradeResultType::success, 1200, 0, 0},
        {"sell part keeps the cost", 0, 200, 10, 12, TradeType::sell, 100, TradeResultType::success, 1200, 100, 10},
        {"sell more than held", 500, 200, 10, 12, TradeType::sell, 300, TradeResultType::notHolding, 500, 200, 10},
        {"buy without the cash", 999, 0, 0, 10, TradeType::buy, 100, TradeResultType::notAvailable, 999, 0, 0},
        {"no shares", 1000, 0, 0, 10, TradeType::buy, 0, TradeResultType::unknown, 1000, 0, 0},
    };
    // Fetched once and copied in each round, so one case's account and price do not leak into the
    // next.
    const Json base = fetchPayload(kGuestStartPath, QStringLiteral("random"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json payload = base;
        setAccount(payload, c.available, c.held, c.cost);
        setStartPrice(payload, c.price);
        replyNextWith(kGuestStartPath, payload);
        // Every case begins a new guest session, which is why the trade log can be expected to
        // hold no entry or exactly one.
        ASSERT_TRUE(awaitTask(notifier()->initTryTraining(QStringLiteral("random"))).succeeded());
        // Held separately, so the marker can be checked on the very candle that was shown when the
        // trade was made.
        const lumo_kline::CandlePtr candle = state().curlist.front();
        const TradeInfoModel before = state().tradeInfo;

        EXPECT_EQ(notifier()->executeLocalTradeAction(c.type, c.shares), c.result);
        const LearnCandleState& s = state();
        EXPECT_FALSE(s.isLoading);
        EXPECT_DOUBLE_EQ(s.tradeInfo.availableAssets(), c.availableAfter);
        EXPECT_EQ(s.tradeInfo.holdingShares(), c.heldAfter);
        EXPECT_DOUBLE_EQ(s.tradeInfo.costPrice(), c.costAfter);
        EXPECT_EQ(s.tradeInfo.principal(), before.principal());
        // A refused order has to leave no trace: the same account, no log entry and no marker on
        // the candle.
        if (c.result != TradeResultType::success) {
            EXPECT_EQ(s.tradeInfo, before);
            EXPECT_TRUE(s.tradeLoglist.empty());
            EXPECT_EQ(candle->buyNum, 0.0);
            continue;
        }
        EXPECT_DOUBLE_EQ(s.tradeInfo.totalAssets(), c.availableAfter + static_cast<double>(c.heldAfter) * c.price);
        EXPECT_EQ(s.tradeInfo.currentPrice(), c.price);
        // Purchases are marked as positive and sales as negative share counts on the same field.
        EXPECT_EQ(candle->buyNum, c.type == TradeType::buy ? static_cast<double>(c.shares) : -static_cast<double>(c.shares));
        ASSERT_EQ(s.tradeLoglist.size(), 1u);
        const TradeLogModel& log = s.tradeLoglist.front();
        EXPECT_EQ(log.tradeType(), c.type);
        EXPECT_EQ(log.quantity(), static_cast<double>(c.shares));
        EXPECT_EQ(log.unitPrice(), c.price);
        EXPECT_DOUBLE_EQ(log.amount(), static_cast<double>(c.shares) * c.price);
        // A log entry bears the time of the traded candle, not the time at which the user traded.
        EXPECT_EQ(log.tradeTime(), DateTime::fromMillisecondsSinceEpoch(candle->ts, false));
    }
    // Covers all cases together: local trades must not reach the service, whether they succeed or
    // fail.
    EXPECT_TRUE(double_.requestsTo(kTradePath).empty());
}

TEST_F(LearnCandleNotifierTest, LocalTradeErrorsAndMarkers)
{
    // Before any session there is no candle to take a price from, which is reported as missing
    // data and not as a refused order.
    EXPECT_EQ(notifier()->executeLocalTradeAction(TradeType::buy, 100), TradeResultType::notData);

    Json payload = fetchPayload(kGuestStartPath, QStringLiteral("random"));
    setAccount(payload, 10000, 200, 10);
    setStartPrice(payload, 10);
    replyNextWith(kGuestStartPath, payload);
    ASSERT_TRUE(awaitTask(notifier()->initTryTraining(QStringLiteral("random"))).succeeded());

    // A negative share count gives the same result as zero does in the table above, and also
    // leaves an error text in the state.
    EXPECT_EQ(notifier()->executeLocalTradeAction(TradeType::buy, -5), TradeResultType::unknown);
    EXPECT_EQ(state().errorMessage, QStringLiteral("Trade calculation error: Unknown error"));

    // Several trades on one candle add up in its marker: 100 + 100 = 200, and selling 400 brings
    // it to -200. The sale is possible because 200 shares were held from the start.
    const lumo_kline::CandlePtr candle = state().curlist.front();
    EXPECT_EQ(notifier()->executeLocalTradeAction(TradeType::buy, 100), TradeResultType::success);
    EXPECT_EQ(notifier()->executeLocalTradeAction(TradeType::buy, 100), TradeResultType::success);
    EXPECT_EQ(candle->buyNum, 200.0);
    EXPECT_EQ(notifier()->executeLocalTradeAction(TradeType::sell, 400), TradeResultType::success);
    EXPECT_EQ(candle->buyNum, -200.0);
    // Newest first.
    ASSERT_EQ(state().tradeLoglist.size(), 3u);
    // Three entries for four orders: the rejected one with -5 shares is not logged.
    EXPECT_EQ(state().tradeLoglist[0].tradeType(), TradeType::sell);
    EXPECT_EQ(state().tradeLoglist[2].tradeType(), TradeType::buy);
}

// ---- trades through the service ----------------------------------------------

TEST_F(LearnCandleNotifierTest, ServiceTradeWithoutSessionIsUnknown)
{
    // Without a session id there is nothing to book against, so the call must answer before
    // sending a request.
    EXPECT_EQ(awaitTask(notifier()->executeTradeAction(TradeType::buy, 100)), TradeResultType::unknown);
    EXPECT_TRUE(double_.requestsTo(kTradePath).empty());
}

TEST_F(LearnCandleNotifierTest, RefusedServiceTradeChangesNothing)
{
    ASSERT_TRUE(startDaily());
    // Copied before the two refused orders, so the account can be compared as a whole afterwards.
    const TradeInfoModel before = state().tradeInfo;
    const lumo_kline::CandlePtr candle = state().curlist.front();

    // The answer carries the service's text, as the state does.
    EXPECT_EQ(awaitTask(notifier()->executeTradeAction(TradeType::buy, 100000000)), TradeResultType::unknown);
    // A service refusal is answered as unknown, whatever its cause. The reason travels as text in
    // tradeOutcome() and errorMessage, unlike the local trade with its separate result values.
    EXPECT_EQ(notifier()->tradeOutcome().failure, QStringLiteral("Insufficient funds"));
    EXPECT_EQ(state().errorMessage, QStringLiteral("Insufficient funds"));
    EXPECT_EQ(awaitTask(notifier()->executeTradeAction(TradeType::sell, 100)), TradeResultType::unknown);
    EXPECT_EQ(notifier()->tradeOutcome().failure, QStringLiteral("Insufficient holdings"));
    EXPECT_EQ(state().errorMessage, QStringLiteral("Insufficient holdings"));
    EXPECT_EQ(state().tradeInfo, before);
    EXPECT_TRUE(state().tradeLoglist.empty());
    EXPECT_FALSE(state().isLoading);
    EXPECT_EQ(candle->buyNum, 0.0);
}

TEST_F(LearnCandleNotifierTest, ServiceTradeMarksTheCandleTradedEvenAfterAStep)
{
    ASSERT_TRUE(startDaily());
    // Kept because a step puts another candle at the front of the list while the trade is still
    // pending.
    const lumo_kline::CandlePtr traded = state().curlist.front();
    const double tradedClose = traded->c.toDouble();
    // The delay keeps the trade unanswered long enough for a step to overtake it.
    double_.addFault("POST", kTradePath, Fault::delayed(200));

    auto trade = notifier()->executeTradeAction(TradeType::buy, 100);
    EXPECT_TRUE(state().isLoading);
    // Stepping without a report leaves the purchase as the one request on the trade path, so the
    // last request read further down is surely the trade.
    ASSERT_EQ(awaitTask(notifier()->loadNextCandle(false)), StepResult::shown);
    const lumo_kline::CandlePtr stepped = state().curlist.front();
    // If both were the same candle, the marker checks below could not tell right from wrong.
    ASSERT_NE(stepped.get(), traded.get());
    EXPECT_EQ(awaitTask(std::move(trade)), TradeResultType::success);

    // The marker belongs to the candle on show when the order was placed, not to the one on show
    // when the reply came.
    EXPECT_EQ(traded->buyNum, 100.0);
    EXPECT_EQ(stepped->buyNum, 0.0);
    const auto booked = double_.state().session(state().sessionId);
    ASSERT_TRUE(booked.has_value());
    const LearnCandleState& s = state();
    EXPECT_FALSE(s.isLoading);
    // Cash and cost price are taken from the service's booking and compared with it exactly.
    EXPECT_EQ(s.tradeInfo.availableAssets(), booked->availableAssets);
    EXPECT_EQ(s.tradeInfo.holdingShares(), 100);
    EXPECT_EQ(s.tradeInfo.costPrice(), booked->costPrice);
    // Valued at once, at the price shown when the reply came.
    EXPECT_EQ(s.tradeInfo.currentPrice(), stepped->c.toDouble());
    EXPECT_DOUBLE_EQ(s.tradeInfo.totalAssets(), booked->availableAssets + 100 * stepped->c.toDouble());
    ASSERT_EQ(s.tradeLoglist.size(), 1u);
    // Two prices meet here: the log keeps the price of the traded candle, while the account is
    // valued at the stepped candle's close.
    EXPECT_EQ(s.tradeLoglist.front().unitPrice(), tradedClose);
    EXPECT_EQ(s.tradeLoglist.front().tradeTime(), DateTime::fromMillisecondsSinceEpoch(traded->ts, false));

    const RecordedRequest request = *double_.lastRequestTo(kTradePath);
    EXPECT_EQ(request.queryValue(QStringLiteral("action")), QStringLiteral("buy"));
    EXPECT_EQ(request.queryValue(QStringLiteral("amount")), QStringLiteral("100"));
    // The order's price and date were fixed when it was sent, so the later step must not show in
    // them.
    EXPECT_EQ(request.queryValue(QStringLiteral("price"))->toDouble(), tradedClose);
    EXPECT_EQ(request.queryValue(QStringLiteral("trade_date"))->toStdString(), ymdOfCandle(traded));
}

// ---- settling -----------------------------------------------------------------

TEST_F(LearnCandleNotifierTest, CloseWithoutSessionSendsNothing)
{
    // Both forms need a session. The local one, which would send nothing anyway, is refused too.
    EXPECT_FALSE(awaitTask(notifier()->closeTrainingSession()));
    EXPECT_FALSE(awaitTask(notifier()->closeTrainingSession(false)));
    EXPECT_TRUE(double_.requestsTo(kClosePath).empty());
}

TEST_F(LearnCandleNotifierTest, FailedCloseKeepsTheSessionRunning)
{
    ASSERT_TRUE(startDaily());
    // After a refused settlement the session has to stay playable, so the running flag remains set
    // and the user is not reloaded.
    double_.addFault("POST", kClosePath, Fault::withStatus(503, QStringLiteral("Settlement unavailable")));
    EXPECT_FALSE(awaitTask(notifier()->closeTrainingSession()));
    // Separates a real failure, which has a text to show, from an answer that merely came too
    // late.
    EXPECT_FALSE(notifier()->closeOutcome().outdated);
    EXPECT_EQ(notifier()->closeOutcome().failure, QStringLiteral("Settlement unavailable"));
    EXPECT_TRUE(state().isTrainging);
    EXPECT_EQ(state().errorMessage, QStringLiteral("Settlement unavailable"));
    EXPECT_EQ(userReloads(), 0u);
    EXPECT_EQ(double_.state().session(state().sessionId)->status, QStringLiteral("active"));
}

TEST_F(LearnCandleNotifierTest, CloseSettlesAndReloadsTheUser)
{
    ASSERT_TRUE(startDaily());
    ASSERT_EQ(awaitTask(notifier()->executeTradeAction(TradeType::buy, 100)), TradeResultType::success);
    // Account and candle count are noted before the close, because settling must leave both as the
    // player last saw them.
    const TradeInfoModel account = state().tradeInfo;
    const std::size_t shown = state().curlist.size();

    EXPECT_TRUE(awaitTask(notifier()->closeTrainingSession()));
    EXPECT_FALSE(state().isTrainging);
    // The reload ends with the signed-in user.
    EXPECT_TRUE(waitUntil([&] { return root_->notifier(authProvider)->state().signedIn(); }, 5000));
    EXPECT_EQ(userReloads(), 1u);
    // The 100 shares are still held: closing does not sell them, unlike the last step of a
    // session.
    EXPECT_EQ(state().tradeInfo, account);
    EXPECT_EQ(state().curlist.size(), shown);
    EXPECT_EQ(double_.state().session(state().sessionId)->status, QStringLiteral("finished"));
}

TEST_F(LearnCandleNotifierTest, LocalCloseSendsNothing)
{
    // For a guest trial the session ends on the client alone. The answer is still true, but there
    // is no close request and no reload of the user.
    ASSERT_TRUE(awaitTask(notifier()->initTryTraining(QStringLiteral("random"))).succeeded());
    EXPECT_TRUE(awaitTask(notifier()->closeTrainingSession(false)));
    EXPECT_FALSE(state().isTrainging);
    EXPECT_EQ(userReloads(), 0u);
    EXPECT_TRUE(double_.requestsTo(kClosePath).empty());
}

TEST_F(LearnCandleNotifierTest, ACloseRefusedForASettledSessionCountsAsSettled)
{
    // Closed before (a lost reply, another device): the service refuses a
    // second close and holds the final total.
    ASSERT_TRUE(startDaily());
    // The id is copied because the close below goes straight to the service, behind the notifier's
    // back.
    const QString closedBefore = held();
    ASSERT_TRUE(awaitTask(apiCloseTraining(closedBefore)).data().has_value());
    EXPECT_TRUE(awaitTask(notifier()->closeTrainingSession()));
    EXPECT_FALSE(state().isTrainging);
    EXPECT_TRUE(state().errorMessage.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return userReloads() == 1u; }, 5000));

    // The same refusal for a session the service still holds open is a failure.
    ASSERT_TRUE(startDaily());
    // The refusal has the same text as before, but the double still holds this session open. The
    // wording alone must therefore not be taken as proof of settlement.
    double_.addFault("POST", kClosePath, Fault::withStatus(400, QStringLiteral("Training session already closed")));
    EXPECT_FALSE(awaitTask(notifier()->closeTrainingSession()));
    EXPECT_EQ(notifier()->closeOutcome().failure, QStringLiteral("Training session already closed"));
    EXPECT_TRUE(state().isTrainging);
    EXPECT_EQ(state().errorMessage, QStringLiteral("Training session already closed"));
    // The three requests are the direct close, the notifier's refused close of the settled
    // session, and the refusal injected here.
    EXPECT_EQ(double_.requestsTo(kClosePath).size(), 3u);
    EXPECT_EQ(userReloads(), 1u);
}

// ---- one session per page ---------------------------------------------------------

TEST_F(LearnCandleNotifierTest, EachPagesSessionIsItsOwn)
{
    ASSERT_TRUE(startDaily());
    // A full copy, not a reference, because it is compared after the other session has done its
    // work.
    const LearnCandleState before = state();
    const std::size_t shownBefore = notifier()->shownCount();
    double_.clearRequests();

    // Another page's session: a battle loaded, stepped and traded on, then reset.
    const SessionHandle other = SessionHandle::create(*root_);
    // Two handles created in the same scope must lead to two separate notifiers.
    ASSERT_NE(other.notifier(), notifier());
    ASSERT_TRUE(awaitTask(other.notifier()->startTraining(TrainType::random)).succeeded());
    ASSERT_TRUE(awaitTask(other.notifier()->getPKTrainingDetail(other.notifier()->state().sessionId)).succeeded());
    ASSERT_EQ(awaitTask(other.notifier()->loadNextCandle()), StepResult::shown);
    ASSERT_EQ(awaitTask(other.notifier()->executeTradeAction(TradeType::buy, 100)), TradeResultType::success);
    other.notifier()->setZoomLevel(2.0);
    other.notifier()->reset();

    EXPECT_EQ(state().sessionId, before.sessionId);
    EXPECT_EQ(notifier()->shownCount(), shownBefore);
    // Compares candle pointers, so the list must still hold the same objects and not just equal
    // ones.
    EXPECT_EQ(state().curlist, before.curlist);
    EXPECT_EQ(state().tradeInfo, before.tradeInfo);
    EXPECT_TRUE(state().tradeLoglist.empty());
    EXPECT_TRUE(state().isTrainging);
    EXPECT_EQ(state().zoomLevel, 1.0);
    // If the sessions shared candle objects, the other one's purchase would appear as a marker
    // here.
    EXPECT_EQ(state().curlist.front()->buyNum, 0.0);
    // And it still plays.
    ASSERT_EQ(awaitTask(notifier()->loadNextCandle()), StepResult::shown);
    EXPECT_EQ(notifier()->shownCount(), shownBefore + 1);
}

TEST_F(LearnCandleNotifierTest, ALastStepOvertakenByANewSessionLeavesItRunning)
{
    ASSERT_TRUE(startDaily());
    const QString first = held();
    // Holding shares forces the last step to wait for a sale through the service, which opens the
    // gap used below.
    ASSERT_EQ(awaitTask(notifier()->executeTradeAction(TradeType::buy, 100)), TradeResultType::success);
    // Stops with exactly one candle left, that is after 18 steps from the usual 61 of 80.
    while (notifier()->replayList().size() - notifier()->shownCount() > 1) {
        ASSERT_EQ(awaitTask(notifier()->loadNextCandle(false)), StepResult::shown);
    }
    // The closing sale is slow; another session starts meanwhile.
    double_.addFault("POST", kTradePath, Fault::delayed(300));
    // Passing false leaves out the step's report, yet the closing sale still goes through the
    // service and meets the delay.
    auto last = notifier()->loadNextCandle(false);
    ASSERT_TRUE(startDaily());
    // The overtaken step must not answer sessionEnded, or its caller would take the newly started
    // session for finished.
    EXPECT_EQ(awaitTask(std::move(last)), StepResult::noCandleLeft);
    EXPECT_NE(held(), first);
    EXPECT_TRUE(state().isTrainging);
    EXPECT_TRUE(state().tradeLoglist.empty());
}

TEST_F(LearnCandleNotifierTest, ATradeOrCloseAnsweredAfterAResetChangesNothing)
{
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "trade");
        ASSERT_TRUE(startDaily());
        // The reset empties the list, so the candle is kept here to show that no marker is added
        // later.
        const lumo_kline::CandlePtr traded = state().curlist.front();
        // The fault goes to whichever path this round uses, so the reply is still outstanding when
        // the reset happens.
        double_.addFault("POST", close ? kClosePath : kTradePath, Fault::delayed(150));
        if (close) {
            auto closing = notifier()->closeTrainingSession();
            // Resets while the close is pending; its reply then finds no session to end.
            notifier()->reset();
            awaitTask(std::move(closing));
        } else {
            auto trading = notifier()->executeTradeAction(TradeType::buy, 100);
            notifier()->reset();
            // Outdated: the page that traded is told nothing of the reset session.
            awaitTask(std::move(trading));
            EXPECT_TRUE(notifier()->tradeOutcome().outdated);
        }
        EXPECT_EQ(traded->buyNum, 0.0);
        EXPECT_TRUE(state().sessionId.isEmpty());
        EXPECT_TRUE(state().tradeLoglist.empty());
        // The pending trade had set the loading flag. The reset must clear it and the late reply
        // must not set it again.
        EXPECT_FALSE(state().isLoading);
        EXPECT_TRUE(state().errorMessage.isEmpty());
    }
}

// ---- review and PK battle detail ---------------------------------------------

TEST_F(LearnCandleNotifierTest, ReviewShowsEveryCandleWithTheMarkersOfItsLogs)
{
    ASSERT_TRUE(startDaily());
    const QString id = state().sessionId;
    // The plan is to buy 300, step twice, then sell 100 twice on the same day. The expected
    // markers are 300 and -200, with 100 shares left over.
    ASSERT_EQ(awaitTask(notifier()->executeTradeAction(TradeType::buy, 300)), TradeResultType::success);
    const std::string buyDay = ymdOfCandle(state().curlist.front());
    awaitTask(notifier()->loadNextCandle(false));
    awaitTask(notifier()->loadNextCandle(false));
    ASSERT_EQ(awaitTask(notifier()->executeTradeAction(TradeType::sell, 100)), TradeResultType::success);
    ASSERT_EQ(awaitTask(notifier()->executeTradeAction(TradeType::sell, 100)), TradeResultType::success);
    const std::string sellDay = ymdOfCandle(state().curlist.front());
    ASSERT_TRUE(awaitTask(notifier()->closeTrainingSession()));
    // The service's booking after settlement is the reference for the reviewed account.
    const auto settled = double_.state().session(id);

    ASSERT_TRUE(awaitTask(notifier()->getTrainingDetail(id)).succeeded());
    const LearnCandleState& s = state();
    EXPECT_EQ(s.sessionId, id);
    // Playing stopped at 61 + 2 = 63 candles, but a review shows all 80.
    ASSERT_EQ(s.curlist.size(), 80u);
    EXPECT_EQ(notifier()->shownCount(), 80u);
    EXPECT_EQ(s.curlist.front().get(), notifier()->replayList().back().get());
    EXPECT_EQ(s.historyLogList.size(), 3u);
    for (const lumo_kline::CandlePtr& candle : s.curlist) {
        const std::string day = ymdOfCandle(candle);
        // The two sales of one day share a candle and add up to -200. Every day without a trade
        // must have a zero marker.
        const double expected = day == buyDay ? 300.0 : day == sellDay ? -200.0 : 0.0;
        EXPECT_EQ(candle->buyNum, expected) << day;
    }
    // For a settled session the final total comes from the service and is not worked out again
    // from the last shown price.
    EXPECT_EQ(s.tradeInfo.totalAssets(), *settled->finalTotalAssets);
    EXPECT_EQ(s.tradeInfo.availableAssets(), settled->availableAssets);
    EXPECT_EQ(s.tradeInfo.holdingShares(), 100);
    EXPECT_EQ(s.tradeInfo.currentPrice(), s.curlist.front()->c.toDouble());
    EXPECT_FALSE(s.isTrainging);
    EXPECT_FALSE(s.isLoading);
    // The playing figures stay at zero in a review, and the step below finds nothing left because
    // every candle is already on show.
    EXPECT_EQ(s.listSize, 0);
    EXPECT_EQ(s.learnMinuteModel.high(), 0.0);
    EXPECT_EQ(awaitTask(notifier()->loadNextCandle()), StepResult::noCandleLeft);
}

TEST_F(LearnCandleNotifierTest, ReviewOfAMinuteSessionMarksEveryCandleOfTheDay)
{
    ASSERT_TRUE(awaitTask(notifier()->startTraining(TrainType::minRandom)).succeeded());
    const QString id = state().sessionId;
    ASSERT_EQ(awaitTask(notifier()->executeTradeAction(TradeType::buy, 100)), TradeResultType::success);
    ASSERT_TRUE(awaitTask(notifier()->getTrainingDetail(id)).succeeded());
    ASSERT_EQ(state().curlist.size(), 240u);
    // Trades are matched to candles by day, and all 240 minute candles belong to one day, so each
    // of them carries the purchase.
    for (const lumo_kline::CandlePtr& candle : state().curlist) {
        EXPECT_EQ(candle->buyNum, 100.0);
    }
}

TEST_F(LearnCandleNotifierTest, ReviewOfAnUnsettledSessionValuesItsHoldings)
{
    ASSERT_TRUE(startDaily());
    const QString id = state().sessionId;
    ASSERT_TRUE(awaitTask(notifier()->getTrainingDetail(id)).succeeded());
    // Nothing was bought, so the total equals the cash.
    EXPECT_EQ(state().tradeInfo.totalAssets(), state().tradeInfo.availableAssets());

    ASSERT_TRUE(startDaily());
    const QString holding = state().sessionId;
    ASSERT_EQ(awaitTask(notifier()->executeTradeAction(TradeType::buy, 100)), TradeResultType::success);
    ASSERT_TRUE(awaitTask(notifier()->getTrainingDetail(holding)).succeeded());
    const TradeInfoModel& account = state().tradeInfo;
    // Without a settled total, the 100 shares are valued at the current price and added to the
    // cash.
    EXPECT_DOUBLE_EQ(account.totalAssets(), account.availableAssets() + 100 * account.currentPrice());
}

TEST_F(LearnCandleNotifierTest, ReviewRefused)
{
    // The text has to be in both places: in the returned outcome for the caller, and in the state
    // for whatever displays it.
    EXPECT_EQ(awaitTask(notifier()->getTrainingDetail(QStringLiteral("no-such-session"))).failure,
              QStringLiteral("Training session not found"));
    EXPECT_EQ(state().errorMessage, QStringLiteral("Training session not found"));
    EXPECT_FALSE(state().isLoading);
    EXPECT_TRUE(state().curlist.empty());
}

// A review without candles has nothing to show: it fails in the page's words.
TEST_F(LearnCandleNotifierTest, ReviewWithoutCandlesFails)
{
    ASSERT_TRUE(startDaily());
    const QString id = state().sessionId;
    // Fetches the real detail reply directly, so that the edited copy differs from a valid one in
    // nothing but its candles.
    RequestOptions options;
    options.query = {{QStringLiteral("session_id"), id}};
    const ApiResult<Json> reply = QCoro::waitFor(httpClient().request<Json>(
        kDetailPath, [](const Json& body) { return body; }, HttpMethod::get, options));
    ASSERT_TRUE(reply.data().has_value()) << reply.message().toStdString();
    Json payload = *reply.data();
    payload["train_data"]["data"] = Json::array();
    double_.addFault("GET", kDetailPath, Fault::rawBody(jsonBytes(payload)));
    // The reply itself is a success. The failure text therefore comes from the app's catalogue and
    // not from the service.
    const LoadOutcome outcome = awaitTask(notifier()->getTrainingDetail(id));
    EXPECT_EQ(outcome.failure, S::current().loadingDetailFailed());
    EXPECT_EQ(state().errorMessage, S::current().loadingDetailFailed());
    EXPECT_FALSE(state().isLoading);
}

// A load outdated by a newer one says so and changes nothing: the newer one's
// result stands.
TEST_F(LearnCandleNotifierTest, ANewerLoadOutdatesTheEarlier)
{
    ASSERT_TRUE(startDaily());
    const QString id = state().sessionId;
    // The first reply is held back and would be a failure, so any influence it had on the state
    // would show up as an error text.
    double_.addFault("GET", kDetailPath, Fault::withStatus(503, QStringLiteral("Ledger offline")).hold());
    auto first = notifier()->getTrainingDetail(id);
    // The first request has to reach the service before the second is made; otherwise the second
    // load could meet the held fault.
    ASSERT_TRUE(double_.waitForRequests(kDetailPath));
    auto second = notifier()->getTrainingDetail(id);
    EXPECT_TRUE(awaitTask(std::move(second)).succeeded());
    // Released only after the second load is complete, so the older reply is the last to arrive.
    ASSERT_TRUE(double_.releaseHeld());
    EXPECT_TRUE(awaitTask(std::move(first)).outdated);
    EXPECT_TRUE(state().errorMessage.isEmpty());
    EXPECT_EQ(state().sessionId, id);
    EXPECT_FALSE(state().curlist.empty());
}

TEST_F(LearnCandleNotifierTest, PkDetailIsSetUpForPlayWithoutRunning)
{
    ASSERT_TRUE(startDaily());
    const QString id = state().sessionId;
    // Timestamps are collected instead of pointers, so the days can be compared across the reload.
    std::vector<std::int64_t> started;
    for (const lumo_kline::CandlePtr& candle : state().curlist) {
        started.push_back(candle->ts);
    }
    const TradeInfoModel account = state().tradeInfo;

    ASSERT_TRUE(awaitTask(notifier()->getPKTrainingDetail(id)).succeeded());
    const LearnCandleState& s = state();
    std::vector<std::int64_t> shown;
    for (const lumo_kline::CandlePtr& candle : s.curlist) {
        shown.push_back(candle->ts);
    }
    EXPECT_EQ(shown, started);
    // Unlike a review, the battle detail keeps the full session length and just the started part
    // on show, so it can be played on.
    EXPECT_EQ(s.listSize, 80);
    EXPECT_EQ(s.tradeInfo, account);
    EXPECT_EQ(s.sessionId, id);
    EXPECT_FALSE(s.isTrainging);
    EXPECT_TRUE(s.historyLogList.empty());
    // Steps work although the running flag is not set.
    EXPECT_EQ(awaitTask(notifier()->loadNextCandle()), StepResult::shown);

    EXPECT_EQ(awaitTask(notifier()->getPKTrainingDetail(QStringLiteral("no-such-session"))).failure,
              QStringLiteral("Training session not found"));
    EXPECT_EQ(state().errorMessage, QStringLiteral("Training session not found"));
}

// A battle's session loaded again while it is under way goes on from the day
// its steps reached, as the player left it: the same candles, account and
// trade marks, and the next step shows the next day.
TEST_F(LearnCandleNotifierTest, PkDetailGoesOnFromTheDayItsStepsReached)
{
    using Play = std::function<void(LearnCandleNotifier&)>;
    // Returns a play that steps `count` times. The count is captured by value because the play
    // outlives this call. A fatal check inside leaves just the play, not the test, so the loop
    // below asks HasFatalFailure() after each one.
    const auto steps = [](int count) {
        return [count](LearnCandleNotifier& n) {
            for (int i = 0; i < count; ++i) {
                ASSERT_EQ(awaitTask(n.loadNextCandle()), StepResult::shown);
            }
        };
    };
    // Builds a play that trades through the service, since the reloaded session can know about
    // trades only from there.
    const auto trade = [](TradeType type, std::int64_t shares) {
        return [type, shares](LearnCandleNotifier& n) {
            ASSERT_EQ(awaitTask(n.executeTradeAction(type, shares)), TradeResultType::success);
        };
    };
    // The cases vary what the service has to remember. In the third, 200 are bought and 100 sold
    // over 2 + 3 steps, so the reload must show 61 + 5 = 66 candles with 100 shares held. In the
    // last, nothing is held, yet both trade marks must return.
    const struct {
        const char* name;
        std::vector<Play> plays;
    } cases[] = {
        {"nothing played", {}},
        {"a trade on the start day", {trade(TradeType::buy, 200)}},
        {"five days with shares held",
         {trade(TradeType::buy, 200), steps(2), trade(TradeType::sell, 100), steps(3)}},
        {"five days with everything sold",
         {trade(TradeType::buy, 200), steps(3), trade(TradeType::sell, 200), steps(2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(startDaily());
        LearnCandleNotifier& played = *notifier();
        for (const Play& play : c.plays) {
            play(played);
            ASSERT_FALSE(HasFatalFailure());
        }
        // Every step's report is in.
        ASSERT_TRUE(allRepliesIn());

        // A second session next to the played one loads the same id, so the two states can be
        // compared side by side.
        SessionHandle again = SessionHandle::create(*root_);
        LearnCandleNotifier& loaded = *again.notifier();
        ASSERT_TRUE(awaitTask(loaded.getPKTrainingDetail(played.state().sessionId)).succeeded());
        const LearnCandleState& was = played.state();
        const LearnCandleState& now = loaded.state();
        // Fatal, because the loop over the markers indexes both lists with one counter.
        ASSERT_EQ(now.curlist.size(), was.curlist.size());
        EXPECT_EQ(loaded.shownCount(), played.shownCount());
        EXPECT_EQ(now.listSize, was.listSize);
        EXPECT_EQ(ymdOfCandle(now.curlist.front()), ymdOfCandle(was.curlist.front()));
        EXPECT_EQ(now.tradeInfo, was.tradeInfo);
        EXPECT_DOUBLE_EQ(now.tradeInfo.returnRate(), was.tradeInfo.returnRate());
        for (std::size_t i = 0; i < now.curlist.size(); ++i) {
            // Markers are compared candle by candle, so a mark placed on the wrong day fails even
            // if the sum is right.
            EXPECT_EQ(now.curlist[i]->buyNum, was.curlist[i]->buyNum) << ymdOfCandle(now.curlist[i]);
        }
        EXPECT_FALSE(now.isTrainging);

        // Both sessions take one more step. Equal days and accounts afterwards show that the
        // loaded one has the right position, not just the right picture.
        ASSERT_EQ(awaitTask(loaded.loadNextCandle()), StepResult::shown);
        ASSERT_EQ(awaitTask(played.loadNextCandle()), StepResult::shown);
        EXPECT_EQ(ymdOfCandle(loaded.state().curlist.front()), ymdOfCandle(played.state().curlist.front()));
        EXPECT_EQ(loaded.state().tradeInfo, played.state().tradeInfo);
        // Waits for the reports of these last steps, so none of them arrives during the next case.
        ASSERT_TRUE(allRepliesIn());
    }
}

// A day the session's candles do not hold, or one before its start, keeps
// the battle on its start day.
TEST_F(LearnCandleNotifierTest, PkDetailOfAnUnknownDayStaysOnTheStartDay)
{
    ASSERT_TRUE(startDaily());
    const QString id = state().sessionId;
    // Noted from the running session before any edited reply is loaded.
    const std::string startDay = ymdOfCandle(state().curlist.front());
    RequestOptions options;
    options.query = {{QStringLiteral("session_id"), id}};
    const ApiResult<Json> reply = QCoro::waitFor(httpClient().request<Json>(
        kDetailPath, [](const Json& body) { return body; }, HttpMethod::get, options));
    ASSERT_TRUE(reply.data().has_value()) << reply.message().toStdString();
    // Turns a compact day into the date-time form put into the session: 20240301 becomes
    // 2024-03-01T00:00:00.
    const auto dashed = [](const std::string& d) {
        return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) + "T00:00:00";
    };
    const struct {
        const char* name;
        std::function<std::string(const Json&)> day;
    } cases[] = {
        {"a day it does not hold", [](const Json&) { return std::string("1999-01-04T00:00:00"); }},
        {"its first day, before the start",
         [&](const Json& p) { return dashed(p["train_data"]["data"][0]["trade_date"].get<std::string>()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits its own copy of the fetched reply.
        Json payload = *reply.data();
        payload["session"]["current_history_date"] = c.day(payload);
        double_.addFault("GET", kDetailPath, Fault::rawBody(jsonBytes(payload)));
        ASSERT_TRUE(awaitTask(notifier()->getPKTrainingDetail(id)).succeeded());
        // In the second case the day does exist, as the very first row. Following it would show 1
        // candle instead of 61.
        EXPECT_EQ(state().curlist.size(), 61u);
        EXPECT_EQ(ymdOfCandle(state().curlist.front()), startDay);
    }
}

// ---- guest trial ----------------------------------------------------------------

TEST_F(LearnCandleNotifierTest, GuestTrialStartsWithoutSignIn)
{
    // Replaces the trader's token stored by SetUp before any notifier has been created.
    storeToken(QString());
    ASSERT_TRUE(awaitTask(notifier()->initTryTraining(QStringLiteral("min_random"))).succeeded());
    EXPECT_TRUE(state().isTrainging);
    // A minute trial follows the same rule as a minute session: 1 candle shown out of 240.
    EXPECT_EQ(state().curlist.size(), 1u);
    EXPECT_EQ(state().listSize, 240);
    EXPECT_EQ(double_.lastRequestTo(kGuestStartPath)->queryValue(QStringLiteral("train_type")),
              QStringLiteral("min_random"));
    EXPECT_TRUE(feedback_->toasts.isEmpty());
}

TEST_F(LearnCandleNotifierTest, GuestTrialBooksTheLastStepSaleLocally)
{
    // The service refuses a guest's trade with 401, which would also toast a
    // sign-out to someone never signed in.
    storeToken(QString());
    ASSERT_TRUE(awaitTask(notifier()->initTryTraining(QStringLiteral("random"))).succeeded());
    // Local trading gives the guest a holding, so the last step has a sale to book.
    ASSERT_EQ(notifier()->executeLocalTradeAction(TradeType::buy, 100), TradeResultType::success);
    StepResult last = StepResult::shown;
    while (last != StepResult::sessionEnded) {
        last = awaitTask(notifier()->loadNextCandle(false));
        // Ends the test if the steps run out without sessionEnded. Otherwise the loop would never
        // finish.
        ASSERT_NE(last, StepResult::noCandleLeft);
    }
    const LearnCandleState& s = state();
    EXPECT_FALSE(s.isTrainging);
    EXPECT_FALSE(s.isLoading);
    EXPECT_EQ(s.tradeInfo.holdingShares(), 0);
    // Everything has been sold, so cash and total must agree.
    EXPECT_DOUBLE_EQ(s.tradeInfo.totalAssets(), s.tradeInfo.availableAssets());
    // The two entries are the purchase and the sale made by the last step, with the newer one in
    // front.
    ASSERT_EQ(s.tradeLoglist.size(), 2u);
    EXPECT_EQ(s.tradeLoglist.front().tradeType(), TradeType::sell);
    EXPECT_EQ(s.curlist.front()->buyNum, -100.0);
    EXPECT_TRUE(double_.requestsTo(kTradePath).empty());
    EXPECT_TRUE(feedback_->toasts.isEmpty());
}

TEST_F(LearnCandleNotifierTest, GuestTrialOfAnUnknownKindIsDaily)
{
    // The reply is supplied by the test, so the outcome depends on how the notifier treats an
    // unknown kind. 61 candles mean a daily set-up; a minute one would show 1.
    replyNextWith(kGuestStartPath, fetchPayload(kGuestStartPath, QStringLiteral("random")));
    ASSERT_TRUE(awaitTask(notifier()->initTryTraining(QStringLiteral("no_such_kind"))).succeeded());
    EXPECT_EQ(state().curlist.size(), 61u);
}

// The page shows a failed start; the notifier only keeps its text.
TEST_F(LearnCandleNotifierTest, GuestTrialFailuresAreKeptNotToasted)
{
    double_.addFault("POST", kGuestStartPath, Fault::withStatus(400, QStringLiteral("Trials are closed")));
    EXPECT_EQ(awaitTask(notifier()->initTryTraining(QStringLiteral("random"))).failure,
              QStringLiteral("Trials are closed"));
    EXPECT_EQ(state().errorMessage, QStringLiteral("Trials are closed"));
    EXPECT_FALSE(state().isLoading);

    // The second kind of failure: the request is answered, but its payload has no candles to set
    // up. Here the text comes from the catalogue instead of the service.
    Json payload = fetchPayload(kGuestStartPath, QStringLiteral("random"));
    payload["train_data"]["data"] = Json::array();
    replyNextWith(kGuestStartPath, payload);
    EXPECT_EQ(awaitTask(notifier()->initTryTraining(QStringLiteral("random"))).failure,
              QStringLiteral("Initialization failed: Unknown error"));
    EXPECT_FALSE(state().isTrainging);  // running only once set up
    EXPECT_EQ(state().errorMessage, QStringLiteral("Initialization failed: Unknown error"));
    EXPECT_TRUE(feedback_->toasts.isEmpty());
}

// ---- session events ---------------------------------------------------------------

// The notifier's events as short texts, in order.
class EventLog {
public:
    // Subscribes to the four session signals and keeps a second candle list built from them alone,
    // so a test can check that a listener following the events ends up with the same list as the
    // state.
    explicit EventLog(LearnCandleNotifier* n)
    {
        QObject::connect(n, &LearnCandleNotifier::sessionLoaded, &context_,
                         [this](SessionLoadKind kind, const lumo_kline::CandleReq& req, const lumo_kline::CandleList& c) {
                             events.push_back("loaded " + std::to_string(static_cast<int>(kind)) + " " + req.key() +
                                              " " + std::to_string(c.size()));
                             // A load replaces the whole list, whatever was collected before.
                             candles = c;
                         });
        QObject::connect(n, &LearnCandleNotifier::candleRevealed, &context_,
                         [this](const lumo_kline::CandlePtr& c) {
                             events.push_back("revealed");
                             // A revealed candle is newer than all the others, so it goes to the
                             // front.
                             candles.insert(candles.begin(), c);
                         });
        QObject::connect(n, &LearnCandleNotifier::tradeMarked, &context_, [this](const lumo_kline::CandlePtr& c) {
            // std::to_string writes a double with six decimals, so a purchase of 100 reads "marked
            // 100.000000".
            events.push_back("marked " + std::to_string(c->buyNum));
        });
        QObject::connect(n, &LearnCandleNotifier::sessionReset, &context_, [this] { events.push_back("reset"); });
    }

    std::vector<std::string> events;
    lumo_kline::CandleList candles;  // as the events tell them, newest first

private:
    // Receiver of the connections. Being declared last, it is destroyed first, which disconnects
    // the lambdas before the lists they write to are gone. That matters where a log ends earlier
    // than the notifier it listens to.
    QObject context_;
};

TEST_F(LearnCandleNotifierTest, SessionEventsFollowStartStepsTradeAndReset)
{
    // Connected before the start, with no session held yet, so the first expected event is the
    // load and not a reset.
    EventLog log(notifier());
    ASSERT_TRUE(startDaily());
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(awaitTask(notifier()->loadNextCandle()), StepResult::shown);
    }
    ASSERT_EQ(awaitTask(notifier()->executeTradeAction(TradeType::buy, 100)), TradeResultType::success);
    // Compares the list rebuilt from events with the state: 61 loaded candles and 3 revealed ones,
    // as the same objects.
    EXPECT_EQ(log.candles, state().curlist);
    notifier()->reset();
    EXPECT_EQ(log.events, (std::vector<std::string>{"loaded 0 random-1D 61", "revealed", "revealed", "revealed",
                                                    "marked 100.000000", "reset"}));
}

TEST_F(LearnCandleNotifierTest, EveryLoadTellsItsKindAndRequest)
{
    // Gives the first case a session to drop and an id to load. Each later case drops what the
    // case before it loaded.
    ASSERT_TRUE(startDaily());
    const QString sessionId = state().sessionId;
    struct Case {
        const char* name;
        std::function<QCoro::Task<LoadOutcome>(LearnCandleNotifier*)> load;
        std::string expected;
    };
    // The number after "loaded" is the kind of load cast to int, the text is the request's key,
    // and the last number is the count of candles handed over. A review hands over all 80, a
    // battle just the 61 shown, and the key ends in 1m for minute candles and 1D for daily ones.
    const std::vector<Case> cases = {
        {"review", [&](LearnCandleNotifier* n) { return n->getTrainingDetail(sessionId); }, "loaded 2 random-1D 80"},
        {"pk", [&](LearnCandleNotifier* n) { return n->getPKTrainingDetail(sessionId); }, "loaded 3 pk_battle-1D 61"},
        {"guest", [](LearnCandleNotifier* n) { return n->initTryTraining(QStringLiteral("min_random")); },
         "loaded 1 min_random-1m 1"},
        {"start", [](LearnCandleNotifier* n) { return n->startTraining(TrainType::random); }, "loaded 0 random-1D 61"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new log for each case, so the expected events start from an empty list.
        EventLog log(notifier());
        ASSERT_TRUE(awaitTask(c.load(notifier())).succeeded());
        // A load over a held session drops it first.
        EXPECT_EQ(log.events, (std::vector<std::string>{"reset", c.expected}));
        EXPECT_EQ(log.candles, state().curlist);
    }
}

// ---- a released notifier ---------------------------------------------------------

TEST_F(LearnCandleNotifierTest, RepliesAfterReleaseChangeNothing)
{
    // All cases are reduced to one bool, so a single loop can release the notifier under each kind
    // of pending request.
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        // False: a load was outdated, the close did not settle.
        std::function<QCoro::Task<bool>(LearnCandleNotifier*)> run;
    };
    // Adapts a load to that bool. The task is a by-value parameter, so it lives in the coroutine's
    // own frame while it is awaited.
    const auto current = [](QCoro::Task<LoadOutcome> load) -> QCoro::Task<bool> {
        const LoadOutcome outcome = co_await std::move(load);
        co_return !outcome.outdated;
    };
    const std::vector<Case> cases = {
        {"start", "POST", kStartPath,
         [&](LearnCandleNotifier* n) { return current(n->startTraining(TrainType::random)); }},
        {"guest start", "POST", kGuestStartPath,
         [&](LearnCandleNotifier* n) { return current(n->initTryTraining(QStringLiteral("random"))); }},
        {"close", "POST", kClosePath, [](LearnCandleNotifier* n) { return n->closeTrainingSession(); }},
        {"detail", "GET", kDetailPath,
         [&](LearnCandleNotifier* n) { return current(n->getTrainingDetail(n->state().sessionId)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(startDaily());
        // A QPointer becomes null when its object is destroyed, which proves below that the
        // notifier really went away and was not merely reset.
        QPointer<LearnCandleNotifier> released = notifier();
        // Queued after startDaily(), so in the first case it delays the second start and not the
        // one that sets up the session.
        double_.addFault(c.method, c.path, Fault::delayed(150));
        auto task = c.run(released.data());
        // Drops the notifier while its request is still on the way, so the reply arrives after its
        // end.
        root_->reset(session_.member());
        EXPECT_FALSE(awaitTask(std::move(task)));
        EXPECT_TRUE(released.isNull());
        // state() goes through the handle and so reads a newly created notifier, which must know
        // nothing of the late reply.
        EXPECT_TRUE(state().sessionId.isEmpty());
        EXPECT_TRUE(state().curlist.empty());
        // Matters for the close: its reply comes after the release and must not set off a reload
        // of the user.
        EXPECT_EQ(userReloads(), 0u);
        EXPECT_TRUE(feedback_->toasts.isEmpty());
    }

    ASSERT_TRUE(startDaily());
    // The trade is tested apart from the table because its effect would show on a candle, and the
    // candle is kept alive here beyond the notifier's life.
    const lumo_kline::CandlePtr traded = state().curlist.front();
    double_.addFault("POST", kTradePath, Fault::delayed(150));
    auto trade = notifier()->executeTradeAction(TradeType::buy, 100);
    root_->reset(session_.member());
    awaitTask(std::move(trade));
    // A marker here would mean that the late reply had still been applied to the candle.
    EXPECT_EQ(traded->buyNum, 0.0);
    EXPECT_TRUE(state().tradeLoglist.empty());
}

} // namespace
} // namespace veldrun
