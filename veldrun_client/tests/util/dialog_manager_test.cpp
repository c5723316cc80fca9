/*
 * Drives DialogManager inside a main window and checks how dialogs are opened, reused, closed and
 * painted. A show call returns a task that yields the closing value once the dialog is gone;
 * open() stores that value in an optional, so an empty optional means the dialog is still up.
 * Tests reach the dialog behind a call by looking up its tag in the overlay. Animations are
 * stepped by hand, which lets colours and corners be checked at exact moments.
 */
#include "testing/test_main/expect_qt_warning.h"
#include "testing/test_main/manual_animation_driver.h"
#include "testing/test_main/wait_until.h"
#include "toolkit/src/overlay_dialog.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/dialog_manager.h"
#include "veldrun_client/src/widget/dialog_wrapper.h"
#include "veldrun_client/tests/support/main_window_fixture.h"

#include <QImage>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

namespace veldrun {
namespace {

using Handle = DialogManager::Handle;

// The widget is returned without a parent, so the receiver has to take charge of it. Its fixed
// size makes the frame around it predictable.
QWidget* fixedContent(int width, int height)
{
    auto* content = new QWidget;
    content->setFixedSize(width, height);
    return content;
}

// Builds a fixed content, ignoring its handle.
DialogManager::Builder fixed(int width, int height)
{
    // The sizes are captured by value because the builder is called after fixed() has returned.
    return [width, height](const Handle&) { return fixedContent(width, height); };
}

class DialogManagerTest : public testing::MainWindowFixture {
protected:
    // Starts showing and records the result once the dialog closes.
    QCoro::Task<void> open(std::optional<QVariant>& result, QCoro::Task<QVariant> shown)
    {
        // A QCoro task runs at once up to its first real wait, so a finished show call fills the
        // result before open() returns. The result is held by reference and must outlive the wait.
        result = co_await std::move(shown);
    }
    // One instance serves the whole process, so a dialog left open could reach into the next test.
    DialogManager& manager = DialogManager::instance();
    testing::ManualAnimationDriver time;
};

// Both calls use the default tag of showBottomDialog(), so the second swaps the content inside the
// existing wrapper instead of stacking a dialog. Both callers go on waiting for that one dialog
// and receive the same closing value.
TEST_F(DialogManagerTest, SameTagReusesTheOpenDialog)
{
    std::optional<QVariant> first;
    std::optional<QVariant> second;
    auto a = open(first, manager.showBottomDialog(fixed(300, 200)));
    auto* dialog = overlay->dialog(QStringLiteral("IndicatorSelectDialog"));
    ASSERT_NE(dialog, nullptr);
    QWidget* newContent = nullptr;
    auto b = open(
        second, manager.showBottomDialog([&newContent](const Handle&) { return newContent = fixedContent(300, 250); }));
    EXPECT_EQ(overlay->dialogCount(), 1);
    EXPECT_EQ(overlay->dialog(QStringLiteral("IndicatorSelectDialog")), dialog);
    auto* wrapper = qobject_cast<DialogWrapper*>(dialog->content());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->content(), newContent);

    dialog->close(QStringLiteral("done"));
    ASSERT_TRUE(testing::waitUntil([&] { return second.has_value(); }, 5000));
    EXPECT_EQ(second->toString(), "done");
    // Checked without another wait: the first caller must have its result by the time the second
    // has one.
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->toString(), "done");
}

