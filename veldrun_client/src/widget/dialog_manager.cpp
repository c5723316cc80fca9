/*
 * Runs a dialog from its builder to its result in one coroutine. The content is built first, then
 * put in a new frame or in the one already open under the tag, and the overlay of the main window
 * shows it while the coroutine waits for the close. The builder's handle and the coroutine share
 * one pointer, filled after the dialog is up, so a content can keep the handle and close through
 * it later.
 */
#include "veldrun_client/src/widget/dialog_manager.h"

#include "toolkit/src/dialog_result.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/widget/dialog_wrapper.h"

#include <QLoggingCategory>
#include <QPointer>


#include <algorithm>
#include <exception>

namespace veldrun {

namespace {
Q_LOGGING_CATEGORY(lcDialog, "veldrun.dialog")
} // namespace

DialogManager& DialogManager::instance()
{
    static DialogManager manager;
    return manager;
}

// The builder, tag and owner are taken by value: the coroutine is still suspended long after the
// caller's arguments are gone.
QCoro::Task<QVariant> DialogManager::show(Qt::Alignment alignment, Builder builder, QString tag,
                                          std::optional<QMargins> margin, QPointer<QWidget> owner, CardShadow shadow)
{
    toolkit::OverlayService* overlay = globalNavigatorKey().overlay();
    if (overlay == nullptr) {
        qCWarning(lcDialog) << "no main window to show dialog" << tag << "on";
        co_return QVariant();
    }
    QWidget* content = nullptr;
    const Handle handle;
    try {
        content = builder ? builder(handle) : nullptr;
    } catch (const std::exception& error) {
        qCWarning(lcDialog) << "dialog" << tag << "could not be built:" << error.what();
    } catch (...) {
        qCWarning(lcDialog) << "dialog" << tag << "could not be built";
    }
    // This comes before the tag is looked up, so a failed build leaves a dialog already open under
    // the tag as it was.
    if (content == nullptr) {
        co_return QVariant();
    }
    // An open dialog of the tag keeps its frame, which moves to the new look.
    toolkit::OverlayDialog* open = tag.isEmpty() ? nullptr : overlay->dialog(tag);
    auto* wrapper = open != nullptr ? qobject_cast<DialogWrapper*>(open->content()) : nullptr;
    if (wrapper != nullptr) {
        wrapper->setContent(content);
        wrapper->setAlignment(alignment);
        wrapper->setBackground(std::nullopt);
    } else {
        wrapper = new DialogWrapper(content, alignment);
    }
    // Must come before the room is read: setShadow sets the contents margins subtracted below.
    wrapper->setShadow(shadow);
    // The frame keeps the margin; its shadow's room reaches into it.
    const QMargins room = wrapper->contentsMargins();
    const QMargins kept = margin.value_or(QMargins());
    // A margin of 20 with 12 of room leaves 8 outside the frame, so the background still sits 20
    // from the edge. Without a margin the result is held at 0, not -12.
    const QMargins outer(std::max(0, kept.left() - room.left()), std::max(0, kept.top() - room.top()),
                         std::max(0, kept.right() - room.right()), std::max(0, kept.bottom() - room.bottom()));
    toolkit::OverlayService::DialogOptions options{alignment, tag, outer};
    options.owner = owner;
    QPointer<toolkit::OverlayDialog> dialog = overlay->showDialog(wrapper, options);
    if (dialog.isNull()) {
        co_return QVariant();
    }
    *handle.dialog_ = dialog;
    const QVariant result = co_await toolkit::dialogResult(dialog.data());
    co_return result;
}

void DialogManager::Handle::close(const QVariant& result) const
{
    if (*dialog_) {
        (*dialog_)->close(result);
    }
}

QCoro::Task<QVariant> DialogManager::showCenterDialog(Builder builder)
{
    const int margin = qRound(toolkit::ScreenScale::instance().r(20));
    // A soft shadow: black at 20 %, 2 down, blurred over 10 (logical pixels).
    return show(Qt::AlignCenter, std::move(builder), QStringLiteral("indicatorHelpDialog"),
                QMargins(margin, margin, margin, margin), nullptr, {QColor(0, 0, 0, 51), 2, 10});
}

QCoro::Task<QVariant> DialogManager::showBottomDialog(Builder builder, QPointer<QWidget> owner)
{
    // Both flags are needed for the frame to round just its top corners
    // (DialogWrapper::roundedCorners).
    return show(Qt::AlignBottom | Qt::AlignHCenter, std::move(builder), QStringLiteral("IndicatorSelectDialog"),
                std::nullopt, std::move(owner));
}

} // namespace veldrun
