#pragma once
// Finds texts the user sees cut: a label or button showing an ellipsis
// ("…", "...") that is no part of a whole text of the catalogue, on a piece
// the kit does not mark as showing one of its own
// (PaintedLines::markCutByDesign): a text cut by hand; a visible one-line
// label whose text is wider than the part of it on screen and does not paint
// itself cut by PaintedLines::elided, a button whose label is cut or shown
// elided, or a wrapped label whose lines need more height than it has on
// screen or hold a word wider than it, whatever ellipsis their text holds
// ("等待对手加入……" is measured whole); and texts painted cut.

#include <QString>

#include <vector>

class QWidget;

namespace veldrun::testing {

struct ClippedText {
    QString where; // the widget and its named ancestors, outermost first
    QString text;
    int needed = 0; // width the text takes (height for a wrapped one), in pixels
    int shown = 0; // how much of it is on screen, in pixels
};

// Every clipped text under `window` (the window itself included), or only
// under `part` when given, in the order of the widget tree. A scroll area
// cuts nothing in a direction it scrolls; rich texts are left out.
[[nodiscard]] std::vector<ClippedText> clippedTexts(const QWidget& window, const QWidget* part = nullptr);

// Every text a paint pass under `window` draws cut: in an ellipsis that the
// kit's PaintedLines::elided did not make (a design's one-line cut), or
// partly hidden by the painter's clip. Texts of labels, buttons and fields
// are clippedTexts' part.
[[nodiscard]] std::vector<ClippedText> cutPaintedTexts(QWidget& window);

// One line per clipped text, for a failure message.
[[nodiscard]] QString describe(const std::vector<ClippedText>& clipped);

} // namespace veldrun::testing
