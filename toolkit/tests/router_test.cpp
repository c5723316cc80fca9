/*
 * Drives a real Router through whole navigations and checks what it reports afterwards: the
 * location, the page on top, the depth of its stacks, and how often builders ran. Most tests take
 * the routes from the fixture's config(), whose plain pages show their own location in a label, so
 * pageText() can tell which page came up. The page builders and the redirect capture the fixture,
 * so a test can flip signedIn on a living router and the next navigation sees it. Where a case
 * makes the router log a warning, the expectation is in place before the router can log it.
 */
#include "testing/test_main/expect_qt_warning.h"
#include "testing/test_main/wait_until.h"
#include "toolkit/src/router.h"
#include "toolkit/tests/support/qt_printers.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using toolkit::Location;
using toolkit::RouteMatch;
using toolkit::Router;

// Travels to /ticket-detail as the `extra` of a push, inside a std::any. It is looked up by exact
// type, so a bare QString holding the same id does not count as a Ticket.
struct Ticket {
    QString id;
};

// Takes the text of the first label found below the page. A null page or one without a label gives
// an empty string, so a navigation that went wrong fails the comparison instead of crashing the
// test.
QString pageText(const QWidget* page)
{
    const auto* label = page != nullptr ? page->findChild<QLabel*>() : nullptr;
    return label != nullptr ? label->text() : QString();
}

// Routes shaped like the app's: three shell branches, pages that cover the
// shell, and a sign-in redirect.
class RouterTest : public ::testing::Test {
protected:
    Router::PageBuilder page()
    {
        return [this](const RouteMatch& match) {
            // Recorded before the page is made, one entry for each run of the builder. A
            // navigation that leaves built.size() unchanged therefore reused a page.
            built << match;
            return toolkit::messagePage(match.location.text);
        };
    }

    // Makes a fresh configuration for each call, so a test may alter its copy. The lambdas in it
    // hold `this`: a router made from it must not outlive the fixture.
    Router::Config config()
    {
        Router::Config c;
        c.initialLocation = QStringLiteral("/home");
        // The order is the branch index the tests use as a bare number: 0 is /training-center, 1
        // is /home, 2 is /pk. Moving an entry breaks them. Only /pk has a page below its first
        // one, so tests of depth inside a branch use it.
        c.branches = {
            {QStringLiteral("/training-center"), page(), {}},
            {QStringLiteral("/home"), page(), {}},
            {QStringLiteral("/pk"), page(), {{QStringLiteral("/pk/room/:code"), page()}}},
        };
        // The router hands over the area its branches show in, and the shell wraps it. Adding it
        // to the layout makes it a child of the frame, so the two live and go together.
        c.shell = [](Router&, QWidget* area) {
            auto* frame = new QWidget;
            frame->setObjectName(QStringLiteral("shell"));
            (new QVBoxLayout(frame))->addWidget(area);
            return frame;
        };
        // These lie outside the branches, so they go on the root stack, where the shell counts as
        // one entry. A page pushed over the shell gives a rootDepth of 2.
        c.routes = {
            {QStringLiteral("/kline-train/:type"), page()},
            {QStringLiteral("/login"), page()},
            {QStringLiteral("/register"), page()},
            {QStringLiteral("/share-result"), page()},
            {QStringLiteral("/ticket-detail"),
             toolkit::requireExtra<Ticket>(
                 [](const RouteMatch&, const Ticket& t) { return toolkit::messagePage(QStringLiteral("ticket ") + t.id); },
                 QStringLiteral("参数错误"))},
            {QStringLiteral("/throws"), [](const RouteMatch&) -> QWidget* { throw std::runtime_error("bad page"); }},
            {QStringLiteral("/null"), [](const RouteMatch&) -> QWidget* { return nullptr; }},
        };
        // Compares the path alone, so /share-result?d=abc is as open as /share-result. Both
        // answers end the chain: /login is let through for a visitor, and /home for someone signed
        // in, so neither is redirected again.
        c.redirect = [this](const Location& target) -> std::optional<QString> {
            const QStringList open{"/home", "/training-center", "/share-result"};
            const QStringList visitorsOnly{"/login", "/register"};
            if (!signedIn && !open.contains(target.path) && !visitorsOnly.contains(target.path)) {
                return QStringLiteral("/login");
            }
            if (signedIn && visitorsOnly.contains(target.path)) {
                return QStringLiteral("/home");
            }
            return std::nullopt;
        };
        return c;
    }

