#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/app/app_router.h"
#include "veldrun_client/src/app/main_adaptive_scaffold.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/tests/support/painted_texts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace veldrun {
namespace {

// The sign-in state has three values: unknown, signed out and signed in. `/kline-train/random`
// appears under all three, and only signed out sends it to `/login`.
TEST(SignInRedirect, Table)
{
    struct Case {
        const char* path;
        std::optional<bool> signedIn;
        std::optional<QString> target;
    };
    const std::optional<QString> none;
    const Case cases[] = {
        // Before the sign-in state exists nothing is redirected.
        {"/profile", std::nullopt, none},
        {"/kline-train/random", std::nullopt, none},
        // Signed out: public and visitor pages stay, the rest goes to sign-in.
        {"/kline-train/random", false, QStringLiteral("/login")},
        {"/pk", false, QStringLiteral("/login")},
        {"/profile", false, QStringLiteral("/login")},
        {"/home", false, none},
        {"/training-center", false, none},
        {"/share-result", false, none},
        {"/about", false, none},
        {"/login", false, none},
        {"/try-kline-train", false, none},
        // Signed in: visitor pages go home, the rest stays.
        {"/register", true, QStringLiteral("/home")},
        {"/login", true, QStringLiteral("/home")},
        {"/trial-play", true, QStringLiteral("/home")},
        {"/kline-train/random", true, none},
        {"/home", true, none},
    };
    // In the message `c.signedIn` asks whether the state is known and `*c.signedIn` what it is, so
    // "no" and "unknown" stay apart.
    for (const Case& c : cases) {
        EXPECT_EQ(signInRedirect(QString::fromLatin1(c.path), c.signedIn), c.target)
            << c.path << " signedIn=" << (c.signedIn ? (*c.signedIn ? "yes" : "no") : "unknown");
    }
}

// A null string counts like no argument and gives `/home`; any other location given here comes
// back with its query untouched.
TEST(AppRouter, OpensOnHome)
{
    EXPECT_EQ(AppRouter::initialLocation(), "/home");
    EXPECT_EQ(AppRouter::initialLocation(QString()), "/home");
    EXPECT_EQ(AppRouter::initialLocation(QStringLiteral("/share-result?d=x")), "/share-result?d=x");
    toolkit::Scope scope;
    const PageContext context(scope, toolkit::PageClock::system());
    const auto branches = AppRouter::shellBranches(context);
    // Asserted before the loop, which indexes `paths` by the branch number and would run past its
    // five entries. The order matters as well: the fixture and its tests address branches by
    // position.
    ASSERT_EQ(branches.size(), 5u);
    const char* paths[] = {"/training-center", "/home", "/pk", "/watchlist", "/profile"};
    for (std::size_t i = 0; i < branches.size(); ++i) {
        EXPECT_EQ(branches[i].path, paths[i]);
    }
}

// The app's router with a few stand-in pages the tests can reach.
class AppRouterTest : public ::testing::Test {
protected:
    // The configuration must be complete before it is moved into the router. A fatal failure in
    // here makes the test body be skipped.
    void SetUp() override
    {
        // The callback captures the fixture, not a copy of the state, so a later change of
        // `signedIn` takes effect without a new router.
        toolkit::Router::Config config =
            AppRouter::config(context, [this](toolkit::Scope*) { return signedIn; });
        const auto page = [](const QString& text) {
            return [text](const toolkit::RouteMatch& match) -> QWidget* {
                auto* label = new QLabel(text + QLatin1Char(' ') + match.location.text);
                label->setObjectName(QStringLiteral("testPage"));
                return label;
            };
        };
        // Stand-ins instead of the app's pages.
        config.routes.clear();
        // Sign-in and registration are needed as pages too: one is where redirects lead, the other
        // is what a signed-in user is turned away from.
        config.routes.push_back({QStringLiteral("/login"), page(QStringLiteral("login"))});
        config.routes.push_back({QStringLiteral("/register"), page(QStringLiteral("register"))});
        config.routes.push_back({QStringLiteral("/kline-train/:type"), page(QStringLiteral("train"))});
        config.branches[0].build = page(QStringLiteral("centre"));
        config.branches[1].build = page(QStringLiteral("home"));
        config.branches[1].routes.push_back({QStringLiteral("/home/detail"), page(QStringLiteral("detail"))});
        router = std::make_unique<toolkit::Router>(std::move(config));
        // At 393 wide the shell starts with the bottom bar; tests of the side bar resize first.
        router->resize(393, 852);
        router->show();
        // The visibility checks need a window that is really shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(router.get()));
    }

    [[nodiscard]] MainAdaptiveScaffold* scaffold() const
    {
        return qobject_cast<MainAdaptiveScaffold*>(router->shell());
    }
    [[nodiscard]] QString pageText() const
    {
        auto* label = qobject_cast<QLabel*>(router->currentPage());
        return label != nullptr ? label->text() : QString();
    }

