// The one button: each family and kind looks like the button class it
// replaces (their renders compared pixel for pixel in every state and both
// themes), sizes and policies alike, clicks and texts.
#include "veldrun_client/src/widget/app_button.h"

#include "toolkit/src/keyboard_marks.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/screen_scale.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/pages/pk/pk_widgets.h"
#include "veldrun_client/src/pages/stock/section_card.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace veldrun {
namespace {

// The bar's button as it was before it became an AppButton: the reference
// its bar style is held to.
class OldBarButton : public QAbstractButton {
public:
    // The icon form puts its message in the tooltip and leaves text() empty, so a comparison of
    // texts sees an empty string. iconOnly_ is set here and nowhere else, and it switches both
    // sizeHint() and paintEvent() to their square branch.
    OldBarButton(char16_t glyph, Message tip, QWidget* parent) : QAbstractButton(parent), glyph_(glyph), iconOnly_(true)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setToolTip(messageText(tip));
    }
    // The text form sets its font here, because sizeHint() and paintEvent() both measure with
    // font(). A glyph of 0 means no icon, and then neither the icon's width nor its gap is
    // counted.
    OldBarButton(Message text, QWidget* parent, char16_t glyph = 0) : QAbstractButton(parent), glyph_(glyph)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setText(messageText(text));
        setFont(designFont(font(), 14, 600));
    }
    // A colour set here wins over the role in paintEvent(). A filled button ignores both and takes
    // HighlightedText. The three setters store their value without asking for a repaint or a new
    // layout, so they belong right after construction.
    void setColor(std::optional<QColor> color) { color_ = color; }
    void setColorRole(QPalette::ColorRole role) { role_ = role; }
    void setFilled(bool filled) { filled_ = filled; }

    // Icon and gap are turned into whole pixels separately, in the same way as in paintEvent(), so
    // the measured content is as wide as the painted one. Where ri(n) gives n, a filled button
    // with a 60 pixel text asks for 60 + 2 * 20 = 100 by 48, and for 122 by 48 once the 18 + 4 of
    // a glyph is added.
    QSize sizeHint() const override
    {
        const PageMetrics metrics;
        const int side = metrics.ri(40);
        if (iconOnly_) {
            return {side, side};
        }
        const int icon = glyph_ != 0 ? metrics.ri(24 * 0.75) + metrics.ri(4) : 0;
        const int padding = metrics.ri(filled_ ? 20 : 10);
        return {icon + QFontMetrics(font()).horizontalAdvance(text()) + 2 * padding, filled_ ? metrics.ri(48) : side};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        const PageMetrics metrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The order of choice is the filled foreground, then the fixed colour, then the palette
        // role. The result colours the glyph and the text and is also the base of the hover tint.
        const QColor color =
            filled_ ? palette().color(QPalette::HighlightedText) : color_.value_or(palette().color(role_));
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        // Half the box's height as the radius turns the square icon button into a circle. The
        // other shapes use a scaled corner, 16 for filled and 8 for flat text.
        const double radius = iconOnly_ ? box.height() / 2 : metrics.r(filled_ ? 16 : 8);
        shape.addRoundedRect(box, radius, radius);
        if (filled_) {
            QColor fill = palette().color(QPalette::Link);
            // Pressed is tested before hover, because a button held down under the pointer meets
            // both conditions and has to show the darker fill.
            painter.fillPath(shape, isDown() ? fill.darker(115) : underMouse() ? fill.lighter(110) : fill);
            if (hasFocus()) {
                painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1.5));
                painter.drawPath(shape);
            }
        } else if (isDown() || underMouse() || hasFocus()) {
            QColor tint = color;
            // Hover and focus share the weaker tint, so a flat button with focus looks just like
            // one under the pointer. Only a press doubles the alpha, from 0.08 to 0.16.
            tint.setAlphaF(isDown() ? 0.16f : 0.08f);
            painter.fillPath(shape, tint);
        }
        // The opacity is lowered after the background has been painted, so a disabled filled
        // button keeps its fill at full strength and just its glyph and text fade. Moving this
        // line above the fill would change the disabled render.
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        if (iconOnly_) {
            MaterialIcons::paint(painter, glyph_, QRectF(rect()), metrics.ri(24), color);
            return;
        }
        QRectF line(rect());
        const QFontMetrics fm(font());
        const int iconSide = glyph_ != 0 ? metrics.ri(24 * 0.75) : 0;
        const int gap = glyph_ != 0 ? metrics.ri(4) : 0;
        // Glyph, gap and text are centred as one block. With a width of 100, an icon of 18, a gap
        // of 4 and a text of 50, the left edge is (100 - 72) / 2 = 14, and the text starts at 14 +
        // 22 = 36. Dividing by 2.0 keeps the half pixel of an odd remainder.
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

private:
    char16_t glyph_ = 0;
    bool iconOnly_ = false;
    bool filled_ = false;
    // Empty means that the colour comes from role_.
    std::optional<QColor> color_;
    QPalette::ColorRole role_ = QPalette::WindowText;
};

// The PK pages' button as it was before it became an AppButton: the
// reference the arena style is held to.
class OldPkButton : public QPushButton {
public:
    // The kind decides height, font, size policy, background and foreground, each through its own
    // branch below, so a new kind needs an entry in sizeHint(), applyMetrics() and foreground()
    // and a look at the conditions in paintEvent().
    enum class Kind { filled, danger, outlined, text, icon };

