#pragma once
// The search look's buttons: a rounded outline that answers the pointer.

#include <QAbstractButton>
#include <QColor>

#include <optional>

class QPainter;

namespace veldrun {

// A button that repaints as the pointer enters and leaves it.
class HoverButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The outlined box with rounded corners, filled with `fill` when given
    // and washed while hovered, focused or pressed.
    void paintFrame(QPainter& painter, double radius, const QColor& border, const std::optional<QColor>& fill) const;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

} // namespace veldrun
