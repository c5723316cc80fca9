#pragma once

#include <QColor>
#include <QFont>

class QWidget;

namespace veldrun {

// A text style: colour, font size in logical pixels and a CSS-like weight
// (100 … 900).
struct TextStyle {
    QColor color;
    double fontSize = 14.0;
    int weight = 400;

    // `base` with this size and weight.
    [[nodiscard]] QFont font(QFont base = QFont()) const;
    // Palette colour and font of `widget` set to this style.
    void applyTo(QWidget* widget) const;

    bool operator==(const TextStyle&) const = default;
};

} // namespace veldrun
