// A battle met again goes on from where its player was, against the double:
// after the app ends and starts again with the remembered sign-in, or after
// the sign-in expires and the user signs in again, it shows the day the
// player reached, the days remaining, the return and the trade marks as
// before, tells the room that day and that return, and its clock never shows
// more time than the battle has left, wherever the battle is met.
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/view/lumo_kline_widget.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/pages/pk/pk_battle_header.h"
#include "veldrun_client/src/util/date_util.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"

#include <QLabel>
#include <QPointer>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace veldrun {
namespace {

using namespace std::chrono_literals;
using service_double::Fault;
using service_double::ServiceState;

const QString kTrade = QStringLiteral("/api/v1/training/trade");
const QString kSync = QStringLiteral("/api/v1/pk/room/*/sync");

// Both clocks, the double's and the pages', move only by hand.
class PkMetAgainFixture : public testing::PkPageFixture {
protected:
    void beforeStart() override
    {
        double_.state().stopClockAt(clock->now());
        storeToken(double_.state().issueToken(ServiceState::traderEmail()));
    }

    // A minute of the battle goes by while the user is away.
    void aMinutePasses()
    {
        double_.state().advanceClock(60);
        clock->advance(60s);
    }

    // The session ends under the user: the next request finds it so.
    void endTheSession()
    {
        double_.state().revokeTokens(ServiceState::traderEmail());
        (void)pk().getMyPkRanking();
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
        ASSERT_TRUE(allRepliesIn());
    }

    // The user's own 5-minute room, made in the lobby: its code.
    QString createFiveMinuteRoom()
    {
        if (openLobby() == nullptr || !click(QStringLiteral("pkDuration_5")) ||
            !click(QStringLiteral("pkRoomButton")) ||
            !waitUntil([&] { return qobject_cast<PKWaitingRoomPage*>(currentPage()) != nullptr; })) {
            return {};
        }
        return pkState().activeRoomCode.value_or(QString());
    }

    [[nodiscard]] QString syncPath(const QString& roomId) const
    {
        return kPk + QStringLiteral("/room/") + roomId + QStringLiteral("/sync");
    }
    [[nodiscard]] std::int64_t roomTimeLeft(const QString& roomId)
    {
        const auto room = double_.state().room(roomId);
        return room ? room->timeLeft : -1;
    }
    // The clock as the header shows it.
    [[nodiscard]] QString clockShown() const { return labelText(QStringLiteral("pkClock")); }
};

// --- the battle met again -----------------------------------------------------

enum class Met { atStartUp, afterAnExpiry };
enum class Played { fiveDaysHoldingShares, fiveDaysAllSold, nothing };
struct MetAgainRow {
    const char* name;
    Met met;
    Played played;
};

void PrintTo(const MetAgainRow& row, std::ostream* out)
{
    *out << row.name;
}

// What the battle shows of the player's side.
struct Shown {
    std::string day;
    std::string remaining;
    std::string myRate;
    // Days with a trade mark, and the mark.
    std::vector<std::pair<std::string, double>> marks;
};

class PkBattleMetAgainTest : public PkMetAgainFixture, public ::testing::WithParamInterface<MetAgainRow> {
protected:
    [[nodiscard]] Shown shown() const
    {
        Shown out;
        auto* view = find<lumo_kline::LumoKlineWidget>(QStringLiteral("pkBattleChart"));
        if (view == nullptr || view->controller().curKlineData().list().empty()) {
            return out;
        }
        const auto& candles = view->controller().curKlineData().list();
        const auto ymd = [](const lumo_kline::CandlePtr& candle) {
            return DateUtil::formatDateToYMD(DateUtil::timestampMsToDate(candle->ts));
        };
        out.day = ymd(candles.front());
        for (const lumo_kline::CandlePtr& candle : candles) {
            if (candle->buyNum != 0) {
                out.marks.emplace_back(ymd(candle), candle->buyNum);
            }
        }
        out.remaining = labelText(QStringLiteral("settingBarRemaining")).toStdString();
        out.myRate = labelText(QStringLiteral("pkMyRate")).toStdString();
        return out;
    }

    // Buys or sells all it can, and waits for the trade's reply and report.
    void tradeAll(const char* side)
    {
        const int trades = requestCount(kTrade);
        ASSERT_TRUE(click(QString::fromLatin1(side)));
        ASSERT_TRUE(click(QStringLiteral("fullButton")));
        ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
        ASSERT_TRUE(waitForRequest(kTrade, trades + 1));
        ASSERT_TRUE(allRepliesIn());
    }
    void step(int count)
    {
        const int trades = requestCount(kTrade);
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(click(QStringLiteral("stepButton")));
        }
        ASSERT_TRUE(waitForRequest(kTrade, trades + count));
        ASSERT_TRUE(allRepliesIn());
    }
    void play(Played played)
    {
        switch (played) {
        case Played::fiveDaysHoldingShares:
            tradeAll("buySideButton");
            step(5);
            break;
        case Played::fiveDaysAllSold:
            tradeAll("buySideButton");
            step(3);
            tradeAll("sellSideButton");
            step(2);
            break;
        case Played::nothing: break;
        }
    }
};

