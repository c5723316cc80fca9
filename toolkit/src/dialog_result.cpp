#include "toolkit/src/dialog_result.h"

#include "toolkit/src/overlay_dialog.h"

#include <QCoreApplication>
#include <QPointer>

#include <coroutine>
#include <utility>

namespace toolkit {
namespace {

// Resumes through a queued call to the application, which outlives the
// dialog, so a `finished` said from the dialog's destructor still arrives.
class FinishedAwaiter {
public:
    explicit FinishedAwaiter(OverlayDialog* dialog) : dialog_(dialog) {}

    [[nodiscard]] bool await_ready() const noexcept { return dialog_.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        connection_ = QObject::connect(
            dialog_.data(), &OverlayDialog::finished, QCoreApplication::instance(),
            [this, waiting](const QVariant& result) {
                QObject::disconnect(connection_);
                result_ = result;
                waiting.resume();
            },
            Qt::QueuedConnection);
    }

    QVariant await_resume() { return std::move(result_); }

private:
    QPointer<OverlayDialog> dialog_;
    QMetaObject::Connection connection_;
    QVariant result_;
};

} // namespace

QCoro::Task<QVariant> dialogResult(OverlayDialog* dialog)
{
    QVariant result = co_await FinishedAwaiter(dialog);
    co_return result;
}

} // namespace toolkit
