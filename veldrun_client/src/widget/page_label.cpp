/*
 * A label that works out its font from a design size and weight, and lays out and paints its own
 * lines when a line height is set or long words may break in wrapped text. In that mode the size
 * hints, the height for a width and the painting share one QTextLayout setup, so the height asked
 * for fits the lines drawn; otherwise QLabel does the work. Heights are cached by width until an
 * input or the font changes.
 */
#include "veldrun_client/src/widget/page_label.h"

#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace veldrun {

PageLabel::PageLabel(const PageContext& context, Message message, double fontSize, int weight, QWidget* parent,
                     Lengths lengths)
    : QLabel(parent),
      context_(context),
      fontSize_(fontSize),
      weight_(weight),
      lengths_(lengths)
{
    // A width of -1 marks an empty slot; lookups use only widths from 0 up, so they never match
    // one.
    heights_.fill({-1, 0});
    setTextFormat(Qt::PlainText);
    applyLengths(this, context_, lengths_, [this](const PageMetrics&) { applyFont(); });
    setMessage(message);
}

void PageLabel::setMessage(Message message)
{
    message_ = message;
    setText(messageText(message));
    applyFont();
}

void PageLabel::setPlainText(const QString& text)
{
    // Without a message, a later language change leaves this text alone.
    message_ = nullptr;
    if (text != this->text()) {
        setText(text);
        applyFont();
    }
}

void PageLabel::setShrinkToFit(bool shrink)
{
    shrink_ = shrink;
    // The font is fitted to the width, so the text's own hint must not drive that width in turn.
    // Turning shrinking off sets Preferred, whatever the policy was before.
    setSizePolicy(shrink ? QSizePolicy::Ignored : QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    applyFont();
}

void PageLabel::setFamily(const QString& family)
{
    family_ = family;
    applyFont();
}

void PageLabel::setColor(const QColor& color)
{
    dropThemeColour(this);
    QPalette palette = this->palette();
    if (color.isValid()) {
        palette.setColor(foregroundRole(), color);
        setPalette(palette);
    } else {
        // An invalid colour clears the label's whole palette, so every role is inherited again.
        setPalette(QPalette());
    }
}

void PageLabel::setLineHeight(double factor)
{
    lineHeight_ = std::max(0.0, factor);
    // The line height is not part of HeightInputs, so heightForWidth would not notice the change
    // and would return old heights.
    heights_.fill({-1, 0});
    updateGeometry();
    update();
}

void PageLabel::setBreakLongWords(bool breaks)
{
    breakLongWords_ = breaks;
    heights_.fill({-1, 0});
    updateGeometry();
    update();
}

bool PageLabel::laysOutLines() const
{
    return lineHeight_ > 0 || (breakLongWords_ && wordWrap());
}

QSize PageLabel::sizeHint() const
{
    QSize hint = QLabel::sizeHint();
    if (laysOutLines()) {
        // A width of -1 asks for the height without wrapping.
        hint.setHeight(spacedHeight(wordWrap() ? hint.width() : -1));
    }
    return hint;
}

QSize PageLabel::minimumSizeHint() const
{
    if (shrink_) {
        // No minimum width, so a layout may squeeze the label as far as it needs; the height stays
        // that of the current font.
        return {0, lineHeight_ > 0 ? spacedHeight(-1) : QFontMetrics(font()).height()};
    }
    QSize hint = QLabel::minimumSizeHint();
    if (laysOutLines()) {
        // As QLabel: as high as the text is without wrapping.
        hint.setHeight(spacedHeight(-1));
    }
    if (breakLongWords_ && wordWrap()) {
        // As wide as its widest character: a longer word breaks.
        const QFontMetrics metrics(font());
        int widest = 0;
        for (const QChar c : text()) {
            widest = std::max(widest, metrics.horizontalAdvance(c));
        }
        const QMargins contents = contentsMargins();
        hint.setWidth(std::min(hint.width(), widest + contents.left() + contents.right() + 2 * margin()));
    }
    return hint;
}

double PageLabel::spacedLine() const
{
    if (lineHeight_ <= 0) {
        return QFontMetricsF(font()).lineSpacing();
    }
    // pixelSize() is -1 for a font set in points, so the resolved size is used then. A factor of
    // 1.5 at 16 pixels gives lines of 24.
    const int size = font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
    return lineHeight_ * size;
}

void PageLabel::layOutSpaced(QTextLayout& layout, int width) const
{
    QString text = this->text();
    // QTextLayout breaks lines at the separator character, not at a newline.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(text);
    layout.setFont(font());
    QTextOption option;
    if (wordWrap() && width >= 0) {
        option.setWrapMode(breakLongWords_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    } else {
        option.setWrapMode(QTextOption::NoWrap);
    }
    layout.setTextOption(option);
    // Any width the text wants, without wrapping.
    constexpr double kUnbounded = 1e6;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Each line needs its width before the next is created, because the next starts where this
        // one ends.
        line.setLineWidth(wordWrap() && width >= 0 ? std::max(1, width) : kUnbounded);
    }
    layout.endLayout();
}

int PageLabel::spacedHeight(int width) const
{
    const QMargins contents = contentsMargins();
    const int frame = 2 * margin();
    QTextLayout layout;
    layOutSpaced(layout, width < 0 ? -1 : width - contents.left() - contents.right() - frame);
    // Rounded up so the last line is not cut: two lines of 22.4 make 44.8, thus 45, plus margins.
    return static_cast<int>(std::ceil(layout.lineCount() * spacedLine())) + contents.top() + contents.bottom() + frame;
}

void PageLabel::paintEvent(QPaintEvent* event)
{
    if (!laysOutLines()) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout;
    layOutSpaced(layout, area.width());
    const double line = spacedLine();
    const double total = layout.lineCount() * line;
    // Swaps left and right for right-to-left text, so the tests below deal with sides as seen.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    double top = area.top() + (area.height() - total) / 2;
    if (align & Qt::AlignTop) {
        top = area.top();
    } else if (align & Qt::AlignBottom) {
        // QRect::bottom() is the last row inside the area, hence the 1; right() below is the same.
        top = area.bottom() + 1 - total;
    }
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine text = layout.lineAt(i);
        const double glyphs = text.ascent() + text.descent();
        // The line's spare height is shared in the ratio of ascent to descent. With an ascent of
        // 15, a descent of 5 and a line of 30, the baseline lies 22.5 down: 7.5 spare above the
        // glyphs and 2.5 below.
        const double baseline = top + i * line + (glyphs > 0 ? text.ascent() * line / glyphs : 0);
        double left = area.left();
        if (align & Qt::AlignRight) {
            left = area.right() + 1 - text.naturalTextWidth();
        } else if (align & Qt::AlignHCenter) {
            left = area.left() + (area.width() - text.naturalTextWidth()) / 2;
        }
        // A line is positioned by its top, so the ascent is taken off the baseline again.
        text.setPosition(QPointF(left, baseline - text.ascent()));
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF());
}