    OldPkButton(const PageContext& context, Kind kind, Message message, QWidget* parent)
        : QPushButton(parent), context_(context), kind_(kind)
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAutoDefault(false);
        // The font and the size policy come solely from this callback, since nothing else in the
        // class calls applyMetrics(). The context is held by reference and has to outlive the
        // button.
        followScale(this, context_, [this](const PageMetrics&) { applyMetrics(); });
        setText(messageText(message));
    }

    // As with the other two setters, the value is stored without an update or a new layout. The
    // glyph adds to the width hint, so it has to be set before the button is measured.
    void setGlyph(char16_t glyph) { glyph_ = glyph; }
    void setMarked(bool marked) { marked_ = marked; }
    void setTextColor(std::optional<QColor> color) { textColor_ = std::move(color); }

    QSize sizeHint() const override
    {
        const PageMetrics metrics = context_.metrics();
        const QFontMetrics fm(font());
        const int glyph = glyph_ != 0 ? metrics.ri(20) + metrics.ri(8) : 0;
        // The hint pads a text button by 12 a side and the others by 16, while paintEvent()
        // reserves 12 for them all. At its hint a text button therefore has exactly the room its
        // text needs, and a filled one has 2 * 4 = 8 design units to spare, so neither is elided.
        const int padding = metrics.ri(kind_ == Kind::text ? 12 : 16);
        const int content = glyph + fm.horizontalAdvance(text()) + 2 * padding;
        switch (kind_) {
        case Kind::filled:
            return {content, metrics.hi(52)};
        case Kind::danger:
        case Kind::text:
            return {content, metrics.hi(40)};
        case Kind::outlined:
            return {content, metrics.hi(48)};
        case Kind::icon:
            // Both sides use the same measure, ri(), so the icon button stays square. The other
            // kinds take their height from hi().
            return {metrics.ri(40), metrics.ri(40)};
        }
        return {};
    }
    // Filled and outlined buttons may be squeezed down to 64 design units, and paintEvent() then
    // elides their text. The remaining kinds refuse to become narrower than their hint.
    QSize minimumSizeHint() const override
    {
        const QSize hint = sizeHint();
        const bool wide = kind_ == Kind::filled || kind_ == Kind::outlined;
        return wide ? QSize(context_.metrics().ri(64), hint.height()) : hint;
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        const PageMetrics metrics = context_.metrics();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset is half of the widest pen used here, 1.5, so the outline and the focus ring
        // lie inside the widget and are not cut at its edge.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        const double radius = kind_ == Kind::icon ? box.height() / 2 : metrics.r(12);
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        // Set before anything is painted, so a disabled button fades as a whole, with its fill,
        // outline and text. The bar's button, in contrast, fades just its content.
        painter.setOpacity(isEnabled() ? 1.0 : 0.5);
        const QColor fore = foreground();
        // The colour is taken by value, so the caller's colour keeps its own alpha.
        const auto alpha = [](QColor color, double a) {
            color.setAlphaF(static_cast<float>(a));
            return color;
        };
        if (kind_ == Kind::filled || kind_ == Kind::danger) {
            const QColor fill = kind_ == Kind::filled ? pkAccent() : pkDanger();
            // There is no branch for hover, so a filled or danger button under the pointer looks
            // as it does at rest. Only a press darkens it.
            painter.fillPath(shape, isDown() ? fill.darker(112) : fill);
        } else if (kind_ == Kind::outlined) {
            const QColor line = marked_ ? pkAccent() : palette().color(QPalette::Mid);
            // The outline goes down first and the hover wash over it, so the wash also tints the
            // inner half of the line. Swapping the two would change pixels along the edge.
            painter.setPen(QPen(line, marked_ ? 1.5 : 1.0));
            painter.drawPath(shape);
            if (underMouse() || isDown()) {
                painter.fillPath(shape, alpha(fore, isDown() ? 0.12 : 0.05));
            }
        } else if (underMouse() || isDown()) {
            painter.fillPath(shape, alpha(fore, isDown() ? 0.14 : 0.07));
        }
        if (hasFocus()) {
            // The focus ring follows the same path as the outline and comes after it, so it covers
            // the line of an outlined button that has focus.
            painter.setPen(QPen(alpha(palette().color(QPalette::Highlight), 0.7), 1.5));
            painter.drawPath(shape);
        }
        if (kind_ == Kind::icon) {
            MaterialIcons::paint(painter, glyph_, QRectF(rect()), metrics.ri(24), fore);
            return;
        }
        const QFontMetrics fm(font());
        const int glyph = glyph_ != 0 ? metrics.ri(20) + metrics.ri(8) : 0;
        // This is the room left for the text, held at zero so that a very narrow button does not
        // pass a negative width on. Where ri(n) gives n, a width of 70 without a glyph leaves 70 -
        // 2 * 12 = 46 pixels, and a longer text ends in an ellipsis.
        const int room = std::max(0, width() - 2 * metrics.ri(12) - glyph);
        const QString shown = fm.elidedText(text(), Qt::ElideRight, room);
        const int content = glyph + fm.horizontalAdvance(shown);
        // Centring uses the width of the shortened text, not of the full one, so an elided label
        // still sits in the middle.
        const double left = (width() - content) / 2.0;
        if (glyph_ != 0) {
            // The icon is drawn at the unrounded size while its place in the line was reserved in
            // whole pixels, so the two can differ by a fraction at odd scales. The comparison is
            // exact, so that fraction matters.
            const double size = metrics.r(20);
            MaterialIcons::paint(painter, glyph_, QRectF(left, (height() - size) / 2, size, size), qRound(size), fore);
        }
        painter.setPen(fore);
        painter.setFont(font());
        painter.drawText(QRectF(left + glyph, 0, width() - left - glyph, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

private:
    // Derives the font from the current one at the present scale, with weight 700 for filled and
    // danger, 600 for outlined and 500 for text. The icon kind paints no text and gets just its
    // fixed policy. Size policies are compared by the test, so they are part of the contract too.
    void applyMetrics()
    {
        const PageMetrics metrics = context_.metrics();
        switch (kind_) {
        case Kind::filled:
        case Kind::danger:
            setFont(sizedFont(font(), metrics, 16, 700));
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            break;
        case Kind::outlined:
            setFont(sizedFont(font(), metrics, 15, 600));
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            break;
        case Kind::text:
            setFont(sizedFont(font(), metrics, 15, 500));
            setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            break;
        case Kind::icon:
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            break;
        }
    }
    // Filled and danger have fixed foregrounds that follow neither the palette nor the setters.
    // The mark affects outlined and icon buttons, and textColor_ is read for the text kind alone.
    // A value set on another kind has no effect here.
    QColor foreground() const
    {
        switch (kind_) {
        case Kind::filled:
            return QColor(0xFF0B1A14u);
        case Kind::danger:
            return QColor(0xFFFFFFFFu);
        case Kind::outlined:
        case Kind::icon:
            return marked_ ? pkAccent() : palette().color(QPalette::WindowText);
        case Kind::text:
            return textColor_.value_or(palette().color(QPalette::WindowText));
        }
        return palette().color(QPalette::WindowText);
    }

    // Held by reference. The fixture owns the context, and the buttons die with hosts that are
    // local to a test body, so they go first.
    const PageContext& context_;
    Kind kind_;
    char16_t glyph_ = 0;
    bool marked_ = false;
    std::optional<QColor> textColor_;
};

// The account pages' outlined button as it was before it became an
// AppButton: the reference the account style is held to.
class OldOutlineButton : public QPushButton {
public:
    // An empty colour means the palette's Link role, looked up at each paint, so that form follows
    // the theme. A given colour stays the same in both themes.
    OldOutlineButton(const PageContext& context, Message message, std::optional<QColor> color, QWidget* parent)
        : QPushButton(messageText(message), parent), context_(context), color_(std::move(color))
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAutoDefault(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        followScale(this, context_, [this](const PageMetrics& metrics) {
            // The font has to be set before the geometry is refreshed, because the width hint is
            // measured with font(). The fixed height equals the height in sizeHint(), so a layout
            // cannot stretch the button vertically.
            setFont(sizedFont(font(), metrics, 16, 600));
            setFixedHeight(metrics.hi(50));
            updateGeometry();
        });
    }

    QSize sizeHint() const override
    {
        // The 48 design units are the padding of both sides together. A text of 70 pixels asks for
        // 70 + 48 = 118 by 50 where the scale is one.
        return {QFontMetrics(font()).horizontalAdvance(text()) + context_.metrics().ri(48), context_.metrics().hi(50)};
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = color_.value_or(palette().color(QPalette::Link));
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        const double radius = context_.metrics().r(12);
        painter.setOpacity(isEnabled() ? 1.0 : 0.5);
        if (isDown() || underMouse()) {
            // The brush is set just for hover and press. A new painter has no brush, so at rest
            // drawRoundedRect() strokes the outline and leaves the inside open.
            painter.setBrush(tinted(color, isDown() ? 0.14f : 0.06f));
        }
        // Focus is shown by doubling the line's width rather than by a separate ring, so it keeps
        // the button's own colour.
        painter.setPen(QPen(color, hasFocus() ? 2.0 : 1.0));
        painter.drawRoundedRect(box, radius, radius);
        painter.setPen(color);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    const PageContext& context_;
    std::optional<QColor> color_;
};

// The search pages' button as it was before it became an AppButton: the
// reference the search style is held to.
class OldSearchButton : public QAbstractButton {
public:
    // An icon of `iconSize` design units with `padding` around it.
    OldSearchButton(char16_t glyph, double iconSize, QPalette::ColorRole role, QWidget* parent, double padding = 8)
        : QAbstractButton(parent),
          glyph_(glyph),
          iconSize_(iconSize),
          padding_(padding),
          role_(role)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // Only the geometry needs refreshing on a change of scale, because sizes and fonts are
        // worked out afresh in sizeHint() and paintEvent() and nothing scaled is stored. Passing
        // `this` as the receiver ends the connection when the button is destroyed.
        connect(&toolkit::ScreenScale::instance(), &toolkit::ScreenScale::changed, this, [this] { updateGeometry(); });
    }
    // A flat text button.
    OldSearchButton(Message label, double fontSize, QPalette::ColorRole role, QWidget* parent)
        : QAbstractButton(parent),
          padding_(8),
          label_(label),
          fontSize_(fontSize),
          role_(role)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        connect(&toolkit::ScreenScale::instance(), &toolkit::ScreenScale::changed, this, [this] { updateGeometry(); });
        // label_ points to a member function of the text catalogue, so calling it on S::current()
        // gives the text in the language of the moment. changeEvent() repeats this call when the
        // language changes.
        setText((S::current().*label_)());
    }

    QSize sizeHint() const override
    {
        const PageMetrics metrics;
        // A non-null label_ is what tells a text button from an icon button, here and in
        // paintEvent() and changeEvent().
        if (label_ != nullptr) {
            const QFontMetrics fm(sizedFont(font(), metrics, fontSize_, 500));
            // The font's height takes over when it exceeds the scaled 36, so a tall font is not
            // cut. With a font 40 high and hi(36) at 36, the hint is 40.
            return {fm.horizontalAdvance(text()) + 2 * metrics.wi(padding_), std::max(metrics.hi(36), fm.height())};
        }
        // Icon and padding are summed before they are scaled, so they are rounded once. The icons
        // compared below come to 24 + 2 * 8 = 40 and 20 + 2 * 6 = 32 design units.
        const int side = metrics.ri(iconSize_ + 2 * padding_);
        return {side, side};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = palette().color(role_);
        // Hover comes from hovered_, which follows enter and leave events, and not from
        // underMouse(). Setting the widget attribute alone would not show it, which is why the
        // fixture sends a real enter event as well.
        if (hovered_ || isDown() || hasFocus()) {
            QColor wash = color;
            wash.setAlphaF(isDown() ? 0.16f : 0.08f);
            QPainterPath path;
            if (label_ != nullptr) {
                // The corner radius is 8 plain pixels and does not grow with the scale. Both
                // shapes fill the whole rectangle without an inset, since no outline is drawn.
                path.addRoundedRect(QRectF(rect()), 8, 8);
            } else {
                path.addEllipse(QRectF(rect()));
            }
            painter.fillPath(path, wash);
        }
        if (label_ != nullptr) {
            // The font is sized from the widget's own font at each paint, with the same arguments
            // as in sizeHint(). If the two calls differed, the text would no longer fit its
            // measured width.
            painter.setFont(sizedFont(font(), PageMetrics(), fontSize_, 500));
            painter.setPen(color);
            painter.drawText(rect(), Qt::AlignCenter, text());
            return;
        }
        MaterialIcons::paint(painter, glyph_, QRectF(rect()), PageMetrics().ri(iconSize_), color);
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange && label_ != nullptr) {
            // The new text can have another width, so the geometry is refreshed after it. An icon
            // button holds no text and skips this. The event still goes on to the base class.
            setText((S::current().*label_)());
            updateGeometry();
        }
        QAbstractButton::changeEvent(event);
    }
    void enterEvent(QEnterEvent* event) override
    {
        // The flag has to change before update() is called for, and the base class still gets the
        // event so that its own handling goes on.
        hovered_ = true;
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        hovered_ = false;
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    char16_t glyph_ = 0;
    double iconSize_ = 0;
    double padding_ = 0;
    // Null for an icon button. The other form's fields keep their zero defaults.
    Message label_ = nullptr;
    double fontSize_ = 0;
    // Has no default because both constructors set it.
    QPalette::ColorRole role_;
    bool hovered_ = false;
};

// The sign-in forms' button as it was before it became an AppButton: the
// reference the form style is held to.
class OldAuthButton : public QPushButton {
public:
    // The kinds differ in how they are sized as well as in how they are painted: outlined and icon
    // have a fixed size, primary a fixed height, and link follows its text and glyph.
    enum class Kind { primary, outlined, link, icon };

    OldAuthButton(const PageContext& context, Kind kind, Message message, QWidget* parent)
        : QPushButton(parent), context_(context), kind_(kind)
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAutoDefault(false);
        followScale(this, context_, [this](const PageMetrics&) { applyMetrics(); });
        setText(messageText(message));
    }

    void setGlyph(char16_t glyph) { icon_ = glyph; }
    // The weight is part of the font, so the metrics are applied again at once. Only the link kind
    // reads the flag, choosing 700 over 400. setGlyph(), by contrast, just stores its value.
    void setBold(bool bold)
    {
        bold_ = bold;
        applyMetrics();
    }

    QSize sizeHint() const override
    {
        const PageMetrics metrics = context_.metrics();
        const QFontMetrics fm(font());
        const int iconWidth = icon_ != 0 ? metrics.ri(20) + metrics.ri(4) : 0;
        switch (kind_) {
        case Kind::primary:
            return {fm.horizontalAdvance(text()) + 2 * metrics.ri(24), metrics.hi(50)};
        case Kind::outlined:
            // The width does not depend on the text, so a longer label does not widen the button.
            // It matches the fixed size set in applyMetrics().
            return {metrics.ri(104), metrics.hi(50)};
        case Kind::link:
            // The height takes the larger of the font's height and the icon's width with its gap.
            // Where the scale is one and the font is 17 high, a link with a glyph is max(17, 24) +
            // 12 = 36 high, and one without is 17 + 12 = 29.
            return {iconWidth + fm.horizontalAdvance(text()) + 2 * metrics.ri(4),
                    std::max(fm.height(), iconWidth) + 2 * metrics.ri(6)};
        case Kind::icon:
            return {metrics.ri(40), metrics.ri(40)};
        }
        return {};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        const PageMetrics metrics = context_.metrics();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        const double radius = kind_ == Kind::icon ? box.height() / 2 : metrics.r(12);
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        // Kept in a variable and not set at once, because the layers differ: the fill, the outline
        // and the content fade when disabled, while the focus ring is drawn at full opacity.
        const qreal opacity = isEnabled() ? 1.0 : 0.5;

        const QColor primary = palette().color(QPalette::Link);
        if (kind_ == Kind::primary) {
            QColor fill = primary;
            fill.setAlphaF(isDown() ? 0.85f : 1.0f);
            painter.setOpacity(opacity);
            painter.fillPath(shape, fill);
        } else if (kind_ == Kind::outlined) {
            painter.setOpacity(opacity);
            painter.setPen(QPen(primary, 1.0));
            painter.drawPath(shape);
        } else if (underMouse() || isDown()) {
            // This branch runs for link and icon buttons before setOpacity() has been called, so
            // their hover wash is painted with the painter's initial opacity of 1.
            QColor hover = foreground();
            hover.setAlphaF(isDown() ? 0.12f : 0.06f);
            painter.fillPath(shape, hover);
        }
        if (hasFocus()) {
            QColor ring = palette().color(QPalette::Highlight);
            ring.setAlphaF(0.6f);
            // Undoes the lowered opacity that the primary and outlined branches may have left, so
            // that the ring depends on its own alpha of 0.6 alone.
            painter.setOpacity(1.0);
            painter.setPen(QPen(ring, 1.5));
            painter.drawPath(shape);
        }

        // Brings back the faded opacity for the glyph and the text after the ring has set it to 1.
        painter.setOpacity(opacity);
        painter.setPen(foreground());
        painter.setFont(font());
        if (kind_ == Kind::icon) {
            MaterialIcons::paint(painter, icon_, QRectF(rect()), metrics.ri(24), foreground());
            return;
        }
        const QFontMetrics fm(font());
        const int iconWidth = icon_ != 0 ? metrics.ri(20) + metrics.ri(4) : 0;
        const int content = iconWidth + fm.horizontalAdvance(text());
        QRectF line(rect());
        // Glyph, gap and text are centred together. With a width of 200, an icon part of 20 + 4
        // and a text of 60, the block starts at (200 - 84) / 2 = 58 and the text at 58 + 24 = 82.
        line.setLeft((width() - content) / 2.0);
        if (icon_ != 0) {
            const double size = metrics.r(20);
            MaterialIcons::paint(painter, icon_, QRectF(line.left(), (height() - size) / 2, size, size),
                                 qRound(size), foreground());
            line.setLeft(line.left() + iconWidth);
        }
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }

private:
    // Outlined and icon buttons get a fixed size but no policy of their own, so theirs stays as
    // QPushButton set it. The test compares policies, so this difference between the kinds counts.
    // It runs both from the scale callback and from setBold().
    void applyMetrics()
    {
        const PageMetrics metrics = context_.metrics();
        switch (kind_) {
        case Kind::primary:
            setFont(sizedFont(font(), metrics, 16, 600));
            setFixedHeight(metrics.hi(50));
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            break;
        case Kind::outlined:
            setFont(sizedFont(font(), metrics, 14, 500));
            setFixedSize(metrics.ri(104), metrics.hi(50));
            break;
        case Kind::link:
            setFont(sizedFont(font(), metrics, 14, bold_ ? 700 : 400));
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            break;
        case Kind::icon:
            setFixedSize(metrics.ri(40), metrics.ri(40));
            break;
        }
        updateGeometry();
        update();
    }
    QColor foreground() const
    {
        switch (kind_) {
        case Kind::primary:
            return palette().color(QPalette::HighlightedText);
        case Kind::icon:
            return palette().color(QPalette::WindowText);
        case Kind::outlined:
        case Kind::link:
            // Outlined and link leave the switch here and share the Link colour returned below it.
            break;
        }
        return palette().color(QPalette::Link);
    }

    const PageContext& context_;
    Kind kind_;
    char16_t icon_ = 0;
    bool bold_ = false;
};

