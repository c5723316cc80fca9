// The program's own start-up wiring against the service double: what is
// sent, when, and with which headers.

#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/app/my_app.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/network/account_api.h"
#include "veldrun_client/src/pages/strategy/strategy_lab_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/signal_notifier.h"
#include "veldrun_client/src/provider/strategy_notifier.h"
#include "veldrun_client/src/provider/local_provider.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/config/theme_manager.h"
#include "veldrun_client/tests/support/recording_ui_feedback.h"
#include "veldrun_client/tests/support/service_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

class StartupRequestsTest : public testing::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // The fixture's client is replaced by the one the root view makes.
        disposeHttpClient();
        root_->overrideValue(uiFeedbackProvider, std::shared_ptr<UiFeedback>(feedback_));
    }
    void TearDown() override
    {
        app_.reset();
        toolkit::ScreenScale::instance().setWindowSize({393, 852});
        ServiceFixture::TearDown();
    }

    // As main does: the stored language and theme mode, then the root view
    // with the program's wiring pointed at the double (not shown yet).
    void createApp()
    {
        root_->overrideValue(localProvider, std::optional<toolkit::Locale>(I18nManager::init()));
        root_->overrideValue(themeModeProvider, ThemeManager::init());
        wiring_ = AppWiring::defaults();
        wiring_.apiBaseUrl = double_.baseUrl();
        app_ = std::make_unique<MyApp>(*root_, wiring_);
        app_->resize(393, 852);
    }

    // The requests of the app itself, without the home tab's page loads.
    [[nodiscard]] std::vector<service_double::RecordedRequest> appRequests() const
    {
        std::vector<service_double::RecordedRequest> requests;
        for (const auto& request : double_.requests()) {
            if (request.path != QStringLiteral("/api/v1/strategy/list") &&
                request.path != QStringLiteral("/api/v1/signals/recent")) {
                requests.push_back(request);
            }
        }
        return requests;
    }

    std::shared_ptr<testing::RecordingUiFeedback> feedback_ = std::make_shared<testing::RecordingUiFeedback>();
    AppWiring wiring_;
    std::unique_ptr<MyApp> app_;
};

TEST_F(StartupRequestsTest, FirstRequestsFollowTheFirstFrameWithTheStoredLanguage)
{
    QCoro::waitFor(CacheUtil::instance().setString(cache_keys::locale, QStringLiteral("zh-CN")));
    storeToken(double_.state().issueToken(ServiceState::traderEmail()));
    createApp();
    ASSERT_TRUE(httpClientInitialized()) << "the client exists before the first frame";
    EXPECT_EQ(wiring_.signedIn(root_.get()), std::nullopt) << "no redirect before the sign-in state exists";

    // Nothing is sent while the window has not been shown, not even once
    // the start-up calls' delay has passed.
    ASSERT_TRUE(allRepliesInAfter(MyApp::kStartupDelay));
    EXPECT_TRUE(double_.requests().empty());

    std::optional<std::size_t> sentAtFirstFrame;
    QObject::connect(app_.get(), &MyApp::firstFrame, [&] { sentAtFirstFrame = double_.requests().size(); });
    QSignalSpy started(app_.get(), &MyApp::startupCallsStarted);
    app_->show();
    ASSERT_TRUE(started.wait(5000));
    ASSERT_TRUE(sentAtFirstFrame.has_value());
    EXPECT_EQ(*sentAtFirstFrame, 0u);

    ASSERT_TRUE(waitUntil([&] { return appRequests().size() >= 2; }, 5000));
    QStringList firstTwo;
    const auto requests = appRequests();
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& request = requests[i];
        firstTwo << request.path;
        EXPECT_EQ(request.header("x-lang"), QByteArray("zh")) << request.path.toStdString();
    }
    firstTwo.sort();
    EXPECT_EQ(firstTwo, (QStringList{QStringLiteral("/api/v1/app/configs/all"),
                                     QStringLiteral("/api/v1/app/refresh-token")}));
    // The home tab's own loads, sent as it first shows, ask in it too.
    ASSERT_TRUE(waitUntil([&] { return double_.requests().size() > appRequests().size(); }, 5000));
    for (const auto& request : double_.requests()) {
        EXPECT_EQ(request.header("x-lang"), QByteArray("zh")) << request.path.toStdString();
    }

    // The restored sign-in and the loaded configuration.
    ASSERT_TRUE(waitUntil(
        [&] { return root_->read(authProvider).status == AuthStatus::authenticated; }, 5000));
    EXPECT_EQ(wiring_.signedIn(root_.get()), std::optional<bool>(true));
    EXPECT_FALSE(root_->read(systemConfigProvider).configs.empty());
    EXPECT_TRUE(feedback_->toasts.isEmpty()) << feedback_->toasts.join('|').toStdString();

    // A 401 to any later call signs out with the call's own text.
    double_.state().revokeTokens(ServiceState::traderEmail());
    EXPECT_FALSE(QCoro::waitFor(apiGetInvitedUsers(1)).success());
    ASSERT_TRUE(waitUntil(
        [&] { return root_->read(authProvider).status == AuthStatus::unauthenticated; }, 5000));
    EXPECT_EQ(wiring_.signedIn(root_.get()), std::optional<bool>(false));
    EXPECT_EQ(AuthInterceptor::storedToken(), std::nullopt);
    ASSERT_EQ(feedback_->toasts.size(), 1);
    EXPECT_NE(feedback_->toasts.front(), AuthNotifier::logoutSuccess);
}

