#include "veldrun_client/src/pages/profile/profile_widgets.h"

#include "toolkit/src/refreshable_list.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace veldrun {

namespace {

constexpr double kAppBarHeight = 56;
constexpr double kTitleFontSize = 18;
constexpr double kRowHeight = 52;
constexpr double kRowIconSize = 22;
constexpr double kRowFontSize = 15;
constexpr double kCardRadius = 12;
constexpr double kSideMargin = 16;

// Rows of one fixed height; the cards over them are index widgets.
class FixedRowDelegate : public QStyledItemDelegate {
public:
    FixedRowDelegate(const PageContext& context, double rowHeight, QObject* parent)
        : QStyledItemDelegate(parent), context_(context), rowHeight_(rowHeight)
    {
    }

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const override
    {
        return {option.rect.width(), context_.metrics().ri(rowHeight_)};
    }
    void paint(QPainter* /*painter*/, const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const override
    {
    }

private:
    const PageContext& context_;
    double rowHeight_;
};

} // namespace

void prepareCardList(toolkit::RefreshableList* list, const PageContext& context, double rowHeight)
{
    QListView* view = list->view();
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setBackgroundRole(QPalette::Window);
    view->viewport()->setBackgroundRole(QPalette::Window);
    view->setItemDelegate(new FixedRowDelegate(context, rowHeight, view));
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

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

void stackUnderBar(QWidget* page, QWidget* bar, QWidget* body)
{
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(body, 1);
}

bool clickOnEnter(QAbstractButton* button, const QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return false;
    }
    button->click();
    return true;
}

QMargins uniformMargins(const PageMetrics& metrics, double length)
{
    const int side = metrics.ri(length);
    return {side, side, side, side};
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

// --- PageColumn ----------------------------------------------------------------

PageColumn::PageColumn(const PageContext& context, QWidget* parent) : QScrollArea(parent)
{
    viewport()->installEventFilter(this);

    auto* outer = new QWidget;
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget(outer);
    column_ = new QVBoxLayout(content_);
    column_->setSpacing(0);
    outerLayout->addWidget(content_, 0, Qt::AlignHCenter);
    outerLayout->addStretch(1);
    setUpScrollColumn(*this, outer, {.ground = QPalette::Window});
    followScale(this, context, [this](const PageMetrics& metrics) {
        column_->setContentsMargins(metrics.ri(kSideMargin), metrics.hi(16), metrics.ri(kSideMargin), metrics.hi(24));
        fitContent();
    });
}

void PageColumn::setMaxContentWidth(int maxWidth)
{
    maxWidth_ = maxWidth;
    fitContent();
}

bool PageColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport() && event->type() == QEvent::Resize) {
        fitContent();
    }
    return QScrollArea::eventFilter(watched, event);
}

void PageColumn::fitContent()
{
    const int available = viewport()->width();
    content_->setFixedWidth(maxWidth_ > 0 ? std::min(maxWidth_, available) : available);
}

// --- Card ----------------------------------------------------------------------

Card::Card(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
}

void Card::addRow(QWidget* row)
{
    if (rows_++ > 0) {
        auto* divider = new QWidget(this);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        divider->setBackgroundRole(QPalette::Midlight);
        body_->addWidget(divider);
    }
    body_->addWidget(row);
}

void Card::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const double radius = context_.metrics().r(kCardRadius);
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, palette().color(QPalette::Base));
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

// --- ToggleSwitch --------------------------------------------------------------

ToggleSwitch::ToggleSwitch(const PageContext& context, QWidget* parent) : QAbstractButton(parent), context_(context)
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    followScale(this, context_, [this](const PageMetrics&) {
        setFixedSize(sizeHint());
        update();
    });
}

QSize ToggleSwitch::sizeHint() const
{
    const PageMetrics metrics = context_.metrics();
    return {metrics.ri(46), metrics.ri(28)};
}

void ToggleSwitch::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    const QColor on = palette().color(QPalette::Link);
    painter.setPen(isChecked() ? QPen(Qt::NoPen) : QPen(palette().color(QPalette::Mid), 1.5));
    painter.setBrush(isChecked() ? on : palette().color(QPalette::Window));
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - (isChecked() ? 6 : 10);
    const double x = isChecked() ? track.right() - 3 - knob : track.left() + 5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Mid));
    painter.drawEllipse(QRectF(x, track.center().y() - knob / 2, knob, knob));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(tinted(palette().color(QPalette::Highlight), 0.6f), 1.5));
        painter.drawRoundedRect(track, radius, radius);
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
    const double radius = context_.metrics().r(kCardRadius);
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
