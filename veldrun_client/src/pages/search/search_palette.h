#pragma once
// The look of the stock search page, the target set-up page and its stock
// picker. Their pieces paint in palette roles (the search look's own colours
// in its palette, see useSearchPalette) and the theme's named colours, take their lengths and font sizes
// in logical pixels (searchMetrics: the same in every window) and re-read
// catalogue texts on a language switch.

#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QObject>
#include <QPalette>

class QWidget;

namespace veldrun {

class PageContext;
class PageLabel;

// The metrics of the search pages' lengths: logical pixels, whatever the
// window's scale.
[[nodiscard]] inline PageMetrics searchMetrics()
{
    return PageMetrics(Lengths::logical);
}

// Gives `root` the search look's palette: its texts pure black (white when
// dark) in WindowText, its ground in Base; the other roles, and a disabled
// text's grey, stay the window's. Chosen again
// whenever the palette underneath turns light or dark.
void useSearchPalette(QWidget* root);

// Keeps the search look's roles in its root's palette, light or dark as the
// palette underneath (useSearchPalette makes one).
class SearchPalette : public QObject {
public:
    explicit SearchPalette(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QWidget* root_;
};

// A title of the search look: `message` on one line at `fontSize` logical
// pixels in the window text, as high as its font's line (a label's own
// hint is a pixel taller), whatever font it is given later.
[[nodiscard]] PageLabel* searchTitle(const PageContext& context, Message message, double fontSize, int weight,
                                     QWidget* parent);

// A round icon button: `glyph` `iconSize` wide with `padding` around it, in
// `colour`; `tip` (when given) is its tool tip.
[[nodiscard]] AppButton* searchIconButton(char16_t glyph, double iconSize, AppButton::Colour colour, Message tip,
                                          QWidget* parent, double padding = 8);

} // namespace veldrun