    // Read each time the redirect runs, not when the router is made. Tests change it between two
    // navigations to sign the user in or out.
    bool signedIn = true;
    QList<RouteMatch> built;
};

// A depth of 0 means that the branch has no page yet. One build after construction shows that only
// /home was made, and switching to branch 2 then takes its depth from 0 to 1.
TEST_F(RouterTest, StartsOnTheInitialBranchAndBuildsOtherBranchesOnlyWhenShown)
{
    Router router(config());
    EXPECT_EQ(router.location(), "/home");
    EXPECT_EQ(router.currentBranch(), 1);
    ASSERT_NE(router.shell(), nullptr);
    EXPECT_EQ(router.branchDepth(0), 0);
    EXPECT_EQ(router.branchDepth(2), 0);
    EXPECT_EQ(built.size(), 1);

    // Attached after construction, so the count covers the switch alone and not the start on the
    // first branch.
    QSignalSpy branchSpy(&router, &Router::branchChanged);
    router.goBranch(2);
    EXPECT_EQ(router.location(), "/pk");
    EXPECT_EQ(branchSpy.count(), 1);
    EXPECT_EQ(router.branchDepth(2), 1);
}

// With no location to start from, no builder runs and there is no page, so callers must expect a
// null currentPage() until the first go. That go builds /pk alone: /home is not built on the way.
TEST_F(RouterTest, AnEmptyInitialLocationWaitsForTheFirstGo)
{
    Router::Config c = config();
    c.initialLocation.clear();
    Router router(std::move(c));
    EXPECT_TRUE(built.isEmpty());
    EXPECT_EQ(router.currentPage(), nullptr);
    EXPECT_EQ(router.location(), QString());
    router.go(QStringLiteral("/pk"));
    EXPECT_EQ(router.location(), "/pk");
    EXPECT_EQ(built.size(), 1);
}

TEST_F(RouterTest, CoveringPagePopsBackToTheSameShellPage)
{
    Router router(config());
    router.goBranch(2);
    // A QPointer, so that the page being destroyed under the cover would show up as null and not
    // as a stale address that happens to compare equal.
    QPointer<QWidget> lobby = router.currentPage();
    router.push(QStringLiteral("/kline-train/daily?code=600000"));
    EXPECT_EQ(router.rootDepth(), 2);
    EXPECT_TRUE(router.contains(lobby)); // stays mounted while covered
    EXPECT_EQ(pageText(router.currentPage()), "/kline-train/daily?code=600000");

    EXPECT_TRUE(router.pop());
    EXPECT_EQ(router.currentPage(), lobby.data());
    EXPECT_EQ(router.location(), "/pk");
    // The shell is the last root entry and /pk the first page of its branch, so nothing is left to
    // go back to. pop() answers false.
    EXPECT_FALSE(router.pop());
}

// Two locations that differ only in the query are two pages, even under one pattern: t=1 and t=2
// stack up over the shell to a depth of 3. A go to the location already shown keeps the widget and
// builds nothing, while t=3 puts a new page in its place, alone on the root stack.
TEST_F(RouterTest, PageIdentityIsTheWholeLocation)
{
    Router router(config());
    router.push(QStringLiteral("/kline-train/daily?t=1"));
    QWidget* first = router.currentPage();
    router.push(QStringLiteral("/kline-train/daily?t=2"));
    EXPECT_NE(router.currentPage(), first);
    EXPECT_EQ(router.rootDepth(), 3);

    router.go(QStringLiteral("/kline-train/daily?t=2"));
    QPointer<QWidget> only = router.currentPage();
    const qsizetype builds = built.size();
    router.go(QStringLiteral("/kline-train/daily?t=2"));
    EXPECT_EQ(router.currentPage(), only.data());
    EXPECT_EQ(built.size(), builds);
    router.go(QStringLiteral("/kline-train/daily?t=3"));
    EXPECT_NE(router.currentPage(), only.data());
    EXPECT_EQ(router.rootDepth(), 1);
    EXPECT_EQ(router.shell(), nullptr);
}

