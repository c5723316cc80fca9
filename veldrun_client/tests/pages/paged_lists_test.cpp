// Every paged list against the double: a pull while the next page loads
// supersedes that page. Its spinner ends at once, its late reply changes
// nothing, and scrolling to the end asks for the next page again. A failed
// next page is told by its own text and asked for again; a page without
// rows ends the list whatever the count says.
#include "testing/service_double/src/fault.h"
#include "testing/service_double/src/service_state.h"
#include "testing/test_main/expect_qt_warning.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;
using toolkit::RefreshableList;

struct PagedList {
    const char* name;
    QString location;
    QString path;
    int pageSize;
    // Gives the demo trader three pages or more.
    std::function<void(ServiceState&)> seed;
    // A reply to page 2 with no rows while its count says thousands remain.
    QByteArray emptyPage;
    // Its reply may leave out its page number (the battle history's must
    // hold one).
    bool pageNumberOptional = true;
};

std::vector<PagedList> pagedLists()
{
    const QString trader = ServiceState::traderEmail();
    return {
        {"invited users", QStringLiteral("/invited_users"), QStringLiteral("/api/v1/app/invited-users"), 10,
         [trader](ServiceState& state) { state.addInvitedUsers(trader, 25); },
         R"({"page": 2, "size": 10, "total": 5000, "items": []})"},
        {"battle history", QStringLiteral("/pk-history"), QStringLiteral("/api/v1/pk/history"), 10,
         [trader](ServiceState& state) { state.addPkHistory(trader, 25); },
         R"({"page": 2, "size": 10, "total": 5000, "data": []})", false},
        {"training history", QStringLiteral("/training-history"), QStringLiteral("/api/v1/training/history"), 20,
         [trader](ServiceState& state) { state.addFinishedSessions(trader, 45); },
         R"({"page": 2, "size": 20, "total": 5000, "items": []})"},
    };
}

class PagedListsTest : public testing::PageFixture {
protected:
    [[nodiscard]] int asked(const QString& path) const { return static_cast<int>(double_.requestsTo(path).size()); }
    [[nodiscard]] static int rows(RefreshableList* list) { return list->view()->model()->rowCount(); }
    // Every reply the app waits for is in and taken.
    static bool quiet() { return waitUntil([] { return httpClient().awaitedReplies() == 0; }); }

    // Scrolls to the end (again while rows land) until `count` requests to
    // `path` were made.
    bool scrollToEnd(RefreshableList* list, const QString& path, int count)
    {
        QScrollBar* bar = list->view()->verticalScrollBar();
        return waitUntil([&] {
            bar->setValue(bar->maximum());
            return asked(path) >= count;
        });
    }

    // Seeds the list's rows, opens its page and waits for page 1 to be in
    // and every reply taken; its list, or none.
    RefreshableList* openAtPageOne(const PagedList& paged)
    {
        paged.seed(double_.state());
        QWidget* page = push(paged.location);
        auto* list = page != nullptr ? page->findChild<RefreshableList*>() : nullptr;
        if (list == nullptr || !waitUntil([&] { return rows(list) == paged.pageSize && !list->isReloading(); }) ||
            !quiet()) {
            return nullptr;
        }
        return list;
    }

    // Drags the list down from its top past the trigger and lets go.
    static void pull(RefreshableList* list)
    {
        list->view()->verticalScrollBar()->setValue(0);
        QWidget* viewport = list->view()->viewport();
        const QPoint start(50, 20);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        for (int dy = 10; dy <= RefreshableList::kTriggerDistance + 30; dy += 10) {
            const QPoint at = start + QPoint(0, dy);
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {},
                            start + QPoint(0, RefreshableList::kTriggerDistance + 30));
    }
};

