#pragma once
// The colours of the training pages: gains, losses, the sides of a trade,
// the step button (grey is the theme's).

#include <QColor>

namespace veldrun {

namespace training_colors {
inline const QColor gain = QColor(0xFF33BD65u);
inline const QColor loss = QColor(0xFFF54346u);
// The dashboard's profit: red for a gain, green for a loss.
inline const QColor redAccent = QColor(0xFFFF5252u);
inline const QColor greenAccent = QColor(0xFF69F0AEu);
// The sides of a trade.
inline const QColor buy = loss;
inline const QColor sell = gain;
// Buying and a gain, selling and a loss on the guest trial and the battle.
inline const QColor tradeRed{0xFFF44336u};
inline const QColor tradeGreen{0xFF4CAF50u};
// The step button while the session runs, Share.
inline const QColor step{0xFF2196F3u};
} // namespace training_colors

} // namespace veldrun