TEST_P(PkBattleMetAgainTest, GoesOnFromTheDayItsPlayerReached)
{
    const MetAgainRow& row = GetParam();
    const QString code = createFiveMinuteRoom();
    ASSERT_FALSE(code.isEmpty());
    ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code));
    PKBattlePage* battle = battleShown();
    ASSERT_NE(battle, nullptr);
    const QString roomId = pkState().currentRoomId.value_or(QString());
    play(row.played);
    ASSERT_FALSE(HasFatalFailure());
    const Shown before = shown();
    const double returnBefore = pageSession<PKBattlePage>().tradeInfo.returnRate();
    ASSERT_FALSE(before.day.empty());
    EXPECT_EQ(before.marks.empty(), row.played == Played::nothing);
    EXPECT_EQ(battle->remainingSeconds(), roomTimeLeft(roomId));

    // The first report after the user is back waits for the test.
    const QString sync = syncPath(roomId);
    const int reports = requestCount(sync);
    double_.addFault("POST", kSync, Fault::held());
    const QPointer<PKBattlePage> earlier(battle);
    if (row.met == Met::atStartUp) {
        aMinutePasses();
        startNewRun();
        ASSERT_FALSE(HasFatalFailure());
    } else {
        endTheSession();
        ASSERT_FALSE(HasFatalFailure());
        aMinutePasses();
        signInThroughThePage(ServiceState::traderEmail());
        ASSERT_FALSE(HasFatalFailure());
    }
    battle = battleShown();
    ASSERT_NE(battle, nullptr) << router().location().toStdString();
    EXPECT_TRUE(earlier.isNull());
    ASSERT_TRUE(waitForRequest(sync, reports + 1));
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));

    // As the player left it.
    const Shown after = shown();
    EXPECT_EQ(after.day, before.day);
    EXPECT_EQ(after.remaining, before.remaining);
    EXPECT_EQ(after.myRate, before.myRate);
    EXPECT_EQ(after.marks, before.marks);
    const QByteArray firstBody = double_.requestsTo(sync)[static_cast<std::size_t>(reports)].body;
    const auto first = nlohmann::json::parse(firstBody.toStdString(), nullptr, false);
    EXPECT_EQ(first.value("current_date", std::string()), before.day);
    EXPECT_DOUBLE_EQ(first.value("current_profit", -1.0), returnBefore);
    EXPECT_EQ(first.value("is_finished", true), false);

    // Before the room answers, no more time than the battle has left.
    const std::int64_t left = roomTimeLeft(roomId);
    EXPECT_EQ(left, 4 * 60);
    if (battle->isClockKnown()) {
        EXPECT_LE(battle->remainingSeconds(), left);
        EXPECT_EQ(clockShown(), PkBattleHeader::clockText(battle->remainingSeconds()));
    } else {
        EXPECT_EQ(clockShown(), PkBattleHeader::unknownClockText());
    }
    // Known only from a page's clock of this run.
    EXPECT_EQ(battle->isClockKnown(), row.met == Met::afterAnExpiry);

    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(allRepliesIn());
    EXPECT_TRUE(battle->isClockKnown());
    EXPECT_TRUE(battle->isClockRunning());
    EXPECT_EQ(battle->remainingSeconds(), left);
    EXPECT_EQ(clockShown(), PkBattleHeader::clockText(static_cast<int>(left)));

    // The next step shows the day after, and reports it.
    step(1);
    ASSERT_FALSE(HasFatalFailure());
    const std::string next = shown().day;
    EXPECT_GT(next, before.day);
    EXPECT_NE(shown().remaining, before.remaining);
    const auto booked = double_.lastRequestTo(kTrade);
    ASSERT_TRUE(booked.has_value());
    EXPECT_EQ(booked->queryValue(QStringLiteral("action")), QStringLiteral("next"));
    EXPECT_EQ(booked->queryValue(QStringLiteral("trade_date")).value_or(QString()).toStdString(), next);
    EXPECT_EQ(battlePages(), 1);
    expectNoRoomUnseen();
}

INSTANTIATE_TEST_SUITE_P(
    PkRooms, PkBattleMetAgainTest,
    ::testing::Values(
        MetAgainRow{"AtStartUpAfterFiveDaysHoldingShares", Met::atStartUp, Played::fiveDaysHoldingShares},
        MetAgainRow{"AtStartUpAfterFiveDaysAllSold", Met::atStartUp, Played::fiveDaysAllSold},
        MetAgainRow{"AtStartUpAfterNothing", Met::atStartUp, Played::nothing},
        MetAgainRow{"AfterAnExpiryAfterFiveDaysHoldingShares", Met::afterAnExpiry, Played::fiveDaysHoldingShares},
        MetAgainRow{"AfterAnExpiryAfterFiveDaysAllSold", Met::afterAnExpiry, Played::fiveDaysAllSold},
        MetAgainRow{"AfterAnExpiryAfterNothing", Met::afterAnExpiry, Played::nothing}),
    [](const ::testing::TestParamInfo<MetAgainRow>& info) { return std::string(info.param.name); });

