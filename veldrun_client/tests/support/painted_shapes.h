#pragma once
// What a button looks like, read from its picture: the colour that fills
// most of it, whether it paints a colour at all, whether its fill has a
// pill's round ends, whether it draws a line along its edge.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QWidget>

namespace veldrun::testing {

// The colour of most of the widget's pixels (a filled button's fill).
[[nodiscard]] inline QColor dominantColour(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    QHash<QRgb, int> counts;
    QRgb best = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (++counts[pixel] > counts.value(best)) {
                best = pixel;
            }
        }
    }
    return QColor::fromRgba(best);
}

// Whether the fill leaves each corner free a tenth of the height in, as a
// pill's round ends do (corners of a small radius are filled there).
[[nodiscard]] inline bool paintsPill(QWidget& button)
{
    const QImage image = button.grab().toImage();
    const int w = image.width();
    const int h = image.height();
    const QRgb fill = image.pixel(w / 2, h / 8);
    const int in = h / 10;
    for (const QPoint corner : {QPoint(in, in), QPoint(w - 1 - in, in), QPoint(in, h - 1 - in),
                                QPoint(w - 1 - in, h - 1 - in)}) {
        if (image.pixel(corner) == fill) {
            return false;
        }
    }
    return true;
}

// Whether some pixel is exactly `colour` (a text's solid strokes are).
[[nodiscard]] inline bool paintsColour(QWidget& widget, const QColor& colour)
{
    const QImage image = widget.grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour.rgba()) {
                return true;
            }
        }
    }
    return false;
}

// Whether something is drawn along the middle of the left and top edges
// (an outline), where a text button shows its ground.
[[nodiscard]] inline bool paintsEdge(QWidget& button)
{
    const QImage image = button.grab().toImage();
    const QRgb ground = image.pixel(0, 0);
    return image.pixel(0, image.height() / 2) != ground || image.pixel(image.width() / 2, 0) != ground;
}

} // namespace veldrun::testing