TEST_F(RouterTest, PathAndQueryParametersReachTheBuilder)
{
    Router router(config());
    router.push(QStringLiteral("/kline-train/min%20target?code=60%2B0&name=a+b&flag"), 42);
    // A reference into `built`: another navigation could append to the list and move its entries,
    // so the checks below must come before one.
    const RouteMatch& match = built.last();
    EXPECT_EQ(match.pattern, "/kline-train/:type");
    EXPECT_EQ(match.pathParameter("type"), "min target");
    // Percent codes and plus signs are decoded separately: %2B stays a plus, while a bare +
    // becomes a space, so "60%2B0" gives "60+0" and "a+b" gives "a b".
    EXPECT_EQ(match.queryValue("code"), "60+0");
    EXPECT_EQ(match.queryValue("name"), "a b");
    // A key without a value is present and empty. The optional compares equal to an empty string
    // only when it holds one, which tells `flag` from the missing key on the next line.
    EXPECT_EQ(match.queryParameter("flag"), QString());
    EXPECT_FALSE(match.queryParameter("missing").has_value());
    EXPECT_EQ(match.queryValue("missing"), "");
    ASSERT_NE(match.extraAs<int>(), nullptr);
    EXPECT_EQ(*match.extraAs<int>(), 42);
    EXPECT_EQ(match.extraAs<QString>(), nullptr);
}