// --- the clock of a battle begun while the user was away -----------------------

// The battle began while the user was signed out and a minute of it went by:
// met by the room poll of the user's own room, or by the leave of a search
// the expiry stopped. Its clock waits for the room's time left, asked again
// until the room tells it when the first report fails; it never shows the
// room's full length.
enum class MetBy { thePoll, theLeaveOfAStoppedSearch };
struct AwayRow {
    const char* name;
    MetBy metBy;
    bool firstReportFails;
};

void PrintTo(const AwayRow& row, std::ostream* out)
{
    *out << row.name;
}

class PkBattleBegunWhileAwayTest : public PkMetAgainFixture, public ::testing::WithParamInterface<AwayRow> {};

TEST_P(PkBattleBegunWhileAwayTest, ItsClockStartsFromTheRoomsTimeLeft)
{
    const AwayRow& row = GetParam();
    QString roomId;
    if (row.metBy == MetBy::thePoll) {
        const QString code = createFiveMinuteRoom();
        ASSERT_FALSE(code.isEmpty());
        roomId = pkState().currentRoomId.value_or(QString());
        endTheSession();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code));
    } else {
        ASSERT_NE(openLobby(), nullptr);
        ASSERT_TRUE(click(QStringLiteral("pkDuration_5")));
        roomId = startSearch();
        ASSERT_FALSE(roomId.isEmpty());
        endTheSession();
        ASSERT_FALSE(HasFatalFailure());
        // The simulated rival comes while the user is away.
        double_.state().setBotJoinDelay(0);
        ASSERT_EQ(double_.state().roomsOf(ServiceState::traderEmail()).back().status, pk_status::racing);
    }
    aMinutePasses();
    const std::int64_t left = roomTimeLeft(roomId);
    ASSERT_EQ(left, 4 * 60);
    EXPECT_EQ(battlePages(), 0);
    if (row.firstReportFails) {
        double_.addFault("POST", kSync, Fault::withStatus(503, QStringLiteral("Rooms are resting")));
    }
    const int reports = requestCount(syncPath(roomId));
    signInThroughThePage(ServiceState::traderEmail());
    ASSERT_FALSE(HasFatalFailure());
    pk().setPollInterval(kFastPoll);
    PKBattlePage* battle = battleShown();
    ASSERT_NE(battle, nullptr) << router().location().toStdString();
    // No more time than the battle has left, from the first frame.
    if (battle->isClockKnown()) {
        EXPECT_LE(battle->remainingSeconds(), left);
    }
    ASSERT_TRUE(waitForRequest(syncPath(roomId), reports + 1));
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    if (row.firstReportFails) {
        EXPECT_FALSE(battle->isClockKnown());
        EXPECT_FALSE(battle->isClockRunning());
        EXPECT_EQ(clockShown(), PkBattleHeader::unknownClockText());
        // Whole on its line.
        auto* shownClock = find<QLabel>(QStringLiteral("pkClock"));
        ASSERT_NE(shownClock, nullptr);
        settleLayout(shownClock);
        EXPECT_GE(shownClock->contentsRect().width(),
                  shownClock->fontMetrics().horizontalAdvance(PkBattleHeader::unknownClockText()));
        // Asked again: the room tells the time.
        clock->advance(PKBattlePage::kResyncInterval);
        ASSERT_TRUE(waitForRequest(syncPath(roomId), reports + 2));
        ASSERT_TRUE(allRepliesIn());
    }
    EXPECT_TRUE(battle->isClockKnown());
    EXPECT_TRUE(battle->isClockRunning());
    EXPECT_EQ(battle->remainingSeconds(), left);
    EXPECT_EQ(clockShown(), PkBattleHeader::clockText(static_cast<int>(left)));
    // Asked no more once told.
    clock->advance(PKBattlePage::kResyncInterval * 2);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(syncPath(roomId)), reports + (row.firstReportFails ? 2 : 1));
    EXPECT_EQ(battlePages(), 1);
    expectNoRoomUnseen();
}

INSTANTIATE_TEST_SUITE_P(
    PkRooms, PkBattleBegunWhileAwayTest,
    ::testing::Values(AwayRow{"MetByThePoll", MetBy::thePoll, false},
                      AwayRow{"MetByThePollFirstReportFails", MetBy::thePoll, true},
                      AwayRow{"MetByTheLeaveOfAStoppedSearch", MetBy::theLeaveOfAStoppedSearch, false},
                      AwayRow{"MetByTheLeaveOfAStoppedSearchFirstReportFails", MetBy::theLeaveOfAStoppedSearch,
                              true}),
    [](const ::testing::TestParamInfo<AwayRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace veldrun
