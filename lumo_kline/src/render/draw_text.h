#pragma once

#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/constant/paint_enums.h"
#include "lumo_kline/src/model/border_radius.h"
#include "lumo_kline/src/model/border_side.h"
#include "lumo_kline/src/model/edge_insets.h"
#include "lumo_kline/src/model/text_style.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <limits>
#include <optional>
#include <vector>

class QPainter;

namespace lumo_kline {

// Styled text: its own text in `style`, then its children; a child's unset
// style properties come from its parent.
struct TextSpan {
    QString text{};
    TextStyle style{};
    std::vector<TextSpan> children{};
};

// What the width of laid-out text is measured from.
enum class TextWidthBasis { parent, longestLine };

// Everything drawText takes besides the canvas and the offset.
struct TextDrawing {
    QString text{};
    // Wins over text and style.
    std::optional<TextSpan> textSpan{};
    TextStyle style{};
    std::optional<StrutStyle> strutStyle{};
    TextAlign textAlign = TextAlign::start;
    // Unset: no limit.
    std::optional<int> maxLines{};
    // Fixes the layout width; otherwise it lies within [minWidth, maxWidth].
    std::optional<double> textWidth{};
    double minWidth = 0;
    double maxWidth = std::numeric_limits<double>::infinity();
    std::optional<QColor> backgroundColor{};
    std::optional<BorderRadius> borderRadius{};
    std::optional<BorderSide> borderSide{};
    std::optional<EdgeInsets> padding{};
    // parent: the unwrapped text's width (within the limits);
    // longestLine: the widest laid-out line.
    TextWidthBasis textWidthBasis = TextWidthBasis::parent;
    // How the box sits at the offset's x; the offset's y is its top.
    DrawDirection drawDirection = DrawDirection::ltr;
    // Keeps the box's top within [top, bottom] and the box within
    // [left, right] where it fits (its left edge wins otherwise).
    std::optional<QRectF> drawableRect{};
};

// Lays the text out, draws the box (background, border, padding) and the
// text, and returns the box's size; nothing and a zero size for an empty
// text without a span. Font sizes are logical pixels and may be fractional;
// unset style properties default to black, 14 px, the application font.
QSizeF drawText(QPainter& painter, QPointF offset, const TextDrawing& drawing);

// Where drawText would put a text, drawing nothing.
struct TextPlacement {
    // The box, padding included.
    QRectF box;
    // The laid-out lines' own text within it.
    QRectF text;
    // What can be seen of it: the box when it has a background or a border,
    // else the text.
    QRectF shown;
};

// Empty rectangles for an empty text without a span.
TextPlacement placeText(QPointF offset, const TextDrawing& drawing);

} // namespace lumo_kline
