/*
 * Drives a RefreshableList with made-up mouse and wheel events and a manual clock, and checks its
 * two jobs: refreshing on a pull at the top and asking for the next page near the end. A pull
 * takes the header through its states and emits refreshRequested, which a test answers with
 * finishRefresh(); nearing the end emits nearEnd, answered by new rows or finishLoadMore(). A
 * refresh or reload ends the page load under way. Queued checks and layout run late, so tests call
 * settle() after changing rows or scrolling and before counting nearEnd.
 */
#include "toolkit/src/list_model_adapter.h"
#include "toolkit/src/refreshable_list.h"

#include "testing/test_main/settle_layout.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace refreshable_list_test {

using namespace std::chrono_literals;
using toolkit::RefreshableList;

constexpr int kRowHeight = 40;
constexpr int kViewHeight = 400; // ten rows

// An entry is equal to another by its id alone, so the ranges 0 to 30 and 0 to 50 agree in their
// first thirty entries.
struct Entry {
    int id = 0;
    bool operator==(const Entry&) const = default;
};
struct EntriesState {
    std::vector<Entry> entries;
    bool loading = false;
};

class RefreshableListTest : public ::testing::Test {
protected:
    // The list has to be on screen: the tests read visibility, viewport sizes and scroll ranges,
    // which mean little for a window that was not shown.
    void SetUp() override
    {
        list.setModel(&model);
        list.resize(300, kViewHeight);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    void appendRows(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto* item = new QStandardItem(QStringLiteral("row %1").arg(model.rowCount()));
            // The fixed size hint makes scroll distances predictable: thirty rows take 1200
            // pixels, three times the height given to the list.
            item->setSizeHint(QSize(100, kRowHeight));
            model.appendRow(item);
        }
    }

    QWidget* viewport() const { return list.view()->viewport(); }
    QScrollBar* bar() const { return list.view()->verticalScrollBar(); }

    // Lets queued checks and the list's layout run.
    void settle() { veldrun::testing::settleLayout(&list); }

    // Qt wants the button that caused the event apart from the buttons held after it. A move is
    // caused by none but has the left one held; a release is caused by the left one and leaves
    // none held.
    static void mouse(QWidget* target, QEvent::Type type, QPoint pos)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, target->mapToGlobal(pos), button, held, {});
        QApplication::sendEvent(target, &event);
    }

    // Moves in steps of 10 pixels as a hand would, then to the exact distance. The loop stops
    // short of it, so a drag of 100 sends 10 to 90 and then 100 once.
    static void drag(QWidget* target, int distance)
    {
        const QPoint start(50, 20);
        mouse(target, QEvent::MouseButtonPress, start);
        for (int dy = 10; dy < distance; dy += 10) {
            mouse(target, QEvent::MouseMove, start + QPoint(0, dy));
        }
        mouse(target, QEvent::MouseMove, start + QPoint(0, distance));
        mouse(target, QEvent::MouseButtonRelease, start + QPoint(0, distance));
    }

    // Qt counts 120 units to a wheel notch, and a positive angle turns away from the user, which
    // scrolls towards the top. Three notches give 360.
    static void wheel(QWidget* target, int notches)
    {
        const QPoint pos(50, 50);
        QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    // Declared before the list, which is built with a reference to it; members are destroyed in
    // reverse order, so the list goes before its clock and model.
    toolkit::ManualPageClock clock;
    QStandardItemModel model;
    RefreshableList list{clock};
};

