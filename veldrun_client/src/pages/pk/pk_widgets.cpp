#include "veldrun_client/src/pages/pk/pk_widgets.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/router.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/pages/pk/pk_waiting_room_page.h"
#include "veldrun_client/src/widget/dialog_wrapper.h"
#include "veldrun_client/src/widget/material_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace veldrun {

namespace {

// Design lengths shared by the pieces.
constexpr double kPkRadius = 12;
constexpr double kPkFilledHeight = 52;
constexpr double kPkOutlinedHeight = 48;
constexpr double kPkTextHeight = 40;
constexpr double kPkIconButtonSize = 40;
constexpr double kPkIconSize = 24;
constexpr double kPkButtonGlyphSize = 20;
constexpr double kPkButtonFontSize = 16;
constexpr double kPkAppBarHeight = 56;
constexpr double kPkAppBarTitleSize = 18;
constexpr double kPkDialogWidth = 336;

// A muted variant of a colour for pressed and disabled looks.
QColor pkWithAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

QColor pkDanger()
{
    return QColor::fromRgba(0xFFF44336);
}

QWidget* pkDialogFrame(const PageContext& context, QWidget* content)
{
    auto* wrapper = new DialogWrapper(content, Qt::AlignCenter);
    followScale(wrapper, context, [content](const PageMetrics& metrics) {
        content->layout()->setContentsMargins(metrics.margins(24, 24, 24, 16));
        content->setFixedWidth(metrics.ri(kPkDialogWidth));
    });
    return wrapper;
}

void openPkBattle(const PageContext& context)
{
    // A page leaving during the navigation below may report the same start
    // again before the battle page is on the stack.
    static bool opening = false;
    toolkit::Router& router = context.router();
    if (opening) {
        return;
    }
    for (const QWidget* page : router.findChildren<QWidget*>(kPkBattlePageName)) {
        if (router.contains(page)) {
            return;
        }
    }
    opening = true;
    if (qobject_cast<PKWaitingRoomPage*>(router.currentPage()) != nullptr) {
        router.replace(kPkBattleLocation);
    } else {
        router.push(kPkBattleLocation);
    }
    opening = false;
}

PkBusyOverlay::PkBusyOverlay(const PageContext& context, Message message) : feedback_(context.feedback())
{
    if (feedback_) {
        toolkit::guard([&] { feedback_->showLoading(messageText(message)); }, toolkit::Dropped{"showing the loading"});
    }
}

PkBusyOverlay::~PkBusyOverlay()
{
    if (feedback_) {
        toolkit::guard([&] { feedback_->dismissLoading(); }, toolkit::Dropped{"closing the loading"});
    }
}

// --- PkButton ------------------------------------------------------------------

PkButton::PkButton(const PageContext& context, Kind kind, Message message, QWidget* parent)
    : QPushButton(parent), context_(context), kind_(kind)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    followScale(this, context_, [this](const PageMetrics&) { applyMetrics(); });
    setMessage(message);
}

void PkButton::setMessage(Message message)
{
    message_ = message;
    setText(messageText(message));
    updateGeometry();
    update();
}

void PkButton::setGlyph(char16_t glyph)
{
    glyph_ = glyph;
    updateGeometry();
    update();
}

void PkButton::setMarked(bool marked)
{
    marked_ = marked;
    update();
}

void PkButton::setTextColor(std::optional<QColor> color)
{
    textColor_ = std::move(color);
    update();
}

void PkButton::applyMetrics()
{
    const PageMetrics metrics = context_.metrics();
    switch (kind_) {
    case Kind::filled:
    case Kind::danger:
        setFont(sizedFont(font(), metrics, kPkButtonFontSize, 700));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        break;
    case Kind::outlined:
        setFont(sizedFont(font(), metrics, kPkButtonFontSize - 1, 600));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        break;
    case Kind::text:
        setFont(sizedFont(font(), metrics, kPkButtonFontSize - 1, 500));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        break;
    case Kind::icon:
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        break;
    }
    updateGeometry();
    update();
}

