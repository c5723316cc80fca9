#pragma once
// A ticket of the list as a card: status badge and creation time, the title
// on one line, the category chip and, unless closed, "Close Ticket" (the
// action "close").

#include "veldrun_client/src/model/support/ticket_model.h"
#include "veldrun_client/src/widget/card_list_delegate.h"

#include <QVariant>

namespace veldrun {

class PageContext;

// What a ticket row shows, by model role.
enum TicketRole {
    TicketTitleRole = Qt::DisplayRole,
    TicketIdRole = Qt::UserRole + 1,
    TicketStatusTextRole,
    TicketStatusColorRole,
    TicketCategoryRole,
    TicketTimeRole,
    TicketClosableRole,
};

// The value of `role` for `ticket` (for a ListModelAdapter).
[[nodiscard]] QVariant ticketRowData(const TicketModel& ticket, int role);

class TicketCardDelegate : public CardListDelegate {
    Q_OBJECT
public:
    static inline const QString kCloseAction = QStringLiteral("close");
    // The red of "Close Ticket".
    static QColor closeColor() { return QColor(0xFFF44336u); }

    TicketCardDelegate(const PageContext& context, QObject* parent) : CardListDelegate(parent), context_(context) { }

protected:
    [[nodiscard]] int contentHeight(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paintContent(QPainter& painter, const QRect& content, const QStyleOptionViewItem& option,
                      const QModelIndex& index) const override;
    [[nodiscard]] std::vector<Action> actions(const QRect& content, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const override;

private:
    const PageContext& context_;
};

} // namespace veldrun
