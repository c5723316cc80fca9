#pragma once
// The top of a ticket's detail on a light tint of the primary colour: the
// category tag (never translated) and the bold title, the content (or an
// empty line), the creation time, and a divider under it.

#include "veldrun_client/src/model/support/ticket_model.h"

#include <QWidget>

class QLabel;

namespace veldrun {

class PageContext;

class TicketHeader : public QWidget {
    Q_OBJECT
public:
    TicketHeader(const PageContext& context, QWidget* parent);

    void setTicket(const TicketModel& ticket);

    [[nodiscard]] QLabel* tag() const { return tag_; }
    [[nodiscard]] QLabel* title() const { return title_; }
    [[nodiscard]] QLabel* content() const { return content_; }
    [[nodiscard]] QLabel* created() const { return created_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* tag_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* content_ = nullptr;
    QLabel* created_ = nullptr;
    QString time_;
};

} // namespace veldrun
