// The lists whose empty view does not scroll (watchlist, tickets, invited
// users): a pull does nothing on the empty view nor on the failed view that
// stands in its place; Retry reloads a failed one.
#include "testing/service_double/src/fault.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QListView>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace veldrun {
namespace {
namespace list_empty_views {

using service_double::Fault;
using toolkit::RefreshableList;

struct UnpulledList {
    const char* name;
    QString location;
    // A shell tab, gone to rather than pushed.
    bool tab;
    QString path;
    // A reply without rows.
    QByteArray emptyReply;
};

void PrintTo(const UnpulledList& list, std::ostream* out)
{
    *out << list.name;
}

class ListEmptyViewsTest : public testing::PageFixture, public ::testing::WithParamInterface<UnpulledList> {
protected:
    [[nodiscard]] int asked(const QString& path) const { return static_cast<int>(double_.requestsTo(path).size()); }
    // Every reply the app waits for is in and taken.
    static bool quiet() { return waitUntil([] { return httpClient().awaitedReplies() == 0; }); }

    // A drag down past the trigger, then three wheel notches up, on `target`
    // as a user would make them over it.
    static void pullOn(QWidget* target)
    {
        const QPoint start(target->width() / 2, 10);
        const QPoint end = start + QPoint(0, 2 * RefreshableList::kTriggerDistance);
        QTest::mousePress(target, Qt::LeftButton, {}, start);
        for (QPoint at = start; at.y() <= end.y(); at.ry() += 10) {
            QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(target, &move);
        }
        QTest::mouseRelease(target, Qt::LeftButton, {}, end);
        const QPoint middle(target->width() / 2, target->height() / 2);
        QWheelEvent wheel(middle, target->mapToGlobal(middle), QPoint(), QPoint(0, 360), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
    }

    // Pulls on `view` and checks that nothing reloads.
    void expectPullIgnored(ListStateView* body, QWidget* view, const QString& path)
    {
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        const int before = asked(path);
        pullOn(view);
        EXPECT_FALSE(body->list()->isRefreshing());
        EXPECT_EQ(body->list()->headerState(), RefreshableList::HeaderState::Idle);
        ASSERT_TRUE(quiet());
        EXPECT_EQ(asked(path), before);
    }
};

TEST_P(ListEmptyViewsTest, APullOnTheEmptyOrFailedViewDoesNothingAndRetryReloads)
{
    const UnpulledList& row = GetParam();
    double_.addFault("GET", row.path, Fault::withStatus(503, QStringLiteral("down for maintenance")));
    double_.addFault("GET", row.path, Fault::rawBody(row.emptyReply), -1);
    QWidget* page = row.tab ? go(row.location) : push(row.location);
    ASSERT_NE(page, nullptr);
    auto* body = page->findChild<ListStateView*>();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(waitUntil([&] { return body->shown() == ListStateView::Shown::failed; }));
    const int failed = asked(row.path);

    expectPullIgnored(body, body->failureView(), row.path);
    EXPECT_EQ(body->shown(), ListStateView::Shown::failed);

    ASSERT_TRUE(click(body->failureView()->retryButton()));
    ASSERT_TRUE(waitForRequest(row.path, failed + 1));
    ASSERT_TRUE(waitUntil([&] { return body->shown() == ListStateView::Shown::empty; }));

    expectPullIgnored(body, body->emptyView(), row.path);
    EXPECT_EQ(body->shown(), ListStateView::Shown::empty);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListEmptyViewsTest,
    ::testing::Values(UnpulledList{"watchlist", QStringLiteral("/watchlist"), true,
                                   QStringLiteral("/api/v1/watchlist/list"), "[]"},
                      UnpulledList{"tickets", QStringLiteral("/tickets"), false,
                                   QStringLiteral("/api/v1/tickets/my-tickets"),
                                   R"({"page": 1, "size": 10, "total": 0, "items": []})"},
                      UnpulledList{"invited_users", QStringLiteral("/invited_users"), false,
                                   QStringLiteral("/api/v1/app/invited-users"),
                                   R"({"page": 1, "size": 10, "total": 0, "items": []})"}),
    [](const ::testing::TestParamInfo<UnpulledList>& info) { return std::string(info.param.name); });

} // namespace list_empty_views
} // namespace
} // namespace veldrun
