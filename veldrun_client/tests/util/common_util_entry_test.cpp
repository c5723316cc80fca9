/*
 * Checks the routine that starts a training: it sends users who are not signed in to the login
 * page, asks the service for a session behind a loading overlay, and then opens or replaces the
 * training page. The fixture joins a service double, a real router and overlay in a window, and a
 * recorder for toasts. Tests set the auth state, run the routine to its end, and compare the
 * location, the page depth, the requests sent and the session handed to the page. Injected faults
 * delay or fail the start request.
 */
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/tests/support/recording_ui_feedback.h"
#include "veldrun_client/tests/support/service_fixture.h"

#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

#include <any>

#include <memory>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

const QString kEntryStartPath = QStringLiteral("/api/v1/training/start");

class EntryRoutineTest : public testing::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // The token makes the service accept requests, but the auth state is separate: a test must
        // still call signIn() before the routine will start a session.
        storeToken(double_.state().issueToken(ServiceState::traderEmail()));
        root_->overrideValue(uiFeedbackProvider, std::shared_ptr<UiFeedback>(feedback_));

        window_ = std::make_unique<QWidget>();
        window_->resize(393, 852);
        // The window is the parent of the overlay and the router, so both plain pointers below
        // dangle once window_ is reset.
        overlay_ = new toolkit::OverlayService(window_.get());
        toolkit::Router::Config config;
        config.initialLocation = QStringLiteral("/home");
        const auto page = [](const toolkit::RouteMatch&) { return new QWidget; };
        config.routes = {{QStringLiteral("/home"), page},
                         {QStringLiteral("/login"), page},
                         {QStringLiteral("/kline-train/:type"), page}};
        router_ = new toolkit::Router(std::move(config), window_.get());
        router_->resize(window_->size());
        // The routine receives only a page and the scope, so the router and overlay of this test
        // are made known through the global key.
        globalNavigatorKey().mount(root_.get(), router_, overlay_);
        window_->show();
    }
    void TearDown() override
    {
        // The window goes first, in reverse order of SetUp, so its pages are destroyed before the
        // base fixture takes down what they use.
        window_.reset();
        ServiceFixture::TearDown();
    }

    // The state is set directly, so no login request shows up among those the service double
    // records.
    void signIn() { root_->notifier(authProvider)->setState(AuthState::authenticated(UserModel())); }

    void start(TrainType type, bool restart = false, std::optional<QString> startDate = std::nullopt,
               std::optional<QString> tsCode = std::nullopt)
    {
        // waitFor runs the event loop until the routine has finished, so its navigation and toasts
        // can be checked right after the call.
        QCoro::waitFor(CommonUtil::onStartTraining(router_->currentPage(), root_.get(), type, restart,
                                                   std::move(startDate), std::move(tsCode)));
    }

    // The session the shown page was opened with.
    [[nodiscard]] SessionHandle opened() const
    {
        // The pointer form of any_cast gives null for a page opened without a session, which
        // becomes an empty handle. The local copy must outlive that pointer.
        const std::any extra = router_->currentExtra();
        const auto* session = std::any_cast<SessionHandle>(&extra);
        return session != nullptr ? *session : SessionHandle();
    }
    // The reference points into the shown session's notifier, not into a copy. A test that
    // compares across a restart therefore has to save the field first, as firstId does.
    const LearnCandleState& session()
    {
        static const LearnCandleState none;
        const SessionHandle shown = opened();
        return shown ? shown.notifier()->state() : none;
    }

    std::shared_ptr<testing::RecordingUiFeedback> feedback_ = std::make_shared<testing::RecordingUiFeedback>();
    std::unique_ptr<QWidget> window_;
    toolkit::OverlayService* overlay_ = nullptr;
    toolkit::Router* router_ = nullptr;
};

TEST_F(EntryRoutineTest, AnyoneNotSignedInGoesToLogin)
{
    for (const AuthState& auth : {AuthState::initial(), AuthState::loading(), AuthState::unauthenticated()}) {
        root_->notifier(authProvider)->setState(auth);
        // Each round starts again from home, so a login page left by the previous state cannot
        // satisfy the checks.
        router_->go(QStringLiteral("/home"));
        start(TrainType::random);
        EXPECT_EQ(router_->location(), QStringLiteral("/login"));
        // A depth of 1 shows that login took the place of home and was not pushed on top of it.
        EXPECT_EQ(router_->rootDepth(), 1);
    }
    EXPECT_TRUE(double_.requestsTo(kEntryStartPath).empty());
    EXPECT_FALSE(overlay_->isLoading());
}

