#pragma once
// A key that acts anywhere on a page (the page or a widget inside it has
// the focus), such as Esc for back or space for the next step.

#include <QKeySequence>

#include <functional>

class QShortcut;
class QWidget;

namespace veldrun {

QShortcut* addPageKey(QWidget* page, const QKeySequence& key, std::function<void()> action);

} // namespace veldrun