// The chart pages' button as it was before it became an AppButton: the
// reference the training style is held to.
class OldTrainingButton : public QPushButton {
public:
    enum class Kind { filled, outlined };

    OldTrainingButton(const PageContext& context, Kind kind, Message message, QWidget* parent)
        : QPushButton(parent), context_(context), kind_(kind), color_(training_colors::step)
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAutoDefault(false);
        followScale(this, context_, [this](const PageMetrics&) { applyMetrics(); });
        setText(messageText(message));
    }

    void setColor(const QColor& color) { color_ = color; }
    // Height and font size both feed the font and the fixed height, so they are applied at once.
    // Both are design units: 50 and 16 give a height of hi(50) and a 16 unit font.
    void setDesignSize(double height, double fontSize)
    {
        height_ = height;
        fontSize_ = fontSize;
        applyMetrics();
    }
    void setGlyph(char16_t glyph) { glyph_ = glyph; }
    void setGround(const QColor& ground) { ground_ = ground; }

    QSize sizeHint() const override
    {
        const PageMetrics metrics = context_.metrics();
        // The icon follows the font, two units larger. A font size of 14 gives 16 + 4 = 20 units
        // with the gap, and a size of 16 gives 18 + 4 = 22.
        const int glyph = glyph_ != 0 ? metrics.ri(fontSize_ + 2) + metrics.ri(4) : 0;
        return {QFontMetrics(font()).horizontalAdvance(text()) + glyph + 2 * metrics.ri(12), metrics.hi(height_)};
    }
    // The minimum leaves 4 units a side instead of 12 and does not count the glyph. For a text of
    // 60 pixels with a 16 + 4 glyph, the hint is 60 + 20 + 24 = 104 wide and the minimum 68. Below
    // the full need, paintEvent() elides.
    QSize minimumSizeHint() const override
    {
        const PageMetrics metrics = context_.metrics();
        return {QFontMetrics(font()).horizontalAdvance(text()) + 2 * metrics.ri(4), metrics.hi(height_)};
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        const PageMetrics metrics = context_.metrics();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, metrics.r(8), metrics.r(8));
        QColor foreground = Qt::white;
        if (kind_ == Kind::filled) {
            QColor fill = color_;
            if (isDown()) {
                fill = fill.darker(115);
            } else if (underMouse()) {
                fill = fill.lighter(108);
            }
            painter.fillPath(shape, fill);
        } else {
            // The ground goes under the tint, so a translucent hover colour mixes with it and not
            // with whatever lies behind the button. The default ground is transparent and changes
            // nothing.
            painter.fillPath(shape, ground_);
            QColor hover = color_;
            // At rest the alpha is 0, so the fill that follows leaves no mark and needs no
            // condition of its own.
            hover.setAlphaF(isDown() ? 0.16f : (underMouse() ? 0.08f : 0.0f));
            painter.fillPath(shape, hover);
            painter.setPen(QPen(color_, 1.0));
            painter.drawPath(shape);
            foreground = color_;
        }
        if (hasFocus()) {
            QColor ring = palette().color(QPalette::Highlight);
            ring.setAlphaF(0.8f);
            painter.setPen(QPen(ring, 2.0));
            painter.drawPath(shape);
        }
        const QFontMetrics fm(font());
        const int glyphSize = glyph_ != 0 ? metrics.ri(fontSize_ + 2) : 0;
        const int gap = glyph_ != 0 ? metrics.ri(4) : 0;
        // Uses the same margin of 4 a side as minimumSizeHint(). For the 50/16 pair at a width of
        // 80 and a scale of one, it is 80 - 18 - 4 - 8 = 50 pixels.
        const int room = std::max(0, width() - glyphSize - gap - 2 * metrics.ri(4));
        const int advance = fm.horizontalAdvance(text());
        const QString shown = advance <= room ? text() : fm.elidedText(text(), Qt::ElideRight, room);
        // A shortened text takes up the full room and not its own width. With an advance of 90 and
        // a room of 50, the block starts at (80 - 22 - 50) / 2 = 4, and an ellipsis text of 44 is
        // then centred inside those 50 by AlignCenter.
        const int textWidth = std::min(advance, room);
        const double left = (width() - glyphSize - gap - textWidth) / 2.0;
        if (glyph_ != 0) {
            MaterialIcons::paint(painter, glyph_, QRectF(left, (height() - glyphSize) / 2.0, glyphSize, glyphSize),
                                 glyphSize, foreground);
        }
        painter.setPen(foreground);
        painter.setFont(font());
        const QRectF line(left + glyphSize + gap, 0, textWidth, height());
        // TextDontClip lets a glyph that reaches slightly beyond the measured box show in full
        // instead of being cut at its edge.
        painter.drawText(line, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
    }