QSize PkButton::sizeHint() const
{
    const PageMetrics metrics = context_.metrics();
    const QFontMetrics fm(font());
    const int glyph = glyph_ != 0 ? metrics.ri(kPkButtonGlyphSize) + metrics.ri(8) : 0;
    const int padding = metrics.ri(kind_ == Kind::text ? 12 : 16);
    const int content = glyph + fm.horizontalAdvance(text()) + 2 * padding;
    switch (kind_) {
    case Kind::filled:
        return {content, metrics.hi(kPkFilledHeight)};
    case Kind::danger:
        return {content, metrics.hi(kPkTextHeight)};
    case Kind::outlined:
        return {content, metrics.hi(kPkOutlinedHeight)};
    case Kind::text:
        return {content, metrics.hi(kPkTextHeight)};
    case Kind::icon:
        return {metrics.ri(kPkIconButtonSize), metrics.ri(kPkIconButtonSize)};
    }
    return {};
}

QSize PkButton::minimumSizeHint() const
{
    // Wide buttons may elide a long text rather than widen the page.
    const QSize hint = sizeHint();
    const bool wide = kind_ == Kind::filled || kind_ == Kind::outlined;
    return wide ? QSize(context_.metrics().ri(64), hint.height()) : hint;
}

QColor PkButton::foreground() const
{
    switch (kind_) {
    case Kind::filled:
        return QColor(0xFF0B1A14u);
    case Kind::danger:
        return QColor(0xFFFFFFFFu);
    case Kind::outlined:
        return marked_ ? pkAccent() : palette().color(QPalette::WindowText);
    case Kind::text:
        return textColor_.value_or(palette().color(QPalette::WindowText));
    case Kind::icon:
        return marked_ ? pkAccent() : palette().color(QPalette::WindowText);
    }
    return palette().color(QPalette::WindowText);
}

void PkButton::paintEvent(QPaintEvent* /*event*/)
{
    const PageMetrics metrics = context_.metrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const double radius = kind_ == Kind::icon ? box.height() / 2 : metrics.r(kPkRadius);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);

    const QColor fore = foreground();
    if (kind_ == Kind::filled || kind_ == Kind::danger) {
        const QColor fill = kind_ == Kind::filled ? pkAccent() : pkDanger();
        painter.fillPath(shape, isDown() ? fill.darker(112) : fill);
    } else if (kind_ == Kind::outlined) {
        const QColor line = marked_ ? pkAccent() : palette().color(QPalette::Mid);
        painter.setPen(QPen(line, marked_ ? 1.5 : 1.0));
        painter.drawPath(shape);
        if (underMouse() || isDown()) {
            painter.fillPath(shape, pkWithAlpha(fore, isDown() ? 0.12 : 0.05));
        }
    } else if (underMouse() || isDown()) {
        painter.fillPath(shape, pkWithAlpha(fore, isDown() ? 0.14 : 0.07));
    }
    if (hasFocus()) {
        painter.setPen(QPen(pkWithAlpha(palette().color(QPalette::Highlight), 0.7), 1.5));
        painter.drawPath(shape);
    }

    if (kind_ == Kind::icon) {
        MaterialIcons::paint(painter, glyph_, QRectF(rect()), metrics.ri(kPkIconSize), fore);
        return;
    }
    const QFontMetrics fm(font());
    const int glyph = glyph_ != 0 ? metrics.ri(kPkButtonGlyphSize) + metrics.ri(8) : 0;
    const int room = std::max(0, width() - 2 * metrics.ri(12) - glyph);
    const QString shown = fm.elidedText(text(), Qt::ElideRight, room);
    const int content = glyph + fm.horizontalAdvance(shown);
    const double left = (width() - content) / 2.0;
    if (glyph_ != 0) {
        const double size = metrics.r(kPkButtonGlyphSize);
        MaterialIcons::paint(painter, glyph_, QRectF(left, (height() - size) / 2, size, size), qRound(size), fore);
    }
    painter.setPen(fore);
    painter.setFont(font());
    painter.drawText(QRectF(left + glyph, 0, width() - left - glyph, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void PkButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && message_ != nullptr) {
        setMessage(message_);
    }
    QPushButton::changeEvent(event);
}