    // Members are destroyed in reverse order: the router goes first, while the state, scope and
    // context its configuration was built with still exist.
    std::optional<bool> signedIn;
    toolkit::Scope scope;
    PageContext context{scope, toolkit::PageClock::system()};
    std::unique_ptr<toolkit::Router> router;
};

TEST_F(AppRouterTest, ShellStartsOnTheHomeBranch)
{
    ASSERT_NE(scaffold(), nullptr);
    EXPECT_EQ(scaffold()->objectName(), "MainAdaptiveScaffold");
    EXPECT_EQ(router->location(), "/home");
    EXPECT_EQ(router->currentBranch(), 1);
    EXPECT_EQ(pageText(), "home /home");
}

TEST_F(AppRouterTest, RedirectsFollowTheSignInState)
{
    // No sign-in state yet: even a protected page opens.
    router->go(QStringLiteral("/profile"));
    // `signedIn` is still empty here, as the fixture leaves it.
    EXPECT_EQ(router->location(), "/profile");

    signedIn = false;
    router->go(QStringLiteral("/kline-train/random?t=1"));
    // The redirect replaces the whole location; `?t=1` is not carried over to the sign-in page.
    EXPECT_EQ(router->location(), "/login");
    EXPECT_EQ(pageText(), "login /login");
    router->go(QStringLiteral("/training-center"));
    EXPECT_EQ(router->location(), "/training-center");
    // A tab tap is redirected too.
    scaffold()->bottomDestination(2)->click();
    // Destination 2 is `/pk`, closed to a signed-out user, while `/training-center` just before
    // was open.
    EXPECT_EQ(router->location(), "/login");

    signedIn = true;
    router->go(QStringLiteral("/register"));
    EXPECT_EQ(router->location(), "/home");
    // The page's identity is its whole location.
    router->push(QStringLiteral("/kline-train/random?t=1"));
    // Both locations match `/kline-train/:type` with the same type and differ only in `t`, so a
    // page identified by its pattern would wrongly be used again.
    QWidget* first = router->currentPage();
    router->push(QStringLiteral("/kline-train/random?t=2"));
    EXPECT_NE(router->currentPage(), first);
    EXPECT_EQ(pageText(), "train /kline-train/random?t=2");
}

TEST_F(AppRouterTest, WidthPicksTheBar)
{
    struct Case {
        int width;
        bool wide;
    };
    // 900 is the last narrow width and 901 the first wide one. Each case flips the result of the
    // one before, so the bars are seen changing in both directions.
    for (const Case c : {Case{900, false}, Case{901, true}, Case{393, false}, Case{1280, true}}) {
        router->resize(c.width, 852);
        QCoreApplication::processEvents();
        EXPECT_EQ(scaffold()->isWide(), c.wide) << c.width;
        EXPECT_EQ(scaffold()->sideBar()->isVisible(), c.wide) << c.width;
        EXPECT_EQ(scaffold()->bottomBar()->isVisible(), !c.wide) << c.width;
    }
}

// A side-bar label longer than its entry wraps onto another line instead of
// ending in "…"; the entry grows to hold it.
TEST_F(AppRouterTest, SideEntriesShowTheirWholeLabels)
{
    router->resize(1200, 852);
    QCoreApplication::processEvents();
    ASSERT_TRUE(scaffold()->isWide());
    // Spaces are dropped on both sides because a line break takes the place of one, and joining
    // the painted lines would not bring it back.
    const auto bare = [](QString text) { return text.remove(QLatin1Char(' ')); };
    // The starting values lose to any real height, so the first entry sets both. `oneLine` ends as
    // the lowest entry, which stands for a label that fits on one line.
    int oneLine = INT_MAX;
    int tallest = 0;
    for (int i = 0; i < 5; ++i) {
        QAbstractButton* entry = scaffold()->sideEntry(i);
        // The icon is drawn as a glyph first, then the label.
        const QStringList painted = testing::paintedTexts(entry).mid(1);
        EXPECT_EQ(bare(painted.join(QString())), bare(entry->text())) << entry->text().toStdString();
        oneLine = std::min(oneLine, entry->height());
        tallest = std::max(tallest, entry->height());
    }
    // "Time-Space Matching" in bold needs two lines in the bar's 260 pixels.
    EXPECT_GT(scaffold()->sideEntry(1)->height(), oneLine);
    // Equality with the maximum still lets another entry be just as tall.
    EXPECT_EQ(scaffold()->sideEntry(1)->height(), tallest);
}

TEST_F(AppRouterTest, TappingEntriesSwitchesAndResetsBranches)
{
    router->push(QStringLiteral("/home/detail"));
    // Depth counts the branch page itself, so home with its detail page on top is 2.
    ASSERT_EQ(router->branchDepth(1), 2);

    // Another entry keeps the first branch's pages for later.
    QTest::mouseClick(scaffold()->bottomDestination(0), Qt::LeftButton);
    EXPECT_EQ(router->currentBranch(), 0);
    EXPECT_EQ(scaffold()->currentIndex(), 0);
    QTest::mouseClick(scaffold()->bottomDestination(1), Qt::LeftButton);
    EXPECT_EQ(router->currentBranch(), 1);
    EXPECT_EQ(router->branchDepth(1), 2);
    EXPECT_EQ(pageText(), "detail /home/detail");

    // The current entry returns its branch to the branch page.
    router->resize(1200, 852);
    // Lets the change to the side bar happen before its entry is clicked.
    QCoreApplication::processEvents();
    QTest::mouseClick(scaffold()->sideEntry(1), Qt::LeftButton);
    EXPECT_EQ(router->branchDepth(1), 1);
    EXPECT_EQ(router->location(), "/home");
}

// A full-screen page hides the shell without discarding its state: after the pop it shows again on
// branch 1. Signed out, the push would be redirected to `/login` instead.
TEST_F(AppRouterTest, FullScreenRoutesCoverTheShell)
{
    signedIn = true;
    router->push(QStringLiteral("/kline-train/random"));
    EXPECT_FALSE(scaffold()->isVisible());
    router->pop();
    EXPECT_TRUE(scaffold()->isVisible());
    EXPECT_EQ(router->currentBranch(), 1);
}

} // namespace
} // namespace veldrun
