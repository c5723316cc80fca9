#pragma once
// One past training session as the training centre's recent sessions and
// the history list show it: "name (code)", "Training Time: …" and the kind
// in grey down the left, the return over the profit at the right in the gain
// or loss colour ("--" in grey without a final total), on its card. Both
// lists paint it with these, in the window's design sizes and the current
// language. Every text shows whole: a long one wraps and the row grows.

#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/widget/card_shadow.h"

#include <QMargins>

class QFont;
class QPainter;
class QPalette;
class QRect;

namespace veldrun {

// The height of `row`'s content `width` wide in `base`'s family.
[[nodiscard]] int trainingSessionRowHeight(const QFont& base, int width, const HistoryRowFigures& row);

// The card around a row: 16 width units beside it and 8 height units above
// and below it (the room of its shadow), the content 16 width units inside
// it on every side, corners of 12, grey 900 in the dark theme and white
// otherwise, a shadow of black at 5 %, 4 down, blurred over 10.
struct TrainingSessionCard {
    static constexpr double kRadius = 12;
    [[nodiscard]] static QMargins margins();
    [[nodiscard]] static int padding();
    [[nodiscard]] static CardShadow shadow();
    [[nodiscard]] static QColor fill(const QPalette& palette);
    // A row's whole height `rowWidth` wide: the card and its margins.
    [[nodiscard]] static int height(const QFont& base, int rowWidth, const HistoryRowFigures& figures);
    // The card's box and its content's in a row's box.
    [[nodiscard]] static QRect cardIn(const QRect& row);
    [[nodiscard]] static QRect contentIn(const QRect& row);

    // How the card answers the pointer and the keyboard.
    struct State {
        bool hovered = false;
        bool pressed = false;
        bool focused = false;
    };
    // Paints the card with its shadow and `figures` in `row` (margins
    // included).
    static void paint(QPainter& painter, const QRect& row, const HistoryRowFigures& figures, const QPalette& palette,
                      const QFont& base, State state);
};

// Paints `row` inside `content`: the figures as wide as they need, the rest
// the left's, each line wrapped to it.
void paintTrainingSessionRow(QPainter& painter, const QRect& content, const HistoryRowFigures& row,
                             const QPalette& palette, const QFont& base);

} // namespace veldrun