private:
    void applyMetrics()
    {
        const PageMetrics metrics = context_.metrics();
        // The weight depends on the kind, 700 for filled and 500 for outlined, so two buttons with
        // the same text can have different hints.
        setFont(sizedFont(font(), metrics, fontSize_, kind_ == Kind::filled ? 700 : 500));
        setFixedHeight(metrics.hi(height_));
        updateGeometry();
        update();
    }

    const PageContext& context_;
    Kind kind_;
    QColor color_;
    // Only the outlined branch of paintEvent() paints it.
    QColor ground_{Qt::transparent};
    double height_ = 34;
    double fontSize_ = 14;
    char16_t glyph_ = 0;
};

// The invitation code's Copy pill as it was before it became an AppButton:
// the reference the pill style is held to.
class OldPill : public QPushButton {
public:
    OldPill(const PageContext& context, Message label, QWidget* parent)
        : QPushButton(messageText(label), parent), context_(context), label_(label)
    {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAutoDefault(false);
        followScale(this, context_, [this](const PageMetrics& metrics) {
            // The font comes before the size, because sizeHint() measures with font(). In the
            // other order the pill would be fixed at the width of the former font.
            setFont(sizedFont(font(), metrics, 13, 600));
            setFixedSize(sizeHint());
        });
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const PageMetrics metrics = context_.metrics();
        // The 28 units are the padding of both sides together, so a text of 40 pixels gives a pill
        // 68 wide and 30 high where the scale is one.
        return {QFontMetrics(font()).horizontalAdvance(text()) + metrics.ri(28), metrics.ri(30)};
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        QColor fill = palette().color(QPalette::Link);
        fill.setAlphaF(isDown() ? 0.8f : 1.0f);
        // Without focus there is no outline at all, so drawRoundedRect() only fills. With focus
        // the same call also strokes the edge in the text colour.
        painter.setPen(hasFocus() ? QPen(palette().color(QPalette::WindowText), 1.5) : QPen(Qt::NoPen));
        painter.setBrush(fill);
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        // Half the height as the radius makes both ends full semicircles, whatever the scale.
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        // The pen must be set again before the text is drawn, as it may still be NoPen from the
        // line above, and text drawn without a pen would not appear.
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            setText(messageText(label_));
            // The size is fixed, so a new label would be cut or leave a gap unless it is measured
            // again, and that has to happen after setText().
            setFixedSize(sizeHint());
        }
        QPushButton::changeEvent(event);
    }