TEST_F(RefreshableListTest, PullPastTheTriggerRefreshesOnce)
{
    appendRows(30);
    EXPECT_EQ(RefreshableList::kTriggerDistance, 70);
    // refreshes is how many refreshRequested signals the pull should emit; 0 also means that the
    // header must be back at Idle and hidden.
    struct Case {
        const char* name;
        std::function<void()> pull;
        int refreshes;
    };
    // The cases share one list, so each must leave it ready for the next: the last one turns
    // pulling on again. The single notch needs the clock moved by kWheelSettle, since a wheel has
    // no release to end the pull.
    const Case cases[] = {
        {"drag past the trigger", [&] { drag(viewport(), 100); }, 1},
        {"drag short of it", [&] { drag(viewport(), 50); }, 0},
        {"drag from below the top", [&] { bar()->setValue(200); drag(viewport(), 100); }, 0},
        {"three wheel notches up", [&] { wheel(viewport(), 3); }, 1},
        {"one notch, then a pause", [&] { wheel(viewport(), 1); clock.advance(RefreshableList::kWheelSettle); }, 0},
        {"refresh from code", [&] { list.triggerRefresh(); }, 1},
        {"drag with pulling off", [&] { list.setPullEnabled(false); drag(viewport(), 100); wheel(viewport(), 3);
                                        list.setPullEnabled(true); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A pull counts from the top of the list; the case that starts lower scrolls there itself.
        bar()->setValue(0);
        // A fresh spy for each case starts its count from 0.
        QSignalSpy refreshed(&list, &RefreshableList::refreshRequested);
        c.pull();
        EXPECT_EQ(refreshed.count(), c.refreshes);
        if (c.refreshes == 0) {
            EXPECT_EQ(list.headerState(), RefreshableList::HeaderState::Idle);
            EXPECT_FALSE(list.headerLabel()->isVisible());
            continue;
        }
        EXPECT_TRUE(list.isRefreshing());
        EXPECT_EQ(list.headerLabel()->text(), "Refreshing…");

        // Pulling again while it runs starts nothing new.
        drag(viewport(), 100);
        wheel(viewport(), 3);
        list.triggerRefresh();
        EXPECT_EQ(refreshed.count(), 1);

        list.finishRefresh(true);
        EXPECT_EQ(list.headerState(), RefreshableList::HeaderState::Succeeded);
        // One millisecond short of the full time the result must still show; the next one takes it
        // away.
        clock.advance(RefreshableList::kResultDuration - 1ms);
        EXPECT_TRUE(list.headerLabel()->isVisible());
        clock.advance(1ms);
        EXPECT_EQ(list.headerState(), RefreshableList::HeaderState::Idle);
        EXPECT_FALSE(list.headerLabel()->isVisible());
    }
}

TEST_F(RefreshableListTest, HeaderFollowsThePull)
{
    appendRows(30);
    const QPoint start(50, 20);
    mouse(viewport(), QEvent::MouseButtonPress, start);
    // 40 pixels is short of the trigger distance of 70, so the text still asks for more pull, and
    // the header is as tall as the pull is long.
    mouse(viewport(), QEvent::MouseMove, start + QPoint(0, 40));
    EXPECT_EQ(list.headerState(), RefreshableList::HeaderState::Pulling);
    EXPECT_EQ(list.headerLabel()->text(), "Pull to refresh");
    EXPECT_EQ(list.headerLabel()->height(), 40);
    // 80 is past 70, so letting go here would refresh.
    mouse(viewport(), QEvent::MouseMove, start + QPoint(0, 80));
    EXPECT_EQ(list.headerLabel()->text(), "Release to refresh");
    // Back up above the trigger before letting go: no refresh.
    mouse(viewport(), QEvent::MouseMove, start + QPoint(0, 30));
    QSignalSpy refreshed(&list, &RefreshableList::refreshRequested);
    mouse(viewport(), QEvent::MouseButtonRelease, start + QPoint(0, 30));
    EXPECT_EQ(refreshed.count(), 0);

    // The pull above ended without a refresh, so this one starts afresh and can be made to fail.
    list.triggerRefresh();
    list.finishRefresh(false);
    EXPECT_EQ(list.headerLabel()->text(), "Refresh failed");
}

TEST_F(RefreshableListTest, NearEndFiresOncePerPageAndOnAShortFirstPage)
{
    list.setFooterNotesShown(true);
    QSignalSpy nearEnd(&list, &RefreshableList::nearEnd);
    settle();
    EXPECT_EQ(nearEnd.count(), 0); // no first page yet

    // Three rows take 120 pixels. Such a list cannot be scrolled, so the next page has to be asked
    // for without waiting for a scroll.
    appendRows(3); // shorter than the view
    settle();
    ASSERT_EQ(nearEnd.count(), 1);
    EXPECT_TRUE(list.isLoadingMore());
    EXPECT_EQ(list.footerLabel()->text(), "Loading…");
    EXPECT_TRUE(list.footerRow()->isVisible());
    // A new view size while the page is loading must not ask for it a second time.
    list.view()->resize(300, 390);
    settle();
    EXPECT_EQ(nearEnd.count(), 1);

    // 23 rows take 920 pixels, which leaves the end far below the view. Their arrival also ends
    // the load, with no call to finishLoadMore().
    appendRows(20); // the next page fills the view: nothing more yet
    settle();
    EXPECT_EQ(nearEnd.count(), 1);
    EXPECT_FALSE(list.footerRow()->isVisible());

    // 100 pixels from the end is not yet near it, while 60 is; the limit lies somewhere between
    // the two.
    bar()->setValue(bar()->maximum() - 100);
    settle();
    EXPECT_EQ(nearEnd.count(), 1);
    bar()->setValue(bar()->maximum() - 60);
    settle();
    EXPECT_EQ(nearEnd.count(), 2);
    bar()->setValue(bar()->maximum());
    settle();
    EXPECT_EQ(nearEnd.count(), 2); // same page

    // A failed page waits until the list scrolls again.
    list.finishLoadMore(false);
    settle();
    EXPECT_EQ(list.footerLabel()->text(), "Load failed");
    EXPECT_EQ(nearEnd.count(), 2);
    // Even a small move counts as the scroll that allows a new try after the failure.
    bar()->setValue(bar()->maximum() - 10);
    settle();
    EXPECT_EQ(nearEnd.count(), 3);

    // The last page.
    list.setHasMore(false);
    appendRows(5);
    bar()->setValue(bar()->maximum());
    settle();
    EXPECT_EQ(nearEnd.count(), 3);
    EXPECT_EQ(list.footerLabel()->text(), "No more data");
    EXPECT_TRUE(list.footerRow()->isVisible());

    // An empty text says nothing either; without notes the row goes.
    RefreshableList::Texts quiet;
    // Only this text is emptied; the others keep their defaults, so the row goes because there is
    // nothing to say about the last page.
    quiet.noMore.clear();
    list.setTexts(quiet);
    EXPECT_FALSE(list.footerRow()->isVisible());
    list.setTexts({});
    EXPECT_TRUE(list.footerRow()->isVisible());
    list.setFooterNotesShown(false);
    EXPECT_FALSE(list.footerRow()->isVisible());
}

// A failed page at the very end: the trailing row goes, the view grows and
// its range pulls the scroll value back, which is no scroll of the user's.
TEST_F(RefreshableListTest, AFailedPageAtTheEndWaitsForAScroll)
{
    QSignalSpy nearEnd(&list, &RefreshableList::nearEnd);
    appendRows(20);
    settle();
    bar()->setValue(bar()->maximum());
    settle();
    ASSERT_EQ(nearEnd.count(), 1);
    ASSERT_TRUE(list.footerRow()->isVisible());
    // The loading row has taken room from the view, so the end of the range has moved. Without
    // this second scroll the list would not stand at its very end when the page fails.
    bar()->setValue(bar()->maximum());
    settle();

    list.finishLoadMore(false);
    settle();
    EXPECT_FALSE(list.footerRow()->isVisible());
    // The value has followed the shorter range down. Taking that change for a scroll would ask for
    // the failed page again at once, and again after each failure.
    EXPECT_EQ(bar()->value(), bar()->maximum());
    EXPECT_EQ(nearEnd.count(), 1);
    bar()->setValue(bar()->maximum() - 10);
    settle();
    EXPECT_EQ(nearEnd.count(), 2);
}

// The trailing row of a list in the default look: the look's spinner and
// text while a page loads, nothing after a failed page or the last one; the
// look's texts are read again on a language change.
TEST_F(RefreshableListTest, DefaultLookSpinsWhileLoadingAndFollowsTheLanguage)
{
    int language = 0;
    // The look is a function for the texts and one that makes the spinner. The first reads
    // language through a reference, so changing the variable changes what the next call returns.
    RefreshableList::setDefaultLook({[&language] {
                                         RefreshableList::Texts texts;
                                         texts.loading = language == 0 ? QStringLiteral("one") : QStringLiteral("two");
                                         return texts;
                                     },
                                     [](QWidget* parent) -> QWidget* { return new QWidget(parent); }});
    // The default look is shared by the whole program, so it is put back even when an ASSERT
    // leaves the test early. Standing above styled, this is destroyed after it.
    struct Restore {
        ~Restore() { RefreshableList::setDefaultLook({}); }
    } restore;
    RefreshableList styled;
    QStandardItemModel rows;
    styled.setModel(&rows);
    styled.resize(300, kViewHeight);
    styled.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&styled));
    ASSERT_NE(styled.footerSpinner(), nullptr);
    QSignalSpy nearEnd(&styled, &RefreshableList::nearEnd);
    for (int i = 0; i < 3; ++i) {
        rows.appendRow(new QStandardItem(QStringLiteral("row")));
    }
    settle();
    ASSERT_EQ(nearEnd.count(), 1);
    EXPECT_TRUE(styled.footerRow()->isVisible());
    EXPECT_TRUE(styled.footerSpinner()->isVisible());
    EXPECT_EQ(styled.footerLabel()->text(), "one");

    language = 1;
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers at once, so the label can be read without settling.
    QCoreApplication::sendEvent(&styled, &change);
    EXPECT_EQ(styled.footerLabel()->text(), "two");

    styled.finishLoadMore(false);
    EXPECT_FALSE(styled.footerRow()->isVisible());
    // The footer notes were not turned on here, so the NoMore state is reached but its row stays
    // hidden.
    styled.setHasMore(false);
    styled.finishLoadMore(true);
    EXPECT_EQ(styled.footerState(), RefreshableList::FooterState::NoMore);
    EXPECT_FALSE(styled.footerRow()->isVisible());
}

