/*
 * Drives the update dialog and the toasts through OverlayUiFeedback in a main window. The first
 * test starts the question as a coroutine, finds the shown dialog by its tag, makes one choice and
 * waits for the answer and for the dialog to go. The second unmounts the global navigator key and
 * checks what then happens to a toast and a question.
 */
#include "testing/test_main/wait_until.h"
#include "toolkit/src/overlay_dialog.h"
#include "veldrun_client/src/widget/overlay_ui_feedback.h"
#include "veldrun_client/src/widget/update_dialog.h"
#include "veldrun_client/tests/support/main_window_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace veldrun {
namespace {

class OverlayUiFeedbackTest : public testing::MainWindowFixture {
public:
    void tapOutside() { clickAt(QPoint(3, 3)); }
    void pressEscape() { QTest::keyClick(window->windowHandle(), Qt::Key_Escape); }

protected:
    // Runs up to the co_await at once, so the dialog can be looked up right after the call. The
    // reference is written on resuming, so the caller's optional must still be alive then; it
    // stays empty while the question is open.
    QCoro::Task<void> open(std::optional<bool>& answer) { answer = co_await feedback.showUpdateDialog(); }
    UpdateDialog* shownDialog() const
    {
        toolkit::OverlayDialog* dialog = overlay->dialog(OverlayUiFeedback::updateDialogTag);
        return dialog != nullptr ? qobject_cast<UpdateDialog*>(dialog->content()) : nullptr;
    }

    OverlayUiFeedback feedback;
};

TEST_F(OverlayUiFeedbackTest, UpdateDialogAnswersTheChoice)
{
    const struct {
        const char* name;
        std::function<void(OverlayUiFeedbackTest&, UpdateDialog&)> choose;
        bool update;
    } cases[] = {
        {"update now", [](auto&, UpdateDialog& d) { QTest::mouseClick(d.updateNowButton(), Qt::LeftButton); }, true},
        {"later", [](auto&, UpdateDialog& d) { QTest::mouseClick(d.laterButton(), Qt::LeftButton); }, false},
        {"tap outside", [](OverlayUiFeedbackTest& t, UpdateDialog&) { t.tapOutside(); }, false},
        // Going back closes it as "Later" does.
        {"Esc", [](OverlayUiFeedbackTest& t, UpdateDialog&) { t.pressEscape(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<bool> answer;
        auto task = open(answer);
        UpdateDialog* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->width(), UpdateDialog::kWidth);
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("updateDialogTitle"))->text(), "Update Available");
        EXPECT_EQ(dialog->laterButton()->text(), "Later");
        EXPECT_EQ(dialog->updateNowButton()->width(), dialog->laterButton()->width());
        EXPECT_FALSE(answer.has_value());

        c.choose(*this, *dialog);
        ASSERT_TRUE(testing::waitUntil([&] { return answer.has_value(); }, 5000)) << "still open";
        EXPECT_EQ(*answer, c.update);
        // The answer can come before the dialog has left the overlay. The next case looks it up by
        // the same tag, so the overlay must be empty first.
        EXPECT_TRUE(testing::waitUntil([&] { return overlay->dialogCount() == 0; }, 5000));
    }
}

TEST_F(OverlayUiFeedbackTest, ToastsGoToTheOverlayAndNowhereWhenUnmounted)
{
    feedback.showToast(QStringLiteral("Could not validate credentials"));
    ASSERT_NE(overlay->toast(), nullptr);
    EXPECT_EQ(overlay->toast()->text(), "Could not validate credentials");

    globalNavigatorKey().unmount();
    feedback.showToast(QStringLiteral("later"));
    // The first toast still stands, so its unchanged text shows that the second went nowhere.
    EXPECT_EQ(overlay->toast()->text(), "Could not validate credentials");
    std::optional<bool> answer;
    auto task = open(answer);
    // Nothing is waited for here: with no overlay to ask on, the question must finish within the
    // call, as false.
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
}

} // namespace
} // namespace veldrun
