// The PK waiting room against the double: the countdown, the rival's
// arrival, dissolutions by the service, the countdown and the user, and the
// invitation.
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/network/pk_api.h"
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"

#include <QPointer>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

// Drives the real lobby and waiting room against a service double and compares what the page shows
// with what the double recorded. Two clocks matter here. The fixture's clock moves the page's
// countdown, while the double's own clock ages the room at the service, so a test can let either
// side run out first. A test starts with createRoom(), which fills code and roomId from the
// notifier's state, and the request paths and expected texts are built from those two. Tests that
// need the poll out of the way stretch its interval to an hour, then let pending replies in before
// they change the room.
class PkWaitingRoomPageTest : public testing::PkPageFixture {
protected:
    // The lobby with the waiting room of a room just created over it.
    PKWaitingRoomPage* createRoom()
    {
        // A step that fails gives nullptr, so callers assert on the result before they use code or
        // roomId, which are only filled at the end.
        if (openLobby() == nullptr || !click(QStringLiteral("pkRoomButton")) ||
            !waitUntil([&] { return qobject_cast<PKWaitingRoomPage*>(currentPage()) != nullptr; })) {
            return nullptr;
        }
        code = pkState().activeRoomCode.value_or(QString());
        roomId = pkState().currentRoomId.value_or(QString());
        return qobject_cast<PKWaitingRoomPage*>(currentPage());
    }

    [[nodiscard]] bool onLobby() const { return qobject_cast<PKLobbyPage*>(currentPage()) != nullptr; }
    [[nodiscard]] QString countdown() const { return labelText(QStringLiteral("pkCountdown")); }
    // Minutes are written plain and seconds are passed as text, because the page pads only the
    // seconds: 249 s is 4 and "09".
    static QString countdownFor(int minutes, const char* seconds)
    {
        return S::current().roomWillAutoDissolveIn(QString::number(minutes), QString::fromLatin1(seconds));
    }
    // Counts the polls made for this room alone. A difference between two readings shows whether
    // polling went on, so the first reading has to be taken when no reply is outstanding.
    [[nodiscard]] int checks() const
    {
        return requestCount(kPk + QStringLiteral("/room/") + roomId + QStringLiteral("/check"));
    }

    // The rival joined just before the dissolve, unseen by the poll yet: the
    // service refuses the dissolve, and the room's battle opens instead of
    // the page leaving the rival alone in it.
    void dissolveAsTheBattleBegins(bool byUser)
    {
        // A failed ASSERT leaves only this helper and not the test that called it, so the callers
        // do nothing after the call.
        ASSERT_NE(createRoom(), nullptr);
        // With an hour between polls, the next check can only come from the refused dissolve and
        // not from the timer.
        pk().setPollInterval(std::chrono::hours(1));
        ASSERT_TRUE(allRepliesIn());
        const int checked = checks();
        // The rival joins straight in the double's state, so the client has no sign of it until it
        // asks.
        ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code));
        feedback->toasts.clear();
        if (byUser) {
            ASSERT_TRUE(click(QStringLiteral("pkDissolveButton")));
            ASSERT_TRUE(click(QStringLiteral("pkConfirmDissolveButton")));
        } else {
            // One second past the 300 s the room lasts. Only the page's clock moves, so the room
            // has not expired at the service.
            clock->advance(std::chrono::seconds(301));
        }
        ASSERT_TRUE(waitForRequest(kPk + QStringLiteral("/room/dissolve/") + roomId));
        // A further check together with a running poll shows that the refusal made the client look
        // at the room again and keep watching it.
        ASSERT_TRUE(waitUntil([&] { return checks() > checked && pk().isPolling(); }));
        // The short interval comes back only after that check is counted. Set earlier, an ordinary
        // poll could find the rival and the test would prove nothing about the refusal.
        pk().setPollInterval(kFastPoll);
        ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(battlePages(), 1);
        // The whole list is compared, so a failure toast for the refused dissolve, or a second
        // arrival toast, fails the test.
        EXPECT_EQ(toasts(), QStringList{S::current().opponentJoined()}) << toasts().join('|').toStdString();
        // Leaving the waiting room for the battle must not count as walking out of the room, which
        // would abandon the rival.
        EXPECT_EQ(requestCount(kPk + QStringLiteral("/room/exit/") + roomId), 0);
        EXPECT_FALSE(covered());
    }

    QString code;
    QString roomId;
};

