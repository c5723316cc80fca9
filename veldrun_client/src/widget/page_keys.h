#pragma once
// The keys of pages and dialogs, one call per job; nothing else in the app
// binds a key.
// - addPageKey: a key that acts anywhere on a page (the page or a widget
//   inside it has the focus; the router gives the page it shows the
//   keyboard), such as Esc for back or space for the next step. Esc is bound
//   only here: a page with a PageAppBar leaves it to the bar
//   (`setEscapeAction`), and dialogs and sheets close on it through their
//   opener. Esc and the back key act once while held; other keys repeat.
//   A page's Space leaves the key to a focused button of the page.
// - pressOnEnter: Enter presses the main button of a page or a dialog's card.
//   Enter is bound only through pressOnEnter, runOnEnter, clickOnEnter and
//   clickOnKey: no page connects a field's returnPressed, gives Enter to
//   addPageKey or reads it in a key handler of its own.
// - runOnEnter: a field whose Enter runs an action of no button (a search
//   applied on Enter).
// - clickOnEnter: a focused piece that is a button clicks on Enter.
// - clickOnKey: a focused piece that acts on a click (a painted card, a
//   chip, a link) acts on Enter, Return and Space.

#include <QKeySequence>

#include <functional>

class QAbstractButton;
class QKeyEvent;
class QShortcut;
class QWidget;

namespace veldrun {

QShortcut* addPageKey(QWidget* page, const QKeySequence& key, std::function<void()> action);

// Enter and Return anywhere in `scope` (a page, or a dialog's card) press
// the button there that has the keyboard, else `button` while it is shown
// and enabled. A key held down presses once. Where Enter elsewhere must not
// press it (on a drop-down, around a panel inside a page), the scope is the
// one field whose Enter presses the button; a text editor as the scope
// gives Enter to the button and keeps Shift+Enter for a new line.
void pressOnEnter(QWidget* scope, QAbstractButton* button);

// Enter and Return in `field` (it has the keyboard) run `action`, for a
// field whose Enter acts with no button to press. A key held down runs it
// once.
void runOnEnter(QWidget* field, std::function<void()> action);

// From a focused piece's keyPressEvent: Enter and Return click `button`
// (once while held); answers whether the key was one of them.
bool clickOnEnter(QAbstractButton* button, const QKeyEvent* event);

// From the keyPressEvent of a focused piece that acts on a click: Enter,
// Return and Space run `click` (once while held); answers whether the key
// was one of them.
bool clickOnKey(const QKeyEvent* event, const std::function<void()>& click);

} // namespace veldrun