// Fixes the matching rules without a router. A parameter takes exactly one segment, so both
// /kline-train and /kline-train/a/b fail; a trailing slash and a #fragment do not matter, letter
// case does, and an empty location counts as "/". Patterns without a parameter have no "type"
// entry, so value() gives the empty string the table expects.
TEST(RouteMatching, PatternsAndLocations)
{
    struct Case {
        const char* pattern;
        const char* location;
        bool matches;
        const char* type;
    };
    const Case cases[] = {
        {"/kline-train/:type", "/kline-train/random?t=1", true, "random"},
        {"/kline-train/:type", "/kline-train/random/", true, "random"},
        {"/kline-train/:type", "/kline-train", false, ""},
        {"/kline-train/:type", "/kline-train/a/b", false, ""},
        {"/home", "/home#top", true, ""},
        {"/home", "/Home", false, ""},
        {"/", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        const Location location = Location::parse(QString::fromUtf8(c.location));
        const auto parameters = toolkit::matchPattern(QString::fromUtf8(c.pattern), location.path);
        ASSERT_EQ(parameters.has_value(), c.matches);
        if (c.matches) {
            EXPECT_EQ(parameters->value(QStringLiteral("type")), QString::fromUtf8(c.type));
        }
    }
}

TEST_F(RouterTest, SignInRedirectTable)
{
    struct Case {
        bool signedIn;
        const char* location;
        const char* shown;
    };
    const Case cases[] = {
        {false, "/kline-train/random?t=1", "/login"},
        {false, "/training-center", "/training-center"},
        {false, "/share-result?d=abc", "/share-result?d=abc"},
        {false, "/pk", "/login"},
        {true, "/register", "/home"},
        {true, "/kline-train/random?t=1", "/kline-train/random?t=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        // Set back for each case, because the one before may have left it false. The router starts
        // signed in and the state changes afterwards, so the push has to ask the redirect anew.
        signedIn = true;
        Router router(config());
        signedIn = c.signedIn;
        router.push(QString::fromUtf8(c.location));
        EXPECT_EQ(router.location(), c.shown);
        EXPECT_EQ(pageText(router.currentPage()), c.shown);
    }
}

// /login belongs to no branch, so a redirected tap replaces the shell as a go would. goBranch()
// must therefore also work without a shell: it makes the shell again and shows the branch asked
// for.
TEST_F(RouterTest, TappingABranchIsRedirectedToo)
{
    Router router(config());
    signedIn = false;
    router.goBranch(2);
    EXPECT_EQ(router.location(), "/login");
    EXPECT_EQ(router.shell(), nullptr);
    router.goBranch(0); // no shell: goes to the branch's location
    EXPECT_EQ(router.location(), "/training-center");
    EXPECT_EQ(router.currentBranch(), 0);
}

// The limit is five redirects. With a chain of 5, /r/0 reaches /r/5 and is shown; a chain of 6
// needs one more and ends on the error page. The loop runs /r/0, /r/1, /r/2 and back to /r/0,
// which is reported as a loop although it is still within the limit.
TEST(RouterRedirects, MoreThanTheLimitInARowOrALoopShowsTheErrorPage)
{
    struct Case {
        int chain; // /r/0 -> /r/1 -> ... -> /r/<chain>
        bool loop;
        const char* shown;
        const char* warning = nullptr; // what the router logs
    };
    const Case cases[] = {
        {5, false, "/r/5"},
        {6, false, "Too many redirects", "Too many redirects"},
        {2, true, "Redirect loop", "Redirect loop"},
    };
    for (const Case& c : cases) {
        // Declared before the router so that it covers construction as well as the go: in the loop
        // case the redirect sends even the starting /r/5 to /r/0. It stays empty for a case that
        // should log nothing.
        std::optional<veldrun::testing::ExpectQtWarning> logged;
        if (c.warning != nullptr) {
            logged.emplace(QString::fromUtf8(c.warning));
        }
        Router::Config config;
        config.routes = {{QStringLiteral("/r/:n"), [](const RouteMatch& m) { return toolkit::messagePage(m.location.text); }}};
        config.initialLocation = QStringLiteral("/r/5");
        config.redirect = [c](const Location& target) -> std::optional<QString> {
            // Drops the three characters of "/r/", so /r/4 gives 4 and, with a chain of 5,
            // redirects to /r/5.
            const int n = target.path.mid(3).toInt();
            if (n < c.chain) {
                return QStringLiteral("/r/%1").arg(n + 1);
            }
            if (c.loop) {
                return QStringLiteral("/r/0");
            }
            return std::nullopt;
        };
        Router router(config);
        router.go(QStringLiteral("/r/0"));
        EXPECT_EQ(pageText(router.currentPage()), c.shown);
    }
}

// One router takes all the cases in turn, each pushed over the last, so this also shows that it
// still navigates after a builder threw or returned null. A missing extra gives the route's own
// message and no expected warning; the other failures are logged too.
TEST_F(RouterTest, BrokenRoutesShowAnErrorPageNeverACrash)
{
    struct Case {
        const char* location;
        bool withTicket;
        const char* shown;
        const char* warning = nullptr; // what the router logs
    };
    const Case cases[] = {
        {"/ticket-detail", false, "参数错误"},
        {"/ticket-detail", true, "ticket T1"},
        {"/throws", false, "bad page", "bad page"},
        {"/null", false, "No page for /null", "No page for /null"},
        {"/nowhere", false, "Page not found: /nowhere", "Page not found"},
    };
    Router router(config());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        std::optional<veldrun::testing::ExpectQtWarning> logged;
        if (c.warning != nullptr) {
            logged.emplace(QString::fromUtf8(c.warning));
        }
        router.push(QString::fromUtf8(c.location), c.withTicket ? std::any(Ticket{QStringLiteral("T1")}) : std::any());
        EXPECT_EQ(pageText(router.currentPage()), QString::fromUtf8(c.shown));
    }
    // A wrong kind of object is as good as none.
    router.push(QStringLiteral("/ticket-detail"), QStringLiteral("T1"));
    EXPECT_EQ(pageText(router.currentPage()), "参数错误");
}

// Leaving branch 2 and coming back gives the same room widget, so its stack was kept. Choosing it
// once more while it is shown drops the room and leaves /pk, taking the depth from 2 to 1.
TEST_F(RouterTest, ReselectingTheShownBranchPopsItToItsFirstPageOthersKeepTheirs)
{
    Router router(config());
    router.goBranch(2);
    router.push(QStringLiteral("/pk/room/AB12"));
    EXPECT_EQ(built.last().pathParameter("code"), "AB12");
    EXPECT_EQ(router.branchDepth(2), 2);
    QPointer<QWidget> room = router.currentPage();

    router.goBranch(1);
    EXPECT_EQ(router.location(), "/home");
    router.goBranch(2);
    EXPECT_EQ(router.currentPage(), room.data());

    router.goBranch(2);
    EXPECT_EQ(router.branchDepth(2), 1);
    EXPECT_EQ(router.location(), "/pk");
    EXPECT_FALSE(router.contains(room));
    // The router lets go of the page at once, but the widget may be destroyed later, so wait for
    // that instead of checking straight away.
    ASSERT_TRUE(veldrun::testing::waitUntil([&] { return room.isNull(); }, 5000));
}

// Checked on both kinds of stack. The depth stays at 2 each time: the shell and the page over it
// on the root stack, then /pk and the room inside the branch.
TEST_F(RouterTest, ReplaceSwapsTheTopPage)
{
    Router router(config());
    router.push(QStringLiteral("/kline-train/a"));
    router.replace(QStringLiteral("/kline-train/b"));
    EXPECT_EQ(router.rootDepth(), 2);
    EXPECT_EQ(router.location(), "/kline-train/b");

    router.pop();
    router.goBranch(2);
    router.push(QStringLiteral("/pk/room/X"));
    router.replace(QStringLiteral("/pk/room/Y"));
    EXPECT_EQ(router.branchDepth(2), 2);
    EXPECT_EQ(router.location(), "/pk/room/Y");
}

// maybePop(), the back key and Alt+Left each ask the guard once, which makes three refusals. pop()
// goes past it without asking, so the count is still 3 after the page has gone.
TEST_F(RouterTest, PopGuardRefusesMaybePopAndTheBackKeyButNotPop)
{
    Router router(config());
    router.push(QStringLiteral("/kline-train/a"));
    int refusals = 0;
    router.setPopGuard(router.currentPage(), [&] {
        ++refusals;
        return false;
    });
    EXPECT_FALSE(router.maybePop());
    QTest::keyClick(router.currentPage(), Qt::Key_Back);
    QTest::keyClick(router.currentPage(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(refusals, 3);
    EXPECT_EQ(router.rootDepth(), 2);

    EXPECT_TRUE(router.pop());
    EXPECT_EQ(refusals, 3);
    EXPECT_EQ(router.location(), "/home");
}

// Alt+Left and the back key go back wherever the keyboard is in the page,
// even in a widget that takes Left for its own arrows; it keeps its state.
TEST_F(RouterTest, BackKeysGoBackWhateverWidgetHoldsTheKeyboard)
{
    // Each widget starts away from the end of its range: scrolled to 50, on the middle entry, at
    // 50. A plain Left would move it, so a key that reached the widget as an arrow would show in
    // its value.
    const struct {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
    } holders[] = {
        {"a scroll area", [](QWidget* page) -> QWidget* {
             auto* area = new QScrollArea(page);
             auto* content = new QWidget;
             content->setFixedSize(600, 600);
             area->setWidget(content);
             area->resize(200, 200);
             area->horizontalScrollBar()->setValue(50);
             return area;
         }},
        {"a drop-down", [](QWidget* page) -> QWidget* {
             auto* box = new QComboBox(page);
             box->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
             box->setCurrentIndex(1);
             return box;
         }},
        {"a slider", [](QWidget* page) -> QWidget* {
             auto* slider = new QSlider(Qt::Horizontal, page);
             slider->setValue(50);
             return slider;
         }},
    };
    for (const auto& holder : holders) {
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Back}) {
            SCOPED_TRACE(std::string(holder.name) + (key == Qt::Key_Back ? ", back key" : ", alt+left"));
            Router router(config());
            router.push(QStringLiteral("/kline-train/a"));
            QWidget* inner = holder.make(router.currentPage());
            // One of the three casts gives a widget and the others null, which picks the state to
            // check below. The reads come after the page was popped and rely on the widget
            // outliving the navigation itself.
            const auto* area = qobject_cast<QScrollArea*>(inner);
            const auto* box = qobject_cast<QComboBox*>(inner);
            const auto* slider = qobject_cast<QSlider*>(inner);
            QTest::keyClick(inner, key, key == Qt::Key_Left ? Qt::AltModifier : Qt::NoModifier);
            EXPECT_EQ(router.location(), "/home");
            if (area != nullptr) {
                EXPECT_EQ(area->horizontalScrollBar()->value(), 50);
            }
            if (box != nullptr) {
                EXPECT_EQ(box->currentIndex(), 1);
            }
            if (slider != nullptr) {
                EXPECT_EQ(slider->value(), 50);
            }
        }
    }
}

// The builder pushes while the push of /bounce is still under way. The inner push waits until
// /bounce is in place, so the stack is the shell, /bounce and /kline-train/next, in that order,
// and the two pushes give a single locationChanged.
TEST_F(RouterTest, NavigationFromABuilderRunsAfterTheCurrentOne)
{
    Router::Config c = config();
    Router* self = nullptr;
    // Captures the pointer by reference, because the router does not exist yet. That works because
    // nothing visits /bounce until `self` is set.
    c.routes.push_back({QStringLiteral("/bounce"), [&self](const RouteMatch& m) {
                            self->push(QStringLiteral("/kline-train/next"));
                            return toolkit::messagePage(m.location.text);
                        }});
    Router router(c);
    self = &router;
    QSignalSpy spy(&router, &Router::locationChanged);
    router.push(QStringLiteral("/bounce"));
    EXPECT_EQ(router.rootDepth(), 3);
    EXPECT_EQ(router.location(), "/kline-train/next");
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(RouterTest, ABranchPageBuiltWhileTheShellComesUpSeesNoCurrentPage)
{
    Router::Config c = config();
    Router* self = nullptr;
    // The outer optional tells whether the builder ran at all; without it, a builder that was
    // never called would look like one that saw no page.
    std::optional<std::pair<QWidget*, bool>> seen;
    c.branches[2].build = [&](const RouteMatch& m) {
        seen = std::pair{self->currentPage(), self->canPop()};
        return toolkit::messagePage(m.location.text);
    };
    Router router(c);
    self = &router;
    // A page that replaces the shell, then back into a branch: the shell is
    // made again and the branch page is built before any branch shows.
    router.go(QStringLiteral("/share-result"));
    // -1 stands for no branch shown, here because /share-result has replaced the shell.
    ASSERT_EQ(router.currentBranch(), -1);
    router.go(QStringLiteral("/pk"));
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->first, nullptr);
    EXPECT_FALSE(seen->second);
    EXPECT_EQ(pageText(router.currentPage()), "/pk");
}

} // namespace

