/*
 * Builds the light card that asks whether to remove a stock from the watchlist, and opens it over
 * a page. The constructor fixes the colours and lays out title, message and two buttons, while
 * fonts and gaps follow the page scale. Texts are set in one place, which also runs on a language
 * change. The static open() connects the buttons: both close the dialog, and Delete then runs the
 * caller's action.
 */
#include "veldrun_client/src/pages/watchlist/remove_stock_dialog.h"

#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veldrun {

namespace {

const QColor kRemoveGround(Qt::white);
const QColor kRemoveInk(0xFF333333u);
const QColor kRemoveMutedInk(0xFF666666u);
const QColor kRemoveCancelFill(0xFFF0F0F0u);

// A filled button in `fill` (its palette's link colour) with `ink` text, as
// wide as its neighbour.
AppButton* removeButton(Message text, const QString& name, const QColor& fill, const QColor& ink, QWidget* parent)
{
    auto* button = new AppButton(AppButton::Kind::filled, text, parent, AppButton::barStyle());
    button->setObjectName(name);
    QPalette colours = button->palette();
    colours.setColor(QPalette::Link, fill);
    colours.setColor(QPalette::HighlightedText, ink);
    button->setPalette(colours);
    // Expanding in width lets the two equal stretch factors in the button row share the space
    // evenly; the height stays fixed.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

RemoveStockDialog::RemoveStockDialog(const PageContext& context, QString stockName, QWidget* parent)
    : DialogCard(context, removeFrame(), parent),
      stockName_(std::move(stockName))
{
    setObjectName(QStringLiteral("removeStockDialog"));
    // The same light card in either theme.
    QPalette colours = palette();
    // Both background roles are set, so the card stays white whichever of them is painted.
    for (const auto role : {QPalette::Window, QPalette::Base}) {
        colours.setColor(role, kRemoveGround);
    }
    colours.setColor(QPalette::WindowText, kRemoveInk);
    colours.setColor(QPalette::Text, kRemoveInk);
    setPalette(colours);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("removeTitle"));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("removeMessage"));
    // The message contains the stock's name, and plain text shows any markup characters in it
    // literally instead of letting QLabel interpret them.
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    // Starts from the label's own palette and changes one role, so the muted ink applies to the
    // message and not to the title.
    QPalette muted = message_->palette();
    muted.setColor(QPalette::WindowText, kRemoveMutedInk);
    message_->setPalette(muted);

    cancel_ = removeButton(&S::cancel, QStringLiteral("removeCancel"), kRemoveCancelFill, kRemoveInk, this);
    delete_ = removeButton(&S::delete_, QStringLiteral("removeDelete"), deleteColor(), QColor(Qt::white), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel_, 1);
    buttons->addWidget(delete_, 1);
    body()->addWidget(title_);
    body()->addWidget(message_);
    addScaledSpacing(body(), this, [](const PageMetrics& metrics) { return metrics.ri(8); });
    body()->addLayout(buttons);
    // Holds everything that depends on the scale, so fonts and button gap change together when the
    // metrics do.
    followScale(this, context, [this, buttons](const PageMetrics& metrics) {
        title_->setFont(sizedFont(font(), metrics, 18, 700));
        message_->setFont(sizedFont(font(), metrics, 14, 400));
        buttons->setSpacing(metrics.ri(12));
    });
    // The labels are created empty and get their first texts here.
    retranslate();
}

QString RemoveStockDialog::message() const
{
    return message_->text();
}

// Rebuilds both texts from stockName_, which is kept for this purpose because the message is a
// sentence with the name inside it.
void RemoveStockDialog::retranslate()
{
    title_->setText(S::current().removeFromWatchlist());
    message_->setText(S::current().confirmDeleteStock(stockName_));
}

void RemoveStockDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

// Creates the card, shows it over the page and returns a guarded pointer to the overlay. Removing
// the stock is left to onDelete, so the dialog itself changes no data.
QPointer<toolkit::OverlayDialog> RemoveStockDialog::open(const PageContext& context, const QString& stockName,
                                                         QWidget* page, std::function<void()> onDelete)
{
    auto* dialog = new RemoveStockDialog(context, stockName);
    const QPointer<toolkit::OverlayDialog> shown = DialogCard::open(context, dialog, page, {.margin = 24});
    // The card is the context object, so this connection ends when the card is destroyed. Cancel
    // only closes and never reaches onDelete.
    QObject::connect(dialog->cancelButton(), &QAbstractButton::clicked, dialog, [shown] {
        if (shown) {
            shown->close();
        }
    });
    QObject::connect(dialog->deleteButton(), &QAbstractButton::clicked, dialog,
                     [shown, onDelete = std::move(onDelete)] {
                         // Copied first: closing may delete this slot's owner.
                         const std::function<void()> run = onDelete;
                         if (shown) {
                             shown->close();
                         }
                         // Runs after the close, so the action starts with the question already
                         // dismissed. An empty function is allowed and skipped, since calling one
                         // would throw.
                         if (run) {
                             run();
                         }
                     });
    return shown;
}

} // namespace veldrun