TEST_F(EntryRoutineTest, StartBehindTheOverlayThenPushesTheTrainingPage)
{
    signIn();
    // The delay keeps the reply pending, so the overlay can be seen while the request is still
    // running.
    double_.addFault("POST", kEntryStartPath, Fault::delayed(100));
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    auto task = CommonUtil::onStartTraining(router_->currentPage(), root_.get(), TrainType::random);
    // A QCoro task runs on creation up to its first suspension, so the overlay is already visible
    // before the event loop turns.
    EXPECT_TRUE(overlay_->isLoading());
    QCoro::waitFor(std::move(task));
    EXPECT_FALSE(overlay_->isLoading());

    const auto location = toolkit::Location::parse(router_->location());
    EXPECT_EQ(location.path, QStringLiteral("/kline-train/random"));
    // A missing "t" would convert to 0 and fail against the current time, so this checks its
    // presence too.
    EXPECT_GE(location.queryParameter(QStringLiteral("t")).value_or(QString()).toLongLong(), before);
    EXPECT_FALSE(location.queryParameter(QStringLiteral("code")).has_value());
    EXPECT_EQ(router_->rootDepth(), 2);
    EXPECT_TRUE(session().isTrainging);
    EXPECT_TRUE(feedback_->toasts.isEmpty());
}

TEST_F(EntryRoutineTest, CodeAndDateReachTheServiceAndTheCodeTheLocation)
{
    signIn();
    const QString code = double_.state().stockCodes().front();
    start(TrainType::custom, false, QStringLiteral("2024-03-01"), code);
    const auto request = double_.lastRequestTo(kEntryStartPath);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->queryValue(QStringLiteral("start_date")), QStringLiteral("2024-03-01"));
    EXPECT_EQ(request->queryValue(QStringLiteral("ts_code")), code);
    const auto location = toolkit::Location::parse(router_->location());
    EXPECT_EQ(location.path, QStringLiteral("/kline-train/custom"));
    EXPECT_EQ(location.queryParameter(QStringLiteral("code")), code);
    // The date goes to the service alone, while the code goes to both the service and the
    // location.
    EXPECT_FALSE(location.queryParameter(QStringLiteral("start_date")).has_value());
}

TEST_F(EntryRoutineTest, FailureToastsTheErrorAndStays)
{
    signIn();
    double_.addFault("POST", kEntryStartPath, Fault::withStatus(400, QStringLiteral("No sessions left today")));
    start(TrainType::random);
    EXPECT_EQ(feedback_->toasts, QStringList{QStringLiteral("No sessions left today")});
    EXPECT_EQ(router_->location(), QStringLiteral("/home"));
    EXPECT_FALSE(overlay_->isLoading());
}

TEST_F(EntryRoutineTest, RestartReplacesThePageWithAFreshSessionOrKeepsThePage)
{
    signIn();
    start(TrainType::random);
    ASSERT_EQ(router_->rootDepth(), 2);
    const QString first = router_->location();
    // Holding the handle keeps the first session readable after its page has been replaced.
    const SessionHandle firstSession = opened();
    const QString firstId = session().sessionId;

    // The restart's "t", the time in milliseconds, is a later one.
    const qint64 firstAt = QDateTime::currentMSecsSinceEpoch();
    // Both locations differ only in "t". Without this wait the two starts could fall in the same
    // millisecond, and the location check below would fail.
    ASSERT_TRUE(waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() > firstAt; }));
    start(TrainType::random, true);
    // The depth stays at 2 because the restart replaces the training page; a push would make it 3.
    EXPECT_EQ(router_->rootDepth(), 2);
    EXPECT_NE(router_->location(), first);
    ASSERT_TRUE(opened());
    EXPECT_NE(opened().key(), firstSession.key());
    EXPECT_NE(session().sessionId, firstId);
    // The session played before is left as it was.
    EXPECT_EQ(firstSession.notifier()->state().sessionId, firstId);

    // A failed restart leaves the page on its own session.
    const QString second = router_->location();
    const QString secondId = session().sessionId;
    double_.addFault("POST", kEntryStartPath, Fault::withStatus(500, QStringLiteral("down")));
    // The new session is requested before the page is touched, so a 500 leaves both the location
    // and the session unchanged and only adds a toast.
    start(TrainType::random, true);
    EXPECT_EQ(router_->location(), second);
    EXPECT_EQ(session().sessionId, secondId);
    EXPECT_EQ(feedback_->toasts, QStringList{QStringLiteral("down")});
}

TEST_F(EntryRoutineTest, ACallerGoneBeforeTheReplyOpensNoPage)
{
    signIn();
    // A second page is pushed to act as the caller, because it can be popped while home remains.
    router_->push(QStringLiteral("/home?x=1"));
    double_.addFault("POST", kEntryStartPath, Fault::delayed(100));
    auto task = CommonUtil::onStartTraining(router_->currentPage(), root_.get(), TrainType::random);
    // The caller leaves during the 100 ms delay. The reply then arrives with no page to navigate
    // from, but the overlay must still be closed.
    router_->pop();
    QCoro::waitFor(std::move(task));
    EXPECT_FALSE(overlay_->isLoading());
    EXPECT_EQ(router_->location(), QStringLiteral("/home"));
    EXPECT_EQ(router_->rootDepth(), 1);
}

} // namespace
} // namespace veldrun