// --- PkChoiceTile --------------------------------------------------------------

PkChoiceTile::PkChoiceTile(const PageContext& context, Kind kind, std::int64_t value, QWidget* parent)
    : QAbstractButton(parent), context_(context), kind_(kind), value_(value)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    followScale(this, context_, [this](const PageMetrics& metrics) {
        setFont(sizedFont(font(), metrics, 14, 500));
        updateGeometry();
        update();
    });
}

void PkChoiceTile::setSelected(bool selected)
{
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

QString PkChoiceTile::topText() const
{
    return kind_ == Kind::duration ? QString::number(value_) : QString();
}

QString PkChoiceTile::caption() const
{
    return kind_ == Kind::stake ? QString::number(value_) + QLatin1Char(' ') + S::current().dia()
                                : S::current().minutes();
}

QSize PkChoiceTile::sizeHint() const
{
    const PageMetrics metrics = context_.metrics();
    return {metrics.wi(72), metrics.hi(kind_ == Kind::duration ? 64 : 96)};
}

void PkChoiceTile::paintEvent(QPaintEvent* /*event*/)
{
    const PageMetrics metrics = context_.metrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double border = selected_ ? 2.0 : 1.0;
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, metrics.r(kPkRadius), metrics.r(kPkRadius));
    painter.fillPath(shape, palette().color(QPalette::Base));
    if (selected_) {
        painter.fillPath(shape, pkWithAlpha(pkAccent(), 0.08));
        painter.setPen(QPen(pkAccent(), border));
        painter.drawPath(shape);
    } else if (hasFocus() || underMouse()) {
        painter.setPen(QPen(pkWithAlpha(palette().color(QPalette::Mid), hasFocus() ? 1.0 : 0.6), border));
        painter.drawPath(shape);
    }

    const QColor grey = palette().color(QPalette::PlaceholderText);
    const QColor text = palette().color(QPalette::WindowText);
    QFont topFont = sizedFont(font(), metrics, kind_ == Kind::duration ? 20 : 16, 700);
    const QFont captionFont = kind_ == Kind::stake ? topFont : sizedFont(font(), metrics, 12, 500);
    const QFontMetrics captionMetrics(captionFont);
    const double topHeight = kind_ == Kind::stake ? metrics.r(28) : QFontMetrics(topFont).height();
    const double gap = metrics.h(kind_ == Kind::stake ? 6 : 2);
    const double total = topHeight + gap + captionMetrics.height();
    const double top = (height() - total) / 2;
    const QRectF topBox(0, top, width(), topHeight);
    if (kind_ == Kind::stake) {
        MaterialIcons::paint(painter, material_icons::diamond, topBox, metrics.ri(28), selected_ ? pkAccent() : grey);
    } else {
        painter.setFont(topFont);
        painter.setPen(selected_ ? pkAccent() : text);
        painter.drawText(topBox, Qt::AlignCenter, topText());
    }
    painter.setFont(captionFont);
    const QColor captionColor = kind_ == Kind::stake ? text : grey;
    painter.setPen(selected_ ? pkAccent() : captionColor);
    const QRectF captionBox(metrics.r(4), top + topHeight + gap, width() - metrics.r(8), captionMetrics.height());
    painter.drawText(captionBox, Qt::AlignCenter,
                     captionMetrics.elidedText(caption(), Qt::ElideRight, qRound(captionBox.width())));
}

void PkChoiceTile::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        update();
    }
    QAbstractButton::changeEvent(event);
}

// --- PkStakeGrid ---------------------------------------------------------------

PkStakeGrid::PkStakeGrid(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    followScale(this, context_, [this](const PageMetrics&) {
        updateGeometry();
        placeCards();
    });
}

double PkStakeGrid::cardRatio(int gridWidth)
{
    if (gridWidth > 800) {
        return 3.5;
    }
    return gridWidth > 600 ? 2.2 : 1.5;
}

