#pragma once
// One past training session as the training centre's recent sessions and
// the history list show it: "name (code)", "Training Time: …" and the kind
// down the left, the return over the profit at the right in the gain or loss
// colour ("--" in grey without a final total). Both lists paint it with
// these, in the window's design sizes and the current language.

#include "veldrun_client/src/chart/training_figures.h"

class QFont;
class QPainter;
class QPalette;
class QRect;

namespace veldrun {

// The height of a row's content in `base`'s family.
[[nodiscard]] int trainingSessionRowHeight(const QFont& base);

// Paints `row` inside `content`: the figures as wide as they need, the rest
// the left's, each line cut with an ellipsis.
void paintTrainingSessionRow(QPainter& painter, const QRect& content, const HistoryRowFigures& row,
                             const QPalette& palette, const QFont& base);

} // namespace veldrun
