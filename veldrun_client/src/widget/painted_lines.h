#pragma once
// Texts a paint pass draws itself (rows of a list, cards, tiles): whole and
// wrapped over as many lines as they need, or, where the design asks for
// one line, cut with an ellipsis. Every painted text goes through here so
// that tests can tell a designed cut from a text lost.

#include <QFont>
#include <QRect>
#include <QString>

class QFontMetrics;
class QFontMetricsF;
class QPainter;
class QWidget;

namespace veldrun {

class PaintedLines {
public:
    // The height `text` takes in `font` wrapped to `width`: at word
    // boundaries, and inside a word only where one word is wider than
    // `width`. One line's height for an empty text.
    [[nodiscard]] static int height(const QFont& font, int width, const QString& text);

    // Paints `text` wrapped to `box`'s width from its top, each line placed
    // by `align`'s horizontal part, in the painter's pen and `font`;
    // answers the height taken. Nothing is cut: lines past `box`'s bottom
    // are painted too (the caller sized the box with height()).
    static int paint(QPainter& painter, const QRect& box, const QFont& font, Qt::Alignment align,
                     const QString& text);

    // `text` on one line of `width`, cut with an ellipsis when longer: only
    // where the design asks for that.
    [[nodiscard]] static QString elided(const QFontMetrics& metrics, const QString& text, int width);
    [[nodiscard]] static QString elided(const QFontMetricsF& metrics, const QString& text, double width);

    // `text` cut to its first `count` characters followed by "...", where
    // the design cuts a text by its length.
    [[nodiscard]] static QString firstCharacters(const QString& text, int count);

    // A label showing an ellipsis the kit puts there: a text its design cuts
    // (the app bar's title, a value elided to its room, a name cut to its
    // first characters) or the end a range picker has still to pick: the
    // cut-text checks accept the ellipsis it shows, and still measure the
    // text. Any other shows an ellipsis only as part of a catalogue text.
    static void markCutByDesign(QWidget& label);
    [[nodiscard]] static bool isCutByDesign(const QWidget& label);

    // For tests: while on, every cut text elided() answers is kept, so that
    // a painted text ending in an ellipsis can be told designed or lost.
    static void setKeepingCuts(bool on);
    [[nodiscard]] static bool isDesignedCut(const QString& shown);
};

} // namespace veldrun
