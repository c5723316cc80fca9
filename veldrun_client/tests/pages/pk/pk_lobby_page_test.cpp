// The PK lobby against the double: loads on every full view, the arena's
// stakes and durations, the random match with its searching dialog, private
// rooms, and joining by a typed or picked-up code.
#include "testing/test_main/expect_qt_warning.h"
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/app/main_adaptive_scaffold.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/network/pk_api.h"
#include "veldrun_client/src/pages/pk/pk_history_page.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QPointer>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

class PkLobbyPageTest : public testing::PkPageFixture {
protected:
    PkChoiceTile* tile(const QString& name) const { return find<PkChoiceTile>(name); }

    // How a Cancel of the search in `roomId` ended: its battle met (`told`
    // empty), its result shown (`result`) or `told` alone said, with `exits`
    // exits sent and the room `roomAfter` at the double; no searching dialog,
    // shown or hidden under the battle, and no poll.
    void expectSearchEnded(const QString& roomId, int exits, const QString& roomAfter, const QString& told,
                           bool result = false)
    {
        if (result) {
            ASSERT_NE(resultShown(roomId), nullptr) << router().location().toStdString();
        } else if (told.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return toasts().contains(told); })) << toasts().join('|').toStdString();
        }
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(requestCount(kPk + QStringLiteral("/room/exit/") + roomId), exits);
        EXPECT_EQ(double_.state().room(roomId)->status, roomAfter);
        const QStringList toldAlone = told.isEmpty() ? QStringList() : QStringList{told};
        EXPECT_EQ(toasts(), toldAlone) << toasts().join('|').toStdString();
        EXPECT_EQ(openDialog(PKLobbyPage::kSearchingDialogTag), nullptr);
        EXPECT_FALSE(pk().isPolling());
        if (result) {
            EXPECT_EQ(battlePages(), 0);
            EXPECT_EQ(pkState().currentRoomId, roomId);
        } else if (told.isEmpty()) {
            EXPECT_EQ(battlePages(), 1);
            EXPECT_EQ(pkState().roomStatus, pk_status::racing);
            EXPECT_EQ(pkState().currentRoomId, roomId);
        } else {
            EXPECT_EQ(battlePages(), 0);
            EXPECT_EQ(router().location(), "/pk");
            EXPECT_FALSE(pkState().currentRoomId.has_value());
        }
    }

};

TEST_F(PkLobbyPageTest, EveryFullViewLoadsTheArenaAndTheOpenRoom)
{
    // The sign-in's own check is in before the lobby shows.
    const int checks = requestCount(kMyActive);
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(waitForRequest(kConfig, 1));
    ASSERT_TRUE(waitForRequest(kMyActive, checks + 1));
    EXPECT_EQ(labelText(QStringLiteral("pkAppBarTitle")), S::current().pkArena());
    ASSERT_TRUE(click(tile(QStringLiteral("pkStake_100"))));
    ASSERT_TRUE(click(tile(QStringLiteral("pkDuration_5"))));

    // Back from a page pushed over it (the history, whose seeded rival
    // pictures do not resolve).
    {
        testing::ExpectQtWarning unreachable(QStringLiteral("picture not loaded"));
        ASSERT_TRUE(click(QStringLiteral("pkHistoryButton")));
        EXPECT_EQ(router().location(), "/pk-history");
        ASSERT_TRUE(waitUntil([&] { return unreachable.count() > 0; }, 15000));
    }
    ASSERT_TRUE(click(QStringLiteral("appBarBack")));
    EXPECT_EQ(router().location(), "/pk");
    EXPECT_TRUE(waitForRequest(kConfig, 2));
    EXPECT_TRUE(waitForRequest(kMyActive, checks + 2));

    // Back from another tab: the choices are kept.
    auto* scaffold = qobject_cast<MainAdaptiveScaffold*>(router().shell());
    ASSERT_NE(scaffold, nullptr);
    ASSERT_TRUE(click(scaffold->bottomDestination(0)));
    ASSERT_TRUE(click(scaffold->bottomDestination(2)));
    EXPECT_TRUE(waitForRequest(kConfig, 3));
    EXPECT_TRUE(waitForRequest(kMyActive, checks + 3));
    ASSERT_TRUE(waitUntil([&] { return tile(QStringLiteral("pkStake_100")) != nullptr; }));
    EXPECT_TRUE(tile(QStringLiteral("pkStake_100"))->isSelected());
    EXPECT_FALSE(tile(QStringLiteral("pkStake_50"))->isSelected());
    EXPECT_TRUE(tile(QStringLiteral("pkDuration_5"))->isSelected());

    ASSERT_TRUE(click(QStringLiteral("pkLeaderboardButton")));
    EXPECT_EQ(router().location(), "/pk-leaderboard");
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(kConfig), 3);
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
}

TEST_F(PkLobbyPageTest, EscLeavesTheHistoryTheHistoryButtonOpenedWithNoClickFirst)
{
    // No battles: no rival pictures to load.
    double_.addFault("GET", kPk + QStringLiteral("/history"),
                     Fault::rawBody(R"({"total": 0, "page": 1, "size": 10, "data": []})"), -1);
    PKLobbyPage* lobby = openLobby();
    ASSERT_NE(lobby, nullptr);
    // Twice: the lobby the first Esc returned to has the keys again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(click(QStringLiteral("pkHistoryButton")));
        ASSERT_EQ(router().location(), "/pk-history");
        pressKey(Qt::Key_Escape);
        EXPECT_EQ(router().location(), "/pk");
        const QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(focused == lobby || lobby->isAncestorOf(focused));
    }
}

TEST_F(PkLobbyPageTest, SpinnerUntilTheArenaLoadsAndAClosedSeason)
{
    double_.addFault("GET", kConfig, Fault::delayed(300));
    double_.state().setPkEnabled(false);
    go(QStringLiteral("/pk"));
    EXPECT_NE(find(QStringLiteral("pageLoading")), nullptr);
    EXPECT_EQ(find(QStringLiteral("pkStartMatchButton")), nullptr);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkSeasonPreparing")) != nullptr; }));
    EXPECT_EQ(labelText(QStringLiteral("pkSeasonPreparing")), S::current().seasonPreparing());
    EXPECT_EQ(find(QStringLiteral("pkStartMatchButton")), nullptr);
}

