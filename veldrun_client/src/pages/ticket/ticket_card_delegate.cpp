/*
 * Turns tickets into model values and paints them as cards of three rows. ticketRowData() supplies
 * ready-made texts, colours and the closable flag by role, and the delegate reads them back from
 * the index without touching the ticket itself. contentHeight(), paintContent() and actions() each
 * work out the same row positions from the same fonts and gaps, so a change to one of them has to
 * be made in the others, or the button's rectangle no longer fits the card.
 */
#include "veldrun_client/src/pages/ticket/ticket_card_delegate.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/ticket/ticket_labels.h"
#include "veldrun_client/src/widget/page_text.h"
#include "veldrun_client/src/widget/painted_lines.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace veldrun {

namespace {

// Design sizes.
constexpr double kCardSmallText = 12.0;
constexpr double kCardTitleText = 16.0;
constexpr double kCardActionText = 13.0;
constexpr double kCardRowGap = 12.0;
constexpr double kCardPillPadX = 8.0;
constexpr double kCardPillPadY = 3.0;

// Text height plus padding above and below: a font 15 high with designPx(3) at 3 gives 21. The
// badge, the chip and the row of the creation time share this height.
int cardPillHeight(const QStyleOptionViewItem& option)
{
    return QFontMetrics(designFont(option.font, kCardSmallText, 700)).height() + 2 * designPx(kCardPillPadY);
}

// A rounded label at `left` of the row at `top`; answers its width.
int paintCardPill(QPainter& painter, const PageMetrics& metrics, const QPoint& topLeft, int height, const QString& text,
                  const QFont& font, const QColor& textColor, const QColor& fill, const QColor& border)
{
    const QFontMetrics fm(font);
    // The width follows the text: 40 pixels of text with 8 of padding on either side give a pill
    // of 56.
    const QRectF box(topLeft, QSizeF(fm.horizontalAdvance(text) + 2 * designPx(kCardPillPadX), height));
    QPainterPath shape;
    const double radius = metrics.r(6);
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, fill);
    // The category chip passes a transparent border and so gets no outline.
    if (border.alpha() > 0) {
        painter.setPen(QPen(border, 1.0));
        painter.drawPath(shape);
    }
    painter.setFont(font);
    painter.setPen(textColor);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    return qRound(box.width());
}

// Places the button against the right edge of the content. QRect::right() is the last pixel
// inside, hence the + 1: content from 10 with a width of 300 has right() 309, and a button 80 wide
// starts at 230. The padding makes the rectangle larger than the words drawn in it.
QRect cardCloseRect(const QRect& content, const QStyleOptionViewItem& option, int top)
{
    const QFontMetrics fm(designFont(option.font, kCardActionText, 600));
    const int width = fm.horizontalAdvance(S::current().closeTicket()) + 2 * designPx(kCardPillPadX);
    const int height = std::max(cardPillHeight(option), fm.height() + 2 * designPx(4));
    return {content.right() + 1 - width, top, width, height};
}

} // namespace

QVariant ticketRowData(const TicketModel& ticket, int role)
{
    switch (role) {
    case TicketTitleRole:
        return QString::fromStdString(ticket.title());
    case TicketIdRole:
        return QString::fromStdString(ticket.id());
    case TicketStatusTextRole:
        return statusText(ticket.status());
    case TicketStatusColorRole:
        return statusColor(ticket.status());
    case TicketCategoryRole:
        return categoryText(ticket.category());
    case TicketTimeRole:
        return ticketTime(ticket.createdAt());
    case TicketClosableRole:
        return ticket.status() != TicketStatus::closed;
    // The card cuts a long title to one line, so the tooltip carries it in full.
    case Qt::ToolTipRole:
        return QString::fromStdString(ticket.title());
    default:
        return {};
    }
}