TEST_F(RefreshableListTest, NoPageIsAskedForWhileRefreshingOrHidden)
{
    QSignalSpy nearEnd(&list, &RefreshableList::nearEnd);
    // The refresh is running before the rows arrive, so a list this short would otherwise ask for
    // a page straight away.
    list.triggerRefresh();
    appendRows(3);
    settle();
    EXPECT_EQ(nearEnd.count(), 0);
    // The end of the refresh has to bring the check that was held back; no further rows or
    // scrolling follow to cause one.
    list.finishRefresh();
    settle();
    EXPECT_EQ(nearEnd.count(), 1);

    // Clearing the rows makes the three that follow a new first page, which would be asked about
    // if the list were visible.
    model.clear();
    list.hide();
    appendRows(3);
    settle();
    EXPECT_EQ(nearEnd.count(), 1);
    list.show();
    settle();
    EXPECT_EQ(nearEnd.count(), 2);
}

// A refresh, or a reload the page reports, while a page loads: the footer
// ends at once, the superseded request's late end changes nothing, and the
// list asks for the next page again after the reload, here and later.
TEST_F(RefreshableListTest, AReloadSupersedesThePageThatLoads)
{
    // start begins the refresh or reload while a page loads, and end finishes it.
    struct Case {
        const char* name;
        std::function<void()> start;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"a pull", [&] { bar()->setValue(0); drag(viewport(), 100); }, [&] { list.finishRefresh(true); }},
        {"a refresh from code", [&] { list.triggerRefresh(); }, [&] { list.finishRefresh(true); }},
        {"a failed refresh", [&] { list.triggerRefresh(); }, [&] { list.finishRefresh(false); }},
        {"a reload", [&] { list.setReloading(true); }, [&] { list.setReloading(false); }},
    };
    // With the notes on, a failed or last page would show its text, so a hidden row below means
    // that the footer is really idle.
    list.setFooterNotesShown(true);
    appendRows(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets the result of the previous case's refresh run out, so its header is gone before the
        // next pull.
        clock.advance(RefreshableList::kResultDuration);
        settle();
        QSignalSpy nearEnd(&list, &RefreshableList::nearEnd);
        bar()->setValue(bar()->maximum());
        settle();
        ASSERT_EQ(nearEnd.count(), 1);
        // Stands for the load now under way, so its end can be reported later and told apart from
        // that of a newer load.
        const RefreshableList::PageRequest superseded = list.pageRequest();
        ASSERT_TRUE(superseded.isCurrent());
        ASSERT_EQ(list.footerState(), RefreshableList::FooterState::Loading);

        c.start();
        // Checked before settle(): the request must lapse at once, as an answer could come in
        // before any queued work runs.
        EXPECT_FALSE(superseded.isCurrent());
        EXPECT_FALSE(list.isLoadingMore());
        EXPECT_EQ(list.footerState(), RefreshableList::FooterState::Idle);
        EXPECT_FALSE(list.footerRow()->isVisible());
        settle();
        EXPECT_EQ(nearEnd.count(), 1) << "nothing asked while the reload runs";

        c.end();
        settle();
        // The pull went back to the top, so the end has to be reached again for the next page to
        // be asked for.
        bar()->setValue(bar()->maximum());
        settle();
        ASSERT_EQ(nearEnd.count(), 2) << "asked again once the reload is over";
        const RefreshableList::PageRequest next = list.pageRequest();
        EXPECT_TRUE(next.isCurrent());

        // The superseded request ends late, failed or not: nothing changes.
        superseded.finish(false);
        superseded.finish(true);
        EXPECT_TRUE(next.isCurrent());
        EXPECT_TRUE(list.isLoadingMore());
        EXPECT_EQ(list.footerState(), RefreshableList::FooterState::Loading);
        settle();
        EXPECT_EQ(nearEnd.count(), 2);

        // Its page arrives; scrolling to the end later asks for the next.
        appendRows(10);
        settle();
        EXPECT_FALSE(list.isLoadingMore());
        EXPECT_EQ(nearEnd.count(), 2);
        // Lays out the new rows now, so the maximum read on the next line includes them.
        list.view()->doItemsLayout();
        bar()->setValue(bar()->maximum() - 10);
        settle();
        EXPECT_EQ(nearEnd.count(), 3);
        // Ends the load just asked for, so the next case starts with none under way.
        appendRows(10);
        settle();
    }
}

