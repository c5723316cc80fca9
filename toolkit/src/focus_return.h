#pragma once
// Gives the keyboard back when an overlay that holds it goes away, so keys
// keep working on the page under it; steps Tab through a part of the window.

#include <QPointer>
#include <QWidget>

#include <vector>

namespace toolkit {

// The widget that has the keyboard in `overlay`'s window when it is not
// `overlay` or inside it; null otherwise. Call it before the overlay shows.
[[nodiscard]] QWidget* focusOutside(const QWidget* overlay);

// Call before hiding `overlay`. When the keyboard is inside it, takes the
// keyboard out now (hiding would pass it down the window's tab chain) and,
// on the next turn of the event loop, gives it to the first of `targets`
// still shown and enabled in the same window, else to the window's focus
// proxy (the router, which passes it to the page shown) when it names one,
// unless another widget took it meanwhile. Later, because a target may be a
// page that is being torn down, or the page under the overlay may change.
void returnFocus(QWidget* overlay, const std::vector<QPointer<QWidget>>& targets);

// Tab (`next`) or Backtab from the keyboard's holder inside `scope` to the
// next stop inside it (not `scope` itself), wrapping round. A widget that
// hands the keyboard to another (a focus proxy) is no stop: Qt would land on
// the proxy, often one behind. False when the keyboard is not inside `scope`.
bool stepFocusWithin(QWidget* scope, bool next);

} // namespace toolkit
