#include "veldrun_client/src/pages/profile/profile_widgets.h"
#include "veldrun_client/src/widget/page_keys.h"

#include "toolkit/src/router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QVBoxLayout>

namespace veldrun {

namespace {

constexpr double kAppBarHeight = 56;
constexpr double kTitleFontSize = 18;
constexpr double kRowHeight = 52;
constexpr double kRowIconSize = 22;
constexpr double kRowFontSize = 15;
constexpr double kOutlineRadius = 12;
constexpr double kSideMargin = 16;

} // namespace

// --- ProfileAppBar ----------------------------------------------------------------

ProfileAppBar::ProfileAppBar(const PageContext& context, Message title, bool back, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageAppBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    title_ = new AuthText(context, title, kTitleFontSize, 600, this);
    title_->setObjectName(QStringLiteral("appBarTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(false);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QWidget(this);
    auto* leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* right = new QWidget(this);
    if (back) {
        auto* arrow = new AuthButton(context, AuthButton::Kind::icon, nullptr, left);
        arrow->setObjectName(QStringLiteral("appBarBack"));
        arrow->setGlyph(material_icons::arrowBack);
        leftLayout->addWidget(arrow);
        connect(arrow, &QPushButton::clicked, this, [&context] { goBack(context); });
        // Esc goes back from anywhere in the page that holds the bar.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), parent != nullptr ? parent : this);
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, arrow, &QPushButton::click);
    }
    layout->addWidget(left);
    layout->addWidget(title_, 1);
    layout->addWidget(right);
    followScale(this, context, [this, layout, left, right](const PageMetrics& metrics) {
        layout->setContentsMargins(metrics.ri(4), 0, metrics.ri(4), 0);
        setFixedHeight(metrics.hi(kAppBarHeight));
        // The title stays centred: the right side is as wide as the left.
        const int side = metrics.ri(40);
        left->setFixedWidth(side);
        right->setFixedWidth(side);
    });
}

void goBack(const PageContext& context)
{
    toolkit::Router& router = context.router();
    if (router.canPop()) {
        router.pop();
    } else {
        router.go(AppLocations::home);
    }
}

// --- MenuRow -------------------------------------------------------------------

MenuRow::MenuRow(const PageContext& context, char16_t glyph, Message title, QWidget* parent)
    : QAbstractButton(parent), context_(context), glyph_(glyph)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setTitle(title);
    followScale(this, context_, [this](const PageMetrics& metrics) {
        setFont(sizedFont(font(), metrics, kRowFontSize, 400));
        setFixedHeight(metrics.hi(kRowHeight));
        updateGeometry();
        update();
    });
}

void MenuRow::setGlyph(char16_t glyph)
{
    glyph_ = glyph;
    update();
}

void MenuRow::setTitle(Message title)
{
    title_ = title;
    setText(messageText(title));
    update();
}

void MenuRow::setTrailing(QWidget* trailing)
{
    trailing_ = trailing;
    trailing->setParent(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, context_.metrics().ri(kSideMargin), 0);
    layout->addStretch(1);
    layout->addWidget(trailing, 0, Qt::AlignVCenter);
}

QSize MenuRow::sizeHint() const
{
    const PageMetrics metrics = context_.metrics();
    const QFontMetrics fm(font());
    return {metrics.ri(kSideMargin) * 2 + metrics.ri(kRowIconSize) * 2 + fm.horizontalAdvance(text()),
            metrics.hi(kRowHeight)};
}

QSize MenuRow::minimumSizeHint() const
{
    return {context_.metrics().ri(kRowIconSize) * 3, context_.metrics().hi(kRowHeight)};
}

void MenuRow::paintEvent(QPaintEvent* /*event*/)
{
    const PageMetrics metrics = context_.metrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    if (isDown() || (underMouse() && trailing_ == nullptr)) {
        painter.fillRect(rect(), tinted(text, isDown() ? 0.10f : 0.04f));
    }
    if (hasFocus()) {
        painter.setPen(QPen(tinted(palette().color(QPalette::Highlight), 0.6f), 1.5));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    const double side = metrics.r(kSideMargin);
    const double icon = metrics.r(kRowIconSize);
    MaterialIcons::paint(painter, glyph_, QRectF(side, (height() - icon) / 2, icon, icon), qRound(icon),
                         palette().color(QPalette::Link));
    double right = width() - side;
    if (trailing_ == nullptr) {
        const double chevron = metrics.r(18);
        right -= chevron;
        MaterialIcons::paint(painter, material_icons::chevronRight, QRectF(right, (height() - chevron) / 2, chevron, chevron),
                             qRound(chevron), palette().color(QPalette::PlaceholderText));
    } else {
        right = trailing_->geometry().left();
    }
    const double left = side + icon + metrics.r(14);
    painter.setPen(text);
    painter.setFont(font());
    const QRectF box(left, 0, std::max(0.0, right - left - metrics.r(8)), height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(font()).elidedText(this->text(), Qt::ElideRight, qRound(box.width())));
}

void MenuRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && title_ != nullptr) {
        setTitle(title_);
    }
    QAbstractButton::changeEvent(event);
}

void MenuRow::keyPressEvent(QKeyEvent* event)
{
    if (!clickOnEnter(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

// --- OutlineButton -------------------------------------------------------------

OutlineButton::OutlineButton(const PageContext& context, Message message, std::optional<QColor> color,
                             QWidget* parent)
    : QPushButton(messageText(message), parent), context_(context), message_(message), color_(std::move(color))
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    followScale(this, context_, [this](const PageMetrics& metrics) {
        setFont(sizedFont(font(), metrics, 16, 600));
        setFixedHeight(metrics.hi(50));
        updateGeometry();
    });
}

QSize OutlineButton::sizeHint() const
{
    return {QFontMetrics(font()).horizontalAdvance(text()) + context_.metrics().ri(48), context_.metrics().hi(50)};
}

void OutlineButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = color_.value_or(palette().color(QPalette::Link));
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const double radius = context_.metrics().r(kOutlineRadius);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    if (isDown() || underMouse()) {
        painter.setBrush(tinted(color, isDown() ? 0.14f : 0.06f));
    }
    painter.setPen(QPen(color, hasFocus() ? 2.0 : 1.0));
    painter.drawRoundedRect(box, radius, radius);
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void OutlineButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && message_ != nullptr) {
        setText(messageText(message_));
    }
    QPushButton::changeEvent(event);
}

} // namespace veldrun