TEST_F(PagedListsTest, APullWhileTheNextPageLoadsSupersedesIt)
{
    // The seeded opponents' pictures are at an address that does not resolve.
    const testing::ExpectQtWarning unreachable(QStringLiteral("picture not loaded"));
    for (const PagedList& paged : pagedLists()) {
        SCOPED_TRACE(paged.name);
        RefreshableList* list = openAtPageOne(paged);
        ASSERT_NE(list, nullptr);

        // The next page is on its way, its reply held back.
        const int before = asked(paged.path);
        double_.addFault("GET", paged.path, Fault::held());
        ASSERT_TRUE(scrollToEnd(list, paged.path, before + 1));
        EXPECT_EQ(double_.requestsTo(paged.path).back().queryValue(QStringLiteral("page")), "2");
        ASSERT_TRUE(list->isLoadingMore());
        EXPECT_TRUE(list->footerRow()->isVisible());
        EXPECT_TRUE(list->footerSpinner()->isVisible());

        // A pull ends that page's spinner at once and loads page 1.
        pull(list);
        ASSERT_TRUE(list->isRefreshing());
        EXPECT_FALSE(list->isLoadingMore());
        EXPECT_FALSE(list->footerRow()->isVisible());
        ASSERT_TRUE(waitForRequest(paged.path, before + 2));
        EXPECT_EQ(double_.requestsTo(paged.path).back().queryValue(QStringLiteral("page")), "1");
        ASSERT_TRUE(waitUntil([&] { return list->headerState() == RefreshableList::HeaderState::Succeeded; }));
        EXPECT_EQ(rows(list), paged.pageSize);

        // The superseded page comes late: it changes nothing.
        const QStringList toldBefore = toasts();
        ASSERT_TRUE(double_.releaseHeld());
        ASSERT_TRUE(quiet());
        EXPECT_EQ(rows(list), paged.pageSize);
        EXPECT_FALSE(list->isLoadingMore());
        EXPECT_FALSE(list->footerRow()->isVisible());
        EXPECT_EQ(toasts(), toldBefore);

        // Scrolling to the end asks for the next page again.
        ASSERT_TRUE(scrollToEnd(list, paged.path, before + 3));
        EXPECT_EQ(double_.requestsTo(paged.path).back().queryValue(QStringLiteral("page")), "2");
        EXPECT_TRUE(waitUntil([&] { return rows(list) == 2 * paged.pageSize; }));
        ASSERT_TRUE(quiet());
        router().pop();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(waitUntil([&] { return unreachable.count() > 0; }, 15000));
}

// Replies without their page number: the list pages on from the page it
// asked for, never page 1 again.
TEST_F(PagedListsTest, RepliesWithoutAPageNumberPageOnFromThePageAsked)
{
    const testing::ExpectQtWarning unreachable(QStringLiteral("picture not loaded"));
    for (const PagedList& paged : pagedLists()) {
        if (!paged.pageNumberOptional) {
            continue;
        }
        SCOPED_TRACE(paged.name);
        double_.addFault("GET", paged.path, Fault::withoutKeys({QStringLiteral("page")}), -1);
        RefreshableList* list = openAtPageOne(paged);
        ASSERT_NE(list, nullptr);
        const int before = asked(paged.path);
        ASSERT_TRUE(scrollToEnd(list, paged.path, before + 1));
        EXPECT_EQ(double_.requestsTo(paged.path).back().queryValue(QStringLiteral("page")), "2");
        ASSERT_TRUE(waitUntil([&] { return rows(list) == 2 * paged.pageSize && !list->isLoadingMore(); }));
        ASSERT_TRUE(quiet());
        ASSERT_TRUE(scrollToEnd(list, paged.path, before + 2));
        EXPECT_EQ(double_.requestsTo(paged.path).back().queryValue(QStringLiteral("page")), "3");
        ASSERT_TRUE(waitUntil([&] { return !list->isLoadingMore(); }));
        ASSERT_TRUE(quiet());
        EXPECT_GT(rows(list), 2 * paged.pageSize);
        EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
        double_.clearFaults();
        router().pop();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(waitUntil([&] { return unreachable.count() > 0; }, 15000));
}

TEST_F(PagedListsTest, AFailedNextPageIsToldAndAskedForAgain)
{
    const testing::ExpectQtWarning unreachable(QStringLiteral("picture not loaded"));
    const QString reason = QStringLiteral("Pages are resting");
    for (const PagedList& paged : pagedLists()) {
        SCOPED_TRACE(paged.name);
        RefreshableList* list = openAtPageOne(paged);
        ASSERT_NE(list, nullptr);

        // Page 2 fails: its own text is toasted, the rows stay and the footer
        // is free again.
        const int before = asked(paged.path);
        const qsizetype toldBefore = toasts().size();
        double_.addFault("GET", paged.path, Fault::withStatus(503, reason));
        ASSERT_TRUE(scrollToEnd(list, paged.path, before + 1));
        ASSERT_TRUE(waitUntil([&] { return toasts().size() > toldBefore; }));
        EXPECT_EQ(toasts().back(), reason);
        EXPECT_EQ(toasts().size(), toldBefore + 1);
        ASSERT_TRUE(quiet());
        EXPECT_EQ(rows(list), paged.pageSize);
        EXPECT_FALSE(list->isLoadingMore());
        EXPECT_TRUE(list->hasMore());
        EXPECT_FALSE(list->isEmptyStateShown());

        // Back at the end after a scroll up, the list asks for page 2 again,
        // and it comes.
        QScrollBar* bar = list->view()->verticalScrollBar();
        bar->setValue(bar->maximum() - 1);
        ASSERT_TRUE(scrollToEnd(list, paged.path, before + 2));
        EXPECT_EQ(double_.requestsTo(paged.path).back().queryValue(QStringLiteral("page")), "2");
        EXPECT_TRUE(waitUntil([&] { return rows(list) == 2 * paged.pageSize; }));
        ASSERT_TRUE(quiet());
        EXPECT_EQ(toasts().size(), toldBefore + 1);
        router().pop();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(waitUntil([&] { return unreachable.count() > 0; }, 15000));
}

TEST_F(PagedListsTest, APageWithoutRowsEndsTheList)
{
    const testing::ExpectQtWarning unreachable(QStringLiteral("picture not loaded"));
    for (const PagedList& paged : pagedLists()) {
        SCOPED_TRACE(paged.name);
        RefreshableList* list = openAtPageOne(paged);
        ASSERT_NE(list, nullptr);

        // The count says more remain, the page brings none: nothing failed,
        // and no further page is asked for.
        const int before = asked(paged.path);
        const QStringList toldBefore = toasts();
        double_.addFault("GET", paged.path, Fault::rawBody(paged.emptyPage));
        ASSERT_TRUE(scrollToEnd(list, paged.path, before + 1));
        ASSERT_TRUE(waitUntil([&] { return !list->isLoadingMore(); }));
        ASSERT_TRUE(quiet());
        EXPECT_FALSE(list->hasMore());
        EXPECT_EQ(rows(list), paged.pageSize);
        EXPECT_EQ(toasts(), toldBefore);
        router().pop();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(waitUntil([&] { return unreachable.count() > 0; }, 15000));
}

} // namespace
} // namespace veldrun
