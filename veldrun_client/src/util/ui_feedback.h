#pragma once
// What notifiers show or open outside their state: toasts, the update dialog
// and the system browser.

#include <QString>

#include <qcoro/qcorotask.h>

class QUrl;

namespace veldrun {

class UiFeedback {
public:
    virtual ~UiFeedback() = default;

    // A short message over the page (2 s).
    virtual void showToast(const QString& text) = 0;
    // The update dialog; completes with true when the user chose to update.
    virtual QCoro::Task<bool> showUpdateDialog() = 0;
    // Opens `url` in the system browser; false when it could not be opened.
    virtual bool openUrl(const QUrl& url) = 0;
};

} // namespace veldrun
