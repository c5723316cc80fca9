/*
 * Follows which watched widgets are fully visible while pages, branches, dialogs and the window
 * itself change. The fixture puts a VisibilityTracker on top of the shell window's router and
 * overlay, and its callbacks append "name +" or "name -" to a list that take() empties. Comparing
 * that list after each action shows both missing and repeated notices. The later tests cover
 * callbacks that throw or navigate, and the passing states while a page is replaced.
 */
#include "testing/test_main/wait_until.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/visibility_tracker.h"
#include "toolkit/tests/support/qt_printers.h"
#include "toolkit/tests/support/shell_window.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace visibility_tracker_test {

using toolkit::OverlayDialog;
using toolkit::OverlayService;
using toolkit::VisibilityTracker;

// Counts the warnings of one logging category while it lives (keeping them
// from the log); other messages go on as before.
class WarningCounter {
public:
    // Installs a handler for the whole process and keeps its data in static members, so two
    // counters must not be alive at once: the second would overwrite the first one's category,
    // count and saved handler.
    explicit WarningCounter(const char* category)
    {
        category_ = category;
        count_ = 0;
        previous_ = qInstallMessageHandler(&WarningCounter::handle);
    }
    ~WarningCounter() { qInstallMessageHandler(previous_); }
    WarningCounter(const WarningCounter&) = delete;
    WarningCounter& operator=(const WarningCounter&) = delete;
    [[nodiscard]] int count() const { return count_; }

private:
    // A Qt message handler is a plain function pointer with no object behind it, which is why this
    // function and the data it uses are static.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg && context.category != nullptr && qstrcmp(context.category, category_) == 0) {
            ++count_;
        } else if (previous_ != nullptr) {
            // Passes on whatever was not counted, including warnings of other categories.
            previous_(type, context, message);
        }
    }
    static inline const char* category_ = nullptr;
    static inline int count_ = 0;
    static inline QtMessageHandler previous_ = nullptr;
};

class VisibilityTrackerTest : public toolkit_test::ShellWindow {
protected:
    void SetUp() override
    {
        ShellWindow::SetUp();
        // Needs the base SetUp first, since that creates the router and overlay the tracker is
        // built on.
        tracker = std::make_unique<VisibilityTracker>(*router, overlay);
    }

    void watch(QWidget* widget)
    {
        // The name is copied when the watch begins, so a notice can be written without touching
        // the widget again.
        tracker->watch(widget, [this, name = widget->objectName()](bool visible) {
            told << name + (visible ? QStringLiteral(" +") : QStringLiteral(" -"));
        });
    }

    // What was told since the last call.
    QStringList take() { return std::exchange(told, {}); }

    OverlayDialog* openDialog(bool fullWindow)
    {
        auto* content = new QWidget;
        content->setMinimumSize(50, 50);
        if (fullWindow) {
            // The expanding policy makes the dialog fill the window and hide the page; without it
            // the content stays small and the page still counts as visible.
            content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        }
        return overlay->showDialog(content, {});
    }

    // Belongs to the derived fixture, so it is destroyed before the window and router held by the
    // base.
    std::unique_ptr<VisibilityTracker> tracker;
    QStringList told;
};

