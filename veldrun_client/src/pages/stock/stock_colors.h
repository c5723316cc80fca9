#pragma once
// The stock page's own colours: rises and falls, the AI items and the
// watchlist star.

#include <QColor>

namespace veldrun {

namespace stock_colors {
inline const QColor rise{0xFF33BD65u};
inline const QColor fall{0xFFF54346u};
inline const QColor aiDot{0xFF69F0AEu};
inline const QColor perspective{0xFF2196F3u};
inline const QColor attribution{0xFFFF9800u};
inline const QColor inference{0xFF9C27B0u};
} // namespace stock_colors

} // namespace veldrun
