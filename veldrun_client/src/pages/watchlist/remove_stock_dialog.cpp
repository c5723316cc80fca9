#include "veldrun_client/src/pages/watchlist/remove_stock_dialog.h"

#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/widget/dialog_wrapper.h"
#include "veldrun_client/src/widget/page_app_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace veldrun {

namespace {

const QColor kRemoveGround(Qt::white);
const QColor kRemoveInk(0xFF333333u);
const QColor kRemoveMutedInk(0xFF666666u);
const QColor kRemoveCancelFill(0xFFF0F0F0u);

// A filled button in `fill` with `ink` text, as wide as its neighbour.
BarButton* removeButton(Message text, const QString& name, const QColor& fill, const QColor& ink, QWidget* parent)
{
    auto* button = new BarButton(text, parent);
    button->setObjectName(name);
    button->setFilled(true);
    QPalette colours = button->palette();
    colours.setColor(QPalette::Link, fill);
    colours.setColor(QPalette::HighlightedText, ink);
    button->setPalette(colours);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

RemoveStockDialog::RemoveStockDialog(QString stockName, QWidget* parent)
    : QWidget(parent),
      stockName_(std::move(stockName))
{
    setObjectName(QStringLiteral("removeStockDialog"));
    // The same light card in either theme.
    QPalette colours = palette();
    for (const auto role : {QPalette::Window, QPalette::Base}) {
        colours.setColor(role, kRemoveGround);
    }
    colours.setColor(QPalette::WindowText, kRemoveInk);
    colours.setColor(QPalette::Text, kRemoveInk);
    setPalette(colours);

    const PageMetrics metrics;
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("removeTitle"));
    title_->setFont(designFont(font(), 18, 700));
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("removeMessage"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setFont(designFont(font(), 14, 400));
    QPalette muted = message_->palette();
    muted.setColor(QPalette::WindowText, kRemoveMutedInk);
    message_->setPalette(muted);

    cancel_ = removeButton(&S::cancel, QStringLiteral("removeCancel"), kRemoveCancelFill, kRemoveInk, this);
    delete_ = removeButton(&S::delete_, QStringLiteral("removeDelete"), deleteColor(), QColor(Qt::white), this);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(metrics.ri(12));
    buttons->addWidget(cancel_, 1);
    buttons->addWidget(delete_, 1);
    auto* layout = new QVBoxLayout(this);
    const int padding = metrics.ri(20);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(metrics.ri(12));
    layout->addWidget(title_);
    layout->addWidget(message_);
    layout->addSpacing(metrics.ri(8));
    layout->addLayout(buttons);
    retranslate();
}

QString RemoveStockDialog::message() const
{
    return message_->text();
}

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

QPointer<toolkit::OverlayDialog> RemoveStockDialog::open(const PageContext& context, const QString& stockName,
                                                         QWidget* page, std::function<void()> onDelete)
{
    toolkit::OverlayService& overlay = context.overlay();
    auto* dialog = new RemoveStockDialog(stockName);
    const int margin = PageMetrics().ri(24);
    const int room = overlay.window() != nullptr ? overlay.window()->width() - 2 * margin : PageMetrics().ri(kWidth);
    dialog->setFixedWidth(std::clamp(room, 1, PageMetrics().ri(kWidth)));
    auto* frame = new DialogWrapper(dialog, Qt::AlignCenter, kRemoveGround);
    toolkit::OverlayService::DialogOptions options;
    options.margin = QMargins(margin, margin, margin, margin);
    options.maskClickCloses = true;
    options.backKeyCloses = true;
    options.owner = page;
    const QPointer<toolkit::OverlayDialog> shown = overlay.showDialog(frame, options);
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
                         if (run) {
                             run();
                         }
                     });
    return shown;
}

} // namespace veldrun