TEST_F(PkLobbyPageTest, StakeCardsFollowTheGridWidth)
{
    ASSERT_NE(openLobby(), nullptr);
    auto* grid = find<PkStakeGrid>(QStringLiteral("pkStakeGrid"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->cards().size(), 4u);
    const struct {
        int width;
        double ratio;
    } cases[] = {{600, 1.5}, {601, 2.2}, {800, 2.2}, {801, 3.5}, {361, 1.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_DOUBLE_EQ(PkStakeGrid::cardRatio(c.width), c.ratio);
        grid->resize(c.width, grid->heightForWidth(c.width));
        const QRect first = grid->cards()[0]->geometry();
        const QRect last = grid->cards()[3]->geometry();
        EXPECT_NEAR(static_cast<double>(first.width()) / first.height(), c.ratio, 0.03);
        // Two columns, two rows, the grid as tall as they are.
        EXPECT_EQ(grid->cards()[1]->geometry().top(), first.top());
        EXPECT_GT(last.left(), first.right());
        EXPECT_EQ(last.bottom() + 1, grid->heightForWidth(c.width));
    }
}

TEST_F(PkLobbyPageTest, WithoutTheDefaultsOfferedNothingIsMarkedAndTheDefaultsAreSent)
{
    double_.addFault("GET", kConfig,
                     Fault::rawBody(R"({"is_enabled": true, "allowed_bets": [10, 100], "allowed_durations": [5, 10],)"
                                    R"( "tax_rate": 0.05, "match_duration_minutes": 3, "bot_wait_seconds": 5,)"
                                    R"( "dismiss_wait_seconds": 300})"),
                     -1);
    ASSERT_NE(openLobby(), nullptr);
    for (const char* name : {"pkStake_10", "pkStake_100", "pkDuration_5", "pkDuration_10"}) {
        ASSERT_NE(tile(QString::fromLatin1(name)), nullptr) << name;
        EXPECT_FALSE(tile(QString::fromLatin1(name))->isSelected()) << name;
    }
    EXPECT_EQ(tile(QStringLiteral("pkStake_10"))->caption(), QStringLiteral("10 ") + S::current().dia());
    EXPECT_EQ(tile(QStringLiteral("pkDuration_5"))->topText(), "5");
    double_.addFault("POST", kMatch, Fault::delayed(500));
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitForRequest(kMatch));
    EXPECT_EQ(lastJsonBody(kMatch)["bet_amount"], 50);
    EXPECT_EQ(lastJsonBody(kMatch)["duration"], 3);
    // The cover (without a message) stays until the match is answered.
    EXPECT_TRUE(covered());
    ASSERT_TRUE(waitUntil([&] { return !covered(); }));
    EXPECT_EQ(covers.messages, QStringList{QString()});
}

TEST_F(PkLobbyPageTest, ANewArenaRefillsTheSameTiles)
{
    const auto configWith = [](const char* bets, const char* durations) {
        return Fault::rawBody(QStringLiteral(R"({"is_enabled": true, "allowed_bets": %1, "allowed_durations": %2,)"
                                             R"( "tax_rate": 0.05, "match_duration_minutes": 3,)"
                                             R"( "bot_wait_seconds": 5, "dismiss_wait_seconds": 300})")
                                  .arg(QLatin1String(bets), QLatin1String(durations))
                                  .toUtf8());
    };
    auto* scaffold = qobject_cast<MainAdaptiveScaffold*>(router().shell());
    const auto shownTiles = [this] {
        int shown = 0;
        for (PkChoiceTile* t : currentPage()->findChildren<PkChoiceTile*>()) {
            shown += t->isVisible() ? 1 : 0;
        }
        return shown;
    };

    double_.addFault("GET", kConfig, configWith("[10, 100, 1000]", "[5, 10, 15]"));
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return tile(QStringLiteral("pkDuration_15")) != nullptr; }));
    PkChoiceTile* firstStake = tile(QStringLiteral("pkStake_10"));
    PkChoiceTile* firstDuration = tile(QStringLiteral("pkDuration_5"));
    const qsizetype made = currentPage()->findChildren<PkChoiceTile*>().size();

    // Fewer choices: the first tiles show the new values, the rest hide.
    double_.addFault("GET", kConfig, configWith("[20]", "[3]"));
    ASSERT_NE(scaffold, nullptr);
    ASSERT_TRUE(click(scaffold->bottomDestination(0)));
    ASSERT_TRUE(click(scaffold->bottomDestination(2)));
    ASSERT_TRUE(waitUntil([&] { return tile(QStringLiteral("pkDuration_3")) != nullptr; }));
    EXPECT_EQ(tile(QStringLiteral("pkStake_20")), firstStake);
    EXPECT_EQ(tile(QStringLiteral("pkDuration_3")), firstDuration);
    EXPECT_EQ(shownTiles(), 2);
    EXPECT_EQ(firstDuration->topText(), "3");

    // A refilled tile chooses its new value.
    ASSERT_TRUE(click(firstStake));
    ASSERT_TRUE(click(firstDuration));
    double_.addFault("POST", kMatch, Fault::delayed(300));
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitForRequest(kMatch));
    EXPECT_EQ(lastJsonBody(kMatch)["bet_amount"], 20);
    EXPECT_EQ(lastJsonBody(kMatch)["duration"], 3);
    ASSERT_TRUE(waitUntil([&] { return !covered(); }));
    EXPECT_EQ(currentPage()->findChildren<PkChoiceTile*>().size(), made) << "no tile was made again";
    QCoro::waitFor(pk().cancelMatch());
}

TEST_F(PkLobbyPageTest, TheBattleOpensOnceWhetherOrNotTheSearchingDialogWasClosed)
{
    for (const bool closeByMask : {false, true}) {
        SCOPED_TRACE(closeByMask);
        ASSERT_NE(openLobby(), nullptr);
        double_.state().setBotJoinDelay(600);
        ASSERT_TRUE(click(tile(QStringLiteral("pkStake_10"))));
        ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
        ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr; }));
        EXPECT_EQ(labelText(QStringLiteral("pkSearchingText")), S::current().searchingForOpponent());
        EXPECT_EQ(lastJsonBody(kMatch)["bet_amount"], 10);
        if (closeByMask) {
            ASSERT_TRUE(clickMask(PKLobbyPage::kSearchingDialogTag));
            EXPECT_EQ(dialog(PKLobbyPage::kSearchingDialogTag), nullptr);
            EXPECT_TRUE(pk().isPolling());
        }
        ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
        EXPECT_EQ(dialog(PKLobbyPage::kSearchingDialogTag), nullptr);
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(battlePages(), 1);
        EXPECT_EQ(router().location(), "/pk-battle");
        QCoro::waitFor(pk().cancelMatch());
    }
}

TEST_F(PkLobbyPageTest, CancelLeavesTheSearchAndAnAnswerOfRacingThenOpensTheBattle)
{
    ASSERT_NE(openLobby(), nullptr);
    const QString roomId = startSearch();
    ASSERT_FALSE(roomId.isEmpty());
    ASSERT_TRUE(click(QStringLiteral("pkCancelMatchButton")));
    EXPECT_EQ(dialog(PKLobbyPage::kSearchingDialogTag), nullptr);
    ASSERT_TRUE(waitForRequest(kPk + QStringLiteral("/room/exit/") + roomId));
    ASSERT_TRUE(waitUntil([&] { return !pkState().roomStatus.has_value(); }));
    EXPECT_FALSE(pkState().currentRoomId.has_value());
    EXPECT_TRUE(pkState().config.has_value());
    EXPECT_FALSE(pk().isPolling());
    EXPECT_EQ(double_.state().room(roomId)->status, pk_status::dissolved);

    // A rival was already waiting: the service answers "racing" at once.
    double_.addFault("POST", kMatch,
                     Fault::rawBody(R"({"room_id": "r-ready", "status": "racing", "duration": 3,)"
                                    R"( "my_session_id": "s-ready"})"));
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(battlePages(), 1);
    EXPECT_EQ(dialog(PKLobbyPage::kSearchingDialogTag), nullptr);
    EXPECT_EQ(pkState().mySessionId, "s-ready");
}

