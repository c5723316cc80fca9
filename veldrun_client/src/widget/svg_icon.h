#pragma once
// The app's SVG icons, drawn in one colour.

#include <QColor>
#include <QPixmap>
#include <QString>

namespace veldrun {

// The SVG at `path` ("assets/svgs/lock.svg" or ":/assets/svgs/lock.svg"),
// `width` logical pixels wide (its height keeps the drawing's proportions),
// every drawn pixel in `color` (source-in). A null pixmap when the file is
// missing or not a drawing. Renders are cached per path, colour, size and
// pixel ratio.
[[nodiscard]] QPixmap tintedSvgIcon(const QString& path, const QColor& color, int width,
                                    qreal devicePixelRatio = 1.0);

} // namespace veldrun
