/*
 * Puts short messages on screen through the feedback object of a page context, and builds
 * callbacks that do so for failures.
 */
#include "veldrun_client/src/widget/page_toast.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/core/ui_feedback.h"

#include <QLoggingCategory>

namespace veldrun {

namespace {

Q_LOGGING_CATEGORY(lcThrown, "veldrun.thrown")

} // namespace

void showToast(const PageContext& context, const QString& text)
{
    showToast(context, text, UiFeedback::kToastDuration);
}

void showToast(const PageContext& context, const QString& text, std::chrono::milliseconds duration)
{
    // Without a feedback the text is dropped silently.
    if (const auto feedback = context.feedback()) {
        feedback->showToast(text, duration);
    }
}

std::function<void(const QString&)> toastFailure(const PageContext& context)
{
    return [&context](const QString& text) { showToast(context, text); };
}

std::function<void(const QString&)> toastThrown(const PageContext& context, const char* doing)
{
    // The callback holds `context` by reference and `doing` as a bare pointer, so both must
    // outlive it; a string literal does for `doing`.
    return [&context, doing](const QString& text) {
        qCWarning(lcThrown).noquote() << doing << "failed:" << text;
        showToast(context, S::current().unknownError());
    };
}

} // namespace veldrun
