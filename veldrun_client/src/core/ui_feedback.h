#pragma once
// What notifiers show or open outside their state: toasts, the update dialog
// and the system browser. (The blocking loading cover is a BusyCover.)

#include "toolkit/src/state_scope.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

class QUrl;

namespace veldrun {

class UiFeedback {
public:
    static constexpr std::chrono::milliseconds kToastDuration{2000};

    virtual ~UiFeedback() = default;

    // A short message over the page for `duration`.
    virtual void showToast(const QString& text, std::chrono::milliseconds duration) = 0;
    void showToast(const QString& text) { showToast(text, kToastDuration); }
    // The update dialog; completes with true when the user chose to update.
    virtual QCoro::Task<bool> showUpdateDialog() = 0;
    // Opens `url` in the system browser; false when it could not be opened.
    virtual bool openUrl(const QUrl& url) = 0;
};

// Where the notifiers' toasts, dialogs and opened addresses go: the main
// window's overlay and the system browser (defined with that default,
// widget/overlay_ui_feedback.cpp). Tests override it with a recording double.
extern const toolkit::ValueHolder<std::shared_ptr<UiFeedback>> uiFeedbackProvider;

} // namespace veldrun