// Cancel's exit is answered once the history is shown: its rows stay.
TEST_F(PkLobbyPageTest, ALateExitLeavesTheHistoryShownAlone)
{
    double_.addFault("GET", kPk + QStringLiteral("/history"),
                     Fault::rawBody(R"({"total": 1, "page": 1, "size": 10, "data": [{"room_id": "r1",)"
                                    R"( "ts_code": "600101.VX", "start_date": "2024-01-02",)"
                                    R"( "created_at": "2024-03-05T01:07:00Z", "bet_amount": 50, "duration": 5,)"
                                    R"( "result": "win", "user_score": 3.4, "opponent_score": -1.2,)"
                                    R"( "opponent": {"id": "o", "nickname": "Rival", "avatar": ""},)"
                                    R"( "is_bot_match": false}]})"),
                     -1);
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr; }));
    const QString room = pkState().currentRoomId.value_or(QString());
    const QString exit = kPk + QStringLiteral("/room/exit/") + room;
    double_.addFault("POST", exit, Fault::held());
    ASSERT_TRUE(click(QStringLiteral("pkCancelMatchButton")));
    ASSERT_TRUE(waitForRequest(exit));

    ASSERT_TRUE(click(QStringLiteral("pkHistoryButton")));
    auto* history = qobject_cast<PKHistoryPage*>(currentPage());
    ASSERT_NE(history, nullptr);
    const auto rows = [&] { return history->list()->view()->model()->rowCount(); };
    ASSERT_TRUE(waitUntil([&] { return rows() == 1 && httpClient().awaitedReplies() == 1; }));

    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([] { return httpClient().awaitedReplies() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(pkState().currentRoomId.has_value());
    EXPECT_FALSE(pkState().roomStatus.has_value());
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(history->body()->shown(), ListStateView::Shown::list);
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
}

// A refused exit is told; the search goes on.
TEST_F(PkLobbyPageTest, ARefusedExitIsTold)
{
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr; }));
    double_.addFault("POST", kPk + QStringLiteral("/room/exit/*"),
                     Fault::withStatus(503, QStringLiteral("Rooms are resting")));
    ASSERT_TRUE(click(QStringLiteral("pkCancelMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Rooms are resting")});
    EXPECT_TRUE(pkState().currentRoomId.has_value());
    EXPECT_TRUE(pk().isPolling());
    EXPECT_NE(dialog(PKLobbyPage::kSearchingDialogTag), nullptr);
}

// A Cancel whose exit did not happen keeps the search: its dialog comes back
// with the failure, the room's poll goes on, and Cancel can be pressed again.
TEST_F(PkLobbyPageTest, ACancelWhoseExitDidNotHappenKeepsTheSearch)
{
    const struct {
        const char* name;
        Fault fault;
        int times;
        QString told;  // empty: the catalogue's text for it
    } cases[] = {
        {"refused while the room still waits", Fault::withStatus(409, QStringLiteral("Not now")), 1,
         QStringLiteral("Not now")},
        {"the service down", Fault::withStatus(503, QStringLiteral("Rooms are resting")), 1,
         QStringLiteral("Rooms are resting")},
        {"no connection", Fault::dropped(), 2, QString()},
    };
    ASSERT_NE(openLobby(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString roomId = startSearch();
        ASSERT_FALSE(roomId.isEmpty());
        const QString exit = kPk + QStringLiteral("/room/exit/") + roomId;
        const QString check = kPk + QStringLiteral("/room/") + roomId + QStringLiteral("/check");
        double_.addFault("POST", exit, c.fault, c.times);
        feedback->toasts.clear();
        ASSERT_TRUE(click(QStringLiteral("pkCancelMatchButton")));
        ASSERT_TRUE(waitUntil(
            [&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr && !toasts().isEmpty(); }));
        if (!c.told.isEmpty()) {
            EXPECT_EQ(toasts(), QStringList{c.told});
        }
        EXPECT_EQ(toasts().size(), 1);
        EXPECT_EQ(pkState().currentRoomId, roomId);
        EXPECT_EQ(pkState().roomStatus, pk_status::waiting);
        EXPECT_EQ(double_.state().room(roomId)->status, pk_status::waiting);
        // The poll goes on.
        const int seen = requestCount(check);
        ASSERT_TRUE(waitUntil([&] { return requestCount(check) >= seen + 2; }));
        EXPECT_TRUE(pk().isPolling());

        // Cancel again: the search ends.
        ASSERT_TRUE(click(QStringLiteral("pkCancelMatchButton")));
        ASSERT_TRUE(waitUntil([&] { return !pkState().currentRoomId.has_value(); }));
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(double_.state().room(roomId)->status, pk_status::dissolved);
        EXPECT_EQ(dialog(PKLobbyPage::kSearchingDialogTag), nullptr);
        EXPECT_FALSE(pk().isPolling());
        EXPECT_EQ(toasts().size(), 1) << toasts().join('|').toStdString();
    }
}

// A rival found after a refused Cancel: the battle opens as usual.
TEST_F(PkLobbyPageTest, AMatchMadeAfterARefusedCancelOpensTheBattle)
{
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr; }));
    double_.addFault("POST", kPk + QStringLiteral("/room/exit/*"),
                     Fault::withStatus(503, QStringLiteral("Rooms are resting")));
    ASSERT_TRUE(click(QStringLiteral("pkCancelMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr && !toasts().isEmpty(); }));
    double_.state().setBotJoinDelay(0);
    ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(battlePages(), 1);
    EXPECT_EQ(dialog(PKLobbyPage::kSearchingDialogTag), nullptr);
    EXPECT_EQ(router().location(), "/pk-battle");
}

// The search's room found ended, with the searching dialog up, or after a
// Cancel whose exit was carried out but whose reply was lost: the dialog
// closes, the search ended is told where the poll found it, the room read
// after the exit is left, and nothing is polled any more.
TEST_F(PkLobbyPageTest, ASearchWhoseRoomThePollFindsEndedClosesItsDialog)
{
    enum class Ends { cancelledButItsReplyCut, gone };
    const struct {
        const char* name;
        Ends ends;
        QStringList told;
        std::optional<QString> statusAfter;
        std::optional<QString> roomAfter;
    } cases[] = {
        {"a Cancel carried out, its reply cut", Ends::cancelledButItsReplyCut, {}, std::nullopt, std::nullopt},
        {"the room gone", Ends::gone, {S::current().opponentSearchEnded()}, pk_status::dissolved, QString()},
    };
    ASSERT_NE(openLobby(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feedback->toasts.clear();
        const QString roomId = startSearch();
        ASSERT_FALSE(roomId.isEmpty());
        const QString check = kPk + QStringLiteral("/room/") + roomId + QStringLiteral("/check");
        if (c.ends == Ends::cancelledButItsReplyCut) {
            const QString exit = kPk + QStringLiteral("/room/exit/") + roomId;
            double_.addFault("POST", exit, Fault::cutBody(0));
            ASSERT_TRUE(click(QStringLiteral("pkCancelMatchButton")));
            ASSERT_TRUE(waitForRequest(exit));
            EXPECT_EQ(double_.state().room(roomId)->status, pk_status::dissolved);
        } else {
            double_.addFault("GET", check, Fault::withStatus(404, QStringLiteral("Room not found")));
        }
        // The room is found ended and the poll stops; then it has its chances.
        ASSERT_TRUE(waitUntil([&] { return pkState().roomStatus == c.statusAfter && !pk().isPolling(); }));
        ASSERT_TRUE(allRepliesIn());
        const int checked = requestCount(check);
        ASSERT_TRUE(allRepliesInAfter(kFastPoll));
        EXPECT_EQ(requestCount(check), checked);
        EXPECT_FALSE(pk().isPolling());
        EXPECT_EQ(dialog(PKLobbyPage::kSearchingDialogTag), nullptr);
        EXPECT_EQ(toasts(), c.told) << toasts().join('|').toStdString();
        EXPECT_EQ(pkState().currentRoomId, c.roomAfter);
        EXPECT_EQ(router().location(), "/pk");
    }
}

// A private room or a search whose battle came and went while the app was
// away (its poll stood still): the poll, a dissolve or a Cancel that meets
// it shows the battle's result in place of the waiting room or over the
// lobby, and Return to Arena ends the room; a Cancel's look at the room
// finds it over and sends no exit.
TEST_F(PkLobbyPageTest, ARoomWhoseBattleCameAndWentShowsItsResultWhereverTheUserMeetsIt)
{
    enum class Room { privateRoom, search };
    enum class Meets { poll, dissolve, countdown, cancel };
    const struct {
        const char* name;
        Room room;
        Meets meets;
    } cases[] = {
        {"the waiting room's poll", Room::privateRoom, Meets::poll},
        {"the user's dissolve", Room::privateRoom, Meets::dissolve},
        {"the countdown's dissolve", Room::privateRoom, Meets::countdown},
        {"the search's poll", Room::search, Meets::poll},
        {"Cancel", Room::search, Meets::cancel},
    };
    ASSERT_NE(openLobby(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double_.state().setBotJoinDelay(60000);
        if (c.room == Room::privateRoom) {
            ASSERT_TRUE(click(QStringLiteral("pkRoomButton")));
            ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKWaitingRoomPage*>(currentPage()) != nullptr; }));
        } else {
            ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
            ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr; }));
        }
        const QString roomId = pkState().currentRoomId.value_or(QString());
        ASSERT_FALSE(roomId.isEmpty());
        const QString check = kPk + QStringLiteral("/room/") + roomId + QStringLiteral("/check");

        // The app is away: its poll stands still while the rival comes and
        // the battle's time runs out.
        pk().setPollInterval(std::chrono::hours(1));
        ASSERT_TRUE(allRepliesIn());
        if (c.room == Room::privateRoom) {
            ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(),
                                                        pkState().activeRoomCode.value_or(QString())));
        } else {
            double_.state().setBotJoinDelay(0);
            // Another look at the room (the user's other window) lets the bot in.
            const auto looked = QCoro::waitFor(apiCheckRoomStatus(roomId));
            ASSERT_TRUE(looked.data().has_value());
            ASSERT_EQ(looked.data()->status(), "racing");
        }
        double_.state().advanceClock(3 * 60 + 1);
        feedback->toasts.clear();
        const int checked = requestCount(check);

        switch (c.meets) {
        case Meets::poll:
            pk().setPollInterval(kFastPoll);
            break;
        case Meets::dissolve:
            ASSERT_TRUE(click(QStringLiteral("pkDissolveButton")));
            ASSERT_TRUE(click(QStringLiteral("pkConfirmDissolveButton")));
            break;
        case Meets::countdown:
            clock->advance(std::chrono::seconds(301));
            break;
        case Meets::cancel:
            ASSERT_TRUE(click(QStringLiteral("pkCancelMatchButton")));
            break;
        }
        // The poll, or the refused leave, reads the room's status.
        ASSERT_TRUE(waitUntil([&] { return requestCount(check) > checked; }));
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(double_.state().room(roomId)->status, pk_status::finished);
        EXPECT_EQ(requestCount(kPk + QStringLiteral("/room/exit/") + roomId), 0);
        // Whatever still polls has its chances.
        pk().setPollInterval(kFastPoll);
        ASSERT_TRUE(allRepliesIn());
        const int seen = requestCount(check);
        ASSERT_TRUE(allRepliesInAfter(kFastPoll));
        EXPECT_EQ(requestCount(check), seen);
        EXPECT_FALSE(pk().isPolling());
        ASSERT_NE(resultShown(roomId), nullptr) << router().location().toStdString();
        // The waiting room made way.
        for (const QWidget* page : app->findChildren<PKWaitingRoomPage*>()) {
            EXPECT_FALSE(router().contains(page));
        }
        EXPECT_EQ(openDialog(PKLobbyPage::kSearchingDialogTag), nullptr);
        EXPECT_EQ(context().overlay().dialogCount(), 0);
        EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
        EXPECT_FALSE(covered());
        EXPECT_EQ(battlePages(), 0);
        // Back to the arena: the lobby offers a new room.
        ASSERT_TRUE(click(QStringLiteral("pkReturnToArenaButton")));
        ASSERT_TRUE(waitUntil([&] { return onLobby(); }));
        ASSERT_TRUE(allRepliesIn());
        EXPECT_NE(pkState().currentRoomId.value_or(QString()), roomId);
        EXPECT_TRUE(waitUntil(
            [&] { return buttonText(QStringLiteral("pkRoomButton")) == S::current().createPrivateRoom(); }));
    }
}

