#include "veldrun_client/src/widget/page_label.h"

#include "toolkit/src/screen_scale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/core/ui_feedback.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QEvent>
#include <QLoggingCategory>

#include <algorithm>

namespace veldrun {

namespace {

Q_LOGGING_CATEGORY(lcThrown, "veldrun.thrown")

} // namespace

void showToast(const PageContext& context, const QString& text)
{
    if (const auto feedback = context.feedback()) {
        feedback->showToast(text);
    }
}

std::function<void(const QString&)> toastFailure(const PageContext& context)
{
    return [&context](const QString& text) { showToast(context, text); };
}

std::function<void(const QString&)> toastThrown(const PageContext& context, const char* doing)
{
    return [&context, doing](const QString& text) {
        qCWarning(lcThrown).noquote() << doing << "failed:" << text;
        showToast(context, S::current().unknownError());
    };
}

void followScale(QWidget* piece, const PageContext& context, const std::function<void(const PageMetrics&)>& apply)
{
    const PageMetrics metrics = context.metrics();
    apply(metrics);
    QObject::connect(&metrics.scale(), &toolkit::ScreenScale::changed, piece, [apply, metrics] { apply(metrics); });
}

void followScale(QWidget* piece, const std::function<void(const PageMetrics&)>& apply)
{
    const PageMetrics metrics;
    apply(metrics);
    QObject::connect(&metrics.scale(), &toolkit::ScreenScale::changed, piece, [apply, metrics] { apply(metrics); });
}

void applyLengths(QWidget* piece, const PageContext& context, Lengths lengths,
                  const std::function<void(const PageMetrics&)>& apply)
{
    if (lengths == Lengths::design) {
        followScale(piece, context, apply);
    } else {
        apply(context.metrics(lengths));
    }
}

void addScaledSpacing(QBoxLayout* layout, QWidget* owner, const std::function<int(const PageMetrics&)>& length)
{
    auto* gap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    layout->addSpacerItem(gap);
    const bool vertical =
        layout->direction() == QBoxLayout::TopToBottom || layout->direction() == QBoxLayout::BottomToTop;
    followScale(owner, [layout, gap, length, vertical](const PageMetrics& metrics) {
        const int pixels = length(metrics);
        if (vertical) {
            gap->changeSize(0, pixels, QSizePolicy::Minimum, QSizePolicy::Fixed);
        } else {
            gap->changeSize(pixels, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        }
        layout->invalidate();
    });
}

void refitOnScale(QWidget* piece)
{
    QObject::connect(&toolkit::ScreenScale::instance(), &toolkit::ScreenScale::changed, piece, [piece] {
        if (auto* view = qobject_cast<QAbstractItemView*>(piece)) {
            view->doItemsLayout();
        }
        piece->updateGeometry();
        piece->update();
    });
}

QFont sizedFont(QFont font, const PageMetrics& metrics, double fontSize, int weight)
{
    font.setPixelSize(std::max(1, qRound(metrics.sp(fontSize))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

PageLabel::PageLabel(const PageContext& context, Message message, double fontSize, int weight, QWidget* parent,
                     Lengths lengths)
    : QLabel(parent),
      context_(context),
      fontSize_(fontSize),
      weight_(weight),
      lengths_(lengths)
{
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
    message_ = nullptr;
    if (text != this->text()) {
        setText(text);
        applyFont();
    }
}

void PageLabel::setShrinkToFit(bool shrink)
{
    shrink_ = shrink;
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
    QPalette palette = this->palette();
    if (color.isValid()) {
        palette.setColor(foregroundRole(), color);
        setPalette(palette);
    } else {
        setPalette(QPalette());
    }
}

QSize PageLabel::minimumSizeHint() const
{
    if (!shrink_) {
        return QLabel::minimumSizeHint();
    }
    return {0, QFontMetrics(font()).height()};
}

bool PageLabel::HeightInputs::operator==(const HeightInputs& other) const
{
    return alignment == other.alignment && indent == other.indent && margin == other.margin &&
           frameWidth == other.frameWidth && format == other.format && interaction == other.interaction &&
           focus == other.focus && direction == other.direction && dpi == other.dpi && wordWrap == other.wordWrap &&
           contents == other.contents && text == other.text && font == other.font;
}

PageLabel::HeightInputs PageLabel::heightInputs() const
{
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
            .wordWrap = wordWrap()};
}

int PageLabel::heightForWidth(int width) const
{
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
    const int height = QLabel::heightForWidth(width);
    heights_[nextHeight_] = {width, height};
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
        applyFont();
    }
}

void PageLabel::applyFont()
{
    QFont font = sizedFont(this->font(), context_.metrics(lengths_), fontSize_, weight_);
    if (!family_.isEmpty()) {
        font.setFamily(family_);
    }
    if (shrink_ && width() > 0) {
        const int wanted = QFontMetrics(font).horizontalAdvance(text());
        if (wanted > width()) {
            const double factor = static_cast<double>(width()) / wanted;
            font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * factor)));
        }
    }
    if (font != this->font()) {
        setFont(font);
    }
}

} // namespace veldrun
