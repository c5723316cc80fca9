#pragma once
// Form pieces: the one frame of a text field, a rounded box whose line turns
// to the primary colour while its input shows its focus, and a field of a
// form (a label, the framed input and an error message under it, shown only
// while set).

#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/page_app_bar.h"

#include <QComboBox>
#include <QPalette>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPainter;

namespace veldrun {

// The frame of every text field: a rounded box in its fill colour with a
// thin line; while its input has the keyboard (toolkit::showsFocusMark, so a
// text input however it got it) the line is the theme's primary colour and
// thicker, and while the field holds an error it is the form errors' red.
// The frame repaints as its input gains or loses the keyboard.
class FieldFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRadius = 12.0; // design units, scaled as a radius
    static constexpr double kPadding = 12.0; // design units, scaled as a radius

    // Where a field's box differs from a form's; the focus line is the same
    // on every field.
    struct Look {
        double radius = kRadius; // in `lengths`, scaled as a radius
        Lengths lengths = Lengths::design;
        QPalette::ColorRole fill = QPalette::Base;
        // The opacity of the line while the field shows no focus; 0: none.
        float idleLine = 0.6f;
    };

    // A form's field: takes `input` over and lays it out with the form's
    // padding and font.
    explicit FieldFrame(QWidget* input, QWidget* parent = nullptr);
    // A field that lays its pieces out itself and names its input with
    // `setInput`.
    FieldFrame(const Look& look, QWidget* parent);

    [[nodiscard]] QWidget* input() const { return input_; }
    // The input whose focus the frame shows, named once: its own frame and
    // fill are turned off (the frame paints them).
    void setInput(QWidget* input);
    void setError(bool error);

protected:
    void paintEvent(QPaintEvent* event) override;
    // What a field paints over its box (an icon, a hint); `focused` while
    // the box shows the focus line.
    virtual void paintOver(QPainter& painter, bool focused);

private:
    Look look_;
    QWidget* input_ = nullptr;
    bool error_ = false;
};

class FormField : public QWidget {
    Q_OBJECT
public:
    // `name` names the error label name + "Error" (tests find it by that).
    FormField(Message label, QWidget* input, const QString& name, QWidget* parent = nullptr);

    [[nodiscard]] FieldFrame* frame() const { return frame_; }
    // Shows `message` under the input; null hides it.
    void setError(Message message);
    // Keeps the place of `message` under the input while no error shows,
    // so that showing it moves nothing below the field.
    void reserveErrorSpace(Message message);
    [[nodiscard]] QLabel* errorLabel() const { return error_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    Message label_;
    Message message_ = nullptr;
    Message reserved_ = nullptr;
    QLabel* title_ = nullptr;
    FieldFrame* frame_ = nullptr;
    QLabel* error_ = nullptr;
};

// A drop-down drawn flat for a FieldFrame: the current text (the
// placeholder while none is chosen) and an arrow.
class FieldComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit FieldComboBox(QWidget* parent = nullptr);

    // A choice wider than the field wraps and the field grows.
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] static int textWidth(int width);
};

// The characters of `text` as its reader sees them: an emoji, with its
// joiners and modifiers, is one.
[[nodiscard]] int characterCount(const QString& text);

// Keeps `field` on one line: a line break (CR LF is one), a tab or another
// control character put in, typed, pasted, dropped or from the input method,
// becomes a space, so the field holds what it shows; a text set on it shows
// so too. Undo takes a paste back whole. The frame calls it for its input
// (FieldFrame::setInput), so every text field of the app holds one line; a
// field with a validator of its own keeps it and does not. The rules of
// `limitTyping` below on the validator and the field's events hold for it.
void holdOneLine(QLineEdit* field);

// Stops typing that would make `field` longer than `characters` characters
// (as `characterCount` counts them), and holds it on one line
// (`holdOneLine`). Of a paste, a drop or the input method's text too long to
// fit, the start that fits goes in, never half a character, wherever it goes
// and whatever the text around it; the cut takes only what was put in, never
// a character the field held (one the pasted end joins, such as a flag's
// other half, stays). Undo takes it back whole, whichever way it came (a key,
// the context menu, a drop, the middle button). It never cuts: a text set on
// the field (a stored or received value, whatever its length) shows whole.
// Only that text may stand over the limit, and only to be shortened: an edit
// that puts characters in (typing, a paste replacing it) stops at the limit.
// Undo and Redo bring back the texts the field held, never a text cut to fit,
// and keep the limit and the undo history. Use it instead of
// `QLineEdit::setMaxLength`, which cuts what is set and counts UTF-16 units.
//
// It takes the field's validator (a field so held has no other; one set
// later drops these rules). It handles itself, in its event filter, the
// field's key presses that type or paste, its drops, its input-method and
// context-menu events, the middle button's release and the actions of its
// context menu: an event filter installed on the field before it does not
// see those events (install one after it). Enter, the arrows, Esc and the
// field's other events pass on untouched.
void limitTyping(QLineEdit* field, int characters);

// The red of form errors.
[[nodiscard]] QColor formErrorColor();

} // namespace veldrun
