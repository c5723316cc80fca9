// The page-state pane: which view a load's course shows, reloads over
// content, Retry, and the empty and failed views inside a list.
#include "toolkit/src/page_clock.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_state_view.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace veldrun {
namespace {

using State = PageStateView::State;

// One moment in a load's course: the three inputs given to the pane and the state expected from
// them.
struct Step {
    const char* name;
    bool loading;
    bool hasData;
    std::optional<QString> failure;
    State withEmpty; // the pane has an empty view
    State withoutEmpty; // it has none
};

TEST(PageStateView, EachCourseOfALoadShowsOneView)
{
    const QString down = QStringLiteral("Connection error");
    // The rows show which input wins. Data beats everything, so a reload or its failure leaves the
    // content up. Without data, loading beats a failure still set, as when Retry runs. A failure
    // comes next, and with neither the pane is empty, or shows its content if it has no empty
    // view. The steps run in order on one pane, so each starts from what the last one left.
    const Step steps[] = {
        {"first load runs", true, false, std::nullopt, State::loading, State::loading},
        {"it failed", false, false, down, State::failed, State::failed},
        {"Retry runs", true, false, down, State::loading, State::loading},
        {"it found nothing", false, false, std::nullopt, State::empty, State::content},
        {"it found data", false, true, std::nullopt, State::content, State::content},
        {"a reload runs over data", true, true, std::nullopt, State::content, State::content},
        {"the reload failed over data", false, true, down, State::content, State::content},
    };
    for (const bool withEmpty : {true, false}) {
        auto* content = new QWidget;
        auto* empty = withEmpty ? new EmptyWidget : nullptr;
        PageStateView pane(content, empty);
        pane.resize(300, 400);
        pane.show();
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.name) + (withEmpty ? " (empty view)" : ""));
            // The setters are called one after another, so the pane may pass through other states
            // on the way. Only the result after all three is checked.
            pane.setLoading(step.loading);
            pane.setHasData(step.hasData);
            pane.setFailure(step.failure);
            const State expected = withEmpty ? step.withEmpty : step.withoutEmpty;
            EXPECT_EQ(pane.state(), expected);
            // The reported state and the visible views are checked separately, so a state that
            // changes without its view, or two views showing at once, is caught.
            EXPECT_EQ(content->isVisible(), expected == State::content);
            EXPECT_EQ(pane.spinnerPane()->isVisible(), expected == State::loading);
            EXPECT_EQ(pane.failureView()->isVisible(), expected == State::failed);
            if (empty != nullptr) {
                EXPECT_EQ(empty->isVisible(), expected == State::empty);
            }
        }
    }
}

TEST(PageStateView, FailureShowsItsTextWithRetryAndAReloadFailureKeepsTheContent)
{
    PageStateView pane(new QWidget);
    pane.show();
    QSignalSpy retry(&pane, &PageStateView::retryRequested);
    QSignalSpy reloadFailed(&pane, &PageStateView::reloadFailed);

    pane.setLoading(true);
    // One call ends the load and sets both the failure and whether there is data. The pane leaves
    // the loading state without a setLoading(false).
    pane.finishLoad(QStringLiteral("Server internal error"), false);
    EXPECT_EQ(pane.state(), State::failed);
    EXPECT_EQ(pane.failureView()->text(), "Server internal error");
    EXPECT_TRUE(reloadFailed.isEmpty()) << "nothing was shown to keep";
    QTest::mouseClick(pane.failureView()->retryButton(), Qt::LeftButton);
    EXPECT_EQ(retry.count(), 1);

    pane.finishLoad(std::nullopt, true);
    EXPECT_EQ(pane.state(), State::content);
    pane.setLoading(true);
    // The same kind of failure as above, but with data present: the content stays, and the text
    // goes out through reloadFailed because no failure view shows it.
    pane.finishLoad(QStringLiteral("Client connection timeout"), true);
    EXPECT_EQ(pane.state(), State::content);
    ASSERT_EQ(reloadFailed.count(), 1);
    EXPECT_EQ(reloadFailed.front().front().toString(), "Client connection timeout");
}

TEST(PageStateView, APagesOwnFailureViewShowsInsteadOfTheKitsOne)
{
    auto* content = new QWidget;
    auto* own = new QWidget;
    PageStateView pane(content);
    pane.show();
    pane.setLoading(true);
    // Set while the first load runs, so the view must be taken in without being shown.
    pane.setFailureView(own);
    // Two steps up to the pane: the view sits in a container inside it, not directly under it.
    EXPECT_EQ(own->parentWidget()->parentWidget(), &pane);
    EXPECT_FALSE(own->isVisible());

    pane.finishLoad(QStringLiteral("Room not found"), false);
    EXPECT_EQ(pane.state(), State::failed);
    EXPECT_TRUE(own->isVisible());
    // failureView() goes on returning the kit's view after a replacement, and that view must stay
    // hidden.
    EXPECT_FALSE(pane.failureView()->isVisible());
    // The pane keeps the failure's text even when its own view is not the one showing it.
    EXPECT_EQ(pane.failure(), QStringLiteral("Room not found"));

    pane.setLoading(true);
    EXPECT_FALSE(own->isVisible());
    EXPECT_TRUE(pane.spinnerPane()->isVisible());
    pane.finishLoad(std::nullopt, true);
    EXPECT_FALSE(own->isVisible());
    EXPECT_TRUE(content->isVisible());
}

