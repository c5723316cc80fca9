#pragma once
// The texts a widget shows: what its paint pass draws as text (its visible
// children included, item views' rows too), read from a paint engine that
// keeps only the text.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSize>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;
class QWidget;

namespace veldrun::testing {

// Every text drawn when `widget` paints itself and its visible children,
// in drawing order (a text broken over lines comes as its pieces).
[[nodiscard]] QStringList paintedTexts(QWidget* widget);

// The same with where each starts on its baseline, in `widget`'s pixels,
// and the colour and font it is drawn in, and whether the painter's clip
// hides part of it.
struct PaintedText {
    QString text;
    QPointF baseline;
    QColor colour;
    QFont font;
    bool clipped = false;
};
[[nodiscard]] std::vector<PaintedText> paintedTextPlaces(QWidget* widget);
// The same for what `paint` draws on a canvas of `size` (a painted piece
// that shows a cached picture of itself, such as the chart's layers).
[[nodiscard]] std::vector<PaintedText> paintedTextPlaces(QSize size, const std::function<void(QPainter&)>& paint);

} // namespace veldrun::testing
