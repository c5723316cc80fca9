#include "veldrun_client/src/widget/page_app_bar.h"

#include "toolkit/src/router.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/material_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

#include <algorithm>

namespace veldrun {

namespace {

constexpr double kBarIconSize = 24.0;
constexpr double kBarButtonSize = 40.0;
constexpr double kBarTextSize = 14.0;
constexpr double kBarSidePadding = 8.0;
constexpr double kBarFilledHeight = 48.0;

} // namespace

// --- BarButton ------------------------------------------------------------------

BarButton::BarButton(char16_t glyph, Message tip, QWidget* parent)
    : QAbstractButton(parent),
      glyph_(glyph),
      message_(tip),
      iconOnly_(true)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    retranslate();
}

BarButton::BarButton(Message text, QWidget* parent, char16_t glyph)
    : QAbstractButton(parent),
      glyph_(glyph),
      message_(text)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    retranslate();
}

void BarButton::setColor(std::optional<QColor> color)
{
    color_ = std::move(color);
    update();
}

void BarButton::setColorRole(QPalette::ColorRole role)
{
    color_.reset();
    role_ = role;
    update();
}

void BarButton::setFilled(bool filled)
{
    filled_ = filled;
    updateGeometry();
    update();
}

void BarButton::setMessage(Message text)
{
    message_ = text;
    retranslate();
}

void BarButton::retranslate()
{
    if (iconOnly_) {
        setToolTip(messageText(message_));
        setAccessibleName(messageText(message_));
    } else {
        setText(messageText(message_));
        setFont(designFont(font(), kBarTextSize, 600));
    }
    updateGeometry();
    update();
}

QColor BarButton::foreground() const
{
    if (filled_) {
        return palette().color(QPalette::HighlightedText);
    }
    return color_.value_or(palette().color(role_));
}

QSize BarButton::sizeHint() const
{
    const PageMetrics metrics;
    const int side = metrics.ri(kBarButtonSize);
    if (iconOnly_) {
        return {side, side};
    }
    const int icon = glyph_ != 0 ? metrics.ri(kBarIconSize * 0.75) + metrics.ri(4) : 0;
    const int padding = metrics.ri(filled_ ? 20 : 10);
    return {icon + QFontMetrics(font()).horizontalAdvance(text()) + 2 * padding,
            filled_ ? metrics.ri(kBarFilledHeight) : side};
}

void BarButton::paintEvent(QPaintEvent* /*event*/)
{
    const PageMetrics metrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = foreground();
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    const double radius = iconOnly_ ? box.height() / 2 : metrics.r(filled_ ? 16 : 8);
    shape.addRoundedRect(box, radius, radius);
    if (filled_) {
        QColor fill = palette().color(QPalette::Link);
        painter.fillPath(shape, isDown() ? fill.darker(115) : underMouse() ? fill.lighter(110) : fill);
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1.5));
            painter.drawPath(shape);
        }
    } else if (isDown() || underMouse() || hasFocus()) {
        QColor tint = color;
        tint.setAlphaF(isDown() ? 0.16f : 0.08f);
        painter.fillPath(shape, tint);
    }
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    if (iconOnly_) {
        const int icon = metrics.ri(kBarIconSize);
        MaterialIcons::paint(painter, glyph_, QRectF(rect()), icon, color);
        return;
    }
    QRectF line(rect());
    const QFontMetrics fm(font());
    const int iconSide = glyph_ != 0 ? metrics.ri(kBarIconSize * 0.75) : 0;
    const int gap = glyph_ != 0 ? metrics.ri(4) : 0;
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

void BarButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

void BarButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void BarButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

// --- PageAppBar -----------------------------------------------------------------

