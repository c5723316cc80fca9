/*
 * Shows toasts and the update question on the overlay found through the global navigator key, and
 * passes web addresses to the desktop. The overlay is looked up at each call, so a missing one
 * means no toast and a "no" to the update question.
 */
#include "veldrun_client/src/widget/overlay_ui_feedback.h"

#include "toolkit/src/dialog_result.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/theme/theme_mode.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/update_dialog.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>


namespace veldrun {

const toolkit::ValueHolder<std::shared_ptr<UiFeedback>> uiFeedbackProvider(
    "uiFeedbackProvider", std::shared_ptr<UiFeedback>(std::make_shared<OverlayUiFeedback>()));

void OverlayUiFeedback::showToast(const QString& text, std::chrono::milliseconds duration)
{
    if (toolkit::OverlayService* overlay = globalNavigatorKey().overlay()) {
        overlay->showToast(text, duration);
    }
}

QCoro::Task<bool> OverlayUiFeedback::showUpdateDialog()
{
    toolkit::OverlayService* overlay = globalNavigatorKey().overlay();
    if (overlay == nullptr) {
        co_return false;
    }
    toolkit::Scope* root = globalNavigatorKey().ref();
    // Without a root scope there is no stored theme choice to read, so the system mode decides the
    // card colour.
    const ThemeMode mode = root != nullptr ? root->read(themeModeProvider) : ThemeMode::system;
    auto* content = new UpdateDialog(AppTheme::of(brightnessOf(mode)).cardColor);
    // Over no page; a tap beside it and Esc answer "Later".
    const QPointer<toolkit::OverlayDialog> dialog =
        DialogCard::open(*overlay, content, nullptr, {.tag = updateDialogTag});
    if (dialog.isNull()) {
        co_return false;
    }
    // The dialog is the context object, so the connection ends with it. The button's answer
    // becomes the dialog's result, which the coroutine below waits for.
    QObject::connect(content, &UpdateDialog::chosen, dialog.data(), [dialog](bool update) {
        if (!dialog.isNull()) {
            dialog->close(update);
        }
    });
    const QVariant result = co_await toolkit::dialogResult(dialog.data());
    // A dialog closed without an answer gives an invalid result, which counts as false like an
    // explicit "Later".
    co_return result.isValid() && result.toBool();
}

bool OverlayUiFeedback::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace veldrun