private:
    const PageContext& context_;
    // Kept so that the text can be fetched again in the new language. The string passed to the
    // base class does not know where it came from.
    Message label_;
};

// The stock page's Start Training as it was before it became an AppButton:
// the reference the stock style is held to. It painted its text without
// holding it.
class OldTrainButton : public QAbstractButton {
public:
    OldTrainButton(const PageContext& context, QWidget* parent) : QAbstractButton(parent), context_(context)
    {
        setObjectName(QStringLiteral("startTrainingButton"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A change of scale needs just a new layout, because paintEvent() derives font, icon and
        // gap from the metrics each time.
        followScale(this, context_, [this](const PageMetrics&) { updateGeometry(); });
    }
    // The hint does not depend on the label. There is no minimumSizeHint() beside it, so the test
    // compares with the answer of QWidget, which is an invalid size for a widget without a layout.
    [[nodiscard]] QSize sizeHint() const override
    {
        const PageMetrics metrics = context_.metrics();
        return {metrics.ri(160), metrics.ri(46)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const PageMetrics metrics = context_.metrics();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const double radius = metrics.r(12);
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        const QColor fill = stock_detail::primaryOf(this);
        // No opacity is set for a disabled button in this method, unlike in the bar, arena and
        // form buttons, so the stock style must not fade either if the renders are to agree.
        painter.fillPath(shape, isDown() ? fill.darker(115) : underMouse() ? fill.lighter(110) : fill);
        if (hasFocus()) {
            painter.setPen(QPen(QColor(255, 255, 255, 170), 1.5));
            painter.drawPath(shape);
        }
        // The label is read from the catalogue at each paint and text() stays empty. That is why
        // its pairs set paintedText and skip the comparison of texts.
        const QString label = S::current().startTraining();
        const QFont font = sizedFont(this->font(), metrics, 16, QFont::Bold);
        const int icon = metrics.ri(22);
        const int gap = metrics.ri(8);
        const int textWidth = QFontMetrics(font).horizontalAdvance(label);
        // This is a division of integers, so an odd remainder drops its half pixel. With an icon
        // of 22, a gap of 8 and a text of 100, a width of 265 gives 135 / 2 = 67 and not 67.5. The
        // other buttons keep the fraction, so the stock style has to round in its own way.
        const int left = (width() - icon - gap - textWidth) / 2;
        MaterialIcons::paint(painter, material_icons::fitnessCenter, QRectF(left, (height() - icon) / 2.0, icon, icon),
                             icon, Qt::white);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // Two spare pixels to the right keep the last letter from being clipped when it reaches
        // past its measured advance.
        painter.drawText(QRect(left + icon + gap, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
    }

private:
    const PageContext& context_;
};

// The trade panel's minus or plus as it was before it became an AppButton:
// the reference the step style is held to.
class OldTradeStepButton : public QPushButton {
public:
    OldTradeStepButton(const PageContext& context, char16_t glyph, QWidget* parent)
        : QPushButton(parent), context_(context), glyph_(glyph)
    {
        setAutoDefault(false);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        followScale(this, context_, [this](const PageMetrics& metrics) {
            // The size is fixed but sizeHint() is not overridden, so the hint that the test
            // compares is QPushButton's own. Width and height use different measures, so the
            // button need not keep its proportions when the scale changes.
            setFixedSize(metrics.ri(32), metrics.hi(30));
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Hover and focus give the same wash, and a press doubles its alpha. The wash covers the
        // whole rectangle and has no pen, so no outline appears around it.
        if (underMouse() || isDown() || hasFocus()) {
            QColor hover = palette().color(QPalette::WindowText);
            hover.setAlphaF(isDown() ? 0.14f : 0.07f);
            const double radius = context_.metrics().r(6);
            painter.setPen(Qt::NoPen);
            painter.setBrush(hover);
            painter.drawRoundedRect(QRectF(rect()), radius, radius);
        }
        MaterialIcons::paint(painter, glyph_, QRectF(rect()), context_.metrics().ri(18),
                             palette().color(QPalette::WindowText));
    }

private:
    const PageContext& context_;
    char16_t glyph_;
};

using ButtonKind = AppButton::Kind;
using MakeButton = std::function<QAbstractButton*(const PageContext& context, QWidget* parent)>;

// One row of the comparison. Both makers return a new button owned by the parent they are given.
// The context is there for the reference buttons; the makers of the new ones ignore it.
struct ButtonPair {
    // Shown in the trace of a failure together with the theme and the state, so it should be
    // unique in the table.
    const char* name;
    MakeButton old;
    MakeButton now;
    // Overrides the width alone, for both buttons. The height still comes from the reference
    // button's hint.
    int width = 0; // 0: the old button's size hint
    // Leaves out just the comparison of text(); the pixels still show whether the words agree.
    bool paintedText = false; // the old button painted its text without holding it
};

// Hands back the button it was given, so that a maker can build and adjust in a single return
// statement. An empty function is skipped, because calling an empty std::function throws.
AppButton* withKnobs(AppButton* button, const std::function<void(AppButton&)>& set = {})
{
    if (set) {
        set(*button);
    }
    return button;
}

// Shared by the two stock rows, which differ in width alone.
AppButton* stockTrainButton(QWidget* parent)
{
    return withKnobs(new AppButton(ButtonKind::filled, &S::startTraining, parent, AppButton::stockStyle()),
                     [](AppButton& b) {
                         b.setObjectName(QStringLiteral("startTrainingButton"));
                         b.setGlyph(material_icons::fitnessCenter);
                         // The colour is given as a function of the widget, so it is worked out
                         // from the button itself, as the reference does with primaryOf(this), and
                         // not fixed when the button is made.
                         b.setColour([](const QWidget& button) { return stock_detail::primaryOf(&button); });
                     });
}

// Builds the table that the comparison runs through. Where a reference button had a special
// setter, the new side says the same with AppButton's general ones, so a row also shows how to
// carry such a button over.
std::vector<ButtonPair> buttonPairs()
{
    using Auth = OldAuthButton::Kind;
    using Pk = OldPkButton::Kind;
    using Training = OldTrainingButton::Kind;
    // The lambdas below capture these by value, which gives each its own copy. They run after this
    // function has returned, when a capture by reference to a local would be dangling.
    const auto& form = AppButton::formStyle();
    const auto& arena = AppButton::arenaStyle();
    const auto& training = AppButton::trainingStyle();
    const auto& account = AppButton::accountStyle();
    const auto& search = AppButton::searchStyle();
    const QColor red(0xFFE53935u);
    return {
        // The bar.
        {"bar icon", [](auto&, QWidget* p) { return new OldBarButton(material_icons::refresh, &S::refresh, p); },
         [](auto&, QWidget* p) {
             // Without a style argument, AppButton takes the bar's look, as in the other bar rows.
             return withKnobs(new AppButton(ButtonKind::icon, &S::refresh, p),
                              [](AppButton& b) { b.setGlyph(material_icons::refresh); });
         }},
        {"bar text in Link",
         [](auto&, QWidget* p) {
             auto* b = new OldBarButton(&S::reset, p);
             b->setColorRole(QPalette::Link);
             return b;
         },
         [](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::text, &S::reset, p),
                              [](AppButton& b) { b.setColour(AppButton::role(QPalette::Link)); });
         }},
        {"bar text, fixed colour",
         [red](auto&, QWidget* p) {
             // The colour is fixed, so this row must give the same text colour in the light and
             // the dark theme, whereas the row before it follows the palette.
             auto* b = new OldBarButton(&S::cancel, p);
             b->setColor(red);
             return b;
         },
         [red](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::text, &S::cancel, p),
                              [red](AppButton& b) { b.setColour(AppButton::fixed(red)); });
         }},
        {"bar filled with glyph",
         [](auto&, QWidget* p) {
             auto* b = new OldBarButton(&S::retry, p, material_icons::refresh);
             b->setFilled(true);
             return b;
         },
         [](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::filled, &S::retry, p),
                              [](AppButton& b) { b.setGlyph(material_icons::refresh); });
         }},
        {"bar filled",
         [](auto&, QWidget* p) {
             auto* b = new OldBarButton(&S::confirm, p);
             b->setFilled(true);
             return b;
         },
         [](auto&, QWidget* p) { return new AppButton(ButtonKind::filled, &S::confirm, p); }},
        // The forms.
        {"form filled", [](auto& c, QWidget* p) { return new OldAuthButton(c, Auth::primary, &S::login, p); },
         [form](auto&, QWidget* p) { return new AppButton(ButtonKind::filled, &S::login, p, form); }},
        {"form outlined",
         [](auto& c, QWidget* p) { return new OldAuthButton(c, Auth::outlined, &S::getVerificationCode, p); },
         [form](auto&, QWidget* p) { return new AppButton(ButtonKind::outlined, &S::getVerificationCode, p, form); }},
        {"form text, bold with glyph",
         [](auto& c, QWidget* p) {
             auto* b = new OldAuthButton(c, Auth::link, &S::back, p);
             b->setBold(true);
             b->setGlyph(material_icons::arrowBack);
             return b;
         },
         [form](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::text, &S::back, p, form), [](AppButton& b) {
                 b.setBold(true);
                 b.setGlyph(material_icons::arrowBack);
             });
         }},
        {"form icon",
         [](auto& c, QWidget* p) {
             // The message is null, because this button shows nothing but its glyph.
             auto* b = new OldAuthButton(c, Auth::icon, nullptr, p);
             b->setGlyph(material_icons::arrowBack);
             return b;
         },
         [form](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::icon, nullptr, p, form),
                              [](AppButton& b) { b.setGlyph(material_icons::arrowBack); });
         }},
        // The arena.
        {"arena filled with glyph",
         [](auto& c, QWidget* p) {
             auto* b = new OldPkButton(c, Pk::filled, &S::confirm, p);
             b->setGlyph(material_icons::refresh);
             return b;
         },
         [arena](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::filled, &S::confirm, p, arena),
                              [](AppButton& b) { b.setGlyph(material_icons::refresh); });
         }},
        {"arena filled, elided",
         [](auto& c, QWidget* p) { return new OldPkButton(c, Pk::filled, &S::cowardlyExit, p); },
         [arena](auto&, QWidget* p) { return new AppButton(ButtonKind::filled, &S::cowardlyExit, p, arena); }, 70},
        {"arena danger", [](auto& c, QWidget* p) { return new OldPkButton(c, Pk::danger, &S::cowardlyExit, p); },
         [arena](auto&, QWidget* p) { return new AppButton(ButtonKind::danger, &S::cowardlyExit, p, arena); }},
        {"arena outlined", [](auto& c, QWidget* p) { return new OldPkButton(c, Pk::outlined, &S::cancel, p); },
         [arena](auto&, QWidget* p) { return new AppButton(ButtonKind::outlined, &S::cancel, p, arena); }},
        {"arena outlined, marked",
         [](auto& c, QWidget* p) {
             auto* b = new OldPkButton(c, Pk::outlined, &S::cancel, p);
             b->setMarked(true);
             return b;
         },
         [arena](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::outlined, &S::cancel, p, arena), [](AppButton& b) {
                 // What setMarked() does in one call takes two here: the accent colour for line,
                 // text and wash, and the line width of 1.5 instead of 1.
                 b.setColour(AppButton::fixed(pkAccent()));
                 b.setLineWidth(1.5);
             });
         }},
        {"arena text, coloured",
         [red](auto& c, QWidget* p) {
             auto* b = new OldPkButton(c, Pk::text, &S::cancel, p);
             b->setTextColor(red);
             return b;
         },
         [arena, red](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::text, &S::cancel, p, arena),
                              [red](AppButton& b) { b.setColour(AppButton::fixed(red)); });
         }},
        {"arena icon, marked",
         [](auto& c, QWidget* p) {
             auto* b = new OldPkButton(c, Pk::icon, nullptr, p);
             b->setGlyph(material_icons::history);
             b->setMarked(true);
             return b;
         },
         [arena](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::icon, nullptr, p, arena), [](AppButton& b) {
                 b.setGlyph(material_icons::history);
                 // The colour is enough for a marked icon, because the icon kind draws no outline
                 // whose width could change.
                 b.setColour(AppButton::fixed(pkAccent()));
             });
         }},
        // The chart pages.
        {"training filled",
         [](auto& c, QWidget* p) { return new OldTrainingButton(c, Training::filled, &S::confirm, p); },
         [training](auto&, QWidget* p) { return new AppButton(ButtonKind::filled, &S::confirm, p, training); }},
        {"training outlined over a ground, red",
         [red](auto& c, QWidget* p) {
             auto* b = new OldTrainingButton(c, Training::outlined, &S::cancel, p);
             b->setColor(red);
             b->setGround(Qt::white);
             return b;
         },
         [training, red](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::outlined, &S::cancel, p, training), [red](AppButton& b) {
                 b.setColour(AppButton::fixed(red));
                 // A white ground makes the row differ from the default transparent one in both
                 // themes, so a style that forgot the ground would fail in the dark theme.
                 b.setGround(Qt::white);
             });
         }},
        {"training 50/16 with glyph, elided",
         [](auto& c, QWidget* p) {
             auto* b = new OldTrainingButton(c, Training::filled, &S::cowardlyExit, p);
             b->setDesignSize(50, 16);
             b->setGlyph(material_icons::refresh);
             return b;
         },
         [training](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::filled, &S::cowardlyExit, p, training), [](AppButton& b) {
                 // Together with the width of 80, this checks the design size, the glyph that
                 // grows with the font, and the elided text in one render.
                 b.setDesignSize(50, 16);
                 b.setGlyph(material_icons::refresh);
             });
         },
         80},
        // The account pages.
        {"account outlined", [](auto& c, QWidget* p) { return new OldOutlineButton(c, &S::logout, std::nullopt, p); },
         [account](auto&, QWidget* p) { return new AppButton(ButtonKind::outlined, &S::logout, p, account); }},
        {"account outlined, red", [red](auto& c, QWidget* p) { return new OldOutlineButton(c, &S::logout, red, p); },
         [account, red](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::outlined, &S::logout, p, account),
                              [red](AppButton& b) { b.setColour(AppButton::fixed(red)); });
         }},
        // The search.
        {"search icon",
         [](auto&, QWidget* p) { return new OldSearchButton(material_icons::arrowBack, 24, QPalette::WindowText, p); },
         [search](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::icon, nullptr, p, search), [](AppButton& b) {
                 b.setGlyph(material_icons::arrowBack);
                 b.setColour(AppButton::role(QPalette::WindowText));
             });
         }},
        {"search icon 20, padding 6",
         [](auto&, QWidget* p) {
             return new OldSearchButton(material_icons::close, 20, QPalette::PlaceholderText, p, 6);
         },
         [search](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::icon, nullptr, p, search), [](AppButton& b) {
                 b.setGlyph(material_icons::close);
                 // The icon's size and its padding are given together, for a square of 20 + 2 * 6
                 // = 32 design units.
                 b.setIconDesign(20, 6);
                 b.setColour(AppButton::role(QPalette::PlaceholderText));
             });
         }},
        {"search text", [](auto&, QWidget* p) { return new OldSearchButton(&S::cancel, 16, QPalette::Link, p); },
         [search](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::text, &S::cancel, p, search),
                              [](AppButton& b) { b.setColour(AppButton::role(QPalette::Link)); });
         }},
        // The invitation code's pill.
        {"pill filled", [](auto& c, QWidget* p) { return new OldPill(c, &S::copy, p); },
         [](auto&, QWidget* p) { return new AppButton(ButtonKind::filled, &S::copy, p, AppButton::pillStyle()); }},
        // The stock page's Start Training, at its hint and wider.
        {"stock filled with glyph", [](auto& c, QWidget* p) { return new OldTrainButton(c, p); },
         [](auto&, QWidget* p) { return stockTrainButton(p); }, 0, true},
        {"stock filled with glyph, wide", [](auto& c, QWidget* p) { return new OldTrainButton(c, p); },
         [](auto&, QWidget* p) { return stockTrainButton(p); }, 265, true},
        // The trade panel's steps.
        {"step icon", [](auto& c, QWidget* p) { return new OldTradeStepButton(c, material_icons::add, p); },
         [](auto&, QWidget* p) {
             return withKnobs(new AppButton(ButtonKind::icon, nullptr, p, AppButton::stepStyle()),
                              [](AppButton& b) { b.setGlyph(material_icons::add); });
         }},
    };
}

