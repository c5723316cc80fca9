#pragma once
// A ticket's conversation: one bubble per reply in the ticket's order, the
// service's on the left in white under "Customer Support", the user's on the
// right in the primary colour under "My Reply", each at most three quarters
// of the window wide; the waiting text while there is none. Rows are kept and
// refilled when the replies change.

#include "veldrun_client/src/model/support/ticket_model.h"

#include <QScrollArea>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace veldrun {

class PageContext;
class ReplyRow;

class ReplyList : public QScrollArea {
    Q_OBJECT
public:
    ReplyList(const PageContext& context, QWidget* parent);

    void setReplies(const std::vector<TicketReplyModel>& replies);

    [[nodiscard]] int replyCount() const { return shown_; }
    [[nodiscard]] ReplyRow* row(int index) const;
    [[nodiscard]] QLabel* waitingText() const { return waiting_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitBubbles();

    const PageContext& context_;
    QWidget* column_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QLabel* waiting_ = nullptr;
    std::vector<ReplyRow*> rowWidgets_;
    int shown_ = 0;
};

// One reply: the sender above the bubble, on its side.
class ReplyRow : public QWidget {
    Q_OBJECT
public:
    ReplyRow(const PageContext& context, QWidget* parent);

    void setReply(const TicketReplyModel& reply);
    void setMaxBubbleWidth(int width);

    [[nodiscard]] bool isAdmin() const { return admin_; }
    [[nodiscard]] QLabel* sender() const { return sender_; }
    [[nodiscard]] QLabel* bubble() const { return bubble_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applySide();

    bool admin_ = false;
    QLabel* sender_ = nullptr;
    QLabel* bubble_ = nullptr;
};

} // namespace veldrun
