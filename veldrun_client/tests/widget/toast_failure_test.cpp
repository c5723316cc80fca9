// "Toast this failure": a failure says its text once through the feedback (a
// thrown one the catalogue's text), a call that works says nothing, and the
// callback stays safe after the page that made it has gone.
#include "veldrun_client/src/widget/page_toast.h"

#include "testing/test_main/expect_qt_warning.h"
#include "toolkit/src/guard.h"
#include "toolkit/src/page_clock.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/tests/support/recording_ui_feedback.h"
#include "veldrun_client/tests/support/root_scope_fixture.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace veldrun {
namespace {

QCoro::Task<int> answer(bool fails)
{
    if (fails) {
        throw std::runtime_error("Network unreachable");
    }
    co_return 7;
}

class ToastFailureTest : public testing::RootScopeFixture {
protected:
    void SetUp() override
    {
        RootScopeFixture::SetUp();
        root_->overrideValue(uiFeedbackProvider, std::shared_ptr<UiFeedback>(feedback));
    }

    std::shared_ptr<testing::RecordingUiFeedback> feedback = std::make_shared<testing::RecordingUiFeedback>();
};

TEST_F(ToastFailureTest, FailureIsToastedOnceAndSuccessSaysNothing)
{
    const PageContext context(*root_, toolkit::PageClock::system());
    EXPECT_EQ(QCoro::waitFor(toolkit::guarded(answer(false), toastFailure(context))), std::optional<int>(7));
    EXPECT_TRUE(feedback->toasts.isEmpty());
    EXPECT_EQ(QCoro::waitFor(toolkit::guarded(answer(true), toastFailure(context))), std::nullopt);
    EXPECT_EQ(feedback->toasts, QStringList{QStringLiteral("Network unreachable")});
}

// An exception's text is for the log: the user reads the catalogue's text.
TEST_F(ToastFailureTest, AThrownCallToastsUnknownErrorNotItsText)
{
    const PageContext context(*root_, toolkit::PageClock::system());
    EXPECT_EQ(QCoro::waitFor(toolkit::guarded(answer(false), toastThrown(context, "answering"))), std::optional<int>(7));
    EXPECT_TRUE(feedback->toasts.isEmpty());
    const testing::ExpectQtWarning logged(QStringLiteral("answering failed: Network unreachable"));
    EXPECT_EQ(QCoro::waitFor(toolkit::guarded(answer(true), toastThrown(context, "answering"))), std::nullopt);
    EXPECT_EQ(feedback->toasts, QStringList{S::current().unknownError()});
}

TEST_F(ToastFailureTest, CallbackOutlivesThePageThatMadeIt)
{
    const PageContext context(*root_, toolkit::PageClock::system());
    std::function<void(const QString&)> toast;
    {
        QWidget page;
        toast = toastFailure(context);
    }
    toast(QStringLiteral("Could not reload"));
    EXPECT_EQ(feedback->toasts, QStringList{QStringLiteral("Could not reload")});
}

} // namespace
} // namespace veldrun