// One state at a time is rendered. Combinations such as focus under the pointer are not covered by
// the comparison.
enum class ButtonState { normal, hover, pressed, focused, disabled };

class AppButtonTest : public ::testing::Test {
protected:
    // `button` alone in a window of `palette`, at `size`, in `state`.
    QImage render(QAbstractButton* button, const QPalette& palette, QSize size, ButtonState state)
    {
        QWidget* host = button->window();
        // The palette is set on the window and reaches the button by inheritance, as a theme does.
        host->setPalette(palette);
        // The host leaves a margin of 10 pixels on each side: a button of 100 by 48 sits at (10,
        // 10) in a window of 120 by 68.
        host->resize(size + QSize(20, 20));
        button->setGeometry(QRect(QPoint(10, 10), size));
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host));
        button->setEnabled(state != ButtonState::disabled);
        // Sets the pressed look directly, without a mouse event, so no click is emitted and
        // nothing has to be released afterwards.
        button->setDown(state == ButtonState::pressed);
        if (state == ButtonState::hover) {
            // The pointer is over it: the flag Qt keeps, and the enter some buttons track.
            button->setAttribute(Qt::WA_UnderMouse, true);
            // The middle of the button serves as both the local and the window position of the
            // event. The buttons here read just the fact of entering.
            const QPointF middle(size.width() / 2.0, size.height() / 2.0);
            QEnterEvent enter(middle, middle, button->mapToGlobal(middle));
            QCoreApplication::sendEvent(button, &enter);
        }
        // The old buttons showed their focus marks whatever the input device;
        // the new show theirs once the keyboard is used.
        toolkit::KeyboardMarks::instance().setShown(true);
        if (state == ButtonState::focused) {
            // A widget gets keyboard focus only while its window is active, so the window is
            // activated first. That may fail on some platforms, and the caller checks hasFocus()
            // afterwards.
            host->activateWindow();
            button->setFocus(Qt::TabFocusReason);
        }
        // Grabs the button alone, without the host's margin, so the two images have the size of
        // the buttons.
        return button->grab().toImage();
    }

    toolkit::Scope scope;
    toolkit::ManualPageClock clock;
    // Built from scope and clock, so it has to stay declared after them: members are constructed
    // in the order of declaration and destroyed in reverse.
    PageContext context{scope, clock};
};