// Leaving a search never ends it silently in a lost battle: a Cancel, or
// the leave of a search that an expired session stopped once its user is
// back, looks at the room before the exit and reads it after. A battle
// begun before the look is met, one begun between the look and the exit
// (the exit then lost it) is told as a loss, one over before shows its
// result.
TEST_F(PkLobbyPageTest, LeavingASearchNeverLosesItsBattleUnsaid)
{
    enum class Leave { cancel, afterAnExpiry };
    enum class Rival { atTheNextLook, botAfterTheLook, playerAfterTheLook, cameAndWent };
    const struct {
        const char* name;
        Rival rival;
        bool exits;
        QString roomAfter;  // the room's status at the double
        QString told;       // empty: nothing, the battle opens
        bool result = false;  // its result shows
    } rivals[] = {
        {"an opponent let in at the next look", Rival::atTheNextLook, false, pk_status::racing, QString()},
        {"the bot in between the look and the exit", Rival::botAfterTheLook, true, pk_status::finished,
         S::current().leftBattleCountedAsLoss()},
        {"a player in between the look and the exit", Rival::playerAfterTheLook, true, pk_status::racing,
         S::current().leftBattleCountedAsLoss()},
        {"a battle over before the look", Rival::cameAndWent, false, pk_status::finished, QString(), true},
    };
    for (const Leave leave : {Leave::cancel, Leave::afterAnExpiry}) {
        for (const auto& r : rivals) {
            SCOPED_TRACE(std::string(leave == Leave::cancel ? "Cancel, " : "after an expiry, ") + r.name);
            ASSERT_NE(openLobby(), nullptr);
            double_.state().setBotJoinDelay(60000);
            pk().setPollInterval(kFastPoll);
            const QString roomId = startSearch();
            ASSERT_FALSE(roomId.isEmpty());
            const QString exit = kPk + QStringLiteral("/room/exit/") + roomId;
            // The poll's last look found the room waiting.
            if (leave == Leave::cancel) {
                pk().setPollInterval(std::chrono::hours(1));
                ASSERT_TRUE(allRepliesIn());
            } else {
                double_.state().revokeTokens(ServiceState::traderEmail());
                ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
                ASSERT_FALSE(pk().isPolling());
            }
            ASSERT_EQ(double_.state().room(roomId)->status, pk_status::waiting);
            if (r.rival == Rival::atTheNextLook) {
                double_.state().setBotJoinDelay(0);
            } else if (r.rival == Rival::cameAndWent) {
                ASSERT_EQ(double_.state().matchPublic(ServiceState::rivalEmail(), PKLobbyPage::kDefaultBet,
                                                      PKLobbyPage::kDefaultDuration),
                          roomId);
                double_.state().advanceClock(PKLobbyPage::kDefaultDuration * 60 + 1);
            } else {
                double_.addFault("POST", exit, Fault::handledLate());
            }
            feedback->toasts.clear();
            if (leave == Leave::cancel) {
                ASSERT_TRUE(click(QStringLiteral("pkCancelMatchButton")));
            } else {
                signInThroughThePage(ServiceState::traderEmail());
                ASSERT_FALSE(HasFatalFailure());
            }
            if (r.rival == Rival::botAfterTheLook || r.rival == Rival::playerAfterTheLook) {
                // The exit waits at the double while the rival comes.
                ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
                if (r.rival == Rival::botAfterTheLook) {
                    double_.state().setBotJoinDelay(0);
                } else {
                    ASSERT_EQ(double_.state().matchPublic(ServiceState::rivalEmail(), PKLobbyPage::kDefaultBet,
                                                          PKLobbyPage::kDefaultDuration),
                              roomId);
                }
                ASSERT_TRUE(double_.releaseHeld());
            }
            expectSearchEnded(roomId, r.exits ? 1 : 0, r.roomAfter, r.told, r.result);
            if (r.told.isEmpty() && !r.result) {
                EXPECT_FALSE(pkState().mySessionId.value_or(QString()).isEmpty());
            }
            QCoro::waitFor(pk().cancelMatch());
        }
    }
}

