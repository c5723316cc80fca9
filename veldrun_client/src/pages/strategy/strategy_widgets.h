#pragma once
// Pieces the strategy pages share: card paddings and their hairline.

#include <QMargins>

class QColor;
class QPalette;

namespace veldrun {

class PageMetrics;

// Paddings of the strategy pages' cards in design units, scaled like radii
// so they stay put on wide windows.
[[nodiscard]] QMargins cardPadding(const PageMetrics& metrics, double left, double top, double right, double bottom);

// The hairline around the strategy pages' cards.
[[nodiscard]] QColor cardBorder(const QPalette& palette);

} // namespace veldrun