// A list body over a plain model, its clock moved by hand.
class ListBodyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        body = std::make_unique<ListStateView>(clock, new EmptyWidget);
        body->setModel(&model);
        body->setPaged(false);
        body->resize(300, 500);
        body->show();
        // The drags go through the window handle, which exists only once the body has been shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(body.get()));
    }

    // Drags down from the top of `widget`, through the window as a user's
    // mouse does, far enough to refresh (the header it opens moves the
    // widget down with the mouse).
    void dragDown(QWidget* widget)
    {
        QWindow* window = body->windowHandle();
        // Mapped once, before the press, because the widget moves during the drag. The body is the
        // top-level widget, so its coordinates are the window's as well.
        const QPoint start = widget->mapTo(body.get(), QPoint(widget->width() / 2, 8));
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        // Moves in 24 steps of 10 pixels, so the list sees a continuous drag and not a single jump
        // of 240.
        for (int dy = 10; dy <= 240; dy += 10) {
            QTest::mouseMove(window, start + QPoint(0, dy));
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, 240));
    }

    toolkit::ManualPageClock clock;
    QStandardItemModel model;
    // Declared last so that it is destroyed first, while the clock and the model it was given
    // still exist.
    std::unique_ptr<ListStateView> body;
};

TEST_F(ListBodyTest, FailedAndEmptyListsArePulledAndRetried)
{
    QSignalSpy pulled(body->list(), &toolkit::RefreshableList::refreshRequested);
    QSignalSpy retry(body.get(), &ListStateView::retryRequested);
    body->setLoading(true);
    // With no rows and no pull, a load shows the spinner. The same setLoading(true) after the pull
    // below keeps the list up instead, since the header already shows that refresh.
    EXPECT_EQ(body->shown(), ListStateView::Shown::spinner);
    body->setLoading(false);
    body->setFailure(QStringLiteral("Connection error"));
    EXPECT_EQ(body->shown(), ListStateView::Shown::failed);
    ASSERT_TRUE(body->failureView()->isVisible());
    EXPECT_EQ(body->failureView()->text(), "Connection error");

    // A pull on the failed view reloads, and the list stays while it runs.
    dragDown(body->failureView());
    ASSERT_EQ(pulled.count(), 1);
    body->setLoading(true);
    EXPECT_EQ(body->shown(), ListStateView::Shown::list);
    EXPECT_TRUE(body->list()->isVisible());
    body->setLoading(false);
    body->setFailure(std::nullopt);
    body->list()->finishRefresh(true);
    // The header holds the result for a set time before it closes. Advancing the manual clock by
    // that time ends it at once, with no real waiting.
    clock.advance(toolkit::RefreshableList::kResultDuration);
    EXPECT_EQ(body->shown(), ListStateView::Shown::empty);
    EXPECT_TRUE(body->emptyView()->isVisible());

    // So does a pull on the empty view; Retry on a failed one.
    dragDown(body->emptyView());
    // The spy keeps counting from the first pull, so 2 means exactly one more request.
    EXPECT_EQ(pulled.count(), 2);
    // Ends the second pull before the failure is set, so the Retry below is pressed with no
    // refresh running.
    body->list()->finishRefresh(false);
    body->setFailure(QStringLiteral("Connection error"));
    QTest::mouseClick(body->failureView()->retryButton(), Qt::LeftButton);
    EXPECT_EQ(retry.count(), 1);

    // Rows replace both views.
    model.appendRow(new QStandardItem(QStringLiteral("row")));
    body->setFailure(std::nullopt);
    EXPECT_EQ(body->shown(), ListStateView::Shown::list);
}

TEST_F(ListBodyTest, AFailedReloadOverRowsKeepsThemAndOnlyAPullSaysItInTheHeader)
{
    QSignalSpy reloadFailed(body.get(), &ListStateView::reloadFailed);
    model.appendRow(new QStandardItem(QStringLiteral("row")));
    body->setLoading(true);
    body->setLoading(false);
    // This load was not started by a pull, so no header reports its failure and the signal has to.
    body->setFailure(QStringLiteral("Server internal error"));
    EXPECT_EQ(body->shown(), ListStateView::Shown::list);
    EXPECT_EQ(reloadFailed.count(), 1);

    body->list()->triggerRefresh();
    // Set between triggerRefresh and finishRefresh, while the pull is still running. That order
    // matters: the list view can tell that the header will report this failure and sends no second
    // signal.
    body->setFailure(QStringLiteral("Server internal error"));
    body->list()->finishRefresh(false);
    EXPECT_EQ(reloadFailed.count(), 1) << "the header says it";
    EXPECT_EQ(body->list()->headerState(), toolkit::RefreshableList::HeaderState::Failed);
    EXPECT_EQ(body->shown(), ListStateView::Shown::list);
}

} // namespace
} // namespace veldrun