// A Cancel whose exit failed on its way (the service down, or its reply
// lost after it was carried out) reads the room before the search goes on:
// a battle begun meanwhile is met, one the exit lost is told.
TEST_F(PkLobbyPageTest, AFailedExitReadsTheRoomBeforeTheSearchGoesOn)
{
    Fault down = Fault::withStatus(503, QStringLiteral("Rooms are resting"));
    down.hold();
    Fault lost = Fault::cutBody(0);
    lost.runsLate = true;
    const struct {
        const char* name;
        Fault exitFault;
        QString roomAfter;  // at the double
        QString told;       // empty: the battle opens
    } cases[] = {
        {"the service down as the bot comes", down, pk_status::racing, QString()},
        {"the exit carried out on the bot's battle, its reply lost", lost, pk_status::finished,
         S::current().leftBattleCountedAsLoss()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(openLobby(), nullptr);
        double_.state().setBotJoinDelay(60000);
        pk().setPollInterval(kFastPoll);
        const QString roomId = startSearch();
        ASSERT_FALSE(roomId.isEmpty());
        const QString exit = kPk + QStringLiteral("/room/exit/") + roomId;
        pk().setPollInterval(std::chrono::hours(1));
        ASSERT_TRUE(allRepliesIn());
        double_.addFault("POST", exit, c.exitFault);
        feedback->toasts.clear();
        ASSERT_TRUE(click(QStringLiteral("pkCancelMatchButton")));
        ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
        double_.state().setBotJoinDelay(0);
        ASSERT_TRUE(double_.releaseHeld());
        expectSearchEnded(roomId, 1, c.roomAfter, c.told);
        QCoro::waitFor(pk().cancelMatch());
    }
}

using Press = testing::LobbyPress;

// Start, Create Private Room or Join Private Room pressed while a search
// runs with its dialog hidden ends that search first, as Cancel does: only a
// search left lets the new search or room go ahead; a battle begun opens
// instead, and a battle the exit lost or an exit that did not happen is told.
TEST_F(PkLobbyPageTest, ANewSearchOrRoomFirstEndsTheSearchLeftRunning)
{
    enum class Found { waiting, begunAtTheLook, lostToTheExit, exitFailed };
    const struct {
        const char* name;
        Press press;
        Found found;
        QString roomAfter;  // the search's room at the double
        QString told;       // empty: nothing
    } cases[] = {
        {"Start, the search still waiting", Press::start, Found::waiting, pk_status::dissolved, QString()},
        {"Create, the search still waiting", Press::create, Found::waiting, pk_status::dissolved, QString()},
        {"Join, the search still waiting", Press::join, Found::waiting, pk_status::dissolved, QString()},
        {"Start, an opponent let in at the look", Press::start, Found::begunAtTheLook, pk_status::racing, QString()},
        {"Create, the bot in between the look and the exit", Press::create, Found::lostToTheExit,
         pk_status::finished, S::current().leftBattleCountedAsLoss()},
        {"Join, the exit failed", Press::join, Found::exitFailed, pk_status::waiting,
         QStringLiteral("Rooms are resting")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(openLobby(), nullptr);
        double_.state().setBotJoinDelay(60000);
        pk().setPollInterval(kFastPoll);
        const QString code = c.press == Press::join ? rivalRoomCode() : QString();
        const QString roomId = startSearch();
        ASSERT_FALSE(roomId.isEmpty());
        const QString exit = kPk + QStringLiteral("/room/exit/") + roomId;
        ASSERT_TRUE(clickMask(PKLobbyPage::kSearchingDialogTag));
        // The poll's last look found the room waiting.
        pk().setPollInterval(std::chrono::hours(1));
        ASSERT_TRUE(allRepliesIn());
        ASSERT_TRUE(pk().searching());
        const int matches = requestCount(kMatch);
        const int creates = requestCount(kCreate);
        const int joins = joinRequests();
        switch (c.found) {
        case Found::waiting: break;
        case Found::begunAtTheLook: double_.state().setBotJoinDelay(0); break;
        case Found::lostToTheExit: double_.addFault("POST", exit, Fault::handledLate()); break;
        case Found::exitFailed:
            double_.addFault("POST", exit, Fault::withStatus(503, QStringLiteral("Rooms are resting")));
            break;
        }
        feedback->toasts.clear();
        pressOnLobby(c.press, code);
        ASSERT_FALSE(HasFatalFailure());
        // The joined room's poll sees its battle begin.
        pk().setPollInterval(kFastPoll);
        if (c.found == Found::lostToTheExit) {
            ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
            double_.state().setBotJoinDelay(0);
            ASSERT_TRUE(double_.releaseHeld());
        }
        const bool goesAhead = c.found == Found::waiting;
        if (c.found == Found::begunAtTheLook || (goesAhead && c.press == Press::join)) {
            ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
        } else if (goesAhead && c.press == Press::create) {
            ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKWaitingRoomPage*>(currentPage()) != nullptr; }));
        } else if (goesAhead) {
            ASSERT_TRUE(waitUntil([&] {
                return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr && pkState().currentRoomId != roomId;
            }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return toasts().contains(c.told); })) << toasts().join('|').toStdString();
        }
        pk().setPollInterval(std::chrono::hours(1));
        ASSERT_TRUE(allRepliesInAfter(kFastPoll));
        EXPECT_FALSE(covered());
        EXPECT_EQ(requestCount(exit), c.found == Found::begunAtTheLook ? 0 : 1);
        EXPECT_EQ(double_.state().room(roomId)->status, c.roomAfter);
        const QStringList told = c.told.isEmpty() ? QStringList() : QStringList{c.told};
        EXPECT_EQ(toasts(), told) << toasts().join('|').toStdString();
        EXPECT_EQ(requestCount(kMatch) - matches, goesAhead && c.press == Press::start ? 1 : 0);
        EXPECT_EQ(requestCount(kCreate) - creates, goesAhead && c.press == Press::create ? 1 : 0);
        EXPECT_EQ(joinRequests() - joins, goesAhead && c.press == Press::join ? 1 : 0);
        if (goesAhead) {
            EXPECT_NE(pkState().currentRoomId.value_or(QString()), roomId);
            EXPECT_FALSE(pkState().currentRoomId.value_or(QString()).isEmpty());
        }
        switch (c.found) {
        case Found::waiting: break;
        case Found::begunAtTheLook:
            EXPECT_EQ(battlePages(), 1);
            EXPECT_EQ(pkState().currentRoomId, roomId);
            EXPECT_EQ(pkState().roomStatus, pk_status::racing);
            EXPECT_EQ(openDialog(PKLobbyPage::kSearchingDialogTag), nullptr);
            break;
        case Found::lostToTheExit:
            EXPECT_EQ(router().location(), "/pk");
            EXPECT_EQ(battlePages(), 0);
            EXPECT_EQ(openDialog(PKLobbyPage::kSearchingDialogTag), nullptr);
            EXPECT_FALSE(pkState().currentRoomId.has_value());
            break;
        case Found::exitFailed:
            // The search goes on, its dialog back.
            EXPECT_NE(dialog(PKLobbyPage::kSearchingDialogTag), nullptr);
            EXPECT_EQ(pkState().currentRoomId, roomId);
            EXPECT_TRUE(pk().searching());
            break;
        }
        double_.clearFaults();
        // A battle still running would be found again by the next lobby:
        // its time runs out first.
        if (pkState().roomStatus == pk_status::racing) {
            double_.state().advanceClock(3 * 60 + 1);
        }
        QCoro::waitFor(pk().cancelMatch());
        closeDialog(context().overlay().dialog(PKLobbyPage::kSearchingDialogTag));
    }
}

