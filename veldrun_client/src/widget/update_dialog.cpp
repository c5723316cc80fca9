/*
 * Builds the update offer inside a `DialogCard`: title, message and a row of two text buttons,
 * stacked in the column that `body` returns. Both buttons report through the one signal `chosen`,
 * false for later and true for now. The handlers only emit, so acting on the answer is up to
 * whoever listens.
 */
#include "veldrun_client/src/widget/update_dialog.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/button_row.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veldrun {

namespace {

// In pixels: the card opens outside the view tree, without a page's scale.
DialogCard::Frame updateFrame(const QColor& card)
{
    // `fill` below copies `card` into its lambda and ignores the widget it is given, so the card
    // keeps the colour passed at construction.
    constexpr double padding = UpdateDialog::kPadding;
    return {.width = UpdateDialog::kWidth,
            .widthAxis = DialogCard::Axis::px,
            .padding = {padding, padding, padding, padding},
            .paddingAxis = DialogCard::Axis::px,
            .spacing = 0,
            .radius = UpdateDialog::kCornerRadius,
            .radiusAxis = DialogCard::Axis::px,
            .fill = [card](const QWidget&) { return card; }};
}

} // namespace

UpdateDialog::UpdateDialog(QColor card, QWidget* parent) : DialogCard(updateFrame(card), parent)
{
    setObjectName(QStringLiteral("updateDialog"));
    // Title and message get finished strings in the language current now, while the buttons below
    // get the getters `&S::later` and `&S::updateNow`.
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

    // Of equal width side by side, one under the other when a label would not fit.
    auto* buttons = new ButtonRow(ButtonRow::Widths::equal);
    buttons->setSpacing(10);
    buttons->addWidget(later_);
    buttons->addWidget(updateNow_);

    QVBoxLayout* column = body();
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(message);
    column->addSpacing(20);
    // The row was made without a parent; `addLayout` hands it to the column, which owns it from
    // here.
    column->addLayout(buttons);
}

} // namespace veldrun
