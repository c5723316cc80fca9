/*
 * Tracks whether a moving or acting key or a pointer press came last, and answers painters from
 * that. A startup hook creates the single instance, which filters the application's events and
 * passes them to setShown; a real change repaints the visible windows and emits `changed`.
 * showsFocusMark combines this state with the widget's own focus, and text inputs skip the state.
 */
#include "toolkit/src/keyboard_marks.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace toolkit {

namespace {

bool movesOrActs(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
        return true;
    // Other keys, such as letters, leave the state as it is: typing neither shows nor hides the
    // marks.
    default:
        return false;
    }
}

// Watch from the application's start, so the first key is seen even before
// anything asked for the state.
void watchFromStart()
{
    KeyboardMarks::instance();
}

// Repaints a frame as the keyboard comes to or leaves its input.
class FocusRepaint : public QObject {
public:
    // Parented to the frame, so the filter and its raw frame pointer end together; Qt drops a
    // deleted filter from the input by itself.
    explicit FocusRepaint(QWidget* frame) : QObject(frame), frame_(frame) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            frame_->update();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* frame_;
};

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFromStart)

KeyboardMarks& KeyboardMarks::instance()
{
    static KeyboardMarks marks;
    marks.watch();
    return marks;
}

void KeyboardMarks::watch()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Each instance() call comes through here, so a repeat for the same application stops early.
    // `app_` turns null when its application is destroyed, which lets a later one be watched even
    // at the same address.
    if (app == nullptr || app_ == app) {
        return;
    }
    app_ = app;
    app->installEventFilter(this);
}

void KeyboardMarks::setShown(bool shown)
{
    // One key stroke can pass the filter several times, as ShortcutOverride and then as KeyPress;
    // only the first pass repaints and emits.
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    // Under a plain QCoreApplication there are no widgets to repaint, but `changed` is still
    // emitted.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        // A window repaints its children with it.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                window->update();
            }
        }
    }
    emit changed(shown);
}

bool KeyboardMarks::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: // a shortcut may take the key before any widget sees it
        if (movesOrActs(static_cast<QKeyEvent*>(event)->key())) {
            setShown(true);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        setShown(false);
        break;
    default:
        break;
    }
    // The base filter answers false, so watched events still reach their receivers.
    return QObject::eventFilter(watched, event);
}

bool showsFocusMark(const QWidget* widget)
{
    return widget != nullptr && widget->hasFocus() && (takesText(widget) || keyboardMarksShown());
}

bool takesText(const QWidget* widget)
{
    // A frame around an input hands the keyboard to it.
    while (widget != nullptr && widget->focusProxy() != nullptr) {
        widget = widget->focusProxy();
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        return !line->isReadOnly();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !plain->isReadOnly();
    }
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget)) {
        return !rich->isReadOnly();
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) {
        return !spin->isReadOnly();
    }
    // qobject_cast passes null through, so a null widget fails each test above and answers false
    // here.
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo != nullptr && combo->isEditable();
}

void repaintOnFocusOf(QWidget* frame, QWidget* input)
{
    input->installEventFilter(new FocusRepaint(frame));
}

bool keyboardMarksShown()
{
    return KeyboardMarks::instance().shown();
}

} // namespace toolkit
