/*
 * Looks for cut texts in two ways. clippedTexts walks the widget tree, works out which part of
 * each widget its ancestors leave on screen and measures label and button texts against it with
 * font metrics. cutPaintedTexts runs a paint pass instead and judges the recorded texts, leaving
 * out those that labels, buttons and fields hold. Sizes, positions and visibility are taken as
 * they stand, so the window has to be laid out and shown beforehand. The catalogue is read in the
 * language current at the call, so a caller loads its language first. Both checks switch
 * PaintedLines' keeping of cuts on around a paint pass and off afterwards.
 */
#include "veldrun_client/tests/support/clipped_texts.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/painted_lines.h"
#include "veldrun_client/tests/support/catalogue_index.h"
#include "veldrun_client/tests/support/painted_texts.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace veldrun::testing {

namespace {

// Rounding of glyph advances.
constexpr int kSlack = 1;
// Unnamed ancestors are skipped and do not count towards this limit.
constexpr int kNamedAncestors = 3;
const QChar kEllipsis(0x2026);

// `widget`'s rectangle in its own coordinates, cut to what its ancestors up
// to `window` leave on screen. Inside a scroll area that scrolls one way,
// nothing cuts that way: there the rest comes into view.
QRect shownPart(const QWidget& widget, const QWidget& window)
{
    // All clipping is done in the window's coordinates, so that ancestors at different depths can
    // cut the same rectangle; the return moves the result back to the widget's own.
    const QPoint origin = widget.mapTo(&window, QPoint(0, 0));
    QRect shown(origin, widget.size());
    bool acrossFree = false;
    bool downFree = false;
    // A bar whose range is empty has nothing to bring into view, and one switched off gives the
    // user no way to scroll, so neither frees its direction.
    const auto scrolls = [](Qt::ScrollBarPolicy policy, const QScrollBar* bar) {
        return policy != Qt::ScrollBarAlwaysOff && bar->maximum() > bar->minimum();
    };
    for (const QWidget* up = widget.parentWidget(); up != nullptr; up = up->parentWidget()) {
        // Content is cut by the area's viewport, a child of the area, so it is the parent of `up`
        // that is tested. The flags are set before this viewport's own clip is applied and do not
        // go back to false, so neither the viewport nor an ancestor further out cuts in a
        // direction that scrolls.
        const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
        if (area != nullptr && area->viewport() == up) {
            acrossFree = acrossFree || scrolls(area->horizontalScrollBarPolicy(), area->horizontalScrollBar());
            downFree = downFree || scrolls(area->verticalScrollBarPolicy(), area->verticalScrollBar());
        }
        const QRect clip(up == &window ? QPoint(0, 0) : up->mapTo(&window, QPoint(0, 0)), up->size());
        // QRect's right and bottom are inclusive. A widget at 10..109 in a parent that covers
        // 0..59 keeps 10..59, 50 px. Without any overlap right ends up before left and the width
        // is zero or negative, which shownWidth turns into 0.
        if (!acrossFree) {
            shown.setLeft(std::max(shown.left(), clip.left()));
            shown.setRight(std::min(shown.right(), clip.right()));
        }
        if (!downFree) {
            shown.setTop(std::max(shown.top(), clip.top()));
            shown.setBottom(std::min(shown.bottom(), clip.bottom()));
        }
        // The window is the last to cut; whatever may contain it does not count.
        if (up == &window) {
            break;
        }
    }
    return shown.translated(-origin);
}

// Gives a path such as "page / card / title QLabel", without the window's own name. The class
// comes from the meta-object, so a class without Q_OBJECT appears under its nearest base that has
// one. Tests compare this string exactly.
QString whereOf(const QWidget& widget, const QWidget& window)
{
    QStringList names;
    for (const QWidget* up = widget.parentWidget(); up != nullptr && up != &window && names.size() < kNamedAncestors;
         up = up->parentWidget()) {
        if (!up->objectName().isEmpty()) {
            names.prepend(up->objectName());
        }
    }
    const QString own = widget.objectName().isEmpty() ? QStringLiteral("(unnamed)") : widget.objectName();
    names.append(QStringLiteral("%1 %2").arg(own, QString::fromLatin1(widget.metaObject()->className())));
    return names.join(QStringLiteral(" / "));
}

// A one-line label still breaks at '\n', so the lines are measured one by one and the widest
// decides. An empty text gives 0.
int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// Plain font metrics would count markup as visible text, so clippedTexts skips these labels. With
// AutoText the answer depends on the current text, not on a setting.
bool isRich(const QLabel& label)
{
    return label.textFormat() == Qt::RichText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// The rectangle the label draws its text in, in its own coordinates.
QRect labelTextArea(const QLabel& label)
{
    QRect area = label.contentsRect();
    const int margin = label.margin();
    area.adjust(margin, margin, -margin, -margin);
    // Alignment is stored for left-to-right layouts; visualAlignment swaps left and right for a
    // right-to-left label, so that the indent goes to the side the text really starts from.
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    int indent = label.indent();
    // A negative indent is QLabel's automatic one: half the width of an "x" when the label has a
    // frame, none otherwise. An indent moves text away from the edge it is aligned to, so centred
    // text keeps the whole area.
    if (indent < 0 && label.frameWidth() > 0) {
        indent = QFontMetrics(label.font()).horizontalAdvance(QLatin1Char('x')) / 2;
    }
    if (indent > 0) {
        if (align & Qt::AlignRight) {
            area.setRight(area.right() - indent);
        } else if (align & Qt::AlignLeft) {
            area.setLeft(area.left() + indent);
        }
    }
    return area;
}

// Where the label draws a text `width` wide, in its own coordinates.
std::pair<int, int> labelTextSpan(const QLabel& label, int width)
{
    const QRect area = labelTextArea(label);
    const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    int left = area.left();
    // A text wider than its area sticks out on the side opposite its alignment. With an area of
    // 0..99 and a text of 120 px, right alignment gives [-20, 100), centring [-10, 110) and left
    // alignment [0, 120).
    if (align & Qt::AlignRight) {
        left = area.right() + 1 - width;
    } else if (align & Qt::AlignHCenter) {
        left = area.left() + (area.width() - width) / 2;
    }
    return {left, left + width};
}

// How much of [from, to) lies inside `shown`; -1 when all of it does.
int shownWidth(const QRect& shown, int from, int to)
{
    // The slack applies at both edges. With 0..49 shown, [0, 51) still counts as whole and gives
    // -1, while [0, 100) gives 50. A result of 0 means that nothing is visible, which is a cut
    // too, so callers test for >= 0.
    if (from >= shown.left() - kSlack && to <= shown.right() + 1 + kSlack) {
        return -1;
    }
    return std::max(0, std::min(to, shown.right() + 1) - std::max(from, shown.left()));
}

bool showsAnEllipsis(const QString& text)
{
    return text.contains(kEllipsis) || text.contains(QStringLiteral("..."));
}

// The catalogue's texts in the language shown that end or hold an ellipsis
// ("Creating room...", "正在创建房间……"): whole texts, not cuts. Longest
// first, so that one is taken out before a shorter one it holds.
QStringList wholeTextsWithAnEllipsis()
{
    QStringList found;
    for (const test_support::CatalogueKey& key : test_support::catalogueIndex()) {
        // A key that needs arguments beyond its fixed ones is left out, since the texts are read
        // here with an empty argument list.
        if (key.parameterCount == static_cast<int>(key.fixedArguments.size())) {
            const QString text = key.read(S::current(), {});
            if (showsAnEllipsis(text)) {
                found.append(text);
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return found;
}

// Whether `widget` shows `text` cut by hand: with an ellipsis that is no
// part of a whole text of the catalogue, on a piece the kit does not mark
// (PaintedLines::markCutByDesign).
bool cutByHand(const QWidget& widget, QString text, const QStringList& wholeTexts)
{
    if (!showsAnEllipsis(text) || PaintedLines::isCutByDesign(widget)) {
        return false;
    }
    // Taking the whole texts out leaves just the ellipses nobody can account for: "Creating
    // room... Quo…" becomes " Quo…" and is still a cut. `text` is a copy, so the caller goes on
    // with the full string.
    for (const QString& whole : wholeTexts) {
        text.remove(whole);
    }
    return showsAnEllipsis(text);
}

// Whether `label` paints its text itself, on one line cut by the kit's
// PaintedLines::elided (a design's cut), whatever its text() holds.
bool paintsADesignedCut(QLabel& label)
{
    // Keeping has to be on before the paint pass that makes the cuts, and the questions about them
    // are asked before it goes off. It ends off whatever it was before, so this must not run
    // inside another pass that relies on it.
    PaintedLines::setKeepingCuts(true);
    const std::vector<PaintedText> painted = paintedTextPlaces(&label);
    // all_of holds for an empty list, so a label that painted nothing has to be ruled out
    // separately.
    const bool designed = !painted.empty() && std::all_of(painted.begin(), painted.end(), [](const PaintedText& text) {
        return PaintedLines::isDesignedCut(text.text);
    });
    PaintedLines::setKeepingCuts(false);
    return designed;
}

} // namespace

// Reports a widget at most once, except a wrapped label, which can fail in height and in width. A
// cut by hand is looked for first and ends the matter, since measuring a text that is already
// shortened says nothing about the full one.
std::vector<ClippedText> clippedTexts(const QWidget& window, const QWidget* part)
{
    std::vector<ClippedText> found;
    const QStringList wholeTexts = wholeTextsWithAnEllipsis();
    const QWidget& root = part != nullptr ? *part : window;
    // findChildren leaves out the root itself, so it is put in front, which keeps the order of the
    // tree. The const_cast is there because the list, and the paint pass for labels, take
    // non-const widgets.
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(const_cast<QWidget*>(&root));
    for (QWidget* widget : widgets) {
        // A dialog or popup can be a child in the tree and still be a window of its own; comparing
        // window() keeps such widgets out.
        if (!widget->isVisible() || widget->window() != window.window()) {
            continue;
        }
        const QRect shown = shownPart(*widget, window);
        // Only the height is tested here: a widget pushed out sideways goes on and is reported
        // with 0 px shown.
        if (shown.height() <= 0) {
            continue; // cut away from top to bottom
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = label->text();
            if (text.isEmpty() || isRich(*label)) {
                continue;
            }
            if (cutByHand(*label, text, wholeTexts)) {
                // Both numbers are the same because room is not the complaint: the text itself was
                // shortened.
                const int width = QFontMetrics(label->font()).horizontalAdvance(text);
                found.push_back({whereOf(*label, window) + QStringLiteral(" (cut by hand)"), text, width, width});
                continue;
            }
            if (label->wordWrap()) {
                // Wrapped: every line it needs fits its height, and no word
                // is wider than the label (unless the label breaks it).
                const int needed = label->heightForWidth(label->width());
                // The screen has to show only as much of the label as its text needs: with 40 px
                // needed in a label 60 px high, 45 px on screen pass.
                if (needed > label->height() + kSlack || shown.height() < std::min(needed, label->height()) - kSlack) {
                    found.push_back({whereOf(*label, window) + QStringLiteral(" (height)"), text, needed,
                                     std::min(shown.height(), label->height())});
                }
                const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
                const auto* pageLabel = qobject_cast<const PageLabel*>(label);
                const int wrap =
                    pageLabel != nullptr && pageLabel->breaksLongWords() ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
                // With TextWordWrap a word that is too long sticks out of the area, so `lines`
                // grows wider than the label and the width test below finds it. With
                // TextWrapAnywhere such a word is broken and stays inside.
                const QRect lines = QFontMetrics(label->font())
                                        .boundingRect(labelTextArea(*label), static_cast<int>(align) | wrap, text);
                if (const int width = shownWidth(shown, lines.left(), lines.right() + 1); width >= 0) {
                    found.push_back({whereOf(*label, window), text, lines.width(), width});
                }
                continue;
            }
            const int needed = widestLine(QFontMetrics(label->font()), text);
            const auto [from, to] = labelTextSpan(*label, needed);
            const int width = shownWidth(shown, from, to);
            // The paint pass is costly, so it runs last and just for a label already found too
            // wide.
            if (width >= 0 && !paintsADesignedCut(*label)) {
                found.push_back({whereOf(*label, window), text, needed, width});
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QString text = button->text();
            text.remove(QLatin1Char('&'));
            if (text.isEmpty()) {
                continue;
            }
            if (cutByHand(*button, text, wholeTexts)) {
                const int width = QFontMetrics(button->font()).horizontalAdvance(text);
                found.push_back({whereOf(*button, window) + QStringLiteral(" (cut by hand)"), text, width, width});
                continue;
            }
            int needed = widestLine(QFontMetrics(button->font()), text);
            // The indicator and its gap take room beside the text, and the style decides how much,
            // so the size hint replaces the measured width.
            if (qobject_cast<QCheckBox*>(button) != nullptr || qobject_cast<QRadioButton*>(button) != nullptr) {
                needed = button->sizeHint().width();
            } else if (!button->icon().isNull()) {
                needed += button->iconSize().width() + 4;
            }
            // The whole button on screen, its label whole: a button never
            // shows its label elided, nor wider than itself.
            const int width = shownWidth(shown, 0, button->width());
            // An AppButton tells which string it painted, so an elided label shows as a difference
            // from its text. Other classes are not asked.
            const auto* appButton = qobject_cast<const AppButton*>(button);
            const bool elided = appButton != nullptr && appButton->paintedText() != appButton->text();
            // The measured width says something about buttons that Qt or AppButton draws. Another
            // class may lay its label out differently, so it is tested only for being on screen
            // and for a cut by hand.
            const bool drawnByQt = QByteArray(button->metaObject()->className()).startsWith('Q');
            if (width >= 0) {
                found.push_back({whereOf(*button, window), text, button->width(), width});
            } else if (elided) {
                found.push_back(
                    {whereOf(*button, window) + QStringLiteral(" (elided)"), text, needed, button->width()});
            } else if ((drawnByQt || appButton != nullptr) && needed > button->width() + kSlack) {
                found.push_back({whereOf(*button, window), text, needed, button->width()});
            }
        }
    }
    return found;
}

std::vector<ClippedText> cutPaintedTexts(QWidget& window)
{
    // What widgets show is the other check's.
    QStringList widgetTexts;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            widgetTexts.append(label->text());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            widgetTexts.append(button->text());
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            widgetTexts.append(edit->text());
            widgetTexts.append(edit->placeholderText());
        } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
            widgetTexts.append(plain->placeholderText());
        }
    }
    // A widget's own text, or its start cut by the widget (a field's hint).
    const auto fromWidget = [&](const QString& text) {
        // A painted piece of a longer text, such as one line of a wrapped label, passes through
        // `contains`. A cut one is matched by its start: "Search…" becomes "Search", which begins
        // "Search rooms". A lone "…" leaves an empty start, which every text begins with, so it
        // must not count.
        QString start = text;
        if (start.endsWith(kEllipsis)) {
            start = start.chopped(1).trimmed();
        }
        return std::any_of(widgetTexts.begin(), widgetTexts.end(), [&](const QString& whole) {
            return whole.contains(text) || (!start.isEmpty() && whole.startsWith(start));
        });
    };
    // Has to stay on until the loop below has asked its last isDesignedCut.
    PaintedLines::setKeepingCuts(true);
    const std::vector<PaintedText> painted = paintedTextPlaces(&window);
    std::vector<ClippedText> found;
    for (const PaintedText& text : painted) {
        const int width = QFontMetrics(text.font).horizontalAdvance(text.text);
        const QString at = QStringLiteral("painted at %1,%2").arg(qRound(text.baseline.x())).arg(qRound(text.baseline.y()));
        // Only the single character U+2026 counts here, not three dots. A text that is elided and
        // clipped as well is reported once, as elided.
        if (text.text.contains(kEllipsis) && !PaintedLines::isDesignedCut(text.text) && !fromWidget(text.text)) {
            found.push_back({at + QStringLiteral(" (elided)"), text.text, width, width});
        } else if (text.clipped && !fromWidget(text.text) && !PaintedLines::isDesignedCut(text.text)) {
            // A designed cut fits its box but for rounding.
            found.push_back({at + QStringLiteral(" (cut by its box)"), text.text, width, 0});
        }
    }
    PaintedLines::setKeepingCuts(false);
    return found;
}

// An empty list gives an empty string. For entries marked "(height)" the pixels are heights, not
// widths.
QString describe(const std::vector<ClippedText>& clipped)
{
    QStringList lines;
    for (const ClippedText& text : clipped) {
        lines.append(QStringLiteral("%1: \"%2\" needs %3 px, shows %4 px")
                         .arg(text.where, text.text)
                         .arg(text.needed)
                         .arg(text.shown));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace veldrun::testing
