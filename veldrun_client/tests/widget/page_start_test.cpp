// How pages start: the first load queued from the constructor, what runs at
// the first show, and the reload each time a page comes back into view, on
// the app's router.
#include "veldrun_client/src/widget/page_start.h"

#include "toolkit/src/visibility_tracker.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace veldrun {
namespace {

// The tests push the probe route, and the callbacks installed by buildProbe write what they saw
// into seen_. The tests then read seen_, mostly after letting the event loop settle.
class PageStartTest : public testing::PageFixture {
protected:
    static inline const QString kProbe = QStringLiteral("/start-probe");
    static inline const QString kCover = QStringLiteral("/start-cover");

    // What the probe page saw.
    struct Seen {
        int loads = 0;
        bool loadedOnTop = false;
        int shows = 0;
        bool shownOnStack = false;
        int reloads = 0;
    };

    std::vector<toolkit::Router::Route> standInRoutes() const override
    {
        return {{kProbe, [this](const toolkit::RouteMatch&) -> QWidget* { return buildProbe(); }},
                {kCover, [](const toolkit::RouteMatch&) -> QWidget* { return new QLabel(QStringLiteral("cover")); }}};
    }

    QWidget* buildProbe() const
    {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("startProbe"));
        Seen* seen = &seen_;
        const PageContext* context = &this->context();
        startFirstLoad(page, [seen, page, context] {
            ++seen->loads;
            // Whether the page is on top is recorded inside the callback, since a check made after
            // the push could not tell how things stood when the load ran.
            seen->loadedOnTop = context->router().currentPage() == page;
        });
        onFirstShow(page, [seen, page, context] {
            ++seen->shows;
            seen->shownOnStack = context->router().contains(page) && page->isVisible();
        });
        if (withReload_) {
            reloadWhenVisible(*context, page, [seen] { ++seen->reloads; });
        }
        return page;
    }

    // Mutable because the route builders come from a const method and buildProbe is const too,
    // while the probe's callbacks must count into it.
    mutable Seen seen_;
    // Read while the probe is being built, so a test has to set it before pushing the route.
    bool withReload_ = false;
};

TEST_F(PageStartTest, FirstLoadRunsOnceAfterTheBuildWithThePageOnTop)
{
    QWidget* page = push(kProbe);
    ASSERT_NE(page, nullptr);
    settleLayout(app.get());
    EXPECT_EQ(seen_.loads, 1);
    EXPECT_TRUE(seen_.loadedOnTop);
    // Shown again after a page over it: no second load.
    push(kCover);
    router().pop();
    settleLayout(app.get());
    EXPECT_EQ(seen_.loads, 1);
}

TEST_F(PageStartTest, FirstLoadWaitsForTheEventLoopAndSkipsAPageThatWent)
{
    int loads = 0;
    auto* page = new QWidget;
    startFirstLoad(page, [&loads] { ++loads; });
    // The event loop has not turned since the call, so a count of 0 shows the load was queued and
    // not run in place.
    EXPECT_EQ(loads, 0) << "ran inside the build";
    auto* gone = new QWidget;
    // Adding 100 makes the total tell which load ran: 1 means only the living page's, 101 means
    // the deleted page's as well.
    startFirstLoad(gone, [&loads] { loads += 100; });
    // Deleted before the event loop turns, so its load is still waiting at this point.
    delete gone;
    // A load that throws stays inside.
    auto* failing = new QWidget;
    startFirstLoad(failing, [] { throw std::runtime_error("load failed"); });
    settleLayout(app.get());
    EXPECT_EQ(loads, 1);
    delete page;
    delete failing;
}

TEST_F(PageStartTest, FirstShowRunsOnceWithThePageOnTheStack)
{
    QWidget* page = push(kProbe);
    ASSERT_NE(page, nullptr);
    // Checked before the loop is left to settle: the first show has already happened by the time
    // push returns.
    EXPECT_EQ(seen_.shows, 1);
    EXPECT_TRUE(seen_.shownOnStack);
    push(kCover);
    router().pop();
    // Hiding and showing the page directly sends it one more show event without the router, and
    // that must not count as a first show either.
    page->hide();
    page->show();
    settleLayout(app.get());
    EXPECT_EQ(seen_.shows, 1);

    // Never shown: never run.
    int shows = 0;
    auto* unseen = new QWidget;
    onFirstShow(unseen, [&shows] { ++shows; });
    settleLayout(app.get());
    delete unseen;
    EXPECT_EQ(shows, 0);
}

TEST_F(PageStartTest, ReloadRunsEachTimeThePageComesBackIntoView)
{
    withReload_ = true;
    QWidget* page = push(kProbe);
    ASSERT_NE(page, nullptr);
    settleLayout(app.get());
    // The first appearance counts as coming into view, so a page that reloads this way has loaded
    // once before anything covers it.
    EXPECT_EQ(seen_.reloads, 1);
    // The tracker is found among the page's children, so it is destroyed along with the page.
    ASSERT_NE(page->findChild<toolkit::VisibilityTracker*>(), nullptr);

    push(kCover);
    settleLayout(app.get());
    EXPECT_EQ(seen_.reloads, 1) << "reloaded while covered";
    router().pop();
    settleLayout(app.get());
    EXPECT_EQ(seen_.reloads, 2);

    // Gone with its page: nothing more.
    const QPointer<QWidget> tracked(page);
    // The cover is already gone, so this pop takes the probe itself off the stack. The loop
    // settles before the pointer is checked, which leaves room for a deferred deletion.
    router().pop();
    settleLayout(app.get());
    EXPECT_TRUE(tracked.isNull());
    EXPECT_EQ(seen_.reloads, 2);
}

} // namespace
} // namespace veldrun
