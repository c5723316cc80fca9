// The page test fixture itself: the demo trader signed in against the
// double, navigation through the real router, clicks and recorded toasts.
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/app/main_adaptive_scaffold.h"
#include "veldrun_client/src/pages/training/training_center_page.h"
#include "veldrun_client/src/pages/watchlist/favorite_list_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::ServiceState;

using DemoTraderPages = testing::PageFixture;
using SignedOutPages = testing::SignedOutPageFixture;

TEST_F(DemoTraderPages, SignsInAndRendersAPushedBranchPage)
{
    const AuthState& auth = root_->read(authProvider);
    ASSERT_TRUE(auth.user.has_value());
    EXPECT_EQ(QString::fromStdString(auth.user->email()), ServiceState::traderEmail());
    EXPECT_TRUE(waitForRequest(QStringLiteral("/api/v1/app/refresh-token")));

    auto* page = qobject_cast<FavoriteListPage*>(push(QStringLiteral("/watchlist")));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(router().location(), "/watchlist");

    auto* scaffold = qobject_cast<MainAdaptiveScaffold*>(router().shell());
    ASSERT_NE(scaffold, nullptr);
    ASSERT_TRUE(click(scaffold->bottomDestination(0)));
    EXPECT_EQ(router().location(), "/training-center");

    // Pages reach the same router and feedback through their context.
    EXPECT_EQ(&context().router(), &router());
    EXPECT_EQ(context().feedback(), feedback);
    EXPECT_EQ(&context().clock(), clock.get());
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
    QCoro::waitFor(ShareUtil::copyClipboard(QStringLiteral("AB12CD")));
    EXPECT_EQ(clipboard->held, "AB12CD");
    EXPECT_EQ(lastToast(), S::current().copiedToClipboard());
}

TEST_F(DemoTraderPages, ClickGoesThroughTheWindowAndRefusesACoveredTarget)
{
    QWidget* page = push(QStringLiteral("/watchlist"));
    ASSERT_NE(page, nullptr);
    auto* button = new QPushButton(QStringLiteral("Target"), page);
    button->setObjectName(QStringLiteral("target"));
    button->setGeometry(40, 200, 120, 40);
    button->show();
    auto* inside = new QLabel(QStringLiteral("label"), button);
    inside->setGeometry(button->rect());
    inside->show();
    QSignalSpy clicked(button, &QPushButton::clicked);

    // A child of the target under the point is the target's own.
    ASSERT_TRUE(click(button));
    EXPECT_EQ(clicked.count(), 1);

    // A widget laid over it takes the click: the fixture refuses it.
    auto* cover = new QWidget(page);
    cover->setObjectName(QStringLiteral("cover"));
    cover->setGeometry(20, 180, 200, 100);
    cover->show();
    cover->raise();
    bool answered = true;
    EXPECT_NONFATAL_FAILURE(answered = click(button), "covered at its middle by QWidget \"cover\"");
    EXPECT_FALSE(answered);
    EXPECT_EQ(clicked.count(), 1);
    // Only a test that means to bypass the cover delivers past it.
    ASSERT_TRUE(clickDirectly(button));
    EXPECT_EQ(clicked.count(), 2);

    // A cover that lets clicks through is no cover.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    ASSERT_TRUE(click(button));
    EXPECT_EQ(clicked.count(), 3);

    // Hidden or missing: a failure too.
    button->hide();
    EXPECT_NONFATAL_FAILURE(answered = click(button), "is hidden");
    EXPECT_FALSE(answered);
    EXPECT_NONFATAL_FAILURE(answered = click(QStringLiteral("noSuchWidget")), "no such widget");
    EXPECT_FALSE(answered);
}

TEST_F(SignedOutPages, ProtectedLocationsGoToSignIn)
{
    EXPECT_FALSE(root_->read(authProvider).signedIn());
    EXPECT_TRUE(double_.requestsTo(QStringLiteral("/api/v1/app/refresh-token")).empty());
    push(QStringLiteral("/pk"));
    EXPECT_EQ(router().location(), "/login");
    EXPECT_NE(qobject_cast<TrainingCenterPage*>(go(QStringLiteral("/training-center"))), nullptr);
}

} // namespace
} // namespace veldrun
