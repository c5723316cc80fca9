#pragma once
// The icon of a strategy, chosen by the service's icon name.

#include <QString>

#include <QMargins>

class QColor;
class QPainter;
class QRectF;

namespace veldrun {

class PageMetrics;

// The glyph for `iconName`; auto_graph for a name not known (or empty).
[[nodiscard]] char16_t strategyGlyph(const QString& iconName);

// The strategy's tile: `glyph` in the primary colour on a rounded square
// tinted with it.
void paintStrategyTile(QPainter& painter, const QRectF& tile, char16_t glyph, const QColor& primary);

// Paddings of the strategy pages' cards in design units, scaled like radii
// so they stay put on wide windows.
[[nodiscard]] QMargins cardPadding(const PageMetrics& metrics, double left, double top, double right, double bottom);

} // namespace veldrun