// The trailing row as the list's last row: the spinner alone under the last
// row while a page loads, taken into the scroll range and shown when the
// list is at its end; nothing once the page is in or there are no more.
TEST_F(RefreshableListTest, AFooterInTheListIsItsLastRow)
{
    // No function for texts is given, only one for the spinner, which gets a fixed size so that
    // its place in the row can be checked.
    RefreshableList::setDefaultLook(
        {nullptr, [](QWidget* parent) -> QWidget* {
             auto* spinner = new QWidget(parent);
             spinner->setFixedSize(20, 20);
             return spinner;
         }});
    struct Restore {
        ~Restore() { RefreshableList::setDefaultLook({}); }
    } restore;
    RefreshableList styled(clock);
    QStandardItemModel rows;
    styled.setModel(&rows);
    styled.setFooterInList(true);
    styled.resize(300, kViewHeight);
    styled.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&styled));
    const auto addRows = [&](int count) {
        for (int i = 0; i < count; ++i) {
            auto* item = new QStandardItem(QStringLiteral("row"));
            item->setSizeHint(QSize(100, kRowHeight));
            rows.appendRow(item);
        }
    };
    QScrollBar* scroll = styled.view()->verticalScrollBar();
    addRows(15);
    settle();
    // The range without the footer, kept to measure against: fifteen rows take 600 pixels, less
    // the height of the viewport.
    const int rowsOnly = scroll->maximum();
    EXPECT_EQ(rowsOnly, 15 * kRowHeight - styled.view()->viewport()->height());
    EXPECT_FALSE(styled.footerRow()->isVisible());

    QSignalSpy nearEnd(&styled, &RefreshableList::nearEnd);
    scroll->setValue(scroll->maximum());
    settle();
    ASSERT_EQ(nearEnd.count(), 1);
    QWidget* footer = styled.footerRow();
    EXPECT_EQ(footer->parentWidget(), styled.view()->viewport());
    ASSERT_TRUE(footer->isVisible());
    EXPECT_TRUE(styled.footerSpinner()->isVisible());
    EXPECT_FALSE(styled.footerLabel()->isVisible());
    // The footer adds its own height to the range, and the list moves on to the new end; otherwise
    // the spinner would lie just out of view.
    EXPECT_EQ(scroll->maximum(), rowsOnly + footer->height());
    EXPECT_EQ(scroll->value(), scroll->maximum());
    const QRect last = styled.view()->visualRect(rows.index(14, 0));
    // QRect::bottom() is the last pixel inside the rectangle, so one more is the first pixel below
    // the row.
    EXPECT_EQ(footer->y(), last.bottom() + 1);
    EXPECT_EQ(footer->geometry().bottom(), styled.view()->viewport()->height() - 1);
    EXPECT_EQ(footer->width(), styled.view()->viewport()->width());
    // Halving odd widths rounds, hence the allowance of one pixel.
    EXPECT_LE(std::abs(styled.footerSpinner()->geometry().center().x() - footer->width() / 2), 1);

    // It scrolls with the rows.
    scroll->setValue(scroll->maximum() - 30);
    // Lets the footer take its new place after the scroll.
    QCoreApplication::processEvents();
    EXPECT_EQ(footer->y(), styled.view()->visualRect(rows.index(14, 0)).bottom() + 1);

    // The page is in: the row goes.
    addRows(5);
    settle();
    EXPECT_FALSE(footer->isVisible());
    // Five rows add 200 pixels and the footer's height is out of the range again.
    EXPECT_EQ(scroll->maximum(), rowsOnly + 5 * kRowHeight);
    styled.setHasMore(false);
    scroll->setValue(scroll->maximum());
    settle();
    EXPECT_EQ(nearEnd.count(), 1);
    EXPECT_FALSE(footer->isVisible());
}

