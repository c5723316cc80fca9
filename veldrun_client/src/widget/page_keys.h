#pragma once
// A key that acts anywhere on a page (the page or a widget inside it has
// the focus; the router gives the page it shows the keyboard), such as Esc
// for back or space for the next step, and Enter
// on a focused piece that clicks its button. Esc is bound only here: a page
// with a PageAppBar leaves it to the bar (`setEscapeAction`), and dialogs
// and sheets close on it through their opener.

#include <QKeySequence>

#include <functional>

class QAbstractButton;
class QKeyEvent;
class QShortcut;
class QWidget;

namespace veldrun {

QShortcut* addPageKey(QWidget* page, const QKeySequence& key, std::function<void()> action);

// Enter and Return click `button`; answers whether the key was one of them.
bool clickOnEnter(QAbstractButton* button, const QKeyEvent* event);

} // namespace veldrun
