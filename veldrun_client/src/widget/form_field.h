#pragma once
// Form pieces: a rounded frame around an input that lights up while the
// input has the focus, and a field of a form (a label, the framed input and
// an error message under it, shown only while set).

#include "veldrun_client/src/widget/page_app_bar.h"

#include <QComboBox>
#include <QWidget>

class QLabel;

namespace veldrun {

class FieldFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRadius = 12.0; // design units, scaled as a radius
    static constexpr double kPadding = 12.0; // design units, scaled as a radius

    // Takes `input` over; its own frame and background are turned off.
    explicit FieldFrame(QWidget* input, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* input() const { return input_; }
    void setError(bool error);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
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

// The red of form errors.
[[nodiscard]] QColor formErrorColor();

} // namespace veldrun