TEST_F(StartupRequestsTest, WithoutAStoredTokenOnlyTheConfigurationIsLoaded)
{
    QCoro::waitFor(CacheUtil::instance().setString(cache_keys::locale, QStringLiteral("en")));
    createApp();
    QSignalSpy started(app_.get(), &MyApp::startupCallsStarted);
    app_->show();
    ASSERT_TRUE(started.wait(5000));
    ASSERT_TRUE(double_.waitForRequests(QStringLiteral("/api/v1/app/configs/all")));
    ASSERT_TRUE(allRepliesIn());
    const auto requests = appRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("x-lang"), QByteArray("en"));
    EXPECT_EQ(root_->read(authProvider).status, AuthStatus::initial);
    EXPECT_EQ(wiring_.signedIn(root_.get()), std::optional<bool>(false));
}

// The home tab's hot stocks show in the first window, though the
// configuration comes after the tab's own loads are in.
TEST_F(StartupRequestsTest, TheFirstWindowShowsTheHomesHotStocks)
{
    const QString configs = QStringLiteral("/api/v1/app/configs/all");
    double_.state().setConfig(QStringLiteral("general_data"),
                              QStringLiteral(R"({"hot_stock": [{"namne": "Moutai", "code": "600519.SH"}]})"));
    double_.addFault("GET", configs, Fault::held());
    storeToken(double_.state().issueToken(ServiceState::traderEmail()));
    createApp();
    QSignalSpy started(app_.get(), &MyApp::startupCallsStarted);
    app_->show();
    ASSERT_TRUE(started.wait(5000));
    auto* home = app_->findChild<StrategyLabPage*>();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(double_.waitForRequests(configs));
    ASSERT_TRUE(waitUntil([&] {
        return root_->contains(strategyProvider) && root_->contains(signalProvider) &&
               !root_->read(strategyProvider).strategyList.empty() && !root_->read(signalProvider).recentSignals.empty();
    }));
    ASSERT_TRUE(home->hotChips().empty());

    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return !root_->read(systemConfigProvider).configs.empty(); }));
    ASSERT_TRUE(allRepliesIn());
    ASSERT_EQ(home->hotChips().size(), 1u);
    EXPECT_EQ(home->hotChips().front()->text(), "Moutai");
    EXPECT_TRUE(home->hotChips().front()->isVisibleTo(home));
}

} // namespace
} // namespace veldrun
