/*
 * Paints a push button entirely by itself, filled or outlined, with an optional glyph before the
 * text. Sizes are kept unscaled and converted through the page metrics: applyMetrics() sets the
 * font and height, while the size hints and paintEvent() convert the rest when asked. Setters that
 * can change the width also call updateGeometry(), the colour setters just repaint.
 */
#include "veldrun_client/src/chart/training_button.h"

#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/material_icons.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace veldrun {

namespace {

constexpr double kTrainingButtonRadius = 8;

} // namespace

// --- TrainingButton ------------------------------------------------------------

TrainingButton::TrainingButton(const PageContext& context, Kind kind, Message message, QWidget* parent)
    : QPushButton(parent), context_(context), kind_(kind), color_(training_colors::step)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    // Keeps Enter in a dialog from pressing this button as an automatic default.
    setAutoDefault(false);
    followScale(this, context_, [this](const PageMetrics&) { applyMetrics(); });
    setMessage(message);
}

void TrainingButton::setMessage(Message message)
{
    // Kept besides the text, so that changeEvent() can look it up again in a new language.
    message_ = message;
    setText(messageText(message));
    updateGeometry();
}

void TrainingButton::setColor(const QColor& color)
{
    if (color != color_) {
        color_ = color;
        update();
    }
}

void TrainingButton::setDesignSize(double height, double fontSize)
{
    height_ = height;
    fontSize_ = fontSize;
    applyMetrics();
}

void TrainingButton::setGlyph(char16_t glyph)
{
    // 0 stands for no glyph. The glyph widens the size hint, hence the new geometry as well as the
    // repaint.
    glyph_ = glyph;
    updateGeometry();
    update();
}

void TrainingButton::setGround(const QColor& ground)
{
    // Only the outlined kind paints it, beneath its hover tint.
    ground_ = ground;
    update();
}

void TrainingButton::applyMetrics()
{
    const PageMetrics metrics = context_.metrics();
    // The font comes before updateGeometry(), because the size hints measure the text with it.
    setFont(sizedFont(font(), metrics, fontSize_, kind_ == Kind::filled ? 700 : 500));
    setFixedHeight(metrics.hi(height_));
    updateGeometry();
    update();
}

QSize TrainingButton::sizeHint() const
{
    const PageMetrics metrics = context_.metrics();
    // At scale 1 with a font size of 14, a glyph takes 16 + 4 = 20; a text 60 wide then asks for
    // 60 + 20 + 24 = 104.
    const int glyph = glyph_ != 0 ? metrics.ri(fontSize_ + 2) + metrics.ri(4) : 0;
    return {QFontMetrics(font()).horizontalAdvance(text()) + glyph + 2 * metrics.ri(12), metrics.hi(height_)};
}

QSize TrainingButton::minimumSizeHint() const
{
    const PageMetrics metrics = context_.metrics();
    // Padding shrinks from 12 to 4 a side and no room is kept for a glyph; paintEvent() shortens
    // the text if it has to.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 2 * metrics.ri(4), metrics.hi(height_)};
}

void TrainingButton::paintEvent(QPaintEvent* /*event*/)
{
    const PageMetrics metrics = context_.metrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 wide outline on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, metrics.r(kTrainingButtonRadius), metrics.r(kTrainingButtonRadius));
    QColor foreground = Qt::white;
    if (kind_ == Kind::filled) {
        QColor fill = color_;
        // Pressed is tested first, since the mouse is usually over the button then too.
        if (isDown()) {
            fill = fill.darker(115);
        } else if (underMouse()) {
            fill = fill.lighter(108);
        }
        painter.fillPath(shape, fill);
    } else {
        // The opaque or clear ground goes first and the translucent tint over it; at rest the
        // tint's alpha is 0.
        painter.fillPath(shape, ground_);
        QColor hover = color_;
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
    // Cut only a text that does not fit beside the glyph.
    const int room = std::max(0, width() - glyphSize - gap - 2 * metrics.ri(4));
    const int advance = fm.horizontalAdvance(text());
    const QString shown = advance <= room ? text() : fm.elidedText(text(), Qt::ElideRight, room);
    const int textWidth = std::min(advance, room);
    // Centres glyph, gap and text as one group: in a width of 120 with 16 + 4 + 60, the glyph
    // starts at 20 and the text at 40.
    const double left = (width() - glyphSize - gap - textWidth) / 2.0;
    if (glyph_ != 0) {
        MaterialIcons::paint(painter, glyph_, QRectF(left, (height() - glyphSize) / 2.0, glyphSize, glyphSize),
                             glyphSize, foreground);
    }
    painter.setPen(foreground);
    painter.setFont(font());
    const QRectF line(left + glyphSize + gap, 0, textWidth, height());
    // The box is exactly as wide as the measured text, so clipping is off to spare glyph edges
    // that reach past it.
    painter.drawText(line, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
}

void TrainingButton::changeEvent(QEvent* event)
{
    // Ignores the event while no message is set, as there is nothing to translate.
    if (event->type() == QEvent::LanguageChange && message_ != nullptr) {
        setMessage(message_);
    }
    QPushButton::changeEvent(event);
}

} // namespace veldrun