int PkStakeGrid::spacing() const
{
    return context_.metrics().ri(12);
}

QSize PkStakeGrid::cardSize(int width) const
{
    const int cardWidth = std::max(0, (width - spacing()) / 2);
    return {cardWidth, qRound(cardWidth / cardRatio(width))};
}

int PkStakeGrid::heightForWidth(int width) const
{
    const int rows = static_cast<int>((cards_.size() + 1) / 2);
    return rows == 0 ? 0 : rows * cardSize(width).height() + (rows - 1) * spacing();
}

QSize PkStakeGrid::sizeHint() const
{
    const int width = context_.metrics().wi(361);
    return {width, heightForWidth(width)};
}

QSize PkStakeGrid::minimumSizeHint() const
{
    const int width = context_.metrics().wi(160);
    return {width, heightForWidth(width)};
}

void PkStakeGrid::setAmounts(const std::vector<std::int64_t>& amounts)
{
    if (amounts == amounts_) {
        return;
    }
    amounts_ = amounts;
    for (PkChoiceTile* card : cards_) {
        card->deleteLater();
        card->hide();
    }
    cards_.clear();
    for (const std::int64_t amount : amounts_) {
        auto* card = new PkChoiceTile(context_, PkChoiceTile::Kind::stake, amount, this);
        card->setObjectName(QStringLiteral("pkStake_%1").arg(amount));
        connect(card, &QAbstractButton::clicked, this, [this, amount] { emit chosen(amount); });
        card->show();
        cards_.push_back(card);
    }
    updateGeometry();
    placeCards();
}

void PkStakeGrid::setSelected(std::int64_t amount)
{
    for (PkChoiceTile* card : cards_) {
        card->setSelected(card->value() == amount);
    }
}

void PkStakeGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

void PkStakeGrid::placeCards()
{
    const QSize size = cardSize(width());
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        const int column = static_cast<int>(i % 2);
        const int row = static_cast<int>(i / 2);
        cards_[i]->setGeometry(column * (size.width() + spacing()), row * (size.height() + spacing()), size.width(),
                               size.height());
    }
}

// --- PkAppBar ------------------------------------------------------------------

PkAppBar::PkAppBar(const PageContext& context, Message title, QWidget* parent) : QWidget(parent), context_(context)
{
    auto* heading = new AuthText(context_, title, kPkAppBarTitleSize, 700, this);
    heading->setObjectName(QStringLiteral("pkAppBarTitle"));
    heading->setWordWrap(false);
    row_ = new QHBoxLayout(this);
    row_->addWidget(heading, 1);
    followScale(this, context_, [this](const PageMetrics&) { applyMetrics(); });
}

void PkAppBar::applyMetrics()
{
    const PageMetrics metrics = context_.metrics();
    row_->setContentsMargins(metrics.wi(back_ != nullptr ? 4 : 16), 0, metrics.wi(8), 0);
    row_->setSpacing(metrics.wi(4));
    setFixedHeight(metrics.hi(kPkAppBarHeight));
}

PkButton* PkAppBar::addBackButton()
{
    if (back_ == nullptr) {
        back_ = new PkButton(context_, PkButton::Kind::icon, nullptr, this);
        back_->setObjectName(QStringLiteral("pkBackButton"));
        back_->setGlyph(material_icons::arrowBack);
        tips_.emplace_back(back_, &S::back);
        retranslate();
        row_->insertWidget(0, back_);
        applyMetrics();
    }
    return back_;
}

PkButton* PkAppBar::addAction(char16_t glyph, const QString& name, Message tip)
{
    auto* action = new PkButton(context_, PkButton::Kind::icon, nullptr, this);
    action->setObjectName(name);
    action->setGlyph(glyph);
    action->setMarked(true);
    if (tip != nullptr) {
        tips_.emplace_back(action, tip);
        retranslate();
    }
    row_->addWidget(action);
    return action;
}

void PkAppBar::retranslate()
{
    for (const auto& [button, tip] : tips_) {
        button->setToolTip((S::current().*tip)());
    }
}

void PkAppBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

} // namespace veldrun