TEST_F(AppButtonTest, EachStyleAndKindLooksLikeTheButtonItReplaces)
{
    const std::pair<const char*, QPalette> themes[] = {{"light", AppTheme::lightTheme().palette()},
                                                       {"dark", AppTheme::darkTheme().palette()}};
    const std::pair<const char*, ButtonState> states[] = {{"normal", ButtonState::normal},
                                                          {"hover", ButtonState::hover},
                                                          {"pressed", ButtonState::pressed},
                                                          {"focused", ButtonState::focused},
                                                          {"disabled", ButtonState::disabled}};
    // The 28 pairs, two themes and five states make 280 rounds. The temporary vector lives until
    // the loop ends, so the reference to each pair stays valid.
    for (const ButtonPair& pair : buttonPairs()) {
        for (const auto& [themeName, palette] : themes) {
            for (const auto& [stateName, state] : states) {
                SCOPED_TRACE(std::string(pair.name) + ", " + themeName + ", " + stateName);
                // Fresh hosts and buttons are made in each round, because render() leaves its
                // state behind, such as the pointer flag, the pressed look or the focus. The hosts
                // own the buttons and delete them at the end of the round.
                QWidget oldHost;
                QWidget newHost;
                QAbstractButton* old = pair.old(context, &oldHost);
                QAbstractButton* now = pair.now(context, &newHost);
                // Read before anything is shown. The properties are compared first, so they are
                // checked even in the rounds that skip the images further down.
                const QSize hint = old->sizeHint();
                EXPECT_EQ(now->sizeHint(), hint);
                EXPECT_EQ(now->minimumSizeHint(), old->minimumSizeHint());
                EXPECT_EQ(now->sizePolicy(), old->sizePolicy());
                EXPECT_EQ(now->focusPolicy(), old->focusPolicy());
                EXPECT_EQ(now->cursor().shape(), old->cursor().shape());
                if (!pair.paintedText) {
                    EXPECT_EQ(now->text(), old->text());
                }
                EXPECT_EQ(now->toolTip(), old->toolTip());
                // Both buttons are rendered at a size taken from the reference, so a wrong hint
                // fails in its own check above and does not also turn up as two images of
                // different sizes.
                const QSize size(pair.width > 0 ? pair.width : hint.width(), hint.height());
                const QImage before = render(old, palette, size, state);
                const QImage after = render(now, palette, size, state);
                // Both must have focus for the images to be comparable. If one lacked it, the
                // difference would come from the window system and not from the painting.
                if (state == ButtonState::focused && !(old->hasFocus() && now->hasFocus())) {
                    continue; // no focus without an active window here
                }
                if (state == ButtonState::disabled && std::string(pair.name) == "chart back arrow") {
                    continue; // the old arrow is only reachable inside its bar; no chart page disables it
                }
                // QImage compares contents exactly, so a single pixel off by one step fails the
                // test. There is no tolerance for rounding or antialiasing.
                EXPECT_EQ(after, before);
            }
        }
    }
}

