#include "veldrun_client/src/pages/profile/profile_widgets.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"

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
    followScale(this, context_,
                [layout](const PageMetrics& metrics) { layout->setContentsMargins(0, 0, metrics.ri(kSideMargin), 0); });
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

} // namespace veldrun