TEST_F(DialogManagerTest, ContentClosesItsOwnDialogThroughItsHandle)
{
    const QString tag = QStringLiteral("indicatorHelpDialog");
    std::optional<Handle> shown;
    std::optional<QVariant> result;
    auto task = open(result, manager.showCenterDialog([&shown](const Handle& dialog) {
        shown = dialog;
        return fixedContent(200, 100);
    }));
    // The builder runs inside showCenterDialog() itself, so the handle is there before any event
    // is processed.
    ASSERT_TRUE(shown.has_value());
    ASSERT_NE(overlay->dialog(tag), nullptr);

    // A content that was never shown closes nothing, not even the open
    // dialog of its tag.
    std::optional<Handle> unshown;
    std::optional<QVariant> nothing;
    const auto nothingBuilt = [&unshown](const Handle& dialog) {
        unshown = dialog;
        return static_cast<QWidget*>(nullptr);
    };
    // Uses the tag of the open dialog on purpose: a builder that returns null must leave that
    // dialog and its content alone.
    auto empty = open(nothing, manager.show(Qt::AlignCenter, nothingBuilt, tag));
    ASSERT_TRUE(unshown.has_value());
    unshown->close(QStringLiteral("stray"));
    EXPECT_EQ(overlay->dialogCount(), 1);
    EXPECT_FALSE(result.has_value());

    shown->close(QStringLiteral("confirmed"));
    ASSERT_TRUE(testing::waitUntil([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(result->toString(), "confirmed");
    EXPECT_EQ(overlay->dialogCount(), 0);

    // Closed, the handle does nothing, even once a new dialog has the tag.
    std::optional<QVariant> later;
    auto next = open(later, manager.showCenterDialog(fixed(200, 100)));
    // A handle belongs to one dialog, not to a tag. Looking the dialog up by tag here would close
    // the new one.
    shown->close(QStringLiteral("again"));
    EXPECT_EQ(overlay->dialogCount(), 1);
    EXPECT_FALSE(later.has_value());
    // Closed before the test returns, because the waiting task still writes to the local result.
    overlay->dialog(tag)->close();
    ASSERT_TRUE(testing::waitUntil([&] { return later.has_value(); }, 5000));
}

TEST_F(DialogManagerTest, BackKeyKeepsItATapOutsideClosesIt)
{
    std::optional<QVariant> result;
    auto task = open(result, manager.showCenterDialog(fixed(200, 100)));
    auto* dialog = overlay->dialog(QStringLiteral("indicatorHelpDialog"));
    ASSERT_NE(dialog, nullptr);
    // Centred inside a margin of 20 on every side; the room of its soft
    // shadow reaches into the margin.
    auto* wrapper = qobject_cast<DialogWrapper*>(dialog->content());
    ASSERT_NE(wrapper, nullptr);
    const QMargins room = wrapper->contentsMargins();
    EXPECT_FALSE(wrapper->shadow().isNull());
    EXPECT_GT(room.bottom(), 0);
    // The shadow's reach counts towards the margin of 20: a reach of 12 leaves 8, a reach of 25
    // leaves 0 rather than a negative margin.
    const auto kept = [](int reach) { return std::max(0, 20 - reach); };
    EXPECT_EQ(dialog->margin(), QMargins(kept(room.left()), kept(room.top()), kept(room.right()), kept(room.bottom())));
    // The card is the wrapper without its shadow room, mapped to window coordinates. Centring is
    // judged on the card, since the shadow may reach further on one side.
    const QRect card(wrapper->mapTo(window.get(), wrapper->contentsRect().topLeft()), wrapper->contentsRect().size());
    const QPoint offset = card.center() - window->rect().center();
    // QRect::center() works in whole pixels, so odd and even sizes can differ by one.
    EXPECT_LE(offset.manhattanLength(), 1);

    // The keys go to the window first and then to the dialog itself, so neither route may close
    // it.
    for (const int key : {Qt::Key_Escape, Qt::Key_Back}) {
        QTest::keyClick(window->windowHandle(), static_cast<Qt::Key>(key));
    }
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(overlay->dialogCount(), 1);
    EXPECT_FALSE(result.has_value());

    clickAt(QPoint(5, 5));
    ASSERT_TRUE(testing::waitUntil([&] { return result.has_value(); }, 5000));
    // The optional is filled but its QVariant is invalid, which is how a caller tells a dismissal
    // from a chosen value.
    EXPECT_FALSE(result->isValid());
    EXPECT_EQ(overlay->dialogCount(), 0);
}

TEST_F(DialogManagerTest, FrameCornersFollowTheAnchor)
{
    scope.overrideValue(themeModeProvider, ThemeMode::dark);
    std::optional<QVariant> result;
    auto task = open(result, manager.showBottomDialog(fixed(200, 100)));
    auto* dialog = overlay->dialog(QStringLiteral("IndicatorSelectDialog"));
    ASSERT_NE(dialog, nullptr);
    auto* wrapper = qobject_cast<DialogWrapper*>(dialog->content());
    ASSERT_NE(wrapper, nullptr);
    // Without a colour of its own the frame takes the page background of the
    // current set.
    EXPECT_EQ(wrapper->background(), lkDarkTheme().pageBg());

    const QRect frame = dialog->frame()->geometry();
    // QRect::bottom() is top + height - 1, so a frame touching the window's edge ends at height -
    // 1.
    EXPECT_EQ(frame.bottom(), window->height() - 1);
    // Runs the entrance to its end; a grab in the middle would sample a frame that is still on its
    // way.
    time.advanceBy(toolkit::OverlayDialog::kEntranceDuration.count());
    const QImage image = window->grab().toImage();
    const QRgb pageBg = lkDarkTheme().pageBg().rgb();
    // A square corner paints its outermost pixel in the frame's colour. A rounded one leaves that
    // pixel to whatever lies behind.
    EXPECT_EQ(image.pixel(frame.bottomLeft()), pageBg);
    EXPECT_EQ(image.pixel(frame.bottomRight()), pageBg);
    EXPECT_NE(image.pixel(frame.topLeft()), pageBg);
    EXPECT_NE(image.pixel(frame.topRight()), pageBg);

    using C = DialogWrapper::Corners;
    EXPECT_EQ(DialogWrapper::roundedCorners(Qt::AlignTop | Qt::AlignHCenter),
              C(DialogWrapper::BottomLeft | DialogWrapper::BottomRight));
    // Being at the bottom is not enough for square lower corners: anchored to the left as well,
    // all four are rounded.
    EXPECT_EQ(DialogWrapper::roundedCorners(Qt::AlignLeft | Qt::AlignBottom),
              C(DialogWrapper::TopLeft | DialogWrapper::TopRight | DialogWrapper::BottomLeft | DialogWrapper::BottomRight));

    // The test ends with nothing waiting on the dialog.
    dialog->close(QVariant());
    ASSERT_TRUE(testing::waitUntil([&] { return result.has_value(); }, 5000));
}

TEST_F(DialogManagerTest, FrameAnimatesChangesOfItsShapeAndColour)
{
    scope.overrideValue(themeModeProvider, ThemeMode::light);
    std::optional<QVariant> result;
    auto bottom = open(result, manager.showBottomDialog(fixed(200, 100)));
    auto* dialog = overlay->dialog(QStringLiteral("IndicatorSelectDialog"));
    ASSERT_NE(dialog, nullptr);
    auto* wrapper = qobject_cast<DialogWrapper*>(dialog->content());
    ASSERT_NE(wrapper, nullptr);
    time.advanceBy(toolkit::OverlayDialog::kEntranceDuration.count());
    EXPECT_FALSE(wrapper->isAnimating());
    using Corners = std::array<double, 4>; // top left, top right, bottom left, bottom right
    // 1 is a fully rounded corner and 0 a square one.
    EXPECT_EQ(wrapper->paintedCorners(), (Corners{1, 1, 0, 0}));

    // The same tag at the centre, then in red: the frame stays and moves to
    // its new corners and colour.
    const QColor light = lkLightTheme().pageBg();
    const QColor red(255, 0, 0);
    std::optional<QVariant> again;
    QString tag = QStringLiteral("IndicatorSelectDialog");
    // A centred dialog has four rounded corners, so the lower two have to travel from 0 to 1 while
    // the upper two stay.
    auto centre = open(again, manager.show(Qt::AlignCenter, fixed(200, 100), tag));
    EXPECT_EQ(dialog->content(), wrapper);
    wrapper->setBackground(red);
    EXPECT_EQ(wrapper->background(), red);
    // Each advance adds to the time already passed, so the steps fall at 0, 100 and 200 ms. The
    // change is linear over 200 ms, giving t = 0, 0.5 and 1.
    const struct {
        qint64 advance;
        double t;
    } steps[] = {{0, 0.0}, {100, 0.5}, {100, 1.0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.t);
        time.advanceBy(step.advance);
        EXPECT_EQ(wrapper->paintedCorners(), (Corners{1, 1, step.t, step.t}));
        const QColor c = wrapper->paintedBackground();
        // Red climbs from the light value to 1 and green falls to 0. From a green of 1, the
        // halfway value would be 0.5. The tolerance absorbs rounding in the colour channels.
        EXPECT_NEAR(c.redF(), light.redF() + (1 - light.redF()) * step.t, 0.01);
        EXPECT_NEAR(c.greenF(), light.greenF() * (1 - step.t), 0.01);
    }
    EXPECT_FALSE(wrapper->isAnimating());
    EXPECT_EQ(wrapper->paintedBackground(), red);

    // Without a colour of its own it follows the colour set, as slowly.
    wrapper->setBackground(std::nullopt);
    time.advanceBy(DialogWrapper::kAnimation.count());
    EXPECT_EQ(wrapper->paintedBackground(), light);
    scope.notifier(themeModeProvider)->set(ThemeMode::dark);
    EXPECT_EQ(wrapper->background(), lkDarkTheme().pageBg());
    // background() names the target and switches at once, while paintedBackground() keeps the old
    // colour until time moves on.
    EXPECT_EQ(wrapper->paintedBackground(), light);
    time.advanceBy(100);
    EXPECT_TRUE(wrapper->isAnimating());
    time.advanceBy(100);
    EXPECT_EQ(wrapper->paintedBackground(), lkDarkTheme().pageBg());

    dialog->close(QVariant());
    ASSERT_TRUE(testing::waitUntil([&] { return again.has_value(); }, 5000));
}

// A builder that throws and one that returns null both end the call without a dialog. The results
// are read without waiting, so a caller can never be left hanging on a dialog that does not exist.
TEST_F(DialogManagerTest, NothingToShowCompletesAtOnce)
{
    const testing::ExpectQtWarning failed(QStringLiteral("could not be built"));
    std::optional<QVariant> thrown;
    const auto throwing = [](const Handle&) -> QWidget* { throw std::runtime_error("bad"); };
    auto a = open(thrown, manager.show(Qt::AlignCenter, throwing, QStringLiteral("x")));
    std::optional<QVariant> empty;
    const auto none = [](const Handle&) { return static_cast<QWidget*>(nullptr); };
    auto b = open(empty, manager.show(Qt::AlignCenter, none, QStringLiteral("y")));
    EXPECT_TRUE(thrown.has_value());
    EXPECT_TRUE(empty.has_value());
    EXPECT_EQ(overlay->dialogCount(), 0);

    // Comes last because no dialog can be shown once the navigator key has lost its window.
    globalNavigatorKey().unmount();
    const testing::ExpectQtWarning noWindow(QStringLiteral("no main window to show dialog"));
    std::optional<QVariant> unmounted;
    auto c = open(unmounted, manager.showCenterDialog(fixed(10, 10)));
    ASSERT_TRUE(unmounted.has_value());
    EXPECT_FALSE(unmounted->isValid());
}

} // namespace
} // namespace veldrun
