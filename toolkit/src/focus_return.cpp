/*
 * Moves the keyboard out of an overlay in two stages, and steps Tab inside one part of a window.
 * focusOutside finds the widget worth remembering; returnFocus empties the window's focus at once
 * and refills it from a queued call. stepFocusWithin walks Qt's focus chain, which spans the whole
 * window, and skips what lies outside the scope.
 */
#include "toolkit/src/focus_return.h"

#include <QMetaObject>

namespace toolkit {

QWidget* focusOutside(const QWidget* overlay)
{
    QWidget* focused = overlay->window()->focusWidget();
    return focused != nullptr && focused != overlay && !overlay->isAncestorOf(focused) ? focused : nullptr;
}

void returnFocus(QWidget* overlay, const std::vector<QPointer<QWidget>>& targets)
{
    QWidget* window = overlay->window();
    QWidget* focused = window->focusWidget();
    if (focused == nullptr || (focused != overlay && !overlay->isAncestorOf(focused))) {
        return;
    }
    // Leaves the window without a focus widget, so that a non-null one in the queued call means
    // another widget took the keyboard meanwhile.
    focused->clearFocus();
    const QPointer<QWidget> home(window);
    QMetaObject::invokeMethod(
        window,
        [home, targets] {
            if (!home || home->focusWidget() != nullptr) {
                return;
            }
            for (const QPointer<QWidget>& target : targets) {
                if (target && target->isVisible() && target->isEnabled() && target->window() == home) {
                    target->setFocus(Qt::OtherFocusReason);
                    return;
                }
            }
            if (home->focusProxy() != nullptr) {
                home->setFocus(Qt::OtherFocusReason);
            }
        },
        Qt::QueuedConnection);
}

bool stepFocusWithin(QWidget* scope, bool next)
{
    QWidget* from = scope->window()->focusWidget();
    if (from == nullptr || !scope->isAncestorOf(from)) {
        return false;
    }
    const auto step = [next](QWidget* w) { return next ? w->nextInFocusChain() : w->previousInFocusChain(); };
    // The chain is a ring, so the walk ends back at `from`. With no other stop the keyboard stays
    // put and the answer is still true, which keeps a caller from falling back to Qt's own step
    // out of the scope.
    for (QWidget* w = step(from); w != from; w = step(w)) {
        if (w != scope && scope->isAncestorOf(w) && w->focusProxy() == nullptr &&
            (w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisibleTo(scope->window()) && w->isEnabled()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

} // namespace toolkit