namespace {

// An opaque page that counts its paint passes.
class CountedPage : public QWidget {
public:
    CountedPage()
    {
        // Qt fills the background before paintEvent runs, so the override can count and draw
        // nothing itself.
        setAutoFillBackground(true);
        (new QVBoxLayout(this))->addWidget(new QLabel(QStringLiteral("counted"), this));
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* /*event*/) override { ++paints; }
};

} // namespace

// A branch shown by a switch paints its page once, not once on its own and
// again with the stacks around it.
TEST_F(RouterTest, APageShownBySwitchingBranchPaintsOnce)
{
    Router::Config c = config();
    QPointer<CountedPage> counted;
    c.branches[0].build = [&](const RouteMatch&) {
        counted = new CountedPage;
        return counted.data();
    };
    Router router(c);
    router.resize(393, 852);
    router.show();
    // The first paints must be over before the switch, or they could mix with the one being
    // counted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&router));
    QApplication::processEvents();

    router.goBranch(0);
    ASSERT_FALSE(counted.isNull());
    QApplication::processEvents();
    // A second round, so that a repaint queued while the first was handled is counted too.
    QApplication::processEvents();
    EXPECT_TRUE(counted->isVisible());
    EXPECT_EQ(counted->paints, 1);
}

// A page leaves when it comes off its stack, not when it is covered: a push over it gives 0, as
// does a pop its guard refuses, while pop, replace and both kinds of go give 1.
TEST_F(RouterTest, LeaveActionRunsWhenANavigationTakesThePageOffButNotWhenTheRouterGoes)
{
    struct Case {
        const char* name;
        std::function<void(Router&)> navigate;
        int leaves;
    };
    const std::vector<Case> cases{
        {"pop", [](Router& r) { r.pop(); }, 1},
        {"replace", [](Router& r) { r.replace(QStringLiteral("/kline-train/b")); }, 1},
        {"go to a branch", [](Router& r) { r.go(QStringLiteral("/pk")); }, 1},
        {"go to a cover", [](Router& r) { r.go(QStringLiteral("/share-result")); }, 1},
        {"push over it", [](Router& r) { r.push(QStringLiteral("/share-result")); }, 0},
        {"refused pop", [](Router& r) { r.maybePop(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives outside the router's block, so the action can still count while the router is
        // destroyed and the check after the block sees it.
        int leaves = 0;
        {
            Router router(config());
            router.push(QStringLiteral("/kline-train/a"));
            QWidget* page = router.currentPage();
            router.setLeaveAction(page, [&] {
                ++leaves;
                // Still whole while it leaves.
                EXPECT_NE(page->layout(), nullptr);
            });
            if (QString(c.name) == "refused pop") {
                router.setPopGuard(page, [] { return false; });
            }
            c.navigate(router);
            EXPECT_EQ(leaves, c.leaves);
        }
        // The router's own teardown is no navigation.
        EXPECT_EQ(leaves, c.leaves);
    }
}

// The room is not on the root stack itself but in a branch inside the shell. Taking the shell off
// must still run the action of the page nested in it, and exactly once.
TEST_F(RouterTest, PagesInsideTheShellLeaveWhenACoverReplacesTheShell)
{
    Router router(config());
    router.goBranch(2);
    router.push(QStringLiteral("/pk/room/X"));
    int leaves = 0;
    router.setLeaveAction(router.currentPage(), [&] { ++leaves; });
    router.go(QStringLiteral("/share-result"));
    EXPECT_EQ(leaves, 1);
}
