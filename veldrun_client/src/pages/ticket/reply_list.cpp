/*
 * Shows a ticket's replies as a scrolling column of bubbles, support on the left and the user's
 * own on the right. setReplies fills a pool of rows that grows but never shrinks, so shown_, not
 * the pool's size, tells how many rows are live. Bubbles size themselves from their text within a
 * maximum width, which the list works out again after new replies, a resize or a scale change.
 * With no replies, a waiting text takes the column's place.
 */
#include "veldrun_client/src/pages/ticket/reply_list.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/scroll_column.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace veldrun {

namespace {

// Support bubbles keep these colours in every theme. The white also serves as the mark by which
// ReplyBubble::paintEvent decides to draw an edge.
const QColor kAdminBubble(0xFFFFFFFFu);
const QColor kAdminText(0xDD000000u);

// Word-wrapped plain text on a rounded fill of its Window colour.
class ReplyBubble : public QLabel {
public:
    ReplyBubble(const PageContext& context, QWidget* parent) : QLabel(parent), context_(context)
    {
        setObjectName(QStringLiteral("replyBubble"));
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        followScale(this, context_, [this](const PageMetrics& metrics) {
            const int padX = metrics.ri(14);
            const int padY = metrics.ri(10);
            setContentsMargins(padX, padY, padX, padY);
            setFont(sizedFont(font(), metrics, 15, 400));
        });
        // Fixed both ways, so the layout takes sizeHint as it is and the bubble hugs its text.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // As wide as the longest line (at most the maximum width), as high as
    // the text wrapped to that width.
    [[nodiscard]] QSize sizeHint() const override
    {
        const QMargins pad = contentsMargins();
        // With a maximum width of 300 and side paddings of 14, room is 272. A text 100 wide gets
        // 101 + 28 = 129; a long one is held to 272 + 28 = 300.
        const int room = std::max(1, maximumWidth() - pad.left() - pad.right());
        const QFontMetrics fm(font());
        const QRect natural = fm.boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, text());
        const int width = std::min(natural.width() + 1, room);
        // Measured again at the final width, since that is where the label will wrap. The 100000
        // only leaves the height unbounded.
        const QRect wrapped = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text());
        return {width + pad.left() + pad.right(), wrapped.height() + pad.top() + pad.bottom()};
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }
    // A word-wrapped QLabel would otherwise report height for width and have the layout override
    // the size computed above.
    [[nodiscard]] bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner scope ends this painter before QLabel::paintEvent opens its own on the
            // same widget.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            const double radius = context_.metrics().r(12);
            shape.addRoundedRect(QRectF(rect()), radius, radius);
            painter.fillPath(shape, palette().color(QPalette::Window));
            if (palette().color(QPalette::Window) == kAdminBubble) {
                QColor edge = palette().color(QPalette::Mid);
                edge.setAlphaF(0.5f);
                painter.setPen(QPen(edge, 1.0));
                painter.drawPath(shape);
            }
        }
        QLabel::paintEvent(event);
    }

private:
    const PageContext& context_;
};

} // namespace

// --- ReplyRow -------------------------------------------------------------------

ReplyRow::ReplyRow(const PageContext& context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("replyRow"));
    sender_ = new QLabel(this);
    sender_->setObjectName(QStringLiteral("replySender"));
    sender_->setTextFormat(Qt::PlainText);
    setTextColor(sender_, &LKTheme::grey);
    bubble_ = new ReplyBubble(context, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    followScale(this, context, [this, layout](const PageMetrics& metrics) {
        sender_->setFont(sizedFont(sender_->font(), metrics, 12, 400));
        layout->setSpacing(metrics.ri(4));
    });
    layout->addWidget(sender_);
    layout->addWidget(bubble_);
}

void ReplyRow::setReply(const TicketReplyModel& reply)
{
    admin_ = reply.isAdmin();
    bubble_->setText(QString::fromStdString(reply.content()));
    // The size hint depends on the text, so the layout must ask for it again.
    bubble_->updateGeometry();
    applySide();
}

void ReplyRow::setMaxBubbleWidth(int width)
{
    // Skipping an unchanged width spares a layout pass, as this runs for the whole pool on each
    // resize.
    if (bubble_->maximumWidth() != std::max(1, width)) {
        bubble_->setMaximumWidth(std::max(1, width));
        bubble_->updateGeometry();
    }
}