TEST_F(PkWaitingRoomPageTest, ShowsTheRoomAndCountsDown)
{
    PKWaitingRoomPage* room = createRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(labelText(QStringLiteral("pkAppBarTitle")), S::current().myPrivateRoom());
    EXPECT_EQ(labelText(QStringLiteral("pkRoomNumberLabel")), S::current().roomNumber());
    EXPECT_EQ(labelText(QStringLiteral("pkRoomCode")), code);
    EXPECT_EQ(labelText(QStringLiteral("pkWaitingText")), S::current().waitingForOpponent());
    // The double keeps an unjoined room 300 s.
    EXPECT_EQ(countdown(), countdownFor(5, "00"));
    // The label is read straight after each advance with no waiting: 300 - 1 = 299 s is 4:59, and
    // 299 - 50 = 249 s is 4:09.
    clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(countdown(), countdownFor(4, "59"));
    clock->advance(std::chrono::seconds(50));
    EXPECT_EQ(countdown(), countdownFor(4, "09"));
    EXPECT_EQ(router().location(), "/pk-waiting/" + code);
}

TEST_F(PkWaitingRoomPageTest, CountdownStartsFromTheRoomsAgeAndDissolvesAtTheFirstTickPastIt)
{
    ASSERT_NE(openLobby(), nullptr);
    // Taken once for all cases, so the ages hold only while the clock stands still. The expired
    // case moves it by a second and therefore comes last.
    const QDateTime now = clock->now();
    const auto ago = [&](int seconds) {
        return DateTime::fromMillisecondsSinceEpoch(now.toMSecsSinceEpoch() - seconds * 1000LL, true);
    };
    // A copy, because each case replaces the notifier's whole state and the loaded configuration
    // with it.
    const PKConfigModel config = *pkState().config;  // rooms last 300 s
    // Time left is the lifetime less the room's age in whole seconds, kept between 0 and the
    // lifetime. Without a configuration the lifetime is 600 s, so an age of 10.9 s counts as 10
    // and leaves 590, shown as 9:50. An age of 235 s leaves 300 - 235 = 65, or 1:05. An age of -3
    // s gives 300 and not 303, and 400 s gives 0 and not -100.
    const struct {
        const char* name;
        bool withConfig;
        std::optional<DateTime> createdAt;
        int seconds;
        int shownMinutes;
        const char* shownSeconds;
    } cases[] = {
        {"no configuration, no creation time", false, std::nullopt, 600, 10, "00"},
        {"no configuration, 10.9 s old", false, DateTime::fromMillisecondsSinceEpoch(now.toMSecsSinceEpoch() - 10900, true),
         590, 9, "50"},
        {"65 s left", true, ago(235), 65, 1, "05"},
        {"made 3 s ahead of this clock", true, ago(-3), 300, 5, "00"},
        {"expired", true, ago(400), 0, 0, "00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each case, so no room id, configuration or creation time carries over
        // from the one before.
        PKState state;
        if (c.withConfig) {
            state.config = config;
        }
        state.roomCreatedAt = c.createdAt;
        state.roomStatus = pk_status::waiting;
        pk().setState(state);
        auto* room = qobject_cast<PKWaitingRoomPage*>(push(AppLocations::pkWaiting(QStringLiteral("AB12CD"))));
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->remainingSeconds(), c.seconds);
        EXPECT_EQ(countdown(), countdownFor(c.shownMinutes, c.shownSeconds));
        // A room already out of time still opens at 0:00 and dissolves on the next tick, not while
        // it is being built. It leaves by itself, so only the other cases need the pop.
        if (c.seconds == 0) {
            clock->advance(std::chrono::seconds(1));
            EXPECT_TRUE(covers.messages.contains(S::current().dissolvingRoom()));
            ASSERT_TRUE(waitUntil([&] { return onLobby(); }));
            EXPECT_FALSE(covered());
        } else {
            // pop() takes the page away without the confirmation that maybePop() brings up, which
            // puts the lobby back on top for the next case.
            ASSERT_TRUE(router().pop());
        }
    }
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
}