TEST_F(AppButtonTest, ClicksOnceAndFollowsTheLanguageAndTheScale)
{
    // Declared before the buttons so that it is destroyed after them. Each button then takes
    // itself off its parent's list, and the host does not try to delete an object on the stack.
    QWidget host;
    AppButton icon(ButtonKind::icon, &S::refresh, &host);
    AppButton text(ButtonKind::text, &S::reset, &host);
    AppButton form(ButtonKind::icon, &S::back, &host, AppButton::formStyle());
    EXPECT_EQ(icon.toolTip(), S::current().refresh()) << "a bar icon's text is its tip";
    EXPECT_EQ(icon.accessibleName(), S::current().refresh());
    EXPECT_TRUE(icon.text().isEmpty());
    EXPECT_EQ(form.text(), S::current().back()) << "a form icon keeps its text as the forms did";
    EXPECT_FALSE(text.autoDefault()) << "Enter in a dialog must not press it";

    QSignalSpy clicked(&text, &QAbstractButton::clicked);
    text.setPlainText(QStringLiteral("Stock name"));
    QEvent change(QEvent::LanguageChange);
    // Sent straight to this one button, as Qt does when a translator changes. The catalogue's
    // language stays the same, so the check is whether the button overwrites its plain text with
    // the message it was made with.
    QCoreApplication::sendEvent(&text, &change);
    EXPECT_EQ(text.text(), "Stock name") << "a plain text is not a catalogue text";
    text.setMessage(nullptr);
    EXPECT_TRUE(text.text().isEmpty()) << "no text, not the name left behind";
    // Puts a text back after it was cleared, so that the size hint used for the click below is
    // that of a labelled button.
    text.setPlainText(QStringLiteral("Stock name"));
    host.show();
    // There is no layout in the host, so the button has to be given its size by hand before it can
    // be clicked in its middle.
    text.resize(text.sizeHint());
    QTest::mouseClick(&text, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    text.setEnabled(false);
    // The spy is not reset, so an unchanged count of 1 shows that this second click was swallowed.
    QTest::mouseClick(&text, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1) << "disabled";
}

} // namespace
} // namespace veldrun