// Derives label, side and colours from admin_, so it can be run again after a language or palette
// switch. Setting the bubble's palette sends the change event to the bubble, not to this row, so
// changeEvent does not loop.
void ReplyRow::applySide()
{
    sender_->setText(admin_ ? S::current().customerSupport() : S::current().myReply());
    const Qt::Alignment side = admin_ ? Qt::AlignLeft : Qt::AlignRight;
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->setAlignment(sender_, side);
    column->setAlignment(bubble_, side);
    // A fresh palette: only these roles are fixed, the rest follow the page.
    QPalette colours;
    // Own replies take their colours from the row's palette and so follow the theme.
    colours.setColor(QPalette::Window, admin_ ? kAdminBubble : palette().color(QPalette::Link));
    colours.setColor(QPalette::WindowText, admin_ ? kAdminText : palette().color(QPalette::HighlightedText));
    bubble_->setPalette(colours);
}

void ReplyRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        applySide();
    }
}

// --- ReplyList ------------------------------------------------------------------

ReplyList::ReplyList(const PageContext& context, QWidget* parent) : QScrollArea(parent), context_(context)
{
    column_ = new QWidget;
    column_->setBackgroundRole(QPalette::Window);
    rows_ = new QVBoxLayout(column_);
    waiting_ = new QLabel(column_);
    waiting_->setObjectName(QStringLiteral("noReplies"));
    waiting_->setTextFormat(Qt::PlainText);
    waiting_->setWordWrap(true);
    waiting_->setAlignment(Qt::AlignCenter);
    setTextColor(waiting_, &LKTheme::grey);
    followScale(this, context_, [this](const PageMetrics& metrics) {
        const int padding = metrics.ri(16);
        rows_->setContentsMargins(padding, padding, padding, padding);
        rows_->setSpacing(metrics.ri(16));
        waiting_->setFont(sizedFont(waiting_->font(), metrics, 14, 400));
        fitBubbles();
    });
    // The column's order is rows, waiting text, stretch. setReplies relies on it when it inserts
    // rows and when it addresses the stretch as the last item.
    rows_->addWidget(waiting_, 1);
    rows_->addStretch(0);
    setUpScrollColumn(*this, column_,
                      {.name = QStringLiteral("replyList"),
                       .ground = QPalette::Window,
                       .fillViewport = true,
                       .viewportRole = QPalette::Window});
}

// Pooled rows past shown_ are hidden and may hold old replies, so they are answered with nullptr
// like any index out of range.
ReplyRow* ReplyList::row(int index) const
{
    return index >= 0 && index < shown_ ? rowWidgets_[static_cast<std::size_t>(index)] : nullptr;
}

// Reuses rows by position. Going from 5 replies to 3 hides the last two rows with their old text;
// a later list of 4 refills and shows the fourth.
void ReplyList::setReplies(const std::vector<TicketReplyModel>& replies)
{
    const int before = shown_;
    const auto count = replies.size();
    while (rowWidgets_.size() < count) {
        auto* row = new ReplyRow(context_, column_);
        // The pool's size is the index just after the last row, which puts the new one ahead of
        // the waiting text.
        rows_->insertWidget(static_cast<int>(rowWidgets_.size()), row);
        rowWidgets_.push_back(row);
    }
    for (std::size_t i = 0; i < rowWidgets_.size(); ++i) {
        if (i < count) {
            rowWidgets_[i]->setReply(replies[i]);
        }
        rowWidgets_[i]->setVisible(i < count);
    }
    shown_ = static_cast<int>(count);
    waiting_->setText(S::current().noReplies());
    waiting_->setVisible(count == 0);
    // The replies sit at the top; the waiting text fills the height.
    rows_->setStretch(rows_->count() - 1, count == 0 ? 0 : 1);
    fitBubbles();
    // Going from 4 to 5 replies scrolls down; a first fill from 0, or a reload of the same count,
    // leaves the position alone. The call is queued because the scroll bar's maximum still belongs
    // to the old layout here.
    if (shown_ > before && before > 0) {
        // A new reply: show the end of the conversation once laid out.
        QMetaObject::invokeMethod(
            this, [this] { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }, Qt::QueuedConnection);
    }
}

void ReplyList::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        waiting_->setText(S::current().noReplies());
    }
}

void ReplyList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitBubbles();
}

// Caps bubbles at three quarters of the window, or at the viewport less its paddings if that is
// narrower. An 800 wide window allows 600, but a 500 wide viewport with paddings of 16 leaves 468,
// which wins. Hidden rows are included, so they have the right limit when reused.
void ReplyList::fitBubbles()
{
    const int windowWidth = window() != nullptr ? window()->width() : width();
    const int padding = 2 * context_.metrics().ri(16);
    const int limit = std::min(windowWidth * 3 / 4, std::max(1, viewport()->width() - padding));
    for (ReplyRow* row : rowWidgets_) {
        row->setMaxBubbleWidth(limit);
    }
}

} // namespace veldrun