TEST_F(PkWaitingRoomPageTest, TheServiceDissolvingTheRoomIsToldAndLeavesTheRoom)
{
    ASSERT_NE(createRoom(), nullptr);
    // Only the service's clock passes 300 s. The page's countdown still stands at its start, so
    // the news has to come through the poll.
    double_.state().advanceClock(301);
    ASSERT_TRUE(waitUntil([&] { return onLobby(); }));
    EXPECT_EQ(lastToast(), S::current().roomAutoDissolved());
    EXPECT_EQ(router().location(), "/pk");
}

TEST_F(PkWaitingRoomPageTest, ARoomThePollCannotFindIsLeftAndNoLongerPolled)
{
    ASSERT_NE(createRoom(), nullptr);
    // Gone at the service: the lobby's check finds no room of the user's either.
    double_.addFault("GET", kMyActive, Fault::rawBody("null"), -1);
    // A check answered with 404 is treated like a dissolution: same toast, same return to the
    // lobby.
    double_.addFault("GET", kCheck, Fault::withStatus(404, QStringLiteral("Room not found")));
    ASSERT_TRUE(waitUntil([&] { return onLobby(); }));
    EXPECT_EQ(lastToast(), S::current().roomAutoDissolved());
    // Counted after the page has left. One more poll interval then passes, and a timer still
    // running would raise the number.
    const int seen = checks();
    ASSERT_TRUE(allRepliesInAfter(kFastPoll));
    EXPECT_EQ(checks(), seen);
    EXPECT_FALSE(pk().isPolling());
}

TEST_F(PkWaitingRoomPageTest, BackArrowBackKeyEscAndDissolveAskFirst)
{
    ASSERT_NE(createRoom(), nullptr);
    // Each entry is one way of trying to leave. An ASSERT inside a lambda returns from that lambda
    // only, so the dialog check after the call is what stops the test.
    const std::function<void()> attempts[] = {
        [&] { ASSERT_TRUE(click(QStringLiteral("pkBackButton"))); },
        [&] { EXPECT_FALSE(router().maybePop()); },
        [&] { QTest::keyClick(currentPage(), Qt::Key_Escape); },
        [&] { QTest::keyClick(currentPage(), Qt::Key_Back); },
        [&] { ASSERT_TRUE(click(QStringLiteral("pkDissolveButton"))); },
    };
    for (std::size_t i = 0; i < std::size(attempts); ++i) {
        SCOPED_TRACE(i);
        // Closing the previous dialog may leave the focus elsewhere, and the key attempts are
        // meant for the page.
        currentPage()->setFocus();
        attempts[i]();
        QCoreApplication::processEvents();
        ASSERT_NE(dialog(PKWaitingRoomPage::kConfirmDialogTag), nullptr);
        EXPECT_EQ(labelText(QStringLiteral("alertContent")), S::current().confirmDissolveRoom());
        // "Wait a while", a click beside it and Esc only close the dialog.
        switch (i % 3) {
        case 0:
            ASSERT_TRUE(click(QStringLiteral("pkWaitAWhileButton")));
            break;
        case 1:
            ASSERT_TRUE(clickMask(PKWaitingRoomPage::kConfirmDialogTag));
            break;
        default:
            // In this round Esc also opened the dialog. Sent to the dialog now, it must close it
            // and not reach the page to ask again.
            QTest::keyClick(dialog(PKWaitingRoomPage::kConfirmDialogTag), Qt::Key_Escape);
            break;
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog(PKWaitingRoomPage::kConfirmDialogTag), nullptr);
        EXPECT_TRUE(qobject_cast<PKWaitingRoomPage*>(currentPage()) != nullptr);
    }
    // The countdown went on meanwhile.
    clock->advance(std::chrono::seconds(2));
    // All five rounds took no time on the page's clock, so 300 - 2 = 298 s remain, provided that
    // no dialog stopped or restarted the countdown.
    EXPECT_EQ(countdown(), countdownFor(4, "58"));
    EXPECT_EQ(requestCount(kPk + QStringLiteral("/room/dissolve/*")), 0);
}

