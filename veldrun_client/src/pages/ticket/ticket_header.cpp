/*
 * Builds the top of a ticket's detail from four labels, created and tied to the page scale once in
 * the constructor. After that setTicket only swaps their texts, so one header can be given another
 * ticket at any time. The creation time is kept as ready text, because the sentence around it is
 * translated and must be rebuilt when the language changes. The tint and the divider are painted
 * by the widget itself, under its child labels.
 */
#include "veldrun_client/src/pages/ticket/ticket_header.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/pages/ticket/ticket_labels.h"
#include "veldrun_client/src/widget/page_scale.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace veldrun {

namespace {

const QColor kTicketTagColor(0xFFFF9800u);

// Plain text format matters here: QLabel would otherwise detect markup by itself, and a title such
// as "<b>Help</b>" would lose its tags and turn bold instead of showing as typed.
QLabel* headerLabel(const PageContext& context, const QString& name, double size, int weight, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    followScale(label, context, [label, size, weight](const PageMetrics& metrics) {
        label->setFont(sizedFont(label->font(), metrics, size, weight));
    });
    return label;
}

// Small orange text on a light orange tint.
class TicketTagLabel : public QLabel {
public:
    TicketTagLabel(const PageContext& context, QWidget* parent) : QLabel(parent), context_(context) { }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = kTicketTagColor;
        tint.setAlphaF(0.12f);
        QPainterPath shape;
        const double radius = context_.metrics().r(4);
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, tint);
        // QLabel::paintEvent opens a painter of its own on this widget, and a widget takes only
        // one active painter at a time, so this one has to end first. The tint is drawn before the
        // text and therefore lies behind it.
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    const PageContext& context_;
};

} // namespace

TicketHeader::TicketHeader(const PageContext& context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ticketHeader"));
    tag_ = new TicketTagLabel(context, this);
    tag_->setObjectName(QStringLiteral("ticketTag"));
    tag_->setTextFormat(Qt::PlainText);
    QPalette tagColours;
    // QLabel draws its text in the WindowText role. The other roles are left unset and still come
    // from the parent's palette.
    tagColours.setColor(QPalette::WindowText, kTicketTagColor);
    tag_->setPalette(tagColours);
    // The tag stays at its size hint, so the title, with stretch 1, takes the rest of the row and
    // wraps there.
    tag_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    title_ = headerLabel(context, QStringLiteral("ticketTitle"), 18, 700, this);
    title_->setWordWrap(true);
    title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    content_ = headerLabel(context, QStringLiteral("ticketContent"), 14, 400, this);
    content_->setWordWrap(true);
    content_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    created_ = headerLabel(context, QStringLiteral("ticketCreated"), 12, 400, this);
    setTextColor(created_, &LKTheme::grey);

    auto* top = new QHBoxLayout;
    top->addWidget(tag_, 0, Qt::AlignTop);
    top->addWidget(title_, 1);
    auto* layout = new QVBoxLayout(this);
    followScale(this, context, [this, top, layout](const PageMetrics& metrics) {
        // The tag does not come from headerLabel, so its font is scaled here. Its margins widen
        // the label around the text, and the tint fills that whole area.
        tag_->setFont(sizedFont(tag_->font(), metrics, 11, 600));
        tag_->setContentsMargins(metrics.ri(6), metrics.ri(2), metrics.ri(6), metrics.ri(2));
        top->setSpacing(metrics.ri(8));
        const int padding = metrics.ri(16);
        layout->setContentsMargins(padding, padding, padding, padding);
        layout->setSpacing(metrics.ri(12));
    });
    layout->addLayout(top);
    layout->addWidget(content_);
    layout->addWidget(created_);
}

void TicketHeader::setTicket(const TicketModel& ticket)
{
    tag_->setText(categoryTag(ticket.category()));
    title_->setText(QString::fromStdString(ticket.title()));
    // A ticket without content sets an empty text, so the content of the ticket shown before does
    // not stay.
    content_->setText(QString::fromStdString(ticket.content().value_or(std::string())));
    // Must be stored before retranslate, which reads it.
    time_ = ticketTime(ticket.createdAt());
    retranslate();
}

void TicketHeader::retranslate()
{
    created_->setText(S::current().createdAt(time_));
}

void TicketHeader::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QColor tint = palette().color(QPalette::Link);
    tint.setAlphaF(0.08f);
    painter.fillRect(rect(), tint);
    QColor divider = palette().color(QPalette::Mid);
    divider.setAlphaF(0.5f);
    // The bottom pixel row: at a height of 120 the line lies at y 119.
    painter.fillRect(QRect(0, height() - 1, width(), 1), divider);
}

void TicketHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only the creation line holds translated words; tag, title and content stay as they are.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

} // namespace veldrun
