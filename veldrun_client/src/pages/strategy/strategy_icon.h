#pragma once
// The icon of a strategy, chosen by the service's icon name.

#include <QString>

class QColor;
class QPainter;
class QRectF;

namespace veldrun {

// The glyph for `iconName`; auto_graph for a name not known (or empty).
[[nodiscard]] char16_t strategyGlyph(const QString& iconName);

// The strategy's tile: `glyph` in the primary colour on a rounded square
// tinted with it.
void paintStrategyTile(QPainter& painter, const QRectF& tile, char16_t glyph, const QColor& primary);

} // namespace veldrun