TEST_F(VisibilityTrackerTest, CoveredPageIsToldEachTimeOnce)
{
    QWidget* root = current();
    watch(root);
    // Watching a page that is already visible tells it so at once, without waiting for a change.
    EXPECT_EQ(take(), QStringList{"/a +"}); // visible already

    router->push(QStringLiteral("/a/1"));
    QWidget* inner = current();
    watch(inner);
    EXPECT_EQ(take(), (QStringList{"/a -", "/a/1 +"}));

    struct Step {
        const char* name;
        std::function<void()> act;
        QStringList told;
        bool visibleAfter;
    };
    // Shared by the steps: the opening step sets it and the closing step after it uses it.
    OverlayDialog* dialog = nullptr;
    // The order matters, as each step starts from where the one before left the window. When the
    // same location is pushed again, the new page has the same name but is not watched, so the
    // notice comes from the first page being covered.
    const Step steps[] = {
        {"other branch", [&] { router->goBranch(1); }, {"/a/1 -"}, false},
        {"back to the branch", [&] { router->goBranch(0); }, {"/a/1 +"}, true},
        {"full-window dialog", [&] { dialog = openDialog(true); }, {"/a/1 -"}, false},
        {"dialog closed", [&] { dialog->close(); }, {"/a/1 +"}, true},
        {"small dialog", [&] { dialog = openDialog(false); }, {}, true},
        {"small dialog closed", [&] { dialog->close(); }, {}, true},
        {"page covering the shell", [&] { router->push(QStringLiteral("/cover/1")); }, {"/a/1 -"}, false},
        {"popped", [&] { router->pop(); }, {"/a/1 +"}, true},
        {"same location pushed again", [&] { router->push(QStringLiteral("/a/1")); }, {"/a/1 -"}, false},
        {"and popped", [&] { router->pop(); }, {"/a/1 +"}, true},
        {"window hidden", [&] { window->hide(); }, {"/a/1 -"}, false},
        {"window shown", [&] { window->show(); }, {"/a/1 +"}, true},
        {"window minimised", [&] { window->setWindowState(Qt::WindowMinimized); }, {"/a/1 -"}, false},
        {"window restored", [&] { window->setWindowState(Qt::WindowNoState); }, {"/a/1 +"}, true},
        {"page popped", [&] { router->pop(); }, {"/a/1 -", "/a +"}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(take(), step.told);
        EXPECT_EQ(tracker->isFullyVisible(inner), step.visibleAfter);
    }
}

TEST_F(VisibilityTrackerTest, WidgetsInsideAPageFollowItsPage)
{
    // Not a page itself, only a widget inside one; covering the page is reported to it under its
    // own name.
    auto* child = new QWidget(current());
    child->setObjectName(QStringLiteral("child"));
    watch(child);
    EXPECT_EQ(take(), QStringList{"child +"});
    EXPECT_TRUE(tracker->isFullyVisible(child));

    QSignalSpy changed(tracker.get(), &VisibilityTracker::visiblePageChanged);
    router->push(QStringLiteral("/cover/1"));
    EXPECT_EQ(take(), QStringList{"child -"});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QWidget*>(), current());

    // Once unwatched, the child hears nothing although its page becomes visible again.
    tracker->unwatch(child);
    router->pop();
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(VisibilityTrackerTest, FailingOrNavigatingCallbacksLeaveOthersTold)
{
    {
        // Kept to this block so that the normal message handler is back for the rest of the test.
        const WarningCounter warnings("toolkit.visibility");
        // Throws on both notices: one on being watched while visible, one when the push covers the
        // page. That makes 2 warnings, and navigation still completes.
        tracker->watch(current(), [](bool) { throw std::runtime_error("page failed"); });
        router->push(QStringLiteral("/a/1"));
        EXPECT_EQ(warnings.count(), 2); // told visible, then hidden
    }
    QWidget* inner = current();

    // A page that sends the user on as it shows again.
    bool sendOn = false;
    tracker->watch(inner, [&](bool visible) {
        told << (visible ? QStringLiteral("/a/1 +") : QStringLiteral("/a/1 -"));
        // std::exchange clears the flag as it is read, so the page sends the user on once and not
        // each time it shows.
        if (visible && std::exchange(sendOn, false)) {
            router->push(QStringLiteral("/cover/2"));
        }
    });
    EXPECT_EQ(take(), QStringList{"/a/1 +"});
    router->push(QStringLiteral("/cover/1"));
    EXPECT_EQ(take(), QStringList{"/a/1 -"});

    sendOn = true;
    QSignalSpy changed(tracker.get(), &VisibilityTracker::visiblePageChanged);
    // The pop shows /a/1, whose callback pushes /cover/2 while the tracker is still telling. The
    // page hears both notices in order, and the whole pop and push gives a single
    // visiblePageChanged.
    router->pop();
    EXPECT_EQ(take(), (QStringList{"/a/1 +", "/a/1 -"}));
    EXPECT_EQ(current()->objectName(), "/cover/2");
    EXPECT_EQ(tracker->visiblePage(), current());
    ASSERT_EQ(changed.count(), 1);
}

TEST_F(VisibilityTrackerTest, ReplacingAPageWithADialogOpenNeverUncoversThePageUnder)
{
    // The replaced page's dialog goes with it while the stacks change; the
    // page under it is on top only for that moment.
    const struct {
        const char* name;
        QString from;
        QString to;
        bool fullWindow;
    } cases[] = {
        {"in a branch, small dialog", "/a/1", "/a/2", false},
        {"in a branch, full-window dialog", "/a/1", "/a/2", true},
        {"covering the shell, small dialog", "/cover/1", "/cover/2", false},
        {"covering the shell, full-window dialog", "/cover/1", "/cover/2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns to the same starting page for each case, whatever the case before pushed.
        router->go(QStringLiteral("/a"));
        QWidget* under = current();
        watch(under);
        router->push(c.from);
        QWidget* replaced = current();
        watch(replaced);
        auto* content = new QWidget;
        content->setMinimumSize(50, 50);
        if (c.fullWindow) {
            content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        }
        OverlayService::DialogOptions options;
        // Ties the dialog to the page being replaced, so that it closes along with it.
        options.owner = replaced;
        overlay->showDialog(content, options);
        // Drops the notices from the set-up, so the next take() holds only what replace caused.
        take();

        QSignalSpy changed(tracker.get(), &VisibilityTracker::visiblePageChanged);
        router->replace(c.to);
        EXPECT_EQ(current()->objectName(), c.to);
        // Under a full-window dialog the page was hidden already and has nothing new to hear.
        // Under a small one it was still visible and gets its "-". The page underneath appears in
        // neither list.
        EXPECT_EQ(take(), c.fullWindow ? QStringList{} : QStringList{c.from + " -"});
        EXPECT_FALSE(tracker->isFullyVisible(under));
        EXPECT_EQ(tracker->visiblePage(), current());
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).value<QWidget*>(), current());

        // The dialog closes after its page has gone: still nothing for the page under.
        ASSERT_TRUE(veldrun::testing::waitUntil([&] { return overlay->dialogCount() == 0; }, 5000))
            << "overlay->dialogCount() is not 0";
        EXPECT_TRUE(take().isEmpty());
        // The next case watches the /a page again, so this watch has to end here.
        tracker->unwatch(under);
    }
}

} // namespace visibility_tracker_test
