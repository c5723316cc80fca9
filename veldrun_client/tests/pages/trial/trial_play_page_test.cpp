// The trial introduction for visitors: its way into a trial (a pill) replaces
// the whole stack, and its way to the sign-in page; its sizes are the same
// in every window.
#include "veldrun_client/src/pages/trial/trial_play_page.h"

#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/pages/trial/try_kline_page.h"
#include "veldrun_client/tests/support/page_fixture.h"
#include "veldrun_client/tests/support/painted_shapes.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using TrialPlayPageTest = testing::SignedOutPageFixture;

TEST_F(TrialPlayPageTest, StartReplacesTheStackWithATrial)
{
    // Opened with push and not go, so there is a stack to replace; the root depth of 1 after the
    // click shows that nothing was left beneath the trial.
    push(QStringLiteral("/trial-play"));
    ASSERT_NE(qobject_cast<TrialPlayPage*>(currentPage()), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("trialPlayTitle"))->text(), QStringLiteral("体验专业的K线训练"));
    QWidget* start = find(QStringLiteral("trialStartButton"));
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(testing::paintsPill(*start));
    ASSERT_TRUE(click(QStringLiteral("trialStartButton")));
    EXPECT_NE(qobject_cast<TryKlinePage*>(currentPage()), nullptr);
    EXPECT_EQ(router().location(), AppLocations::tryKlineTrain(TrainType::random));
    EXPECT_EQ(router().rootDepth(), 1);
    // The old page may be gone already or hidden and still awaiting its deletion. Either will do,
    // as long as it is not visible.
    EXPECT_TRUE(app->findChildren<TrialPlayPage*>().isEmpty() ||
                !app->findChildren<TrialPlayPage*>().front()->isVisible());
    // The request may go out after the page is shown, so it is awaited first; the next check reads
    // the last request without testing that there is one.
    ASSERT_TRUE(waitForRequest(QStringLiteral("/api/v1/training/guest/start")));
    EXPECT_EQ(
        double_.lastRequestTo(QStringLiteral("/api/v1/training/guest/start"))->queryValue(QStringLiteral("train_type")),
        std::optional<QString>(QStringLiteral("random")));

    // Start has left the introduction, so it is opened again for its second way out.
    go(QStringLiteral("/trial-play"));
    ASSERT_TRUE(click(QStringLiteral("trialLoginButton")));
    EXPECT_EQ(router().location(), AppLocations::login);
}

TEST_F(TrialPlayPageTest, EnterStartsATrialWithoutAClick)
{
    push(QStringLiteral("/trial-play"));
    ASSERT_NE(qobject_cast<TrialPlayPage*>(currentPage()), nullptr);
    // The key is sent with nothing clicked or focused by the test, so the page itself has to take
    // Return as Start.
    pressKey(Qt::Key_Return);
    EXPECT_NE(qobject_cast<TryKlinePage*>(currentPage()), nullptr);
    EXPECT_EQ(router().location(), AppLocations::tryKlineTrain(TrainType::random));
    ASSERT_TRUE(waitForRequest(QStringLiteral("/api/v1/training/guest/start")));
}

TEST_F(TrialPlayPageTest, SizesStayInWideWindows)
{
    push(QStringLiteral("/trial-play"));
    for (const QSize window : {QSize(393, 852), QSize(1200, 1000)}) {
        app->resize(window);
        // Lets the resize reach the layout before anything is measured.
        QCoreApplication::processEvents();
        SCOPED_TRACE(window.width());
        // The sign-in link is a blue text of 16.
        auto* login = find<QAbstractButton>(QStringLiteral("trialLoginButton"));
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->font().pixelSize(), 16);
        // The colour is taken from the button's own palette, so the check follows the theme's link
        // colour.
        EXPECT_TRUE(testing::paintsColour(*login, login->palette().color(QPalette::Link)));
        // The start pill: 60 beside its text of 18, 16 above and below it.
        auto* start = find<QAbstractButton>(QStringLiteral("trialStartButton"));
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->font().pixelSize(), 18);
        const QFontMetrics text(start->font());
        // The padding counts once on each side: a text 100 wide gives a button of 220. These are
        // plain pixels with no PageMetrics, so the same numbers hold for both windows.
        EXPECT_EQ(start->width(), text.horizontalAdvance(start->text()) + 2 * 60);
        EXPECT_EQ(start->height(), text.height() + 2 * 16);
        EXPECT_EQ(find<QLabel>(QStringLiteral("trialPlayTitle"))->font().pixelSize(), 24);
    }
}

} // namespace
} // namespace veldrun
