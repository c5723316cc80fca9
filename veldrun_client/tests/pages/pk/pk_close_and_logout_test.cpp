// What waits for the user at the service when the window closes or the user
// signs out, against the double: a search waiting ends as Cancel ends it (a
// private room waiting stays for the next start); a battle met on the way
// opens and keeps the window or the sign-in; what a Logout could not end is
// said with the failure's text and the user chooses; the stored sign-in is
// forgotten as the Logout begins, and its wait has an end. Each ends with
// the battle shown or the room ended, and no room of the user's at the
// double racing unseen.
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/app/my_app.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/network/auth_interceptor.h"
#include "veldrun_client/src/pages/profile/profile_page.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"

#include <QCoreApplication>

#include <ostream>

namespace veldrun::pk_close_and_logout_test {
namespace {

using service_double::Fault;
using service_double::ServiceState;

enum class Waits { search, ownRoom, unreadOpenRoom };

class PkCloseAndLogoutTest : public testing::PkPageFixture {
protected:
    // The sign-in a next start would find: in memory or in the secret store.
    [[nodiscard]] bool signInStored() const
    {
        return AuthInterceptor::storedToken().has_value() ||
            secrets_->entries.contains(QString::fromLatin1(cache_keys::authToken));
    }

    // What waits, from the lobby: a search with its dialog up, or the user's
    // own room on its waiting room; the room's id. The poll stands still.
    QString startWaiting(Waits waits)
    {
        if (openLobby() == nullptr) {
            return {};
        }
        QString roomId;
        if (waits == Waits::search) {
            roomId = startSearch();
        } else if (click(QStringLiteral("pkRoomButton")) &&
                   waitUntil([&] { return qobject_cast<PKWaitingRoomPage*>(currentPage()) != nullptr; })) {
            roomId = pkState().currentRoomId.value_or(QString());
        }
        pk().setPollInterval(std::chrono::hours(1));
        EXPECT_TRUE(allRepliesIn());
        return roomId;
    }

    [[nodiscard]] static QString checkOf(const QString& roomId)
    {
        return kPk + QStringLiteral("/room/") + roomId + QStringLiteral("/check");
    }
    [[nodiscard]] static QString exitOf(const QString& roomId) { return kPk + QStringLiteral("/room/exit/") + roomId; }
    [[nodiscard]] static QString dissolveOf(const QString& roomId)
    {
        return kPk + QStringLiteral("/room/dissolve/") + roomId;
    }

    // The cover's text now; "<none>" without a cover.
    [[nodiscard]] QString coverText() const
    {
        const QWidget* cover = context().overlay().loadingOverlay();
        const auto* text = cover != nullptr ? cover->findChild<QLabel*>() : nullptr;
        return text != nullptr ? text->text() : QStringLiteral("<none>");
    }

    void pressLogout()
    {
        ASSERT_NE(go(AppLocations::profile), nullptr);
        ASSERT_TRUE(click(QStringLiteral("logoutButton")));
    }
    [[nodiscard]] bool onLogin() const { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }
};

// The window closed with a search waiting ends it as Cancel Match does, then
// closes; a rival come before the look opens the battle and the window
// stays; the wait ends after a few seconds without the service's answer. The
// user's own room waiting is not ended: the next start finds it.
enum class Meets { nothing, rivalAtTheLook, noAnswer };
struct CloseRow {
    const char* name;
    Waits waits;
    Meets meets;
    bool closes;
    int exits;
    const QString& roomAfter;
};

void PrintTo(const CloseRow& row, std::ostream* out)
{
    *out << row.name;
}

class PkWindowClosedTest : public PkCloseAndLogoutTest, public ::testing::WithParamInterface<CloseRow> {};

TEST_P(PkWindowClosedTest, EndsTheSearchFirst)
{
    const CloseRow& row = GetParam();
    const QString roomId = startWaiting(row.waits);
    ASSERT_FALSE(roomId.isEmpty());
    if (row.meets == Meets::rivalAtTheLook) {
        double_.addFault("GET", checkOf(roomId), Fault::handledLate());
    } else if (row.meets == Meets::noAnswer) {
        double_.addFault("POST", exitOf(roomId), Fault::held());
    }
    app->close();
    if (row.waits == Waits::ownRoom) {
        // Nothing to wait for.
        EXPECT_FALSE(app->isVisible());
    } else if (row.meets == Meets::nothing) {
        EXPECT_EQ(coverText(), S::current().closingCancellingMatch());
    } else {
        ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
        EXPECT_TRUE(app->isVisible());
        EXPECT_EQ(coverText(), S::current().closingCancellingMatch());
        if (row.meets == Meets::rivalAtTheLook) {
            double_.state().setBotJoinDelay(0);
            ASSERT_TRUE(double_.releaseHeld());
        } else if (row.meets == Meets::noAnswer) {
            clock->advance(MyApp::kCloseBound);
        }
    }
    if (row.closes) {
        ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); }));
        while (double_.heldReplies() > 0) {
            ASSERT_TRUE(double_.releaseHeld());
        }
    } else {
        ASSERT_NE(battleShown(), nullptr) << router().location().toStdString();
        EXPECT_TRUE(app->isVisible());
        EXPECT_FALSE(covered());
    }
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(exitOf(roomId)), row.exits);
    EXPECT_EQ(requestCount(dissolveOf(roomId)), 0);
    EXPECT_EQ(double_.state().room(roomId)->status, row.roomAfter);
    EXPECT_TRUE(root_->read(authProvider).signedIn());
    EXPECT_TRUE(signInStored());
    expectNoRoomUnseen();
}

