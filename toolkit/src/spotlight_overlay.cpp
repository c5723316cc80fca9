/*
 * Darkens a host widget and walks through a list of targets, one hole at a time. showFrom() is the
 * single step forward: it picks the next visible target, follows its geometry, reads its texts and
 * places everything, or ends the tour when none is left. An event filter on the host and on the
 * widgets around the target keeps the hole in place. current_ indexes targets_ while a target is
 * shown and is -1 before the first and after the end, so code that reads targets_ through it
 * checks it first.
 */
#include "toolkit/src/spotlight_overlay.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace toolkit {

namespace {

constexpr int kSpotlightMargin = 16;
constexpr int kSpotlightTextGap = 12;
constexpr int kSpotlightTextWidth = 360;
constexpr double kSpotlightHoleRadius = 8;

// "Skip": white text on a faint white ground.
class SpotlightSkipButton : public QPushButton {
public:
    explicit SpotlightSkipButton(QWidget* parent) : QPushButton(parent)
    {
        setObjectName(QStringLiteral("spotlightSkip"));
        setCursor(Qt::PointingHandCursor);
        // Clicking the button leaves the keyboard on the overlay, where Esc is handled.
        setFocusPolicy(Qt::NoFocus);
        QFont face = font();
        face.setBold(true);
        setFont(face);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 2 * kSpotlightMargin, metrics.height() + kSpotlightMargin};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline is one pixel wide and centred on its path; the half-pixel inset keeps all of
        // it inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = box.height() / 2;
        painter.setPen(QPen(QColor(255, 255, 255, underMouse() ? 200 : 140), 1.0));
        painter.setBrush(QColor(255, 255, 255, isDown() ? 60 : 30));
        painter.drawRoundedRect(box, radius, radius);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

QLabel* spotlightLabel(QWidget* parent, double scale, bool bold)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    // Markup in a target's text is shown as typed, not interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette white = label->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(white);
    QFont face = label->font();
    face.setPointSizeF(face.pointSizeF() * scale);
    face.setBold(bold);
    label->setFont(face);
    return label;
}

} // namespace

