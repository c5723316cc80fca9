#include "veldrun_client/src/widget/update_dialog.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/widget/app_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace veldrun {

UpdateDialog::UpdateDialog(QColor card, QWidget* parent) : QWidget(parent), card_(std::move(card))
{
    setObjectName(QStringLiteral("updateDialog"));
    const S& s = S::current();

    auto* title = new QLabel(s.updateAvailable(), this);
    title->setObjectName(QStringLiteral("updateDialogTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);

    auto* message = new QLabel(s.updateMessage(), this);
    message->setObjectName(QStringLiteral("updateDialogMessage"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);

    later_ = new AppButton(AppButton::Kind::text, &S::later, this);
    later_->setObjectName(QStringLiteral("updateDialogLater"));
    updateNow_ = new AppButton(AppButton::Kind::text, &S::updateNow, this);
    updateNow_->setObjectName(QStringLiteral("updateDialogUpdateNow"));
    for (AppButton* button : {later_, updateNow_}) {
        button->setColour(AppButton::role(QPalette::Link));
    }
    connect(later_, &QAbstractButton::clicked, this, [this] { emit chosen(false); });
    connect(updateNow_, &QAbstractButton::clicked, this, [this] { emit chosen(true); });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(later_, 1);
    buttons->addWidget(updateNow_, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(message);
    column->addSpacing(20);
    column->addLayout(buttons);

    // As tall as its content at the fixed width.
    setFixedWidth(kWidth);
    setFixedHeight(column->totalHeightForWidth(kWidth));
}

void UpdateDialog::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(card, card_);
}

} // namespace veldrun