TEST_F(PkWaitingRoomPageTest, TheUsersDissolveLeavesWithoutTheAutomaticDissolutionToast)
{
    ASSERT_NE(createRoom(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkDissolveButton")));
    ASSERT_TRUE(click(QStringLiteral("pkConfirmDissolveButton")));
    ASSERT_TRUE(waitForRequest(kPk + QStringLiteral("/room/dissolve/") + roomId));
    ASSERT_TRUE(waitUntil([&] { return onLobby(); }));
    // The double keeps the record of a dissolved room, so its status can be read after the page is
    // gone.
    EXPECT_EQ(double_.state().room(roomId)->status, pk_status::dissolved);
    EXPECT_TRUE(covers.messages.contains(S::current().dissolvingRoom()));
    EXPECT_FALSE(covered());
    // A late poll reply could still bring the automatic toast, so the absence of one means
    // something only once every reply is in.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_FALSE(toasts().contains(S::current().roomAutoDissolved())) << toasts().join('|').toStdString();
    EXPECT_FALSE(pk().isPolling());
    EXPECT_EQ(dialog(PKWaitingRoomPage::kConfirmDialogTag), nullptr);
}

TEST_F(PkWaitingRoomPageTest, AFailedDissolveStillLeaves)
{
    ASSERT_NE(createRoom(), nullptr);
    double_.addFault("POST", kPk + QStringLiteral("/room/dissolve/*"), Fault::withStatus(500, QStringLiteral("down")));
    ASSERT_TRUE(click(QStringLiteral("pkDissolveButton")));
    ASSERT_TRUE(click(QStringLiteral("pkConfirmDissolveButton")));
    ASSERT_TRUE(waitUntil([&] { return onLobby(); }));
    // Read as soon as the lobby shows. Its own lookup can find the room still open and bring the
    // id back, as the refused dissolve with the service down shows.
    EXPECT_FALSE(pkState().currentRoomId.has_value());
}

// A dissolve the service refuses: a room it let expire is no failure (its
// refund is told instead), and another failure is told only when the user
// asked to dissolve. The page leaves every time.
TEST_F(PkWaitingRoomPageTest, ARefusedDissolveIsToldOnlyWhenTheUserAskedAndTheRoomWasNotGone)
{
    const QString down = QStringLiteral("Rooms are resting");
    const QString expired = S::current().roomAutoDissolved();
    enum class By { countdown, user };
    enum class Service { letTheRoomExpire, isDown };
    // The toasts are listed in full for each pairing of who dissolves and why the service refuses.
    // Expiry gives the same single toast for both askers, while an outage gives the service's own
    // message to the user and nothing at the countdown's end.
    const struct {
        const char* name;
        By by;
        Service service;
        QStringList told;
    } cases[] = {
        {"the countdown's end, the room expired", By::countdown, Service::letTheRoomExpire, {expired}},
        {"the user, the room expired", By::user, Service::letTheRoomExpire, {expired}},
        {"the countdown's end, the service down", By::countdown, Service::isDown, {}},
        {"the user, the service down", By::user, Service::isDown, {down}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(createRoom(), nullptr);
        // The poll must not see the room expire before the dissolve does.
        pk().setPollInterval(std::chrono::hours(1));
        // A check already under way when the interval changed could still report the expiry, so it
        // has to finish first.
        ASSERT_TRUE(allRepliesIn());
        if (c.service == Service::letTheRoomExpire) {
            // Ages the room at the service only. In the user's case the page still shows time left
            // when the dissolve is refused.
            double_.state().advanceClock(301);
        } else {
            double_.addFault("POST", kPk + QStringLiteral("/room/dissolve/*"), Fault::withStatus(503, down));
        }
        // Toasts from making this room or from earlier cases would spoil the exact comparison
        // below.
        feedback->toasts.clear();
        if (c.by == By::countdown) {
            clock->advance(std::chrono::seconds(301));
        } else {
            ASSERT_TRUE(click(QStringLiteral("pkDissolveButton")));
            ASSERT_TRUE(click(QStringLiteral("pkConfirmDissolveButton")));
        }
        ASSERT_TRUE(waitForRequest(kPk + QStringLiteral("/room/dissolve/") + roomId));
        ASSERT_TRUE(waitUntil([&] { return onLobby(); }));
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(toasts(), c.told) << toasts().join('|').toStdString();
        EXPECT_FALSE(covered());
        EXPECT_EQ(router().location(), "/pk");
        if (c.service == Service::letTheRoomExpire) {
            EXPECT_EQ(pkState().currentRoomId, QString());
        } else {
            // The lobby found the room open still; the next case opens one of its own.
            ASSERT_EQ(pkState().currentRoomId, roomId);
            // The user has one open room at a time here, so this one is cleared away. That it
            // succeeds also shows that the fault set above was used up by the page's own dissolve.
            EXPECT_TRUE(QCoro::waitFor(pk().dissolveRoom(roomId)).succeeded());
        }
        // The next case makes its room under the usual fast poll, as the first one did.
        pk().setPollInterval(kFastPoll);
    }
}

TEST_F(PkWaitingRoomPageTest, TheCountdownsEndMeetingABattleJustBegunOpensTheBattle)
{
    dissolveAsTheBattleBegins(false);
}

TEST_F(PkWaitingRoomPageTest, TheUsersDissolveMeetingABattleJustBegunOpensTheBattle)
{
    dissolveAsTheBattleBegins(true);
}

TEST_F(PkWaitingRoomPageTest, ADissolutionWhileTheConfirmationIsOpenLeavesNeitherDialogNorPage)
{
    // The QPointer turns null when the page is destroyed, which tells a deleted page from one
    // merely covered by the lobby.
    QPointer<PKWaitingRoomPage> room = createRoom();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkDissolveButton")));
    ASSERT_NE(dialog(PKWaitingRoomPage::kConfirmDialogTag), nullptr);
    double_.state().advanceClock(301);
    ASSERT_TRUE(waitUntil([&] { return onLobby(); }));
    // Replies still on their way reach the notifier after the page is gone, and they must not
    // bring back a dialog or a page.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(context().overlay().dialogCount(), 0);
    EXPECT_TRUE(room.isNull());
    EXPECT_EQ(lastToast(), S::current().roomAutoDissolved());
    EXPECT_EQ(router().location(), "/pk");
}

TEST_F(PkWaitingRoomPageTest, TheRivalJoiningOpensOneBattleInPlaceOfTheWaitingRoom)
{
    QPointer<PKWaitingRoomPage> room = createRoom();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkDissolveButton")));  // the confirmation open meanwhile
    ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code));
    ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
    ASSERT_TRUE(allRepliesIn());
    // Counted after the last reply, since a second check that also sees the rival could open a
    // second battle page.
    EXPECT_EQ(battlePages(), 1);
    EXPECT_TRUE(room.isNull());
    EXPECT_EQ(context().overlay().dialogCount(), 0);
    EXPECT_TRUE(toasts().contains(S::current().opponentJoined()));
    // Back from the battle: the lobby.
    ASSERT_TRUE(router().pop());
    EXPECT_TRUE(onLobby());
}

TEST_F(PkWaitingRoomPageTest, ReturningToAnOpenRoomAfterARestartStillSeesTheRivalJoin)
{
    // A room made before this run: the notifier knows nothing of it and polls nothing.
    const auto made = QCoro::waitFor(apiCreatePrivateRoom(10, 3));
    // The reply, its data and the code are each checked before the next line dereferences them.
    ASSERT_TRUE(made.success() && made.data() && made.data()->roomCode());
    code = QString::fromStdString(*made.data()->roomCode());
    ASSERT_NE(openLobby(), nullptr);
    // The lobby learns of the room from a request, and the button's text changes once the answer
    // is in. A click before that would not yet mean a return to this room.
    ASSERT_TRUE(waitUntil([&] { return buttonText(QStringLiteral("pkRoomButton")) == S::current().returnToMyRoom(); }));
    // Found, it is watched at once.
    EXPECT_TRUE(pk().isPolling());
    ASSERT_TRUE(click(QStringLiteral("pkRoomButton")));
    ASSERT_NE(qobject_cast<PKWaitingRoomPage*>(currentPage()), nullptr);
    EXPECT_EQ(labelText(QStringLiteral("pkRoomCode")), code);
    EXPECT_TRUE(pk().isPolling());
    ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code));
    ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(battlePages(), 1);
}