TEST_F(RefreshableListTest, AppendingThroughTheAdapterKeepsSelectionAndScroll)
{
    // The upper bound is left out: entries(0, 30) gives ids 0 to 29.
    auto entries = [](int from, int to) {
        std::vector<Entry> out;
        for (int id = from; id < to; ++id) {
            out.push_back({id});
        }
        return out;
    };
    toolkit::Notifier<EntriesState> notifier(EntriesState{entries(0, 30), false});
    // The first function picks the rows out of the state, the second gives a row's data for a
    // role. The size hint keeps the rows at 40 pixels, so scroll positions mean the same as with
    // the item model.
    toolkit::ListModelAdapter<Entry> adapter(
        notifier, [](const EntriesState& s) { return s.entries; },
        [](const Entry& e, int role) {
            if (role == Qt::SizeHintRole) {
                return QVariant(QSize(100, kRowHeight));
            }
            return role == Qt::DisplayRole ? QVariant(QString::number(e.id)) : QVariant();
        });
    list.setModel(&adapter);
    settle();
    list.view()->setCurrentIndex(adapter.index(5));
    // 200 pixels is five rows down, far from the end of 1200 pixels of rows, so no page is asked
    // for.
    bar()->setValue(200);
    QSignalSpy nearEnd(&list, &RefreshableList::nearEnd);

    EntriesState next = notifier.state();
    // The first thirty entries stay equal and twenty follow. The adapter must report them as added
    // rows: a model reset would clear the current row and the selection checked below.
    next.entries = entries(0, 50);
    notifier.setState(next);
    settle();
    EXPECT_EQ(adapter.rowCount(), 50);
    EXPECT_EQ(list.view()->currentIndex().row(), 5);
    EXPECT_TRUE(list.view()->selectionModel()->isRowSelected(5, {}));
    EXPECT_EQ(bar()->value(), 200);
    EXPECT_EQ(nearEnd.count(), 0);
}