// The index is ignored: closed tickets reserve the button's height too, so cards with the same
// font are equally high. With a pill of 21, gaps of 12, a title of 22 and a bottom row of 25 the
// sum is 21 + 12 + 22 + 12 + 25 = 92.
int TicketCardDelegate::contentHeight(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const
{
    const int title = QFontMetrics(designFont(option.font, kCardTitleText, 700)).height();
    const int bottom = std::max(cardPillHeight(option),
                                QFontMetrics(designFont(option.font, kCardActionText, 600)).height() + 2 * designPx(4));
    return cardPillHeight(option) + designPx(kCardRowGap) + title + designPx(kCardRowGap) + bottom;
}

void TicketCardDelegate::paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = option.palette;
    const QColor grey = lkThemeOf(palette).grey();
    const int pill = cardPillHeight(option);

    // Status badge and creation time.
    const QColor status = colourOrGrey(index.data(TicketStatusColorRole).value<QColor>(), palette);
    const int badgeWidth =
        paintCardPill(painter, context_.metrics(), content.topLeft(), pill, index.data(TicketStatusTextRole).toString(),
                      designFont(option.font, kCardSmallText, 700), status, tinted(status, 0.1f), tinted(status, 0.5f));
    // paintCardPill() leaves its own font and pen in the painter, so each text drawn after it sets
    // both again.
    painter.setFont(designFont(option.font, kCardSmallText, 400));
    painter.setPen(grey);
    // The time gets what the badge leaves: with content 300 wide, a badge of 56 and a gap of 8 the
    // box is 236 wide, and the text sits at its right end.
    const QRect timeBox(content.left() + badgeWidth + designPx(8), content.top(),
                        content.width() - badgeWidth - designPx(8), pill);
    painter.drawText(timeBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     index.data(TicketTimeRole).toString());

    // Title.
    const QFont titleFont = designFont(option.font, kCardTitleText, 700);
    const QFontMetrics titleMetrics(titleFont);
    const QRect titleBox(content.left(), content.top() + pill + designPx(kCardRowGap), content.width(),
                         titleMetrics.height());
    painter.setFont(titleFont);
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     PaintedLines::elided(titleMetrics, index.data(TicketTitleRole).toString(), titleBox.width()));

    // Category chip and the close button.
    const int bottomTop = titleBox.bottom() + 1 + designPx(kCardRowGap);
    // The words are drawn in the rectangle that actions() reports for the button, so the two
    // cannot drift apart. For a closed ticket the list is empty and nothing is drawn.
    const std::vector<Action> buttons = actions(content, option, index);
    const int bottomHeight = content.bottom() + 1 - bottomTop;
    // The chip is centred in the bottom row, which the button may make taller: in a row of 25 a
    // pill of 21 starts 2 pixels down.
    paintCardPill(painter, context_.metrics(), QPoint(content.left(), bottomTop + (bottomHeight - pill) / 2), pill,
                  index.data(TicketCategoryRole).toString(), designFont(option.font, kCardSmallText, 400), grey,
                  tinted(grey, 0.12f), Qt::transparent);
    for (const Action& action : buttons) {
        painter.setFont(designFont(option.font, kCardActionText, 600));
        painter.setPen(closeColor());
        painter.drawText(action.rect, Qt::AlignCenter | Qt::TextSingleLine, S::current().closeTicket());
    }
}

std::vector<CardListDelegate::Action> TicketCardDelegate::actions(const QRect& content,
                                                                  const QStyleOptionViewItem& option,
                                                                  const QModelIndex& index) const
{
    if (!index.data(TicketClosableRole).toBool()) {
        return {};
    }
    const int title = QFontMetrics(designFont(option.font, kCardTitleText, 700)).height();
    // Must equal bottomTop in paintContent(): pill, gap, title and gap, for instance 21 + 12 + 22
    // + 12 = 67 below the top of the content.
    const int top = content.top() + cardPillHeight(option) + designPx(kCardRowGap) + title + designPx(kCardRowGap);
    return {{kCloseAction, cardCloseRect(content, option, top)}};
}

} // namespace veldrun