PageAppBar::PageAppBar(const PageContext& context, Message title, QWidget* page)
    : QWidget(page),
      context_(context),
      titleMessage_(title)
{
    setObjectName(QStringLiteral("appBar"));
    leading_ = new QWidget(this);
    auto* leadingLayout = new QHBoxLayout(leading_);
    leadingLayout->setContentsMargins(0, 0, 0, 0);
    back_ = new BarButton(material_icons::arrowBack, &S::back, leading_);
    back_->setObjectName(QStringLiteral("appBarBack"));
    back_->hide();
    leadingLayout->addWidget(back_);
    connect(back_, &QAbstractButton::clicked, this, [this] {
        toolkit::Router& router = context_.router();
        if (router.canPop()) {
            router.maybePop();
        } else {
            router.go(AppLocations::home);
        }
    });

    trailing_ = new QWidget(this);
    actions_ = new QHBoxLayout(trailing_);
    actions_->setContentsMargins(0, 0, 0, 0);
    actions_->setSpacing(0);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(leading_);
    layout->addStretch(1);
    layout->addWidget(trailing_);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("appBarTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    // An action or the arrow shown or hidden later resizes its side: the
    // title then keeps clear of both sides again.
    leading_->installEventFilter(this);
    trailing_->installEventFilter(this);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), page);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (back_->isVisible()) {
            back_->click();
        }
    });

    connect(&toolkit::ScreenScale::instance(), &toolkit::ScreenScale::changed, this, &PageAppBar::applyMetrics);
    applyMetrics();
    applyLook();
}

void PageAppBar::setTitle(Message title)
{
    titleMessage_ = title;
    titleText_ = nullptr;
    placeTitle();
}

void PageAppBar::setTitleText(std::function<QString()> title)
{
    titleMessage_ = nullptr;
    titleText_ = std::move(title);
    placeTitle();
}

void PageAppBar::setTitleText(const QString& title)
{
    setTitleText([title] { return title; });
}

void PageAppBar::setLook(Look look)
{
    look_ = look;
    applyLook();
}

void PageAppBar::setBackVisible(bool visible)
{
    back_->setVisible(visible);
    placeTitle();
}

BarButton* PageAppBar::addAction(BarButton* button, const QString& name)
{
    button->setParent(trailing_);
    button->setObjectName(name);
    actions_->addWidget(button);
    placeTitle();
    return button;
}

void PageAppBar::applyMetrics()
{
    const PageMetrics metrics;
    setFixedHeight(metrics.ri(kHeight));
    const int side = metrics.ri(kBarSidePadding);
    layout()->setContentsMargins(side, 0, side, 0);
    title_->setFont(designFont(title_->font(), kTitleSize, 600));
    placeTitle();
}

void PageAppBar::applyLook()
{
    // A fresh palette: only the roles set here are fixed, the rest follow the page.
    QPalette colours;
    if (look_ == Look::primary && parentWidget() != nullptr) {
        colours.setColor(QPalette::WindowText, parentWidget()->palette().color(QPalette::HighlightedText));
    }
    setPalette(colours);
    update();
}

void PageAppBar::placeTitle()
{
    const QString text = titleText_ ? titleText_() : messageText(titleMessage_);
    const int sides = std::max(leading_->sizeHint().width(), trailing_->sizeHint().width());
    const int margin = layout()->contentsMargins().left() + PageMetrics().ri(8);
    const int width = std::max(0, this->width() - 2 * (sides + margin));
    title_->setText(QFontMetrics(title_->font()).elidedText(text, Qt::ElideRight, width));
    title_->setToolTip(title_->text() != text ? text : QString());
    title_->setGeometry((this->width() - width) / 2, 0, width, height());
}

void PageAppBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    switch (look_) {
    case Look::plain: {
        painter.fillRect(rect(), palette().color(QPalette::Window));
        QColor line = palette().color(QPalette::Mid);
        line.setAlphaF(0.35f);
        painter.fillRect(QRect(0, height() - 1, width(), 1), line);
        break;
    }
    case Look::primary:
        painter.fillRect(rect(), palette().color(QPalette::Link));
        break;
    case Look::transparent:
        break;
    }
}

void PageAppBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        placeTitle();
    } else if (event->type() == QEvent::ParentChange) {
        applyLook();
    }
}

void PageAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTitle();
}

bool PageAppBar::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == leading_ || watched == trailing_) && event->type() == QEvent::Resize) {
        placeTitle();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace veldrun