TEST_F(RefreshableListTest, EmptyStateShowsWithoutRowsAndCanBePulled)
{
    auto* empty = new QLabel(QStringLiteral("Nothing here"));
    list.setEmptyState(empty);
    EXPECT_TRUE(list.isEmptyStateShown());
    EXPECT_TRUE(empty->isVisible());

    QSignalSpy refreshed(&list, &RefreshableList::refreshRequested);
    // The drag lands on the empty state itself, since it stands where the rows would be.
    drag(empty, 100);
    ASSERT_EQ(refreshed.count(), 1);
    EXPECT_FALSE(list.isEmptyStateShown()); // hidden while refreshing

    // The rows arrive before the refresh ends, so its end must look at the model and not simply
    // bring the empty state back.
    appendRows(2);
    list.finishRefresh();
    EXPECT_FALSE(list.isEmptyStateShown());
    EXPECT_TRUE(list.view()->isVisible());
    model.clear();
    EXPECT_TRUE(list.isEmptyStateShown());
    EXPECT_FALSE(list.footerRow()->isVisible());
}

TEST_F(RefreshableListTest, AnEmptyStateLeftUnpulledLeavesOnlyTheRowsToPull)
{
    auto* empty = new QLabel(QStringLiteral("Nothing here"));
    list.setEmptyState(empty);
    // Must stop both ways of pulling, which is why a drag and a wheel turn are tried below.
    list.setEmptyStatePulled(false);
    ASSERT_TRUE(list.isEmptyStateShown());

    QSignalSpy refreshed(&list, &RefreshableList::refreshRequested);
    drag(empty, 100);
    wheel(empty, 3);
    EXPECT_EQ(refreshed.count(), 0);
    EXPECT_EQ(list.headerState(), RefreshableList::HeaderState::Idle);
    EXPECT_TRUE(list.isEmptyStateShown());

    // Rows are pulled as ever.
    appendRows(2);
    ASSERT_FALSE(list.isEmptyStateShown());
    // The switch concerns the empty state alone; with rows in the list the same drag refreshes
    // again.
    drag(viewport(), 100);
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_TRUE(list.isRefreshing());
}

} // namespace refreshable_list_test