INSTANTIATE_TEST_SUITE_P(
    PkRooms, PkWindowClosedTest,
    ::testing::Values(CloseRow{"ASearchEndsAsCancelEndsIt", Waits::search, Meets::nothing, true, 1, pk_status::dissolved},
                      CloseRow{"ASearchWhoseRivalCameOpensItsBattle", Waits::search, Meets::rivalAtTheLook, false, 0,
                               pk_status::racing},
                      CloseRow{"ASearchUnansweredClosesAfterTheBound", Waits::search, Meets::noAnswer, true, 1,
                               pk_status::dissolved},
                      CloseRow{"AnOwnRoomWaitsForTheNextStart", Waits::ownRoom, Meets::nothing, true, 0,
                               pk_status::waiting}),
    [](const ::testing::TestParamInfo<CloseRow>& info) { return std::string(info.param.name); });

// A Logout whose leave meets a battle just begun (the search's look finds
// the rival in, or a refused exit or dissolve is read with the battle
// begun) stops: the battle opens and the user stays signed in, the stored
// sign-in back. Logout, pressed again after the battle was left, signs out.
enum class BattleAt { theSearchsLook, aRefusedExit, aRefusedDissolve };
struct BattleRow {
    const char* name;
    Waits waits;
    BattleAt at;
};

void PrintTo(const BattleRow& row, std::ostream* out)
{
    *out << row.name;
}

class PkLogoutMeetsABattleTest : public PkCloseAndLogoutTest, public ::testing::WithParamInterface<BattleRow> {};

TEST_P(PkLogoutMeetsABattleTest, StopsAndTheBattleOpens)
{
    const BattleRow& row = GetParam();
    const QString roomId = startWaiting(row.waits);
    ASSERT_FALSE(roomId.isEmpty());
    const QString code = pkState().activeRoomCode.value_or(QString());
    switch (row.at) {
    case BattleAt::theSearchsLook: double_.addFault("GET", checkOf(roomId), Fault::handledLate()); break;
    case BattleAt::aRefusedExit:
        double_.addFault("POST", exitOf(roomId), Fault::withStatus(400, QStringLiteral("Not waiting")).hold());
        break;
    case BattleAt::aRefusedDissolve:
        double_.addFault("POST", dissolveOf(roomId), Fault::withStatus(400, QStringLiteral("Not waiting")).hold());
        break;
    }
    pressLogout();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
    EXPECT_EQ(coverText(), row.waits == Waits::search ? S::current().signingOutCancellingMatch()
                                                      : S::current().signingOutDissolvingRoom());
    EXPECT_FALSE(signInStored());
    // The rival comes now.
    if (row.waits == Waits::search) {
        double_.state().setBotJoinDelay(0);
    } else {
        ASSERT_TRUE(double_.state().joinPrivateRoom(ServiceState::rivalEmail(), code));
    }
    ASSERT_TRUE(double_.releaseHeld());
    if (row.at != BattleAt::theSearchsLook) {
        // The room stays watched: its poll meets the battle.
        ASSERT_TRUE(waitUntil([&] { return pk().isPolling(); }));
        pk().setPollInterval(kFastPoll);
    }
    ASSERT_NE(battleShown(), nullptr) << router().location().toStdString();
    ASSERT_TRUE(allRepliesIn());
    EXPECT_FALSE(covered());
    EXPECT_TRUE(root_->read(authProvider).signedIn());
    EXPECT_TRUE(signInStored());
    EXPECT_EQ(pkState().currentRoomId, roomId);
    EXPECT_FALSE(toasts().contains(AuthNotifier::logoutSuccess)) << toasts().join('|').toStdString();
    expectNoRoomUnseen();

    // Left, the battle lets the next Logout through.
    ASSERT_TRUE(click(QStringLiteral("pkBackButton")));
    ASSERT_TRUE(click(QStringLiteral("pkCowardlyExitButton")));
    ASSERT_TRUE(waitForRequest(kPk + QStringLiteral("/room/*/sync")));
    ASSERT_TRUE(allRepliesIn());
    pressLogout();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return onLogin(); }));
    EXPECT_FALSE(signInStored());
}

