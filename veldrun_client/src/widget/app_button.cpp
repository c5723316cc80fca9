/*
 * Draws a push button entirely by hand from a table of looks, one entry for each family, with
 * five-slot arrays inside an entry for the five kinds. Each button keeps its own copy of its
 * entry, so later tweaks stay with that button. Setters change the state and then either ask for a
 * repaint or go back through applyMetrics and retranslate, which set font, size and text. Painting
 * reads the state afresh: the ground first, then a focus ring, then the glyph and text. Size hints
 * and painting share the same glyph and text measurements, and both rely on the font that
 * applyMetrics has set.
 */
#include "veldrun_client/src/widget/app_button.h"

#include "toolkit/src/keyboard_marks.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace veldrun {

namespace {

using Kind = AppButton::Kind;
using Family = AppButton::Style::Family;
using Ground = AppButton::Style::Ground;
using Fade = AppButton::Style::Fade;
using IconShape = AppButton::Style::IconShape;
using Ring = AppButton::Style::Ring;
using LineWash = AppButton::Style::LineWash;
using TextPlace = AppButton::Style::TextPlace;

// Colours the families give their kinds when the button sets none.
const QColor kDangerFill(0xFFF44336u);
const QColor kArenaAccent(0xFF00DDAAu);
const QColor kArenaInk(0xFF0B1A14u);
const QColor kTrainingBlue(0xFF2196F3u);

// Works on a copy of the given font, so its typeface and other traits survive and only size and
// weight change. Qt refuses a pixel size of 0 or less, hence the floor of 1: the search and pill
// tables give 0 for their icon kind and still come through here.
QFont fontAt(QFont font, const PageMetrics& metrics, double size, int weight)
{
    font.setPixelSize(std::max(1, qRound(metrics.sp(size))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Replaces the alpha and does not multiply it, so a colour that was already translucent loses its
// own alpha.
QColor withAlpha(QColor colour, float alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

// Captures the role and not a colour, so a palette change shows at the next paint without the
// colour being set again.
AppButton::Colour AppButton::role(QPalette::ColorRole role)
{
    return [role](const QWidget& button) { return button.palette().color(role); };
}

AppButton::Colour AppButton::named(ThemeColour colour)
{
    return [colour](const QWidget& button) { return themeColour(colour, button.palette()); };
}

// Ignores the button, so unlike the other two makers the colour stays the same in every theme.
AppButton::Colour AppButton::fixed(QColor colour)
{
    return [colour](const QWidget&) { return colour; };
}

// The table is built once, on the first call, and handed out by reference; callers that want a
// variation must copy the entry.
const AppButton::Style& AppButton::styleOf(Style::Family family)
{
    using Message = Style::IconMessage;
    // Entries stand in the order of the Family enum, because the lookup goes by position and does
    // not read the family field. Inside an entry the arrays follow Kind: filled, outlined, text,
    // icon, danger. The bar's height {48, 40, 40, 40, 48} thus means 48 for filled and danger and
    // 40 for the rest. A new family needs its entry at the matching place and a larger array size.
    static const std::array<Style, 10> styles{
        Style{.family = Family::bar,
              .height = {48, 40, 40, 40, 48},
              .fontSize = {14, 14, 14, 0, 14},
              .weight = {600, 600, 600, 400, 600},
              .fillRadius = 16,
              .padding = {20, 10, 10, 0, 20},
              .washOnFocus = true,
              .pressDarker = 115,
              .hoverLighter = 110,
              .ring = Ring::ink},
        Style{.family = Family::form,
              .iconMessage = Message::text,
              .height = {50, 50, 0, 40, 50},
              .fontSize = {16, 14, 14, 0, 16},
              .weight = {600, 500, 400, 400, 600},
              .radius = 12,
              .fillRadius = 12,
              .inset = 0.75,
              .fixedWidth = {0, 104, 0, 0, 0},
              .padding = {24, 0, 4, 0, 24},
              .glyph = 20,
              .exactGlyph = true,
              .ground = {Ground::fill, Ground::outline, Ground::wash, Ground::wash, Ground::fill},
              .hoverAlpha = 0.06f,
              .pressAlpha = 0.12f,
              .pressFillAlpha = 0.85f,
              .ring = Ring::highlight,
              .ringAlpha = 0.6f,
              .fade = Fade::shape,
              .disabledOpacity = 0.5},
        Style{.family = Family::arena,
              .height = {52, 48, 40, 40, 40},
              .fontSize = {16, 15, 15, 0, 16},
              .weight = {700, 600, 500, 400, 700},
              .radius = 12,
              .fillRadius = 12,
              .inset = 0.75,
              .padding = {16, 16, 12, 0, 16},
              .glyph = 20,
              .glyphGap = 8,
              .exactGlyph = true,
              .elideMargin = 12,
              .ground = {Ground::fill, Ground::outline, Ground::wash, Ground::wash, Ground::fill},
              .hoverAlpha = 0.07f,
              .pressAlpha = 0.14f,
              .pressDarker = 112,
              .lineWash = LineWash::over,
              .lineHoverAlpha = 0.05f,
              .linePressAlpha = 0.12f,
              .lineRole = QPalette::Mid,
              .ring = Ring::highlight,
              .ringAlpha = 0.7f,
              .fade = Fade::all,
              .disabledOpacity = 0.5},
        Style{.family = Family::training,
              .iconMessage = Message::text,
              .height = {34, 34, 34, 34, 34},
              .fontSize = {14, 14, 14, 14, 14},
              .weight = {700, 500, 500, 500, 700},
              .inset = 0.5,
              .padding = {12, 12, 12, 12, 12},
              .glyph = 16, // the font size + 2
              .iconAlone = false,
              .iconShape = IconShape::box,
              .textPlace = TextPlace::fitted,
              .elideMargin = 4,
              .ground = {Ground::fill, Ground::outline, Ground::outline, Ground::outline, Ground::fill},
              .pressDarker = 115,
              .hoverLighter = 108,
              .lineWash = LineWash::under,
              .lineHoverAlpha = 0.08f,
              .linePressAlpha = 0.16f,
              .ring = Ring::highlight,
              .ringAlpha = 0.8f,
              .ringWidth = 2.0,
              .disabledOpacity = 1.0},
        Style{.family = Family::account,
              .iconMessage = Message::text,
              .height = {50, 50, 50, 50, 50},
              .fontSize = {16, 16, 16, 16, 16},
              .weight = {600, 600, 600, 600, 600},
              .radius = 12,
              .fillRadius = 12,
              .inset = 0.75,
              .padding = {24, 24, 24, 24, 24},
              .iconAlone = false,
              .iconShape = IconShape::box,
              .textPlace = TextPlace::centred,
              .ground = {Ground::outline, Ground::outline, Ground::outline, Ground::outline, Ground::outline},
              .hoverAlpha = 0.06f,
              .pressAlpha = 0.14f,
              .lineWash = LineWash::with,
              .lineHoverAlpha = 0.06f,
              .linePressAlpha = 0.14f,
              .ring = Ring::wider,
              .fade = Fade::all,
              .disabledOpacity = 0.5},
        Style{.family = Family::search,
              .height = {36, 36, 36, 0, 36},
              .fontSize = {16, 16, 16, 0, 16},
              .weight = {500, 500, 500, 500, 500},
              .scaledRadius = false,
              .inset = 0,
              .padding = {8, 8, 8, 8, 8},
              .iconShape = IconShape::circle,
              .textPlace = TextPlace::centred,
              .ground = {Ground::wash, Ground::wash, Ground::wash, Ground::wash, Ground::wash},
              .washOnFocus = true,
              .disabledOpacity = 1.0},
        Style{.family = Family::chart,
              .iconMessage = Message::accessibleName,
              .height = {40, 40, 40, 40, 40},
              .iconGlyph = 22,
              .iconShape = IconShape::circle,
              .ground = {Ground::wash, Ground::wash, Ground::wash, Ground::wash, Ground::wash},
              .hoverAlpha = 0.06f,
              .pressAlpha = 0.12f,
              .washOnFocus = true,
              .disabledOpacity = 1.0},
        Style{.family = Family::pill,
              .height = {30, 30, 30, 30, 30},
              .fontSize = {13, 13, 13, 0, 13},
              .weight = {600, 600, 600, 400, 600},
              .roundEnds = true,
              .inset = 0.75,
              .padding = {14, 14, 14, 0, 14},
              .textPlace = TextPlace::centred,
              .pressFillAlpha = 0.8f,
              .ring = Ring::text,
              .fade = Fade::all},
        Style{.family = Family::stock,
              .height = {46, 46, 46, 46, 46},
              .fontSize = {16, 16, 16, 16, 16},
              .weight = {700, 700, 700, 700, 700},
              .radius = 12,
              .fillRadius = 12,
              .inset = 0.5,
              .fixedWidth = {160, 160, 160, 160, 160}, // the width it asks for
              .glyph = 22,
              .glyphGap = 8,
              .regularGlyph = true,
              .wholeStart = true,
              .pressDarker = 115,
              .hoverLighter = 110,
              .ring = Ring::ink,
              .ringAlpha = 170 / 255.0f,
              .disabledOpacity = 1.0},
        Style{.family = Family::step,
              .iconMessage = Message::accessibleName,
              .height = {30, 30, 30, 30, 30},
              .radius = 6,
              .inset = 0,
              .fixedWidth = {0, 0, 0, 32, 0},
              .iconGlyph = 18,
              .iconShape = IconShape::box,
              .ground = {Ground::wash, Ground::wash, Ground::wash, Ground::wash, Ground::wash},
              .hoverAlpha = 0.07f,
              .pressAlpha = 0.14f,
              .washOnFocus = true,
              .disabledOpacity = 1.0},
    };
    // A family past the end of the table throws std::out_of_range here and does not read beyond
    // it.
    return styles.at(static_cast<std::size_t>(family));
}

// The style is copied, so the reference need not outlive the call.
AppButton::AppButton(Kind kind, Message text, QWidget* parent, const Style& style)
    : QPushButton(parent),
      kind_(kind),
      style_(style),
      message_(text)
{
    // Tab reaches the button but a click does not move the focus to it, so a field being edited
    // keeps the focus.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // Inside a dialog a push button is otherwise an auto-default one, which Enter could trigger
    // from another field.
    setAutoDefault(false);
    switch (style_.family) {
    case Family::bar:
    case Family::search:
        // As the bar's and the search's buttons always were: plain abstract buttons.
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        break;
    // These two take the whole width their row offers; the height stays with the hint or the fixed
    // height.
    case Family::account:
    case Family::stock:
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        break;
    // Nothing to set here: form and arena choose a policy by kind in applyMetrics, chart, pill and
    // step fix both sides there, and training fixes its height and keeps the push button's
    // horizontal policy.
    case Family::form:
    case Family::arena:
    case Family::training:
    case Family::chart:
    case Family::pill:
    case Family::step:
        break;
    }
    // The bar's buttons take their font at the scale of their making and of
    // each language switch, as they always did: pages that place them by
    // hand place them at that size.
    if (style_.family != Family::bar) {
        // With the button as receiver, Qt drops the connection when the button is destroyed.
        connect(&toolkit::ScreenScale::instance(), &toolkit::ScreenScale::changed, this, &AppButton::applyMetrics);
    }
    // The font has to be in place before the text arrives, since retranslate ends in fitText,
    // where a pill fixes its size from the measured text.
    applyMetrics();
    retranslate();
}

// The kind is the index into every style array and also decides where the message goes, so both
// the metrics and the text are worked out again.
void AppButton::setKind(Kind kind)
{
    kind_ = kind;
    applyMetrics();
    retranslate();
}

// A null message makes retranslate keep whatever text is there, so the text is emptied before that
// call.
void AppButton::setMessage(Message text)
{
    message_ = text;
    if (text == nullptr) {
        setText(QString()); // no plain text stays behind
    }
    retranslate();
}

// A null message next to a non-empty text is what marks the text as plain; retranslate and
// changeEvent then leave it alone on a language switch.
void AppButton::setPlainText(const QString& text)
{
    message_ = nullptr;
    setText(text);
    fitText();
}

// A glyph of 0 means none. The layout is told because glyphRoom goes into several families' size
// hints.
void AppButton::setGlyph(char16_t glyph)
{
    glyph_ = glyph;
    updateGeometry();
    update();
}

// The weight lives in the font, so the change goes through applyMetrics, which also measures the
// wider or narrower text again.
void AppButton::setBold(bool bold)
{
    bold_ = bold;
    applyMetrics();
}

// A set colour wins over the danger red and the family's defaults, and it also takes the outline
// away from the style's lineRole. An empty function brings the defaults back.
void AppButton::setColour(Colour colour)
{
    colour_ = std::move(colour);
    update();
}

void AppButton::setInk(Colour ink)
{
    ink_ = std::move(ink);
    update();
}

// Only kinds with an outline paint this, and an alpha of 0, as at the start, paints nothing.
void AppButton::setGround(QColor ground)
{
    ground_ = ground;
    update();
}

// The width is in painter units and does not follow the scale; a family with the wider focus ring
// overrides it while the focus mark shows.
void AppButton::setLineWidth(double width)
{
    lineWidth_ = width;
    update();
}

// Fills the slots of all five kinds, so a later setKind keeps the size. The glyph follows the
// font: a size of 15 gives a glyph of 17, in line with the training table's 14 and 16.
void AppButton::setDesignSize(double height, double fontSize)
{
    style_.height.fill(height);
    style_.fontSize.fill(fontSize);
    style_.glyph = fontSize + 2;
    applyMetrics();
}

// No font or fixed size is derived again here; the search icon's hint reads both values directly,
// so telling the layout is enough.
void AppButton::setIconDesign(double glyph, double padding)
{
    style_.iconGlyph = glyph;
    style_.padding.fill(padding);
    updateGeometry();
    update();
}

// Kept in design units with its axis, so that each applyMetrics can turn it into pixels at the
// scale of that moment.
void AppButton::setFixedDesignWidth(double width, Axis axis)
{
    fixedWidth_ = std::make_pair(width, axis);
    applyMetrics();
}

// Glyph and gap are converted separately and then added, and hints, elision and painting all take
// the sum from here, so they agree to the pixel. With the stock style's 22 and 8 the room is 30
// units.
int AppButton::glyphRoom() const
{
    const PageMetrics metrics = lengthMetrics();
    return glyph_ == 0 ? 0 : metrics.ri(style_.glyph) + metrics.ri(style_.glyphGap);
}

// Bold replaces the kind's own weight, even where the table already gives one as heavy.
int AppButton::weight() const
{
    return bold_ ? style_.boldWeight : style_.weight[index()];
}

// With paddingY set the height comes from the current font, so the font must be set before this is
// called. A font 17 high and a padding of 8 give 17 + 2 * 8 = 33; icons and styles without
// paddingY take the table's height.
int AppButton::trainingHeight(const PageMetrics& metrics) const
{
    if (style_.paddingY.has_value() && !isIcon()) {
        return QFontMetrics(font()).height() + 2 * metrics.hi(*style_.paddingY);
    }
    return metrics.hi(style_.height[index()]);
}

// Made anew for each use, so a button never holds on to metrics from an earlier call.
PageMetrics AppButton::lengthMetrics() const
{
    return PageMetrics(style_.lengths);
}

// Safe to repeat: it derives the text from the message each time and stores nothing else.
void AppButton::retranslate()
{
    if (message_ == nullptr && !text().isEmpty()) {
        return; // a plain text stays
    }
    const QString text = messageText(message_);
    // An icon has no room for words, so the style says where they go. Training and account do draw
    // the text beside the glyph, while a form icon only holds it as its text and paints the glyph
    // alone.
    if (isIcon()) {
        switch (style_.iconMessage) {
        case Style::IconMessage::toolTip:
            setToolTip(text);
            setAccessibleName(text);
            break;
        case Style::IconMessage::accessibleName:
            // Without a message an accessible name that was set from outside is kept.
            if (message_ != nullptr) {
                setAccessibleName(text);
            }
            break;
        case Style::IconMessage::text:
            setText(text);
            break;
        }
    } else {
        setText(text);
    }
    fitText();
}

// A pill has a fixed size, which no layout would change by itself, so it must be fixed again for
// each new text. The others only report that their hint may have changed.
void AppButton::fitText()
{
    if (style_.family == Family::pill) {
        setFixedSize(sizeHint()); // as wide as its text
    }
    updateGeometry();
    update();
}

// Turns the style's design lengths into a font, fixed sizes and policies for the current kind. It
// may run any number of times, because each run starts from the style and not from the last
// result. Within a case the font comes first, as some of the sizes are measured with it.
void AppButton::applyMetrics()
{
    const PageMetrics metrics = lengthMetrics();
    const std::size_t i = index();
    switch (style_.family) {
    case Family::bar:
        if (!isIcon()) {
            setFont(fontAt(font(), metrics, style_.fontSize[i], weight()));
        }
        break;
    case Family::form:
        switch (kind_) {
        case Kind::filled:
        case Kind::danger:
            setFont(fontAt(font(), metrics, style_.fontSize[i], weight()));
            setFixedHeight(metrics.hi(style_.height[i]));
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            break;
        case Kind::outlined:
            setFont(fontAt(font(), metrics, style_.fontSize[i], weight()));
            // The 104 units are a default; a width from setFixedDesignWidth replaces them further
            // down.
            setFixedSize(metrics.ri(style_.fixedWidth[i]), metrics.hi(style_.height[i]));
            break;
        case Kind::text:
            setFont(fontAt(font(), metrics, style_.fontSize[i], weight()));
            // Neither side is fixed in pixels, so the button follows its hint as the text changes.
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            break;
        case Kind::icon:
            setFixedSize(metrics.ri(style_.height[i]), metrics.ri(style_.height[i]));
            break;
        }
        break;
    case Family::arena:
        if (!isIcon()) {
            setFont(fontAt(font(), metrics, style_.fontSize[i], weight()));
        }
        // Icons stay at their hint, text buttons prefer theirs but may give way, and filled,
        // outlined and danger buttons share out the row.
        setSizePolicy(isIcon()                  ? QSizePolicy::Fixed
                          : kind_ == Kind::text ? QSizePolicy::Preferred
                                                : QSizePolicy::Expanding,
                      QSizePolicy::Fixed);
        break;
    case Family::training:
        setFont(fontAt(font(), metrics, style_.fontSize[i], weight()));
        // Must follow setFont, because trainingHeight may measure the button's font.
        setFixedHeight(trainingHeight(metrics));
        break;
    case Family::account:
        setFont(fontAt(font(), metrics, style_.fontSize[i], weight()));
        setFixedHeight(metrics.hi(style_.height[i]));
        break;
    case Family::search:
        setFont(fontAt(font(), metrics, style_.fontSize[i], weight()));
        break;
    case Family::chart:
        setFixedSize(metrics.ri(style_.height[i]), metrics.ri(style_.height[i]));
        break;
    case Family::pill:
        setFont(fontAt(font(), metrics, style_.fontSize[i], weight()));
        // The hint is measured with the font just set; in the other order the pill would keep the
        // width of the old size.
        setFixedSize(sizeHint());
        break;
    case Family::stock:
        setFont(fontAt(font(), metrics, style_.fontSize[i], weight()));
        break;
    case Family::step:
        setFixedSize(metrics.ri(style_.fixedWidth[i]), metrics.hi(style_.height[i]));
        break;
    }
    // Comes last because the cases above may have fixed a width already. Only the width is
    // replaced; the height they chose stays.
    if (fixedWidth_.has_value()) {
        const auto [length, axis] = *fixedWidth_;
        setFixedWidth(axis == Axis::w ? metrics.wi(length) : axis == Axis::h ? metrics.hi(length) : metrics.ri(length));
    }
    updateGeometry();
    update();
}

// The first match wins: a colour set by the caller, then red for danger in every family, then the
// family's default for the kind.
QColor AppButton::colour() const
{
    if (colour_) {
        return colour_(*this);
    }
    if (kind_ == Kind::danger) {
        return kDangerFill;
    }
    switch (style_.family) {
    case Family::bar:
        return palette().color(kind_ == Kind::filled ? QPalette::Link : QPalette::WindowText);
    case Family::form:
        return palette().color(kind_ == Kind::icon ? QPalette::WindowText : QPalette::Link);
    case Family::arena:
        return kind_ == Kind::filled ? kArenaAccent : palette().color(QPalette::WindowText);
    case Family::training:
        return kTrainingBlue;
    case Family::account:
    case Family::pill:
    case Family::stock:
        return palette().color(QPalette::Link);
    case Family::search:
    case Family::chart:
    case Family::step:
        break;
    }
    // Search, chart and step have no accent of their own and show in the plain text colour until
    // one is set.
    return palette().color(QPalette::WindowText);
}

// Painted on fills, and also used for the ring of families whose ring is in the ink. Danger is
// white where the family's usual ink is meant for another fill, such as the arena's dark ink on
// its green accent.
QColor AppButton::ink() const
{
    if (ink_) {
        return ink_(*this);
    }
    switch (style_.family) {
    case Family::bar:
    case Family::form:
    case Family::pill:
        return kind_ == Kind::danger ? QColor(Qt::white) : palette().color(QPalette::HighlightedText);
    case Family::arena:
        return kind_ == Kind::danger ? QColor(Qt::white) : kArenaInk;
    case Family::training:
    case Family::account:
    case Family::search:
    case Family::chart:
    case Family::stock:
    case Family::step:
        break;
    }
    return Qt::white;
}

// Lets a line differ from the text inside it: an arena outline is Mid around WindowText by
// default, but once a colour is set both take it.
QColor AppButton::lineColour() const
{
    if (style_.lineRole.has_value() && !colour_) {
        return palette().color(*style_.lineRole);
    }
    return colour();
}

// Measures the text with the button's current font, so it is only right after applyMetrics has run
// for the present kind and scale.
QSize AppButton::sizeHint() const
{
    const PageMetrics metrics = lengthMetrics();
    const std::size_t i = index();
    const QFontMetrics fm(font());
    const int advance = fm.horizontalAdvance(text());
    const int room = glyphRoom();
    // For a filled bar button with a glyph and a text 60 wide, at a scale of 1, this is 22 + 60 +
    // 2 * 20 = 122.
    const int wide = room + advance + 2 * metrics.ri(style_.padding[i]); // the glyph, the text and the padding
    switch (style_.family) {
    case Family::bar: {
        const int side = metrics.ri(style_.height[static_cast<std::size_t>(Kind::icon)]);
        if (isIcon()) {
            return {side, side};
        }
        return {wide, metrics.ri(style_.height[i])};
    }
    case Family::form: {
        switch (kind_) {
        case Kind::filled:
        case Kind::danger:
            return {advance + 2 * metrics.ri(style_.padding[i]), metrics.hi(style_.height[i])};
        case Kind::outlined:
            // A fixed width has already been applied to the widget by applyMetrics, so the current
            // width is the wanted one.
            return {fixedWidth_.has_value() ? width() : metrics.ri(style_.fixedWidth[i]), metrics.hi(style_.height[i])};
        case Kind::text:
            return {wide, std::max(fm.height(), room) + 2 * metrics.ri(6)};
        case Kind::icon:
            return {metrics.ri(style_.height[i]), metrics.ri(style_.height[i])};
        }
        return {};
    }
    case Family::arena: {
        if (isIcon()) {
            return {metrics.ri(style_.height[i]), metrics.ri(style_.height[i])};
        }
        return {wide, metrics.hi(style_.height[i])};
    }
    case Family::training: {
        // The axis decides which of the window's scales the padding follows, so it can grow with
        // the width, the height or the common scale.
        const int padding = style_.paddingAxis == Axis::w ? metrics.wi(style_.padding[i])
            : style_.paddingAxis == Axis::h               ? metrics.hi(style_.padding[i])
                                                          : metrics.ri(style_.padding[i]);
        return {room + advance + 2 * padding, trainingHeight(metrics)};
    }
    case Family::account:
        return {advance + 2 * metrics.ri(style_.padding[i]), metrics.hi(style_.height[i])};
    case Family::search: {
        if (isIcon()) {
            // Glyph and padding are added before scaling, so the side is rounded once: 24 + 2 * 8
            // is 40 units.
            const int side = metrics.ri(style_.iconGlyph + 2 * style_.padding[i]);
            return {side, side};
        }
        // Measured with a font made for the current metrics. The height grows past the design
        // height when the line of text is taller.
        const QFontMetrics searchFm(fontAt(font(), metrics, style_.fontSize[i], style_.weight[i]));
        return {searchFm.horizontalAdvance(text()) + 2 * metrics.wi(style_.padding[i]),
                std::max(metrics.hi(style_.height[i]), searchFm.height())};
    }
    case Family::chart:
    case Family::step:
        return QPushButton::sizeHint(); // its size is fixed
    case Family::pill:
        // Both paddings are scaled as one length, which rounds once where two separate ones could
        // add up to a pixel more.
        return {advance + metrics.ri(2 * style_.padding[i]), metrics.ri(style_.height[i])};
    case Family::stock:
        // The text plays no part: the button asks for 160 units and its policy lets it widen from
        // there.
        return {metrics.ri(style_.fixedWidth[i]), metrics.ri(style_.height[i])};
    }
    return {};
}

// Sets how far a layout may squeeze the button below its hint; families without a rule of their
// own may not shrink at all.
QSize AppButton::minimumSizeHint() const
{
    const PageMetrics metrics = lengthMetrics();
    const QSize hint = sizeHint();
    switch (style_.family) {
    case Family::arena:
        // Wide buttons may elide a long text rather than widen the page.
        return kind_ == Kind::filled || kind_ == Kind::outlined ? QSize(metrics.ri(64), hint.height()) : hint;
    case Family::training:
        return {QFontMetrics(font()).horizontalAdvance(text()) + 2 * metrics.ri(4), hint.height()};
    case Family::chart:
    case Family::step:
        return QPushButton::minimumSizeHint();
    case Family::stock:
        return QWidget::minimumSizeHint(); // it may shrink to nothing
    case Family::bar:
    case Family::form:
    case Family::account:
    case Family::search:
    case Family::pill:
        break;
    }
    return hint;
}

// The push button's own painting is not called, so nothing of the platform's look shows. The order
// matters: the ring lies over the ground, and the content lies over both.
void AppButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // What stands on a fill needs the ink; on an outline or a wash the button's colour serves both
    // the content and the wash itself.
    const QColor fore = ground() == Style::Ground::fill ? ink() : colour();
    const QPainterPath outline = shape();
    paintGround(painter, outline, fore);
    // An ink ring is meant to be seen against a fill, so other grounds go without it. The wider
    // outline and the wash on focus belong to paintGround.
    const bool focusRing = style_.ring == Style::Ring::highlight || style_.ring == Style::Ring::text ||
        (style_.ring == Style::Ring::ink && ground() == Style::Ground::fill);
    if (toolkit::showsFocusMark(this) && focusRing) {
        QColor ring = palette().color(QPalette::WindowText);
        if (style_.ring == Style::Ring::ink) {
            ring = withAlpha(ink(), style_.ringAlpha);
        } else if (style_.ring == Style::Ring::highlight) {
            ring = withAlpha(palette().color(QPalette::Highlight), style_.ringAlpha);
        }
        // paintGround may have left the painter faded. The ring keeps that opacity only where the
        // family fades as a whole.
        if (style_.fade != Style::Fade::all) {
            painter.setOpacity(1.0);
        }
        painter.setPen(QPen(ring, style_.ringWidth));
        painter.drawPath(outline);
    }
    // Set again for the content, which fades in every family whatever the ground did; a
    // disabledOpacity of 1 means no disabled look.
    painter.setOpacity(isEnabled() ? 1.0 : style_.disabledOpacity);
    paintContent(painter, fore);
}

// A pen is centred on its path, so half its width falls outside. A ring 1.5 wide reaches 0.75 out,
// which an inset of 0.75 just holds within the widget. The inset is in pixels and is not scaled.
QRectF AppButton::box() const
{
    const double inset = style_.inset;
    return QRectF(rect()).adjusted(inset, inset, -inset, -inset);
}

// Round ends come from the real box and need no scaling: a pill 30 high with an inset of 0.75 gets
// (30 - 1.5) / 2 = 14.25. Other corners take the design radius, scaled unless the style says
// otherwise.
double AppButton::cornerRadius() const
{
    const double design = isFill() ? style_.fillRadius : style_.radius;
    if (style_.roundEnds || (isIcon() && style_.iconShape == Style::IconShape::pill)) {
        return box().height() / 2;
    }
    return style_.scaledRadius ? lengthMetrics().r(design) : design;
}

// The circle is an ellipse that fills the box, so it is round only when the widget is square, as
// the icon hints make it.
QPainterPath AppButton::shape() const
{
    QPainterPath shape;
    if (isIcon() && style_.iconShape == Style::IconShape::circle) {
        shape.addEllipse(box());
    } else {
        shape.addRoundedRect(box(), cornerRadius(), cornerRadius());
    }
    return shape;
}

// The fill, the outline or the wash, each faded as the family fades.
void AppButton::paintGround(QPainter& painter, const QPainterPath& shape, const QColor& fore)
{
    const qreal faded = isEnabled() ? 1.0 : style_.disabledOpacity;
    const bool solid = ground() != Style::Ground::wash;
    // Fading all covers a wash too, fading the shape covers only a fill or an outline, and fading
    // the content leaves the ground at full strength. A disabled form fill is thus painted at 0.5.
    painter.setOpacity(style_.fade == Style::Fade::all || (solid && style_.fade == Style::Fade::shape) ? faded : 1.0);
    switch (ground()) {
    case Style::Ground::fill: {
        QColor fill = colour();
        // A press wins over the hover, which is still true while the mouse is held. Both factors
        // are percentages: darker(115) divides the brightness by 1.15, so 230 becomes 200.
        if (isDown() && style_.pressDarker != 0) {
            fill = fill.darker(style_.pressDarker);
        } else if (underMouse() && !isDown() && style_.hoverLighter != 0) {
            fill = fill.lighter(style_.hoverLighter);
        }
        // With 0 the fill keeps the alpha of its colour. Any other value takes over the alpha in
        // both states: opaque at rest and the given value while pressed.
        if (style_.pressFillAlpha != 0) {
            fill.setAlphaF(isDown() ? style_.pressFillAlpha : 1.0f);
        }
        painter.fillPath(shape, fill);
        break;
    }
    case Style::Ground::outline: {
        const bool washed = underMouse() || isDown();
        const QColor wash = withAlpha(fore, isDown() ? style_.linePressAlpha : style_.lineHoverAlpha);
        if (ground_.alpha() != 0) {
            painter.fillPath(shape, ground_);
        }
        // Goes down before the line, so the line keeps its own colour on top of the tint.
        if (washed && style_.lineWash == Style::LineWash::under) {
            painter.fillPath(shape, wash);
        }
        // The focus width of 2 takes precedence over a width set on the button.
        const bool wider = style_.ring == Style::Ring::wider && toolkit::showsFocusMark(this);
        painter.setPen(QPen(lineColour(), wider ? 2.0 : lineWidth_.value_or(1.0)));
        if (style_.lineWash == Style::LineWash::with) {
            // The wash and the line in one rounded box.
            painter.setBrush(washed ? QBrush(wash) : QBrush());
            painter.drawRoundedRect(box(), cornerRadius(), cornerRadius());
            // Cleared because drawPath fills with the current brush, and a wash left here would
            // also fill a ring drawn later.
            painter.setBrush(QBrush());
        } else {
            painter.drawPath(shape);
        }
        // Painted after the line, so the inner part of the line is tinted along with the inside.
        if (washed && style_.lineWash == Style::LineWash::over) {
            painter.fillPath(shape, wash);
        }
        break;
    }
    case Style::Ground::wash:
        // Keyboard focus shares the hover's weaker tint, so a press still stands out on a focused
        // button.
        if (isDown() || underMouse() || (style_.washOnFocus && toolkit::showsFocusMark(this))) {
            painter.fillPath(shape, withAlpha(fore, isDown() ? style_.pressAlpha : style_.hoverAlpha));
        }
        break;
    }
}

// A negative margin means never cut, and counts as no margin here. In the training style a button
// 120 wide with a glyph has 120 - 20 - 2 * 4 = 92 left at a scale of 1. A very narrow button gives
// 0 and not a negative room.
int AppButton::textRoom() const
{
    const PageMetrics metrics = lengthMetrics();
    return std::max(0, width() - glyphRoom() - 2 * metrics.ri(std::max(0.0, style_.elideMargin)));
}

// The reverse of textRoom: a text 92 wide with a glyph room of 20 and margins of 4 needs 120.
int AppButton::wholeTextWidth() const
{
    const PageMetrics metrics = lengthMetrics();
    // As paintedText() cuts it: only past this.
    return glyphRoom() + QFontMetrics(font()).horizontalAdvance(text()) +
        2 * metrics.ri(std::max(0.0, style_.elideMargin));
}

// paintContent draws this result for texts placed after a glyph, so what callers read here is what
// shows.
QString AppButton::paintedText() const
{
    if (isIcon() && style_.iconAlone) {
        return {};
    }
    // Centred texts are drawn whole whatever the width, so they are returned uncut.
    if (style_.textPlace == Style::TextPlace::centred) {
        return text();
    }
    const QFontMetrics fm(font());
    const int room = textRoom();
    // Cut only a text that does not fit: the size hint leaves it its
    // rounded advance, which a fraction of a pixel may exceed.
    if ((style_.textPlace == Style::TextPlace::fitted || style_.elideMargin >= 0) &&
        fm.horizontalAdvance(text()) > room) {
        return fm.elidedText(text(), Qt::ElideRight, room);
    }
    return text();
}

// The icon alone, or the glyph and the text as the family places them.
void AppButton::paintContent(QPainter& painter, const QColor& fore)
{
    const PageMetrics metrics = lengthMetrics();
    if (isIcon() && style_.iconAlone) {
        // The whole widget is given as the box, so the padding plays no part in where the glyph
        // lands.
        MaterialIcons::paint(painter, glyph_, QRectF(rect()), metrics.ri(style_.iconGlyph), fore);
        return;
    }
    painter.setPen(fore);
    painter.setFont(font());
    if (style_.textPlace == Style::TextPlace::centred) {
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
        return;
    }
    const QFontMetrics fm(font());
    const int advance = fm.horizontalAdvance(text());
    // The drawn size may keep its fraction, while the room set aside for it stays in whole pixels,
    // so the text does not shift with the fraction.
    const double glyphSide = glyph_ == 0 ? 0 : style_.exactGlyph ? metrics.r(style_.glyph) : metrics.ri(style_.glyph);
    const int glyphRoom = this->glyphRoom();
    const QString shown = paintedText();
    // The width used for centring must be that of the text as drawn. A cut text is shorter than
    // its full advance, and the glyph would sit too far left if the full one were used.
    int textWidth = advance;
    if (style_.textPlace == Style::TextPlace::fitted) {
        textWidth = std::min(advance, textRoom());
    } else if (style_.elideMargin >= 0) {
        textWidth = fm.horizontalAdvance(shown);
    }
    // Centres glyph and text as one group. With a width of 161, a room of 30 and a text of 100,
    // the whole start is 31 / 2 = 15 in integers, and otherwise 15.5.
    const double left = style_.wholeStart ? static_cast<double>((width() - glyphRoom - textWidth) / 2)
                                          : (width() - glyphRoom - textWidth) / 2.0;
    if (glyph_ != 0) {
        const QRectF glyphBox(left, (height() - glyphSide) / 2.0, glyphSide, glyphSide);
        if (style_.regularGlyph) {
            MaterialIcons::paint(painter, glyph_, glyphBox, qRound(glyphSide), fore, QFont::Normal);
        } else {
            MaterialIcons::paint(painter, glyph_, glyphBox, qRound(glyphSide), fore);
        }
    }
    // The box is exactly as wide as the rounded text, so clipping is off to spare a last letter
    // that reaches a fraction of a pixel beyond it.
    if (style_.textPlace == Style::TextPlace::fitted) {
        painter.drawText(QRectF(left + glyphRoom, 0, textWidth, height()),
                         Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
        return;
    }
    // Only the left edge moves; the box runs on to the widget's right edge, so a rounded text
    // width cannot clip the end.
    QRectF line(rect());
    line.setLeft(left);
    line.setLeft(line.left() + glyphRoom);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// A plain text has no message and so stays as it is. The bar family does not listen for scale
// changes, which makes this its moment to take a new font size.
void AppButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && message_ != nullptr) {
        retranslate();
        if (style_.family == Family::bar) {
            applyMetrics();
        }
    }
}

// Keys that clickOnEnter does not take, Space among them, go on to the push button's own handling.
void AppButton::keyPressEvent(QKeyEvent* event)
{
    if (!clickOnEnter(this, event)) {
        QPushButton::keyPressEvent(event);
    }
}

// The hover look is read from underMouse while painting, so entering has to ask for a repaint.
void AppButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    update();
}

// Without this repaint the hover tint could stay after the mouse has gone.
void AppButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    update();
}

} // namespace veldrun
