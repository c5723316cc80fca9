#pragma once
// Toasts and the update dialog on the main window's overlay service; web
// addresses in the system browser.

#include "veldrun_client/src/core/ui_feedback.h"

namespace veldrun {

class OverlayUiFeedback : public UiFeedback {
public:
    static inline const QString updateDialogTag = QStringLiteral("updateDialog");

    using UiFeedback::showToast;
    // Nothing while no main window is mounted.
    void showToast(const QString& text, std::chrono::milliseconds duration) override;
    // Centred over a dimmed window; a tap outside counts as "Later".
    QCoro::Task<bool> showUpdateDialog() override;
    bool openUrl(const QUrl& url) override;
};

} // namespace veldrun