// Start, Create or Join pressed while a Cancel's exit is on its way waits
// for it: nothing is asked until the exit is answered, then the new search
// or room goes ahead on its own room, with no word of the one left.
TEST_F(PkLobbyPageTest, ANewSearchOrRoomWaitsForACancelsLeave)
{
    for (const Press press : {Press::start, Press::create, Press::join}) {
        SCOPED_TRACE(static_cast<int>(press));
        ASSERT_NE(openLobby(), nullptr);
        double_.state().setBotJoinDelay(60000);
        pk().setPollInterval(kFastPoll);
        const QString code = press == Press::join ? rivalRoomCode() : QString();
        const QString roomId = startSearch();
        ASSERT_FALSE(roomId.isEmpty());
        const QString exit = kPk + QStringLiteral("/room/exit/") + roomId;
        double_.addFault("POST", exit, Fault::handledLate());
        ASSERT_TRUE(click(QStringLiteral("pkCancelMatchButton")));
        ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
        EXPECT_EQ(dialog(PKLobbyPage::kSearchingDialogTag), nullptr);
        const int matches = requestCount(kMatch);
        const int creates = requestCount(kCreate);
        const int joins = joinRequests();
        feedback->toasts.clear();

        pressOnLobby(press, code);
        ASSERT_FALSE(HasFatalFailure());
        // Under the cover, only the exit on its way.
        ASSERT_TRUE(waitUntil([&] { return covered() && httpClient().awaitedReplies() == 1; }));
        EXPECT_EQ(requestCount(kMatch), matches);
        EXPECT_EQ(requestCount(kCreate), creates);
        EXPECT_EQ(joinRequests(), joins);

        ASSERT_TRUE(double_.releaseHeld());
        switch (press) {
        case Press::start:
            ASSERT_TRUE(waitUntil([&] {
                return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr && pkState().currentRoomId != roomId;
            }));
            break;
        case Press::create:
            ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKWaitingRoomPage*>(currentPage()) != nullptr; }));
            break;
        case Press::join: ASSERT_TRUE(waitUntil([&] { return onBattle(); })); break;
        }
        pk().setPollInterval(std::chrono::hours(1));
        ASSERT_TRUE(allRepliesInAfter(kFastPoll));
        EXPECT_FALSE(covered());
        EXPECT_EQ(double_.state().room(roomId)->status, pk_status::dissolved);
        EXPECT_EQ(requestCount(kMatch) - matches, press == Press::start ? 1 : 0);
        EXPECT_EQ(requestCount(kCreate) - creates, press == Press::create ? 1 : 0);
        EXPECT_EQ(joinRequests() - joins, press == Press::join ? 1 : 0);
        const QString now = pkState().currentRoomId.value_or(QString());
        EXPECT_FALSE(now.isEmpty());
        EXPECT_NE(now, roomId);
        EXPECT_NE(pkState().roomStatus, std::nullopt);
        EXPECT_EQ(battlePages(), press == Press::join ? 1 : 0);
        EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
        QCoro::waitFor(pk().cancelMatch());
        closeDialog(context().overlay().dialog(PKLobbyPage::kSearchingDialogTag));
    }
}

// A sign-in that expires while a Cancel looks at the room, exits or reads
// the room after the exit stops the search as the poll's expiry would: the
// search stays at the service until the same user signs in again, and is
// then left and told.
TEST_F(PkLobbyPageTest, AnExpiryDuringACancelLeavesTheSearchAfterTheNextSignIn)
{
    enum class Cut { look, exit, read };
    const struct {
        const char* name;
        Cut cut;
        QString roomMeanwhile;  // at the double while signed out
    } cases[] = {
        {"at the look", Cut::look, pk_status::waiting},
        {"at the exit", Cut::exit, pk_status::waiting},
        {"at the read after the exit", Cut::read, pk_status::dissolved},
    };
    const Fault expired = Fault::withStatus(401, QStringLiteral("Token expired"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(openLobby(), nullptr);
        double_.state().setBotJoinDelay(60000);
        pk().setPollInterval(kFastPoll);
        const QString roomId = startSearch();
        ASSERT_FALSE(roomId.isEmpty());
        const QString exit = kPk + QStringLiteral("/room/exit/") + roomId;
        const QString check = kPk + QStringLiteral("/room/") + roomId + QStringLiteral("/check");
        pk().setPollInterval(std::chrono::hours(1));
        ASSERT_TRUE(allRepliesIn());
        switch (c.cut) {
        case Cut::look: double_.addFault("GET", check, expired); break;
        case Cut::exit: double_.addFault("POST", exit, expired); break;
        case Cut::read:
            double_.addFault("GET", check, Fault());
            double_.addFault("GET", check, expired);
            break;
        }
        ASSERT_TRUE(click(QStringLiteral("pkCancelMatchButton")));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(requestCount(exit), c.cut == Cut::look ? 0 : 1);
        EXPECT_EQ(double_.state().room(roomId)->status, c.roomMeanwhile);
        EXPECT_FALSE(pk().isPolling());
        EXPECT_EQ(openDialog(PKLobbyPage::kSearchingDialogTag), nullptr);

        double_.clearFaults();
        feedback->toasts.clear();
        signInThroughThePage(ServiceState::traderEmail());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitUntil([&] { return toasts().contains(S::current().randomMatchCancelled()); }))
            << toasts().join('|').toStdString();
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(double_.state().room(roomId)->status, pk_status::dissolved);
        // The exit refused for the ended session is sent again.
        EXPECT_EQ(requestCount(exit), c.cut == Cut::exit ? 2 : 1);
        EXPECT_EQ(toasts(), QStringList{S::current().randomMatchCancelled()}) << toasts().join('|').toStdString();
        EXPECT_EQ(router().location(), "/pk");
        EXPECT_EQ(openDialog(PKLobbyPage::kSearchingDialogTag), nullptr);
        EXPECT_FALSE(pkState().currentRoomId.has_value());
        EXPECT_FALSE(pk().isPolling());
        EXPECT_EQ(battlePages(), 0);
    }
}

// A battle begun when no PK page is there to open it (the user signed in
// again and came back to another tab, the search's leave found the rival
// in) opens over the page shown, once.
TEST_F(PkLobbyPageTest, ABattleBegunWithNoLobbyThereOpensOverThePageShown)
{
    ASSERT_NE(openLobby(), nullptr);
    const QString roomId = startSearch();
    ASSERT_FALSE(roomId.isEmpty());
    ASSERT_TRUE(clickMask(PKLobbyPage::kSearchingDialogTag));
    ASSERT_NE(go(AppLocations::profile), nullptr);
    double_.state().revokeTokens(ServiceState::traderEmail());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }));
    ASSERT_FALSE(pk().isPolling());
    // The rival comes at the leave's look.
    double_.state().setBotJoinDelay(0);
    feedback->toasts.clear();
    signInThroughThePage(ServiceState::traderEmail());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return onBattle(); })) << router().location().toStdString();
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_TRUE(router().findChildren<PKLobbyPage*>().isEmpty());
    EXPECT_EQ(battlePages(), 1);
    EXPECT_EQ(double_.state().room(roomId)->status, pk_status::racing);
    EXPECT_EQ(pkState().currentRoomId, roomId);
    EXPECT_EQ(requestCount(kPk + QStringLiteral("/room/exit/") + roomId), 0);
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
    // Back from the battle: the page the user came back to.
    router().pop();
    ASSERT_TRUE(waitUntil([&] { return !onBattle(); }));
    EXPECT_EQ(router().location(), AppLocations::profile);
}