INSTANTIATE_TEST_SUITE_P(
    PkRooms, PkLogoutMeetsABattleTest,
    ::testing::Values(BattleRow{"AtTheSearchsLook", Waits::search, BattleAt::theSearchsLook},
                      BattleRow{"AtTheReadOfARefusedExit", Waits::search, BattleAt::aRefusedExit},
                      BattleRow{"AtTheReadOfARefusedDissolve", Waits::ownRoom, BattleAt::aRefusedDissolve}),
    [](const ::testing::TestParamInfo<BattleRow>& info) { return std::string(info.param.name); });

// A Logout that could not end the user's room or search, or read whether
// one is open, says what stays open and why, and asks: Stay Signed In keeps
// the sign-in (stored again) with the room watched; Sign Out Anyway signs
// out.
struct StillOpenRow {
    const char* name;
    Waits waits;
    bool anyway;
};

void PrintTo(const StillOpenRow& row, std::ostream* out)
{
    *out << row.name;
}

class PkLogoutLeavesSomethingOpenTest : public PkCloseAndLogoutTest,
                                        public ::testing::WithParamInterface<StillOpenRow> {};

TEST_P(PkLogoutLeavesSomethingOpenTest, AsksWhetherToSignOutAnyway)
{
    const StillOpenRow& row = GetParam();
    const QString resting = QStringLiteral("Rooms are resting");
    const Fault down = Fault::withStatus(503, resting);
    QString roomId;
    QString told;
    switch (row.waits) {
    case Waits::ownRoom:
        roomId = startWaiting(row.waits);
        double_.addFault("POST", dissolveOf(roomId), down);
        told = S::current().ownRoomStillOpen(resting);
        break;
    case Waits::search:
        roomId = startWaiting(row.waits);
        double_.addFault("POST", exitOf(roomId), down);
        told = S::current().matchStillSearching(resting);
        break;
    case Waits::unreadOpenRoom:
        double_.addFault("GET", kMyActive, down, 1000);
        EXPECT_FALSE(QCoro::waitFor(pk().checkMyActiveRoom()));
        told = S::current().openRoomNotChecked(resting);
        break;
    }
    ASSERT_FALSE(HasFatalFailure());
    pressLogout();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return dialog(ProfilePage::kSignOutAnywayTag) != nullptr; }));
    EXPECT_EQ(labelText(QStringLiteral("alertTitle")), S::current().signOutAnywayQuestion());
    EXPECT_EQ(labelText(QStringLiteral("alertContent")), told);
    EXPECT_FALSE(covered());
    // Until the answer: signed in, but nothing stored for a next start.
    EXPECT_TRUE(root_->read(authProvider).signedIn());
    EXPECT_FALSE(signInStored());
    EXPECT_FALSE(toasts().contains(AuthNotifier::logoutSuccess));

    double_.clearFaults();
    ASSERT_TRUE(click(row.anyway ? QStringLiteral("signOutAnywayButton") : QStringLiteral("staySignedInButton")));
    if (row.anyway) {
        ASSERT_TRUE(waitUntil([&] { return onLogin(); }));
        EXPECT_FALSE(root_->read(authProvider).signedIn());
        EXPECT_FALSE(signInStored());
        EXPECT_TRUE(toasts().contains(AuthNotifier::logoutSuccess));
    } else {
        ASSERT_TRUE(waitUntil([&] { return dialog(ProfilePage::kSignOutAnywayTag) == nullptr; }));
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(router().location(), AppLocations::profile);
        EXPECT_TRUE(root_->read(authProvider).signedIn());
        EXPECT_TRUE(signInStored());
        // The room stays the user's, watched.
        EXPECT_EQ(pkState().currentRoomId, roomId);
        EXPECT_TRUE(pk().isPolling());
    }
    if (!roomId.isEmpty()) {
        EXPECT_EQ(double_.state().room(roomId)->status, pk_status::waiting);
    }
    expectNoRoomUnseen();
}