bool PageLabel::HeightInputs::operator==(const HeightInputs& other) const
{
    // The text and font come last, so a difference in a plain number ends the comparison sooner.
    return alignment == other.alignment && indent == other.indent && margin == other.margin &&
           frameWidth == other.frameWidth && format == other.format && interaction == other.interaction &&
           focus == other.focus && direction == other.direction && dpi == other.dpi && wordWrap == other.wordWrap &&
           breakLongWords == other.breakLongWords && contents == other.contents && text == other.text && font == other.font;
}

PageLabel::HeightInputs PageLabel::heightInputs() const
{
    // Read afresh on each call, since QLabel's setters for margin, indent and alignment are not
    // virtual and cannot be caught here. A new property that affects the height belongs here, or
    // its setter must empty the cache.
    return {.text = text(),
            .font = font(),
            .contents = contentsMargins(),
            .alignment = static_cast<int>(alignment()),
            .indent = indent(),
            .margin = margin(),
            .frameWidth = frameWidth(),
            .format = static_cast<int>(textFormat()),
            .interaction = static_cast<int>(textInteractionFlags()),
            .focus = static_cast<int>(focusPolicy()),
            .direction = static_cast<int>(layoutDirection()),
            .dpi = logicalDpiY(),
            .wordWrap = wordWrap(),
            .breakLongWords = breakLongWords_};
}

int PageLabel::heightForWidth(int width) const
{
    // A negative width must not reach the cache, where -1 would match an empty slot and return 0.
    if (width < 0) {
        return QLabel::heightForWidth(width);
    }
    HeightInputs inputs = heightInputs();
    if (!(inputs == heightInputs_)) {
        heightInputs_ = std::move(inputs);
        heights_.fill({-1, 0});
    }
    for (const auto& [known, height] : heights_) {
        if (known == width) {
            return height;
        }
    }
    const int height = laysOutLines() ? spacedHeight(width) : QLabel::heightForWidth(width);
    heights_[nextHeight_] = {width, height};
    // The slots are filled in turn, so a new width replaces the oldest entry once all are used.
    nextHeight_ = (nextHeight_ + 1) % heights_.size();
    return height;
}

void PageLabel::changeEvent(QEvent* event)
{
    // A font, style or screen change may change the metrics under the same inputs.
    heights_.fill({-1, 0});
    if (event->type() == QEvent::LanguageChange && message_ != nullptr) {
        setText(messageText(message_));
        applyFont();
    }
    QLabel::changeEvent(event);
}

void PageLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (shrink_) {
        // A new width can call for a smaller font or allow a larger one.
        applyFont();
    }
}

void PageLabel::applyFont()
{
    // Starts from the design size each time, not the shrunken one, so the text can grow back when
    // there is room.
    QFont font = sizedFont(this->font(), context_.metrics(lengths_), fontSize_, weight_);
    if (!family_.isEmpty()) {
        font.setFamily(family_);
    }
    if (shrink_ && width() > 0) {
        const int wanted = QFontMetrics(font).horizontalAdvance(text());
        if (wanted > width()) {
            const double factor = static_cast<double>(width()) / wanted;
            // Text wanting 200 in a width of 150 gives 0.75, so 18 pixels become 13.5, cut to 13.
            // At least 1 is kept, as setPixelSize needs a size above 0.
            font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * factor)));
        }
    }
    // Setting a font comes back through changeEvent, which empties the height cache, so an
    // unchanged font is not set again.
    if (font != this->font()) {
        setFont(font);
    }
}

} // namespace veldrun
