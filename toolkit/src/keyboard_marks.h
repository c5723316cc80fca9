#pragma once
// Focus marks for keyboard users, as desktop systems show them: hidden until
// the keyboard is used to move or act (Tab, Backtab, the arrows, Enter,
// Space, Esc), hidden again by a mouse press. Where the keyboard lands does
// not change; only whether the widget holding it shows that it does. An
// application-wide event filter, installed with the application, keeps the
// state; every painter of a focus mark asks `showsFocusMark`. A text input is
// the exception: it shows its focus however it got it (a click, Tab, or the
// page opening with it), as the caret does.

#include <QObject>
#include <QPointer>

class QCoreApplication;
class QWidget;

namespace toolkit {

class KeyboardMarks : public QObject {
    Q_OBJECT
public:
    // The process-wide state, watching the application's events.
    static KeyboardMarks& instance();

    // True once the keyboard was used and no mouse press came since.
    [[nodiscard]] bool shown() const { return shown_; }
    // Sets the state as a key or a mouse press does, repainting the windows
    // shown when it changes. A fresh application shows no marks.
    void setShown(bool shown);

signals:
    void changed(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardMarks() = default;
    void watch();

    QPointer<QCoreApplication> app_;
    bool shown_ = false;
};

// `widget` has the keyboard and focus marks show, or it is a text input that
// has the keyboard: paint its mark.
[[nodiscard]] bool showsFocusMark(const QWidget* widget);
// `widget` takes typed text: an editable line, text or spin box, or an
// editable combo box.
[[nodiscard]] bool takesText(const QWidget* widget);
// Focus marks show (for a painter told of the focus another way, such as a
// delegate's State_HasFocus).
[[nodiscard]] bool keyboardMarksShown();
// Repaints `frame` whenever `input` gains or loses the keyboard: a frame that
// paints its input's focus mark (a text field's border). Ends with `frame`.
void repaintOnFocusOf(QWidget* frame, QWidget* input);

} // namespace toolkit
