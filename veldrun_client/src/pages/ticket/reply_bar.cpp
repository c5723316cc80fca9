/*
 * Lets the user type a reply and ask for it to be sent. The field sets its own height from its
 * text, up to kMaxLines, and the bar lays it out beside a button that turns into a spinner while
 * sending. A click or Enter ends in sendRequested; the bar neither reads nor clears the text
 * itself, and the spinner shows only between setSending(true) and setSending(false).
 */
#include "veldrun_client/src/pages/ticket/reply_bar.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/form_field.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace veldrun {

namespace {
constexpr double kReplySpinnerSize = 20.0;
} // namespace

// --- ReplyEdit ------------------------------------------------------------------

ReplyEdit::ReplyEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("replyInput"));
    // Tab moves the focus on instead of entering a tab character.
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setPlaceholderText(S::current().enterReplyContent());
    document()->setDocumentMargin(2);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &ReplyEdit::fitHeight);
    connect(document(), &QTextDocument::contentsChanged, this, &ReplyEdit::fitHeight);
    fitHeight();
}

void ReplyEdit::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setPlaceholderText(S::current().enterReplyContent());
    } else if (event->type() == QEvent::FontChange) {
        fitHeight();
    }
}

// Adds up the wrapped lines of each paragraph, then fixes the height. A paragraph wrapped to two
// lines plus a short one gives 3; at a line spacing of 18, a document margin of 2 and no contents
// margins that is 3 * 18 + 4 + 2 = 60.
void ReplyEdit::fitHeight()
{
    // Visual lines, wrapped ones included.
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // An empty paragraph, or one not laid out yet, still counts as one line.
        lines += std::max(1, block.layout() != nullptr ? block.layout()->lineCount() : 1);
    }
    // Text beyond kMaxLines scrolls inside the field.
    lines = std::clamp(lines, 1, kMaxLines);
    const int lineHeight = fontMetrics().lineSpacing();
    const auto margin = static_cast<int>(std::ceil(2 * document()->documentMargin()));
    setFixedHeight(lines * lineHeight + margin + contentsMargins().top() + contentsMargins().bottom() + 2);
}

// --- ReplyBar -------------------------------------------------------------------

ReplyBar::ReplyBar(const PageContext& context, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("replyBar"));
    edit_ = new ReplyEdit;
    frame_ = new FieldFrame(edit_, this);
    send_ = new AppButton(AppButton::Kind::icon, &S::send, this);
    send_->setGlyph(material_icons::send);
    send_->setObjectName(QStringLiteral("sendReply"));
    send_->setColour(AppButton::role(QPalette::Link));
    spinner_ = LoadingWidget::designSized(kReplySpinnerSize, this);
    spinner_->setObjectName(QStringLiteral("replySpinner"));
    spinner_->hide();

    auto* layout = new QHBoxLayout(this);
    followScale(this, context, [this, layout](const PageMetrics& metrics) {
        // With the spinner as large as the button, swapping them leaves the field's width alone.
        spinner_->setFixedSize(send_->sizeHint());
        const int padding = metrics.ri(12);
        // Clear of the window's bottom edge.
        layout->setContentsMargins(padding, padding, padding, padding + metrics.ri(4));
        layout->setSpacing(metrics.ri(8));
    });
    layout->addWidget(frame_, 1);
    layout->addWidget(send_, 0, Qt::AlignBottom);
    layout->addWidget(spinner_, 0, Qt::AlignBottom);

    connect(send_, &QAbstractButton::clicked, this, &ReplyBar::sendRequested);
    // Enter sends (once while held), Shift+Enter starts a new line.
    pressOnEnter(edit_, send_);
}

// Exactly one of button and spinner is visible after this call. The field stays editable
// meanwhile.
void ReplyBar::setSending(bool sending)
{
    sending_ = sending;
    send_->setVisible(!sending);
    spinner_->setVisible(sending);
}

void ReplyBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    QColor line = palette().color(QPalette::Mid);
    line.setAlphaF(0.5f);
    // A hairline one pixel high sets the bar off from what lies above it.
    painter.fillRect(QRect(0, 0, width(), 1), line);
}

} // namespace veldrun
