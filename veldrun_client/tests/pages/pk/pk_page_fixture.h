#pragma once
// The PK pages against the double, signed in as the demo trader, with a fast
// room poll and the page clock starting at the double's time.

#include "testing/service_double/src/service_state.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/pages/auth/login_page.h"
#include "veldrun_client/src/pages/pk/pk_battle_page.h"
#include "veldrun_client/src/pages/pk/pk_lobby_page.h"
#include "veldrun_client/src/pages/pk/pk_result_page.h"
#include "veldrun_client/src/pages/pk/pk_waiting_room_page.h"
#include "veldrun_client/src/pages/pk/pk_widgets.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/pk_battle_notifier.h"
#include "veldrun_client/src/provider/pk_notifier.h"
#include "veldrun_client/tests/support/busy_cover_log.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/network/pk_api.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>

namespace veldrun::testing {

// The lobby's ways to a battle: Start Random Match, Create Private Room and
// Join Private Room.
enum class LobbyPress { start, create, join };

class PkPageFixture : public PageFixture {
protected:
    static inline const QString kPk = QStringLiteral("/api/v1/pk");
    static inline const QString kConfig = QStringLiteral("/api/v1/pk/config");
    static inline const QString kMyActive = QStringLiteral("/api/v1/pk/private/my-active");
    static inline const QString kMatch = QStringLiteral("/api/v1/pk/match");
    static inline const QString kCreate = QStringLiteral("/api/v1/pk/private/create");
    static inline const QString kCheck = QStringLiteral("/api/v1/pk/room/*/check");
    static constexpr std::chrono::milliseconds kFastPoll{40};

    // The loading covers shown during the test.
    BusyCoverLog covers;

    void SetUp() override
    {
        // Room ages are counted between the double's clock and the page's.
        clock = std::make_shared<toolkit::ManualPageClock>(QDateTime::currentDateTimeUtc());
        PageFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        double_.state().setBotJoinDelay(60000);
        pk().setPollInterval(kFastPoll);
        // The start-up check of the user's open room is in: a fault a test
        // adds meets the test's own requests.
        if (awaitStartUpReplies()) {
            ASSERT_TRUE(allRepliesIn());
        }
    }

    // Whether the set-up waits for the start-up replies (not where a test
    // holds one back).
    virtual bool awaitStartUpReplies() const { return true; }

    void TearDown() override
    {
        // No poll may outlive the test's double.
        if (root_ && root_->contains(pkProvider)) {
            QCoro::waitFor(pk().cancelMatch());
        }
        PageFixture::TearDown();
    }

