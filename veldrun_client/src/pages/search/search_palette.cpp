/*
 * Keeps a widget tree in the search look's colours and builds the look's titles and icon buttons.
 * useSearchPalette hangs a SearchPalette on the root as its child; it colours the root at once and
 * checks the colours again on each palette change, so a switch between light and dark reaches the
 * widgets that inherit the root's palette. searchTitle takes its text colour from that palette and
 * ties the title's height to its font with a second event filter.
 */
#include "veldrun_client/src/pages/search/search_palette.h"

#include "veldrun_client/src/widget/page_label.h"

#include <QEvent>
#include <QLabel>

#include <utility>

namespace veldrun {

namespace {

// Holds a one-line label as high as its font's line.
class LineHigh : public QObject {
public:
    explicit LineHigh(QLabel* label) : QObject(label), label_(label)
    {
        label->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == label_ && event->type() == QEvent::FontChange) {
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Fixing the height changes no font, so this does not set off the filter again.
    void fit() { label_->setFixedHeight(QFontMetrics(label_->font()).height()); }

    QLabel* label_;
};

} // namespace

SearchPalette::SearchPalette(QWidget* root) : QObject(root), root_(root)
{
    root->installEventFilter(this);
    apply();
}

bool SearchPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == root_ && event->type() == QEvent::PaletteChange) {
        apply();
    }
    return QObject::eventFilter(watched, event);
}

void SearchPalette::apply()
{
    // Window is the window's own, so it tells light from dark.
    const bool dark = isDarkPalette(root_->palette());
    const QColor text = dark ? QColor(0xFFFFFFFFu) : QColor(0xFF000000u);
    const QColor ground = dark ? QColor(0xFF111111u) : QColor(0xFFFFFFFFu);
    const QPalette& now = root_->palette();
    // setPalette below sends the root another PaletteChange, which comes back here through the
    // event filter; finding the colours in place ends that round. Base must also be set
    // explicitly, as a light window can show the same black on white by itself.
    if (now.color(QPalette::Active, QPalette::WindowText) == text &&
        now.color(QPalette::Active, QPalette::Base) == ground && now.isBrushSet(QPalette::Active, QPalette::Base)) {
        return;
    }
    // Fresh: only the roles set here are fixed, the rest follow the window.
    QPalette own;
    // Disabled is left out on purpose; Base below is set for every group.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        own.setColor(group, QPalette::WindowText, text);
    }
    own.setColor(QPalette::Base, ground);
    root_->setPalette(own);
}

void useSearchPalette(QWidget* root)
{
    new SearchPalette(root);
}

PageLabel* searchTitle(const PageContext& context, Message message, double fontSize, int weight, QWidget* parent)
{
    auto* title = new PageLabel(context, message, fontSize, weight, parent, Lengths::logical);
    // The search pages stand on Base, whose text role would be Text.
    title->setForegroundRole(QPalette::WindowText);
    // The title owns it as its parent, so no pointer is kept.
    new LineHigh(title);
    return title;
}

AppButton* searchIconButton(char16_t glyph, double iconSize, AppButton::Colour colour, Message tip, QWidget* parent,
                            double padding)
{
    auto* button = new AppButton(AppButton::Kind::icon, tip, parent, AppButton::logical(AppButton::searchStyle()));
    button->setGlyph(glyph);
    button->setIconDesign(iconSize, padding);
    button->setColour(std::move(colour));
    return button;
}

} // namespace veldrun
