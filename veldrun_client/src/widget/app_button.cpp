#include "veldrun_client/src/widget/app_button.h"

#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/material_icons.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace veldrun {

namespace {

using Kind = AppButton::Kind;
using Family = AppButton::Style::Family;

// Colours the families give their kinds when the button sets none.
const QColor kDangerFill(0xFFF44336u);
const QColor kArenaAccent(0xFF00DDAAu);
const QColor kArenaInk(0xFF0B1A14u);
const QColor kTrainingBlue(0xFF2196F3u);

QFont fontAt(QFont font, double size, int weight)
{
    font.setPixelSize(std::max(1, qRound(PageMetrics().sp(size))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QColor withAlpha(QColor colour, float alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

AppButton::Style makeBar()
{
    AppButton::Style style;
    style.family = Family::bar;
    style.height = {48, 40, 40, 40, 48};
    style.fontSize = {14, 14, 14, 0, 14};
    style.weight = {600, 600, 600, 400, 600};
    style.radius = 8;
    style.fillRadius = 16;
    style.inset = 1;
    style.padding = {20, 10, 10, 0, 20};
    style.glyph = 18;
    style.glyphGap = 4;
    style.iconGlyph = 24;
    style.hoverAlpha = 0.08f;
    style.pressAlpha = 0.16f;
    style.disabledOpacity = 0.4;
    style.iconMessage = AppButton::Style::IconMessage::toolTip;
    return style;
}

AppButton::Style makeForm()
{
    AppButton::Style style;
    style.family = Family::form;
    style.height = {50, 50, 0, 40, 50};
    style.fontSize = {16, 14, 14, 0, 16};
    style.weight = {600, 500, 400, 400, 600};
    style.boldWeight = 700;
    style.radius = 12;
    style.fillRadius = 12;
    style.inset = 0.75;
    style.fixedWidth = {0, 104, 0, 0, 0};
    style.padding = {24, 0, 4, 0, 24};
    style.glyph = 20;
    style.glyphGap = 4;
    style.iconGlyph = 24;
    style.hoverAlpha = 0.06f;
    style.pressAlpha = 0.12f;
    style.disabledOpacity = 0.5;
    style.iconMessage = AppButton::Style::IconMessage::text;
    return style;
}

AppButton::Style makeArena()
{
    AppButton::Style style;
    style.family = Family::arena;
    style.height = {52, 48, 40, 40, 40};
    style.fontSize = {16, 15, 15, 0, 16};
    style.weight = {700, 600, 500, 400, 700};
    style.radius = 12;
    style.fillRadius = 12;
    style.inset = 0.75;
    style.padding = {16, 16, 12, 0, 16};
    style.glyph = 20;
    style.glyphGap = 8;
    style.iconGlyph = 24;
    style.hoverAlpha = 0.07f;
    style.pressAlpha = 0.14f;
    style.disabledOpacity = 0.5;
    style.iconMessage = AppButton::Style::IconMessage::toolTip;
    return style;
}

AppButton::Style makeTraining()
{
    AppButton::Style style;
    style.family = Family::training;
    style.height = {34, 34, 34, 34, 34};
    style.fontSize = {14, 14, 14, 14, 14};
    style.weight = {700, 500, 500, 500, 700};
    style.radius = 8;
    style.fillRadius = 8;
    style.inset = 0.5;
    style.padding = {12, 12, 12, 12, 12};
    style.glyph = 16; // the font size + 2
    style.glyphGap = 4;
    style.hoverAlpha = 0.08f;
    style.pressAlpha = 0.16f;
    style.disabledOpacity = 1.0;
    style.iconMessage = AppButton::Style::IconMessage::text;
    return style;
}

AppButton::Style makeAccount()
{
    AppButton::Style style;
    style.family = Family::account;
    style.height = {50, 50, 50, 50, 50};
    style.fontSize = {16, 16, 16, 16, 16};
    style.weight = {600, 600, 600, 600, 600};
    style.radius = 12;
    style.fillRadius = 12;
    style.inset = 0.75;
    style.padding = {24, 24, 24, 24, 24};
    style.hoverAlpha = 0.06f;
    style.pressAlpha = 0.14f;
    style.disabledOpacity = 0.5;
    style.iconMessage = AppButton::Style::IconMessage::text;
    return style;
}

AppButton::Style makeSearch()
{
    AppButton::Style style;
    style.family = Family::search;
    style.height = {36, 36, 36, 0, 36};
    style.fontSize = {16, 16, 16, 0, 16};
    style.weight = {500, 500, 500, 500, 500};
    style.radius = 8; // unscaled
    style.padding = {8, 8, 8, 8, 8};
    style.iconGlyph = 24;
    style.hoverAlpha = 0.08f;
    style.pressAlpha = 0.16f;
    style.disabledOpacity = 1.0;
    style.iconMessage = AppButton::Style::IconMessage::toolTip;
    return style;
}

AppButton::Style makeChart()
{
    AppButton::Style style;
    style.family = Family::chart;
    style.height = {40, 40, 40, 40, 40};
    style.inset = 1;
    style.iconGlyph = 22;
    style.hoverAlpha = 0.06f;
    style.pressAlpha = 0.12f;
    style.disabledOpacity = 1.0;
    style.iconMessage = AppButton::Style::IconMessage::accessibleName;
    return style;
}

} // namespace

AppButton::Colour AppButton::role(QPalette::ColorRole role)
{
    return [role](const QWidget& button) { return button.palette().color(role); };
}

AppButton::Colour AppButton::fixed(QColor colour)
{
    return [colour](const QWidget&) { return colour; };
}

const AppButton::Style& AppButton::barStyle()
{
    static const Style style = makeBar();
    return style;
}

const AppButton::Style& AppButton::formStyle()
{
    static const Style style = makeForm();
    return style;
}

const AppButton::Style& AppButton::arenaStyle()
{
    static const Style style = makeArena();
    return style;
}

const AppButton::Style& AppButton::trainingStyle()
{
    static const Style style = makeTraining();
    return style;
}

const AppButton::Style& AppButton::accountStyle()
{
    static const Style style = makeAccount();
    return style;
}

const AppButton::Style& AppButton::searchStyle()
{
    static const Style style = makeSearch();
    return style;
}

const AppButton::Style& AppButton::chartStyle()
{
    static const Style style = makeChart();
    return style;
}

AppButton::AppButton(Kind kind, Message text, QWidget* parent, const Style& style)
    : QPushButton(parent),
      kind_(kind),
      style_(style),
      message_(text)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    switch (style_.family) {
    case Family::bar:
    case Family::search:
        // As the bar's and the search's buttons always were: plain abstract buttons.
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        break;
    case Family::account:
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        break;
    case Family::form:
    case Family::arena:
    case Family::training:
    case Family::chart:
        break;
    }
    // The bar's buttons take their font at the scale of their making and of
    // each language switch, as they always did: pages that place them by
    // hand place them at that size.
    if (style_.family != Family::bar) {
        connect(&toolkit::ScreenScale::instance(), &toolkit::ScreenScale::changed, this, &AppButton::applyMetrics);
    }
    applyMetrics();
    retranslate();
}

void AppButton::setKind(Kind kind)
{
    kind_ = kind;
    applyMetrics();
    retranslate();
}

void AppButton::setMessage(Message text)
{
    message_ = text;
    if (text == nullptr) {
        setText(QString()); // no plain text stays behind
    }
    retranslate();
}

void AppButton::setPlainText(const QString& text)
{
    message_ = nullptr;
    setText(text);
    updateGeometry();
    update();
}

void AppButton::setGlyph(char16_t glyph)
{
    glyph_ = glyph;
    updateGeometry();
    update();
}

void AppButton::setBold(bool bold)
{
    bold_ = bold;
    applyMetrics();
}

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

void AppButton::setGround(QColor ground)
{
    ground_ = ground;
    update();
}

void AppButton::setLineWidth(double width)
{
    lineWidth_ = width;
    update();
}

void AppButton::setDesignSize(double height, double fontSize)
{
    style_.height.fill(height);
    style_.fontSize.fill(fontSize);
    style_.glyph = fontSize + 2;
    applyMetrics();
}

void AppButton::setIconDesign(double glyph, double padding)
{
    style_.iconGlyph = glyph;
    style_.padding.fill(padding);
    updateGeometry();
    update();
}

void AppButton::setFixedDesignWidth(double width, Axis axis)
{
    fixedWidth_ = std::make_pair(width, axis);
    applyMetrics();
}

int AppButton::weight() const
{
    return bold_ ? style_.boldWeight : style_.weight[index()];
}

void AppButton::retranslate()
{
    if (message_ == nullptr && !text().isEmpty()) {
        return; // a plain text stays
    }
    const QString text = messageText(message_);
    if (isIcon()) {
        switch (style_.iconMessage) {
        case Style::IconMessage::toolTip:
            setToolTip(text);
            setAccessibleName(text);
            break;
        case Style::IconMessage::accessibleName:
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
    updateGeometry();
    update();
}

void AppButton::applyMetrics()
{
    const PageMetrics metrics;
    const std::size_t i = index();
    switch (style_.family) {
    case Family::bar:
        if (!isIcon()) {
            setFont(designFont(font(), style_.fontSize[i], weight()));
        }
        break;
    case Family::form:
        switch (kind_) {
        case Kind::filled:
        case Kind::danger:
            setFont(fontAt(font(), style_.fontSize[i], weight()));
            setFixedHeight(metrics.hi(style_.height[i]));
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            break;
        case Kind::outlined:
            setFont(fontAt(font(), style_.fontSize[i], weight()));
            setFixedSize(metrics.ri(style_.fixedWidth[i]), metrics.hi(style_.height[i]));
            break;
        case Kind::text:
            setFont(fontAt(font(), style_.fontSize[i], weight()));
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            break;
        case Kind::icon:
            setFixedSize(metrics.ri(style_.height[i]), metrics.ri(style_.height[i]));
            break;
        }
        break;
    case Family::arena:
        if (!isIcon()) {
            setFont(fontAt(font(), style_.fontSize[i], weight()));
        }
        setSizePolicy(isIcon()                  ? QSizePolicy::Fixed
                          : kind_ == Kind::text ? QSizePolicy::Preferred
                                                : QSizePolicy::Expanding,
                      QSizePolicy::Fixed);
        break;
    case Family::training:
        setFont(fontAt(font(), style_.fontSize[i], weight()));
        setFixedHeight(metrics.hi(style_.height[i]));
        break;
    case Family::account:
        setFont(fontAt(font(), style_.fontSize[i], weight()));
        setFixedHeight(metrics.hi(style_.height[i]));
        break;
    case Family::search:
        break;
    case Family::chart:
        setFixedSize(metrics.ri(style_.height[i]), metrics.ri(style_.height[i]));
        break;
    }
    if (fixedWidth_.has_value()) {
        const auto [length, axis] = *fixedWidth_;
        setFixedWidth(axis == Axis::w ? metrics.wi(length) : axis == Axis::h ? metrics.hi(length) : metrics.ri(length));
    }
    updateGeometry();
    update();
}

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
        return palette().color(QPalette::Link);
    case Family::search:
    case Family::chart:
        break;
    }
    return palette().color(QPalette::WindowText);
}

QColor AppButton::ink() const
{
    if (ink_) {
        return ink_(*this);
    }
    switch (style_.family) {
    case Family::bar:
    case Family::form:
        return kind_ == Kind::danger ? QColor(Qt::white) : palette().color(QPalette::HighlightedText);
    case Family::arena:
        return kind_ == Kind::danger ? QColor(Qt::white) : kArenaInk;
    case Family::training:
    case Family::account:
    case Family::search:
    case Family::chart:
        break;
    }
    return Qt::white;
}

QColor AppButton::lineColour() const
{
    if (style_.family == Family::arena && !colour_) {
        return palette().color(QPalette::Mid);
    }
    return colour();
}

QSize AppButton::sizeHint() const
{
    const PageMetrics metrics;
    const std::size_t i = index();
    const QFontMetrics fm(font());
    const int advance = fm.horizontalAdvance(text());
    switch (style_.family) {
    case Family::bar: {
        const int side = metrics.ri(style_.height[static_cast<std::size_t>(Kind::icon)]);
        if (isIcon()) {
            return {side, side};
        }
        const int icon = glyph_ != 0 ? metrics.ri(style_.glyph) + metrics.ri(style_.glyphGap) : 0;
        return {icon + advance + 2 * metrics.ri(style_.padding[i]), metrics.ri(style_.height[i])};
    }
    case Family::form: {
        const int iconWidth = glyph_ != 0 ? metrics.ri(style_.glyph) + metrics.ri(style_.glyphGap) : 0;
        switch (kind_) {
        case Kind::filled:
        case Kind::danger:
            return {advance + 2 * metrics.ri(style_.padding[i]), metrics.hi(style_.height[i])};
        case Kind::outlined:
            return {fixedWidth_.has_value() ? width() : metrics.ri(style_.fixedWidth[i]), metrics.hi(style_.height[i])};
        case Kind::text:
            return {iconWidth + advance + 2 * metrics.ri(style_.padding[i]),
                    std::max(fm.height(), iconWidth) + 2 * metrics.ri(6)};
        case Kind::icon:
            return {metrics.ri(style_.height[i]), metrics.ri(style_.height[i])};
        }
        return {};
    }
    case Family::arena: {
        if (isIcon()) {
            return {metrics.ri(style_.height[i]), metrics.ri(style_.height[i])};
        }
        const int glyph = glyph_ != 0 ? metrics.ri(style_.glyph) + metrics.ri(style_.glyphGap) : 0;
        return {glyph + advance + 2 * metrics.ri(style_.padding[i]), metrics.hi(style_.height[i])};
    }
    case Family::training: {
        const int glyph = glyph_ != 0 ? metrics.ri(style_.glyph) + metrics.ri(style_.glyphGap) : 0;
        return {advance + glyph + 2 * metrics.ri(style_.padding[i]), metrics.hi(style_.height[i])};
    }
    case Family::account:
        return {advance + 2 * metrics.ri(style_.padding[i]), metrics.hi(style_.height[i])};
    case Family::search: {
        if (isIcon()) {
            const int side = metrics.ri(style_.iconGlyph + 2 * style_.padding[i]);
            return {side, side};
        }
        const QFontMetrics searchFm(fontAt(font(), style_.fontSize[i], style_.weight[i]));
        return {searchFm.horizontalAdvance(text()) + 2 * metrics.wi(style_.padding[i]),
                std::max(metrics.hi(style_.height[i]), searchFm.height())};
    }
    case Family::chart:
        return QPushButton::sizeHint(); // its size is fixed
    }
    return {};
}

QSize AppButton::minimumSizeHint() const
{
    const PageMetrics metrics;
    const QSize hint = sizeHint();
    switch (style_.family) {
    case Family::arena:
        // Wide buttons may elide a long text rather than widen the page.
        return kind_ == Kind::filled || kind_ == Kind::outlined ? QSize(metrics.ri(64), hint.height()) : hint;
    case Family::training:
        return {QFontMetrics(font()).horizontalAdvance(text()) + 2 * metrics.ri(4), hint.height()};
    case Family::chart:
        return QPushButton::minimumSizeHint();
    case Family::bar:
    case Family::form:
    case Family::account:
    case Family::search:
        break;
    }
    return hint;
}

void AppButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (style_.family) {
    case Family::bar:
        paintBar(painter);
        break;
    case Family::form:
        paintForm(painter);
        break;
    case Family::arena:
        paintArena(painter);
        break;
    case Family::training:
        paintTraining(painter);
        break;
    case Family::account:
        paintAccount(painter);
        break;
    case Family::search:
        paintSearch(painter);
        break;
    case Family::chart:
        paintChart(painter);
        break;
    }
}

// The bar: the ground is never faded, the content is when disabled; hover,
// press and focus tint a text or icon.
void AppButton::paintBar(QPainter& painter)
{
    const PageMetrics metrics;
    const QColor color = isFill() ? ink() : colour();
    const double inset = style_.inset;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath shape;
    const double radius = isIcon() ? box.height() / 2 : metrics.r(isFill() ? style_.fillRadius : style_.radius);
    shape.addRoundedRect(box, radius, radius);
    if (isFill()) {
        const QColor fill = colour();
        painter.fillPath(shape, isDown() ? fill.darker(115) : underMouse() ? fill.lighter(110) : fill);
        if (hasFocus()) {
            painter.setPen(QPen(ink(), 1.5));
            painter.drawPath(shape);
        }
    } else if (isDown() || underMouse() || hasFocus()) {
        painter.fillPath(shape, withAlpha(color, isDown() ? style_.pressAlpha : style_.hoverAlpha));
    }
    painter.setOpacity(isEnabled() ? 1.0 : style_.disabledOpacity);
    if (isIcon()) {
        MaterialIcons::paint(painter, glyph_, QRectF(rect()), metrics.ri(style_.iconGlyph), color);
        return;
    }
    QRectF line(rect());
    const QFontMetrics fm(font());
    const int iconSide = glyph_ != 0 ? metrics.ri(style_.glyph) : 0;
    const int gap = glyph_ != 0 ? metrics.ri(style_.glyphGap) : 0;
    line.setLeft((width() - (iconSide + gap + fm.horizontalAdvance(text()))) / 2.0);
    if (glyph_ != 0) {
        MaterialIcons::paint(painter, glyph_, QRectF(line.left(), (height() - iconSide) / 2.0, iconSide, iconSide),
                             iconSide, color);
        line.setLeft(line.left() + iconSide + gap);
    }
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

// The forms: a fill or outline faded when disabled, a hover tint on text
// and icon, a Highlight ring on focus.
void AppButton::paintForm(QPainter& painter)
{
    const PageMetrics metrics;
    const double inset = style_.inset;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const double radius = isIcon() ? box.height() / 2 : metrics.r(isFill() ? style_.fillRadius : style_.radius);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    const qreal opacity = isEnabled() ? 1.0 : style_.disabledOpacity;
    const QColor foreground = isFill() ? ink() : colour();

    if (isFill()) {
        QColor fill = colour();
        fill.setAlphaF(isDown() ? 0.85f : 1.0f);
        painter.setOpacity(opacity);
        painter.fillPath(shape, fill);
    } else if (kind_ == Kind::outlined) {
        painter.setOpacity(opacity);
        painter.setPen(QPen(colour(), lineWidth_.value_or(1.0)));
        painter.drawPath(shape);
    } else if (underMouse() || isDown()) {
        painter.fillPath(shape, withAlpha(foreground, isDown() ? style_.pressAlpha : style_.hoverAlpha));
    }
    if (hasFocus()) {
        painter.setOpacity(1.0);
        painter.setPen(QPen(withAlpha(palette().color(QPalette::Highlight), 0.6f), 1.5));
        painter.drawPath(shape);
    }

    painter.setOpacity(opacity);
    painter.setPen(foreground);
    painter.setFont(font());
    if (isIcon()) {
        MaterialIcons::paint(painter, glyph_, QRectF(rect()), metrics.ri(style_.iconGlyph), foreground);
        return;
    }
    const QFontMetrics fm(font());
    const int iconWidth = glyph_ != 0 ? metrics.ri(style_.glyph) + metrics.ri(style_.glyphGap) : 0;
    const int content = iconWidth + fm.horizontalAdvance(text());
    QRectF line(rect());
    line.setLeft((width() - content) / 2.0);
    if (glyph_ != 0) {
        const double size = metrics.r(style_.glyph);
        MaterialIcons::paint(painter, glyph_, QRectF(line.left(), (height() - size) / 2, size, size), qRound(size),
                             foreground);
        line.setLeft(line.left() + iconWidth);
    }
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

// The arena: everything faded when disabled, the hover tint over an
// outline, a long text elided.
void AppButton::paintArena(QPainter& painter)
{
    const PageMetrics metrics;
    const double inset = style_.inset;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const double radius = isIcon() ? box.height() / 2 : metrics.r(isFill() ? style_.fillRadius : style_.radius);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.setOpacity(isEnabled() ? 1.0 : style_.disabledOpacity);

    const QColor fore = isFill() ? ink() : colour();
    if (isFill()) {
        const QColor fill = colour();
        painter.fillPath(shape, isDown() ? fill.darker(112) : fill);
    } else if (kind_ == Kind::outlined) {
        painter.setPen(QPen(lineColour(), lineWidth_.value_or(1.0)));
        painter.drawPath(shape);
        if (underMouse() || isDown()) {
            painter.fillPath(shape, withAlpha(fore, isDown() ? 0.12f : 0.05f));
        }
    } else if (underMouse() || isDown()) {
        painter.fillPath(shape, withAlpha(fore, isDown() ? style_.pressAlpha : style_.hoverAlpha));
    }
    if (hasFocus()) {
        painter.setPen(QPen(withAlpha(palette().color(QPalette::Highlight), 0.7f), 1.5));
        painter.drawPath(shape);
    }

    if (isIcon()) {
        MaterialIcons::paint(painter, glyph_, QRectF(rect()), metrics.ri(style_.iconGlyph), fore);
        return;
    }
    const QFontMetrics fm(font());
    const int glyph = glyph_ != 0 ? metrics.ri(style_.glyph) + metrics.ri(style_.glyphGap) : 0;
    const int room = std::max(0, width() - 2 * metrics.ri(12) - glyph);
    const QString shown = fm.elidedText(text(), Qt::ElideRight, room);
    const int content = glyph + fm.horizontalAdvance(shown);
    const double left = (width() - content) / 2.0;
    if (glyph_ != 0) {
        const double size = metrics.r(style_.glyph);
        MaterialIcons::paint(painter, glyph_, QRectF(left, (height() - size) / 2, size, size), qRound(size), fore);
    }
    painter.setPen(fore);
    painter.setFont(font());
    painter.drawText(QRectF(left + glyph, 0, width() - left - glyph, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// The chart pages: one colour, filled with white text or outlined over a
// ground; a 2 px focus ring; no disabled look.
void AppButton::paintTraining(QPainter& painter)
{
    const PageMetrics metrics;
    const double inset = style_.inset;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath shape;
    const double radius = metrics.r(isFill() ? style_.fillRadius : style_.radius);
    shape.addRoundedRect(box, radius, radius);
    const QColor colour = this->colour();
    QColor foreground = ink();
    if (isFill()) {
        QColor fill = colour;
        if (isDown()) {
            fill = fill.darker(115);
        } else if (underMouse()) {
            fill = fill.lighter(108);
        }
        painter.fillPath(shape, fill);
    } else {
        painter.fillPath(shape, ground_);
        painter.fillPath(shape,
                         withAlpha(colour, isDown() ? style_.pressAlpha : (underMouse() ? style_.hoverAlpha : 0.0f)));
        painter.setPen(QPen(colour, lineWidth_.value_or(1.0)));
        painter.drawPath(shape);
        foreground = colour;
    }
    if (hasFocus()) {
        painter.setPen(QPen(withAlpha(palette().color(QPalette::Highlight), 0.8f), 2.0));
        painter.drawPath(shape);
    }
    const QFontMetrics fm(font());
    const int glyphSize = glyph_ != 0 ? metrics.ri(style_.glyph) : 0;
    const int gap = glyph_ != 0 ? metrics.ri(style_.glyphGap) : 0;
    // Cut only a text that does not fit beside the glyph.
    const int room = std::max(0, width() - glyphSize - gap - 2 * metrics.ri(4));
    const int advance = fm.horizontalAdvance(text());
    const QString shown = advance <= room ? text() : fm.elidedText(text(), Qt::ElideRight, room);
    const int textWidth = std::min(advance, room);
    const double left = (width() - glyphSize - gap - textWidth) / 2.0;
    if (glyph_ != 0) {
        MaterialIcons::paint(painter, glyph_, QRectF(left, (height() - glyphSize) / 2.0, glyphSize, glyphSize),
                             glyphSize, foreground);
    }
    painter.setPen(foreground);
    painter.setFont(font());
    const QRectF line(left + glyphSize + gap, 0, textWidth, height());
    painter.drawText(line, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
}

// The account pages: an outline in one colour, thicker on focus, a tint on
// hover and press; everything faded when disabled.
void AppButton::paintAccount(QPainter& painter)
{
    const QColor color = colour();
    const double inset = style_.inset;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const double radius = PageMetrics().r(style_.radius);
    painter.setOpacity(isEnabled() ? 1.0 : style_.disabledOpacity);
    if (isDown() || underMouse()) {
        painter.setBrush(withAlpha(color, isDown() ? style_.pressAlpha : style_.hoverAlpha));
    }
    painter.setPen(QPen(color, hasFocus() ? 2.0 : lineWidth_.value_or(1.0)));
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

// The search: a wash circle (an icon) or an unscaled rounded wash (a
// text) on hover, press and focus.
void AppButton::paintSearch(QPainter& painter)
{
    const QColor color = colour();
    const std::size_t i = index();
    if (underMouse() || isDown() || hasFocus()) {
        QPainterPath path;
        if (!isIcon()) {
            path.addRoundedRect(QRectF(rect()), style_.radius, style_.radius);
        } else {
            path.addEllipse(QRectF(rect()));
        }
        painter.fillPath(path, withAlpha(color, isDown() ? style_.pressAlpha : style_.hoverAlpha));
    }
    if (!isIcon()) {
        painter.setFont(fontAt(font(), style_.fontSize[i], style_.weight[i]));
        painter.setPen(color);
        painter.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    MaterialIcons::paint(painter, glyph_, QRectF(rect()), PageMetrics().ri(style_.iconGlyph), color);
}

// The chart pages' arrow: a circle on hover, press and focus; no ring.
void AppButton::paintChart(QPainter& painter)
{
    const QColor color = colour();
    if (underMouse() || isDown() || hasFocus()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(color, isDown() ? style_.pressAlpha : style_.hoverAlpha));
        const double inset = style_.inset;
        painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    }
    MaterialIcons::paint(painter, glyph_, QRectF(rect()), PageMetrics().ri(style_.iconGlyph), color);
}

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

void AppButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    update();
}

void AppButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    update();
}

} // namespace veldrun