INSTANTIATE_TEST_SUITE_P(
    PkRooms, PkLogoutLeavesSomethingOpenTest,
    ::testing::Values(StillOpenRow{"AnOwnRoomThenStay", Waits::ownRoom, false},
                      StillOpenRow{"AnOwnRoomThenSignOutAnyway", Waits::ownRoom, true},
                      StillOpenRow{"ASearchThenStay", Waits::search, false},
                      StillOpenRow{"ASearchThenSignOutAnyway", Waits::search, true},
                      StillOpenRow{"AnUnreadOpenRoomThenSignOutAnyway", Waits::unreadOpenRoom, true}),
    [](const ::testing::TestParamInfo<StillOpenRow>& info) { return std::string(info.param.name); });

// Logout forgets the stored sign-in as it begins, while its dissolve still
// carries the token held in memory: the window closed then starts the next
// run signed out. Its wait has an end: without the service's answer the
// Logout says the room stays open and asks.
class PkLogoutForgetsTheSignInTest : public PkCloseAndLogoutTest {
protected:
    // The own room waiting, its dissolve held at the double under the
    // Logout's cover; the room's id.
    QString logoutWithTheDissolveHeld()
    {
        const QString roomId = startWaiting(Waits::ownRoom);
        if (roomId.isEmpty()) {
            return {};
        }
        token_ = AuthInterceptor::storedToken().value_or(QString());
        double_.addFault("POST", dissolveOf(roomId), Fault::held());
        pressLogout();
        EXPECT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
        EXPECT_EQ(coverText(), S::current().signingOutDissolvingRoom());
        EXPECT_FALSE(signInStored());
        const auto dissolve = double_.lastRequestTo(dissolveOf(roomId));
        EXPECT_TRUE(dissolve.has_value());
        if (dissolve) {
            EXPECT_EQ(dissolve->header("Authorization"), "Bearer " + token_.toUtf8());
        }
        return roomId;
    }

    QString token_;
};

TEST_F(PkLogoutForgetsTheSignInTest, TheWindowClosedMeanwhileStartsSignedOut)
{
    const QString roomId = logoutWithTheDissolveHeld();
    ASSERT_FALSE(roomId.isEmpty());
    app->close();
    // The dissolve on its way ends first.
    EXPECT_TRUE(app->isVisible());
    EXPECT_EQ(coverText(), S::current().signingOut());
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return !app->isVisible(); }));
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(double_.state().room(roomId)->status, pk_status::dissolved);
    // The next start.
    reopen();
    EXPECT_FALSE(AuthInterceptor::storedToken().has_value());
    EXPECT_FALSE(signInStored());
}

TEST_F(PkLogoutForgetsTheSignInTest, WithoutAnAnswerInTimeItAsks)
{
    const QString roomId = logoutWithTheDissolveHeld();
    ASSERT_FALSE(roomId.isEmpty());
    clock->advance(ProfilePage::kSignOutBound);
    ASSERT_TRUE(waitUntil([&] { return dialog(ProfilePage::kSignOutAnywayTag) != nullptr; }));
    EXPECT_EQ(labelText(QStringLiteral("alertContent")),
              S::current().ownRoomStillOpen(S::current().responseTimeout()));
    EXPECT_FALSE(covered());
    ASSERT_TRUE(click(QStringLiteral("staySignedInButton")));
    ASSERT_TRUE(waitUntil([&] { return dialog(ProfilePage::kSignOutAnywayTag) == nullptr; }));
    EXPECT_EQ(AuthInterceptor::storedToken(), token_);
    // The late answer changes nothing of the choice: still signed in.
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(allRepliesIn());
    EXPECT_TRUE(root_->read(authProvider).signedIn());
    EXPECT_TRUE(signInStored());
    EXPECT_EQ(router().location(), AppLocations::profile);
    EXPECT_EQ(double_.state().room(roomId)->status, pk_status::dissolved);
    expectNoRoomUnseen();
}

} // namespace
} // namespace veldrun::pk_close_and_logout_test