TEST_F(PkWaitingRoomPageTest, CopyAndShareTheInvitation)
{
    ASSERT_NE(createRoom(), nullptr);
    const QString link = ShareUtil::getShareUrl() + QStringLiteral("/#/pk?room_code=") + code;
    // Makes sure the link is built on the double's local address, so a configuration that failed
    // to load does not go unnoticed.
    ASSERT_TRUE(link.startsWith(QStringLiteral("http://127.0.0.1"))) << link.toStdString();
    // The code stands alone on a first line behind its marker, ahead of the readable text, so it
    // can be picked out whatever the language of the invitation.
    const QString invitation =
        QStringLiteral("joinroom:") + code + QStringLiteral("\n\n") + S::current().inviteText(code, link);
    ASSERT_TRUE(click(QStringLiteral("pkCopyInviteButton")));
    ASSERT_TRUE(waitUntil([&] { return !clipboard->writes.empty(); }));
    EXPECT_EQ(clipboard->held, invitation);
    EXPECT_EQ(lastToast(), S::current().shareLinkCopied());
    EXPECT_TRUE(shareSheet->shared.empty());
    // The lobby reads the code back from it.
    EXPECT_EQ(ShareUtil::roomCodeIn(clipboard->held), code);

    ASSERT_TRUE(click(QStringLiteral("pkShareInviteButton")));
    ASSERT_TRUE(waitUntil([&] { return !shareSheet->shared.empty(); }));
    EXPECT_EQ(shareSheet->shared.back(), invitation);
    // One write from the copy button and one from the share button, because sharing puts the
    // invitation on the clipboard too.
    EXPECT_EQ(clipboard->writes.size(), 2u);

    // From here on the clipboard refuses writes. The user is told and stays in the room, as the
    // invitation has no bearing on the room itself.
    clipboard->failure = QStringLiteral("no clipboard");
    ASSERT_TRUE(click(QStringLiteral("pkCopyInviteButton")));
    ASSERT_TRUE(waitUntil([&] { return lastToast() == S::current().shareLinkFailed(); }));
    EXPECT_NE(qobject_cast<PKWaitingRoomPage*>(currentPage()), nullptr);
}

} // namespace
} // namespace veldrun