TEST_F(PkLobbyPageTest, AFailedMatchIsToldAndNothingOpens)
{
    ASSERT_NE(openLobby(), nullptr);
    double_.addFault("POST", kMatch, Fault::withStatus(500, QStringLiteral("Matching is down")));
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(lastToast(), "Matching is down");
    EXPECT_EQ(covers.messages, QStringList{QString()});
    EXPECT_FALSE(covered());
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(dialog(PKLobbyPage::kSearchingDialogTag), nullptr);
    EXPECT_EQ(router().location(), "/pk");
}

TEST_F(PkLobbyPageTest, CreatingARoomOpensItsWaitingRoomAndTheLobbyOffersTheWayBack)
{
    ASSERT_NE(openLobby(), nullptr);
    EXPECT_EQ(buttonText(QStringLiteral("pkRoomButton")), S::current().createPrivateRoom());
    ASSERT_TRUE(click(QStringLiteral("pkRoomButton")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKWaitingRoomPage*>(currentPage()) != nullptr; }));
    const QString code = pkState().activeRoomCode.value_or(QString());
    ASSERT_EQ(code.size(), 6);
    EXPECT_EQ(router().location(), "/pk-waiting/" + code);
    EXPECT_EQ(labelText(QStringLiteral("pkRoomCode")), code);
    EXPECT_EQ(lastJsonBody(kCreate)["bet_amount"], 50);
    EXPECT_EQ(lastJsonBody(kCreate)["duration"], 3);
    EXPECT_TRUE(covers.messages.contains(S::current().creatingRoom()));
    EXPECT_FALSE(covered());

    // The lobby below offers the room again, also after its next load.
    const int loads = requestCount(kMyActive);
    ASSERT_TRUE(router().pop());
    ASSERT_TRUE(waitForRequest(kMyActive, loads + 1));
    // The room's poll runs meanwhile: wait for the button, not for quiet.
    EXPECT_TRUE(waitUntil([&] { return buttonText(QStringLiteral("pkRoomButton")) == S::current().returnToMyRoom(); }))
        << buttonText(QStringLiteral("pkRoomButton")).toStdString();
    const int creations = requestCount(kCreate);
    ASSERT_TRUE(click(QStringLiteral("pkRoomButton")));
    EXPECT_EQ(router().location(), "/pk-waiting/" + code);
    EXPECT_EQ(requestCount(kCreate), creations);

    // Dissolved elsewhere: a new room is offered.
    ASSERT_TRUE(router().pop());
    const auto dissolved = QCoro::waitFor(apiDissolveRoom(pkState().currentRoomId.value_or(QString())));
    ASSERT_TRUE(dissolved.success());
    ASSERT_TRUE(waitUntil([&] { return buttonText(QStringLiteral("pkRoomButton")) == S::current().createPrivateRoom(); }));
    EXPECT_FALSE(pk().isPolling());
}

TEST_F(PkLobbyPageTest, AFailedCreationStaysInTheLobby)
{
    ASSERT_NE(openLobby(), nullptr);
    double_.addFault("POST", kCreate, Fault::withStatus(400, QStringLiteral("You already have an open room")));
    ASSERT_TRUE(click(QStringLiteral("pkRoomButton")));
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(lastToast(), "You already have an open room");
    EXPECT_EQ(router().location(), "/pk");
    EXPECT_FALSE(covered());
}

TEST_F(PkLobbyPageTest, TheRoomCodeIsPickedUpFromTheLocationBeforeTheClipboard)
{
    const struct {
        const char* location;
        const char* clipboardText;
        const char* expected; // "" for no dialog
    } cases[] = {
        {"/pk?room_code=BB22CC", "joinroom:AB12CD", "BB22CC"},
        {"/pk", "Join me! joinroom:AB12CD then joinroom:ZZ99ZZ", "AB12CD"},
        // The location's code as it is, whatever its length.
        {"/pk?room_code=bb22cc", "joinroom:AB12CD", "bb22cc"},
        {"/pk?room_code=x1", "joinroom:AB12CD", "x1"},
        {"/pk?room_code=AB12CD9", "joinroom:ZZ99ZZ", "AB12CD9"},
        {"/pk?room_code=AB12CD99", "joinroom:ZZ99ZZ", "AB12CD99"},
        {"/pk?room_code=", "joinroom:AB12CD", "AB12CD"},
        {"/pk", "joinroom:ab12cd", ""},
        {"/pk", "", ""},
    };
    QPointer<PKLobbyPage> previous;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location + std::string(" / ") + c.clipboardText);
        clipboard->held = QString::fromLatin1(c.clipboardText);
        // A new lobby each time (the pick-up runs once per lobby): a page
        // that covers the shell first.
        go(QStringLiteral("/about"));
        PKLobbyPage* lobby = openLobby(QString::fromLatin1(c.location));
        ASSERT_NE(lobby, nullptr);
        ASSERT_TRUE(previous.isNull());
        previous = lobby;
        if (*c.expected == '\0') {
            ASSERT_TRUE(allRepliesIn());
            EXPECT_EQ(dialog(PKLobbyPage::kJoinDialogTag), nullptr);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kJoinDialogTag) != nullptr; }));
        const QString expected = QString::fromLatin1(c.expected);
        EXPECT_EQ(codeInput()->text(), expected);
        EXPECT_EQ(labelText(QStringLiteral("pkRoomCodeCounter")), QStringLiteral("%1/6").arg(expected.size()));
        ASSERT_TRUE(click(QStringLiteral("pkJoinCancelButton")));
        EXPECT_EQ(dialog(PKLobbyPage::kJoinDialogTag), nullptr);
    }
    EXPECT_EQ(joinRequests(), 0);
}

