#pragma once
// The keys that go back: Alt+Left and the platform's back key. They mean
// nothing else to any widget (Esc may: a field's completion, a popup), so
// the router and a dialog take them before the widget that holds the
// keyboard.

class QKeyEvent;

namespace toolkit {

[[nodiscard]] bool isBackKey(const QKeyEvent* event);

} // namespace toolkit