SpotlightOverlay::SpotlightOverlay(QWidget* host, std::vector<Target> targets, Text skipLabel)
    : QWidget(host),
      targets_(std::move(targets)),
      skipLabel_(std::move(skipLabel))
{
    setObjectName(QStringLiteral("spotlightOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();

    text_ = new QWidget(this);
    text_->setObjectName(QStringLiteral("spotlightText"));
    title_ = spotlightLabel(text_, 1.25, true);
    title_->setObjectName(QStringLiteral("spotlightTitle"));
    message_ = spotlightLabel(text_, 1.0, false);
    message_->setObjectName(QStringLiteral("spotlightMessage"));
    auto* layout = new QVBoxLayout(text_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpotlightTextGap / 2);
    layout->addWidget(title_);
    layout->addWidget(message_);
    skip_ = new SpotlightSkipButton(this);
    connect(skip_, &QPushButton::clicked, this, &SpotlightOverlay::skip);

    // This filter stays until end(); it is what makes the overlay grow and shrink with the host.
    host->installEventFilter(this);
    setGeometry(host->rect());
    // The tour starts on the next turn, once the host is laid out.
    QMetaObject::invokeMethod(
        this, [this] { showFrom(0); }, Qt::QueuedConnection);
}

SpotlightOverlay::~SpotlightOverlay() = default;

QString SpotlightOverlay::currentId() const
{
    return current_ < 0 ? QString() : targets_[static_cast<std::size_t>(current_)].id;
}

QRect SpotlightOverlay::holeRect() const
{
    if (current_ < 0) {
        return {};
    }
    const QWidget* target = targets_[static_cast<std::size_t>(current_)].widget;
    if (target == nullptr) {
        return {};
    }
    // Goes through global coordinates because the target may sit at any depth and is no ancestor
    // of the overlay, which mapTo() would require.
    return {mapFromGlobal(target->mapToGlobal(QPoint(0, 0))), target->size()};
}

QAbstractButton* SpotlightOverlay::skipButton() const
{
    return skip_;
}

void SpotlightOverlay::skip()
{
    // The overlay lives on until its deferred delete, so a second Esc or click can still arrive;
    // it must not emit again.
    if (ended_) {
        return;
    }
    // Ending comes first, so slots of skipped() already see currentIndex() as -1.
    end();
    emit skipped();
}

void SpotlightOverlay::showFrom(std::size_t index)
{
    if (ended_) {
        return;
    }
    // Visibility is judged at the moment of the step, not when the tour was set up. With target 1
    // hidden, a click on target 0 calls showFrom(1) and lands on 2.
    for (; index < targets_.size(); ++index) {
        const QWidget* target = targets_[index].widget;
        if (target != nullptr && target->isVisible()) {
            break;
        }
    }
    if (index >= targets_.size()) {
        end();
        emit finished();
        return;
    }
    current_ = static_cast<int>(index);
    follow(targets_[index].widget);
    readTexts();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    // Must come after readTexts(), since the height of the text block depends on the new texts.
    place();
    update();
}

void SpotlightOverlay::end()
{
    ended_ = true;
    current_ = -1;
    follow(nullptr);
    if (QWidget* host = parentWidget()) {
        host->removeEventFilter(this);
        // Asked before hide(), which would take the focus away. If the keyboard is elsewhere, it
        // is left there.
        if (hasFocus()) {
            host->setFocus(Qt::OtherFocusReason);
        }
    }
    // Safe for the accessors only because current_ is already -1; this also drops the text
    // callbacks and what they captured.
    targets_.clear();
    hide();
    deleteLater();
}

void SpotlightOverlay::follow(QWidget* widget)
{
    // Targets may have been destroyed meanwhile; their pointers are then null and there is no
    // filter to remove.
    for (const QPointer<QWidget>& followed : followed_) {
        if (followed) {
            followed->removeEventFilter(this);
        }
    }
    followed_.clear();
    // The target and every widget between it and the host move the hole.
    for (QWidget* step = widget; step != nullptr && step != parentWidget(); step = step->parentWidget()) {
        // The loop stops short of the host, which has its own filter from the constructor. Were it
        // listed here, the next follow() would remove that filter and host resizes would be
        // missed.
        step->installEventFilter(this);
        followed_.emplace_back(step);
    }
}

void SpotlightOverlay::readTexts()
{
    skip_->setText(skipLabel_ ? skipLabel_() : QString());
    if (current_ < 0) {
        return;
    }
    const Target& target = targets_[static_cast<std::size_t>(current_)];
    title_->setText(target.title ? target.title() : QString());
    message_->setText(target.message ? target.message() : QString());
}

void SpotlightOverlay::place()
{
    if (current_ < 0) {
        return;
    }
    const QRect hole = holeRect();
    // Title and message above the hole, below it when there is no room.
    const int textWidth = std::max(0, std::min(kSpotlightTextWidth, width() - 2 * kSpotlightMargin));
    // heightForWidth() gives the height of the wrapped text, or -1 when the layout has no such
    // dependency; the size hint then serves.
    const int textHeight =
        text_->heightForWidth(textWidth) > 0 ? text_->heightForWidth(textWidth) : text_->sizeHint().height();
    // Starts at the hole's left edge but stays within the margins. In a 400 wide overlay the text
    // is 360 wide, so a hole at 200 gives x = 24. The inner max keeps the upper bound from
    // dropping below the lower one, which std::clamp does not allow.
    const int x =
        std::clamp(hole.left(), kSpotlightMargin, std::max(kSpotlightMargin, width() - kSpotlightMargin - textWidth));
    // With the hole's top at 60 and a text 50 high, y is 60 - 12 - 50 = -2, less than the margin,
    // so the text goes below.
    int y = hole.top() - kSpotlightTextGap - textHeight;
    if (y < kSpotlightMargin) {
        y = hole.bottom() + kSpotlightTextGap;
    }
    text_->setGeometry(x, y, textWidth, textHeight);

    const QSize skip = skip_->sizeHint();
    const bool top = targets_[static_cast<std::size_t>(current_)].skip == SkipPlace::topRight;
    skip_->setGeometry(width() - kSpotlightMargin - skip.width(),
                       top ? kSpotlightMargin : height() - kSpotlightMargin - skip.height(), skip.width(),
                       skip.height());
}

bool SpotlightOverlay::event(QEvent* event)
{
    // While the tour shows, keys stay here: no shortcut of the page fires.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary press, so Esc still
        // reaches keyPressEvent().
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool SpotlightOverlay::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == parentWidget()) {
            setGeometry(parentWidget()->rect());
        }
        // A host resize also moves the hole, the text and the button, so it shares the steps
        // below.
        [[fallthrough]];
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
        place();
        update();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SpotlightOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath dark;
    dark.addRect(QRectF(rect()));
    const QRect hole = holeRect();
    // A destroyed target leaves no hole, and the whole overlay is dark.
    if (!hole.isEmpty()) {
        QPainterPath cut;
        cut.addRoundedRect(QRectF(hole), kSpotlightHoleRadius, kSpotlightHoleRadius);
        dark = dark.subtracted(cut);
    }
    QColor mask(Qt::black);
    mask.setAlphaF(static_cast<float>(kMaskOpacity));
    painter.fillPath(dark, mask);
}

void SpotlightOverlay::mousePressEvent(QMouseEvent* event)
{
    // An ignored mouse event would travel on to the host, so presses on the dark are accepted too.
    event->accept();
    // Tests the full rectangle, so the corners outside the rounded cut count as the hole. Clicking
    // the last target passes an index beyond the list, which makes showFrom() finish the tour.
    if (current_ >= 0 && holeRect().contains(event->position().toPoint())) {
        showFrom(static_cast<std::size_t>(current_) + 1);
    }
}

void SpotlightOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void SpotlightOverlay::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (event->key() == Qt::Key_Escape) {
        skip();
    }
}

void SpotlightOverlay::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        readTexts();
        // Translated texts can wrap to another height, and the button's width follows its label.
        place();
    }
    QWidget::changeEvent(event);
}

} // namespace toolkit