// The code goes out as typed, one path segment whatever it holds: the
// service judges it, and its text is toasted.
TEST_F(PkLobbyPageTest, ACodeGoesOutAsTypedAndTheServiceJudgesIt)
{
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkJoinButton")));
    ASSERT_NE(dialog(PKLobbyPage::kJoinDialogTag), nullptr);
    EXPECT_EQ(codeInput()->placeholderText(), S::current().enterRoomCodeFromFriend());

    // Empty: nothing happens, the dialog stays.
    ASSERT_TRUE(click(QStringLiteral("pkJoinConfirmButton")));
    EXPECT_NE(dialog(PKLobbyPage::kJoinDialogTag), nullptr);
    EXPECT_TRUE(toasts().isEmpty());
    // What is typed shows as typed, limited to six characters.
    ASSERT_TRUE(type(codeInput(), QStringLiteral("ab12cdef")));
    EXPECT_EQ(codeInput()->text(), "ab12cd");
    EXPECT_EQ(labelText(QStringLiteral("pkRoomCodeCounter")), "6/6");
    ASSERT_TRUE(click(QStringLiteral("pkJoinCancelButton")));
    ASSERT_EQ(joinRequests(), 0);

    const struct {
        const char* typed;
        const char* rawPath;
    } cases[] = {
        {"ab12cd", "/api/v1/pk/private/join/ab12cd"},
        {"12345", "/api/v1/pk/private/join/12345"},
        {" AB 1 ", "/api/v1/pk/private/join/%20AB%201%20"},
        {"ab/..", "/api/v1/pk/private/join/ab%2F.."},
        {"a?b#c%", "/api/v1/pk/private/join/a%3Fb%23c%25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromLatin1(c.typed);
        const int requests = joinRequests();
        const qsizetype toastsBefore = toasts().size();
        joinWith(typed);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(dialog(PKLobbyPage::kJoinDialogTag), nullptr);
        const QString path = kPk + QStringLiteral("/private/join/") + typed;
        ASSERT_TRUE(waitForRequest(path));
        EXPECT_EQ(joinRequests(), requests + 1);
        EXPECT_EQ(double_.lastRequestTo(path)->rawPath, QByteArray(c.rawPath));
        ASSERT_TRUE(waitUntil([&] { return toasts().size() > toastsBefore; }));
        EXPECT_EQ(toasts().mid(toastsBefore), QStringList{QStringLiteral("Room not found")});
        ASSERT_TRUE(waitUntil([&] { return !covered(); }));
        EXPECT_EQ(router().location(), "/pk");
    }
}

// A code pasted with a line break or a tab (copied from a message) shows
// them as spaces and goes out as it shows: a line break at its end is cut
// with the rest past six characters.
TEST_F(PkLobbyPageTest, APastedCodeGoesOutAsItShows)
{
    const QString saved = QGuiApplication::clipboard()->text();
    ASSERT_NE(openLobby(), nullptr);
    const struct {
        QString pasted;
        QString shown;
        const char* rawPath;
    } cases[] = {
        {QStringLiteral("AB12CD\n"), QStringLiteral("AB12CD"), "/api/v1/pk/private/join/AB12CD"},
        {QStringLiteral("AB\r\nCD"), QStringLiteral("AB CD"), "/api/v1/pk/private/join/AB%20CD"},
        {QStringLiteral("\tAB12C"), QStringLiteral(" AB12C"), "/api/v1/pk/private/join/%20AB12C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        const int requests = joinRequests();
        const qsizetype toastsBefore = toasts().size();
        ASSERT_TRUE(click(QStringLiteral("pkJoinButton")));
        ASSERT_NE(codeInput(), nullptr);
        QGuiApplication::clipboard()->setText(c.pasted);
        QTest::keySequence(codeInput(), QKeySequence(QKeySequence::SelectAll));
        QTest::keySequence(codeInput(), QKeySequence(QKeySequence::Paste));
        EXPECT_EQ(codeInput()->text().toStdString(), c.shown.toStdString());
        EXPECT_EQ(labelText(QStringLiteral("pkRoomCodeCounter")), QStringLiteral("%1/6").arg(c.shown.size()));
        ASSERT_TRUE(click(QStringLiteral("pkJoinConfirmButton")));
        const QString path = kPk + QStringLiteral("/private/join/") + c.shown;
        ASSERT_TRUE(waitForRequest(path));
        EXPECT_EQ(joinRequests(), requests + 1);
        EXPECT_EQ(double_.lastRequestTo(path)->rawPath, QByteArray(c.rawPath));
        ASSERT_TRUE(waitUntil([&] { return toasts().size() > toastsBefore && !covered(); }));
    }
    QGuiApplication::clipboard()->setText(saved);
}

// A link's code longer than six shows whole and goes out as it is, never
// as the room of its first six; typing does not lengthen it.
TEST_F(PkLobbyPageTest, ALinksLongerCodeIsSentWhole)
{
    clipboard->held = QString();
    ASSERT_NE(openLobby(QStringLiteral("/pk?room_code=AB12CD9")), nullptr);
    ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kJoinDialogTag) != nullptr; }));
    EXPECT_EQ(codeInput()->text(), "AB12CD9");
    EXPECT_EQ(labelText(QStringLiteral("pkRoomCodeCounter")), "7/6");
    QTest::keyClick(codeInput(), Qt::Key_End);
    QTest::keyClicks(codeInput(), QStringLiteral("X"));
    EXPECT_EQ(codeInput()->text(), "AB12CD9");
    ASSERT_TRUE(click(QStringLiteral("pkJoinConfirmButton")));
    ASSERT_TRUE(waitForRequest(kPk + QStringLiteral("/private/join/AB12CD9")));
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(joinRequests(), 1);
}

TEST_F(PkLobbyPageTest, AFailedJoinShowsTheServicesText)
{
    ASSERT_NE(openLobby(), nullptr);
    joinWith(QStringLiteral("ZZ99ZZ"));
    EXPECT_EQ(dialog(PKLobbyPage::kJoinDialogTag), nullptr);
    ASSERT_TRUE(waitForRequest(kPk + QStringLiteral("/private/join/ZZ99ZZ")));
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(lastToast(), "Room not found");
    EXPECT_TRUE(covers.messages.contains(S::current().joiningRoom()));
    EXPECT_FALSE(covered());
    EXPECT_EQ(router().location(), "/pk");
}

// A join that did not go through leaves its code in the join dialog's next
// openings, to correct or send again without typing it anew: a room that
// is not there, then the right room while the service is down, which the
// next Confirm joins.
TEST_F(PkLobbyPageTest, AFailedJoinsCodeWaitsInTheNextJoinDialog)
{
    const QString created = rivalRoomCode();
    ASSERT_NE(openLobby(), nullptr);
    const auto reopened = [this](const QString& code) {
        ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty() && !covered(); }));
        EXPECT_EQ(dialog(PKLobbyPage::kJoinDialogTag), nullptr);
        ASSERT_TRUE(click(QStringLiteral("pkJoinButton")));
        ASSERT_NE(codeInput(), nullptr);
        EXPECT_EQ(codeInput()->text().toStdString(), code.toStdString());
        EXPECT_EQ(labelText(QStringLiteral("pkRoomCodeCounter")).toStdString(),
                  QStringLiteral("%1/6").arg(code.size()).toStdString());
    };

    joinWith(QStringLiteral("ZZ99ZZ"));
    reopened(QStringLiteral("ZZ99ZZ"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(lastToast(), "Room not found");
    // Kept until a join goes through, past a Cancel.
    ASSERT_TRUE(click(QStringLiteral("pkJoinCancelButton")));
    ASSERT_TRUE(click(QStringLiteral("pkJoinButton")));
    EXPECT_EQ(codeInput()->text().toStdString(), "ZZ99ZZ");
    ASSERT_TRUE(click(QStringLiteral("pkJoinCancelButton")));

    double_.addFault("POST", kPk + QStringLiteral("/private/join/") + created,
                     Fault::withStatus(503, QStringLiteral("Service unavailable")));
    feedback->toasts.clear();
    joinWith(created);
    reopened(created);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(lastToast(), "Service unavailable");
    ASSERT_TRUE(click(QStringLiteral("pkJoinConfirmButton")));
    ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
    ASSERT_TRUE(allRepliesIn());
    // The wrong room, the right one refused, the right one joined.
    EXPECT_EQ(joinRequests(), 3);
    EXPECT_EQ(double_.requestsTo(kPk + QStringLiteral("/private/join/") + created).size(), 2);
    EXPECT_EQ(battlePages(), 1);
}

TEST_F(PkLobbyPageTest, JoiningAFriendsRoomOpensTheBattle)
{
    // The rival's room, made while the rival is signed in.
    const QString traderToken = double_.state().issueToken(ServiceState::traderEmail());
    storeToken(double_.state().issueToken(ServiceState::rivalEmail()));
    const auto room = QCoro::waitFor(apiCreatePrivateRoom(10, 3));
    storeToken(traderToken);
    ASSERT_TRUE(room.success() && room.data() && room.data()->roomCode());
    const QString created = QString::fromStdString(*room.data()->roomCode());

    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkJoinButton")));
    ASSERT_TRUE(type(codeInput(), created));
    QTest::keyClick(codeInput(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(battlePages(), 1);
    EXPECT_FALSE(pkState().mySessionId.value_or(QString()).isEmpty());
}

} // namespace
} // namespace veldrun