    PKNotifier& pk() { return *root_->notifier(pkProvider); }
    // Signs `email` in on the sign-in page an ended session opened, and
    // waits until the page has made way.
    void signInThroughThePage(const QString& email)
    {
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }))
            << router().location().toStdString();
        ASSERT_TRUE(type(QStringLiteral("accountInput"), email));
        ASSERT_TRUE(type(QStringLiteral("passwordInput"), service_double::ServiceState::seedPassword()));
        ASSERT_TRUE(click(QStringLiteral("loginButton")));
        ASSERT_TRUE(waitUntil([&] { return root_->read(authProvider).signedIn(); }));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) == nullptr; }));
    }

    // Whether the blocking loading cover is up now.
    [[nodiscard]] bool covered() const { return context().overlay().isLoading(); }
    const PKState& pkState() { return root_->read(pkProvider); }
    PKBattleNotifier& battle() { return *root_->notifier(pkBattleProvider); }
    const PKBattleState& battleState() { return root_->read(pkBattleProvider); }

    // The lobby at `location`, its configuration loaded.
    PKLobbyPage* openLobby(const QString& location = QStringLiteral("/pk"))
    {
        auto* lobby = qobject_cast<PKLobbyPage*>(go(location));
        if (lobby == nullptr || !waitUntil([&] { return find(QStringLiteral("pkStartMatchButton")) != nullptr; })) {
            return nullptr;
        }
        return lobby;
    }

    [[nodiscard]] int requestCount(const QString& path) const
    {
        return static_cast<int>(double_.requestsTo(path).size());
    }
    [[nodiscard]] nlohmann::json lastJsonBody(const QString& path) const
    {
        const auto request = double_.lastRequestTo(path);
        return request ? nlohmann::json::parse(request->body.toStdString(), nullptr, false) : nlohmann::json();
    }

    // Battle pages on the router's stacks.
    [[nodiscard]] int battlePages() const
    {
        int count = 0;
        for (const QWidget* page : router().findChildren<QWidget*>(kPkBattlePageName)) {
            count += router().contains(page) ? 1 : 0;
        }
        return count;
    }
    [[nodiscard]] bool onBattle() const
    {
        return currentPage() != nullptr && currentPage()->objectName() == kPkBattlePageName;
    }
    // Starts a random match from the lobby shown: its battle page once the
    // session shows, else null.
    PKBattlePage* startBattle()
    {
        if (!click(QStringLiteral("pkStartMatchButton")) || !waitUntil([&] { return onBattle(); })) {
            return nullptr;
        }
        auto* page = qobject_cast<PKBattlePage*>(currentPage());
        if (page == nullptr || !waitUntil([&] { return page->isReady(); })) {
            return nullptr;
        }
        return page;
    }

    // A random match's battle from the lobby, its rival a bot that joins at
    // once: its page once the session shows, else null.
    PKBattlePage* openBattle()
    {
        if (openLobby() == nullptr) {
            return nullptr;
        }
        double_.state().setBotJoinDelay(0);
        return startBattle();
    }

    // The open dialog of `tag`, not closing; else null.
    [[nodiscard]] toolkit::OverlayDialog* dialog(const QString& tag) const
    {
        toolkit::OverlayDialog* open = context().overlay().dialog(tag);
        return open != nullptr && !open->isClosing() && open->isVisible() ? open : nullptr;
    }
    // The dialog of `tag` while it is open, shown or hidden under a page;
    // else null.
    [[nodiscard]] toolkit::OverlayDialog* openDialog(const QString& tag) const
    {
        toolkit::OverlayDialog* open = context().overlay().dialog(tag);
        return open != nullptr && !open->isClosing() ? open : nullptr;
    }
    // Clicks the dimmed mask beside the dialog's frame.
    bool clickMask(const QString& tag)
    {
        toolkit::OverlayDialog* open = dialog(tag);
        if (open == nullptr) {
            return false;
        }
        const QPoint corner(2, 2);
        EXPECT_FALSE(open->frame()->geometry().contains(corner));
        return clickAt(open, corner);
    }

    [[nodiscard]] bool onLobby() const { return qobject_cast<PKLobbyPage*>(currentPage()) != nullptr; }
    bool lobbyOffersMyRoom()
    {
        return waitUntil([&] { return buttonText(QStringLiteral("pkRoomButton")) == S::current().returnToMyRoom(); });
    }
    // The result page shown for `roomId`, its result in; else null.
    PKResultPage* resultShown(const QString& roomId)
    {
        if (!waitUntil([&] { return qobject_cast<PKResultPage*>(currentPage()) != nullptr; })) {
            return nullptr;
        }
        auto* page = qobject_cast<PKResultPage*>(currentPage());
        const bool in = waitUntil([&] { return find(QStringLiteral("pkResultScore")) != nullptr; });
        return in && page->roomId() == roomId ? page : nullptr;
    }
    // No room of the user's at the double races or is over unseen: one that
    // races is the room of the battle shown, one over the room whose result
    // shows.
    void expectNoRoomUnseen(const QString& email = service_double::ServiceState::traderEmail())
    {
        for (const auto& room : double_.state().roomsOf(email)) {
            SCOPED_TRACE(room.id.toStdString() + " " + room.status.toStdString());
            if (room.status == pk_status::finished) {
                const auto* result = qobject_cast<PKResultPage*>(currentPage());
                EXPECT_TRUE(result != nullptr && result->roomId() == room.id) << router().location().toStdString();
            }
            if (room.status == pk_status::racing) {
                EXPECT_TRUE(onBattle());
                EXPECT_EQ(pkState().currentRoomId, room.id);
                EXPECT_EQ(pkState().roomStatus, pk_status::racing);
            }
        }
    }
    // The battle page shown, its session on the chart.
    PKBattlePage* battleShown()
    {
        if (!waitUntil([&] { return onBattle(); })) {
            return nullptr;
        }
        auto* page = qobject_cast<PKBattlePage*>(currentPage());
        return page != nullptr && waitUntil([&] { return page->isReady(); }) ? page : nullptr;
    }

    [[nodiscard]] QLineEdit* codeInput() const { return find<QLineEdit>(QStringLiteral("pkRoomCodeInput")); }
    // Join requests in the double's log, whatever their code.
    [[nodiscard]] int joinRequests() const
    {
        const QString prefix = kPk + QStringLiteral("/private/join/");
        int count = 0;
        for (const auto& request : double_.requests()) {
            count += request.path.startsWith(prefix) ? 1 : 0;
        }
        return count;
    }

    // A private room of the rival's, made while the rival is signed in: its
    // code.
    QString rivalRoomCode()
    {
        const QString traderToken = double_.state().issueToken(service_double::ServiceState::traderEmail());
        storeToken(double_.state().issueToken(service_double::ServiceState::rivalEmail()));
        const auto room = QCoro::waitFor(apiCreatePrivateRoom(10, 3));
        storeToken(traderToken);
        EXPECT_TRUE(room.success() && room.data() && room.data()->roomCode());
        return room.data() ? QString::fromStdString(room.data()->roomCode().value_or("")) : QString();
    }

    // Starts a random match: its room's id once the searching dialog shows,
    // empty when it does not.
    QString startSearch()
    {
        if (!click(QStringLiteral("pkStartMatchButton")) ||
            !waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr; })) {
            return {};
        }
        return pkState().currentRoomId.value_or(QString());
    }

    // Types `code` into the join dialog and confirms it.
    void joinWith(const QString& code)
    {
        ASSERT_TRUE(click(QStringLiteral("pkJoinButton")));
        QLineEdit* input = codeInput();
        ASSERT_NE(input, nullptr);
        input->clear();
        ASSERT_TRUE(type(input, code));
        ASSERT_TRUE(click(QStringLiteral("pkJoinConfirmButton")));
    }

    // Presses `press` on the lobby shown; a join types `code` into its
    // dialog and confirms it.
    void pressOnLobby(LobbyPress press, const QString& code = {})
    {
        switch (press) {
        case LobbyPress::start: ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton"))); break;
        case LobbyPress::create: ASSERT_TRUE(click(QStringLiteral("pkRoomButton"))); break;
        case LobbyPress::join: joinWith(code); break;
        }
    }

    [[nodiscard]] QString labelText(const QString& name) const
    {
        const auto* label = find<QLabel>(name);
        return label != nullptr ? label->text() : QStringLiteral("<missing>");
    }
    [[nodiscard]] QString buttonText(const QString& name) const
    {
        const auto* button = find<QPushButton>(name);
        return button != nullptr ? button->text() : QStringLiteral("<missing>");
    }
};

} // namespace veldrun::testing
