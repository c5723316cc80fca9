/*
 * Offers a text for copying in a dialog and reports how that ended as a share result. share builds
 * a card whose buttons hold a shared, still empty pointer, opens the card over the main window,
 * fills the pointer and waits for the dialog's result. Cancel closes with false and Copy with
 * whether the clipboard took the text; that boolean travels through the dialog's QVariant back to
 * the waiting coroutine, which turns it into success or dismissed.
 */
#include "veldrun_client/src/widget/dialog_share_sheet.h"

#include "toolkit/src/dialog_result.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/provider/share_platform_provider.h"
#include "veldrun_client/src/util/clipboard.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/button_row.h"
#include "veldrun_client/src/widget/dialog_card.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <exception>
#include <memory>
#include <utility>

namespace veldrun {

namespace {

// Between the answers, the style's gap.
constexpr int kShareButtonGap = 6;

constexpr const char* kShareSheetTag = "shareSheetDialog";

class DialogShareSheet final : public ShareSheet {
public:
    explicit DialogShareSheet(std::shared_ptr<Clipboard> clipboard) : clipboard_(std::move(clipboard)) {}

    // The text is taken by value, as the coroutine may still be waiting when the caller's string
    // is gone.
    QCoro::Task<ShareSheetResult> share(QString text) override
    {
        // Over the main window, found through the root key: no page owns it.
        toolkit::OverlayService* overlay = globalNavigatorKey().overlay();
        if (overlay == nullptr) {
            co_return ShareSheetResult::unavailable;
        }
        // The buttons are made before the dialog opens: they read its handle when clicked.
        auto shown = std::make_shared<QPointer<toolkit::OverlayDialog>>();
        auto* card = new DialogCard({.ground = DialogCard::Ground::wrapper});
        card->body()->addWidget(buildContent(text, clipboard_, shown));
        const QPointer<toolkit::OverlayDialog> dialog =
            DialogCard::open(*overlay, card, nullptr, {.tag = QString::fromLatin1(kShareSheetTag), .margin = 20});
        // Nothing was shown, so the answer is the same as without a main window; waiting on a null
        // dialog is avoided.
        if (dialog.isNull()) {
            co_return ShareSheetResult::unavailable;
        }
        *shown = dialog;
        const QVariant result = co_await toolkit::dialogResult(dialog.data());
        // A close that brings no value gives an invalid QVariant, which toBool reads as false: it
        // counts as dismissed, like Cancel.
        co_return result.toBool() ? ShareSheetResult::success : ShareSheetResult::dismissed;
    }

private:
    using Shown = std::shared_ptr<QPointer<toolkit::OverlayDialog>>;

    // The slot behind `shown` is still empty while this runs. The click handlers copy the shared
    // pointer, not the dialog pointer in it, so they see the dialog that share stores there
    // afterwards.
    static QWidget* buildContent(const QString& text, const std::shared_ptr<Clipboard>& clipboard, const Shown& shown)
    {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("shareSheet"));
        auto* column = new QVBoxLayout(content);
        // A plain text view shows markup in the text as typed, the same characters that Copy puts
        // on the clipboard.
        auto* view = new QPlainTextEdit(text, content);
        view->setObjectName(QStringLiteral("shareSheetText"));
        view->setReadOnly(true);
        column->addWidget(view);
        // Stacked when the row would cut a label.
        auto* row = new ButtonRow(ButtonRow::Widths::natural);
        row->setSpacing(kShareButtonGap);
        auto* cancel = new AppButton(AppButton::Kind::text, &S::cancel, content);
        cancel->setObjectName(QStringLiteral("shareSheetCancel"));
        auto* copy = new AppButton(AppButton::Kind::text, &S::copy, content);
        copy->setObjectName(QStringLiteral("shareSheetCopy"));
        for (AppButton* button : {cancel, copy}) {
            button->setColour(AppButton::role(QPalette::Link));
            row->addWidget(button);
        }
        column->addLayout(row);

        QObject::connect(cancel, &QAbstractButton::clicked, content, [shown] { closeDialog(*shown, false); });
        // The content is the context object, so the connection ends with it. The text and
        // clipboard are captured by value and stay valid for as long as the connection does.
        QObject::connect(copy, &QAbstractButton::clicked, content, [text, clipboard, shown] {
            // Stays false with no clipboard or when setText throws; the dialog closes either way,
            // and share then reports dismissed instead of success.
            bool copied = false;
            try {
                if (clipboard) {
                    clipboard->setText(text);
                    copied = true;
                }
            } catch (const std::exception&) {
                copied = false;
            }
            closeDialog(*shown, copied);
        });
        return content;
    }

    std::shared_ptr<Clipboard> clipboard_;
};

} // namespace

std::shared_ptr<ShareSheet> makeDialogShareSheet(std::shared_ptr<Clipboard> clipboard)
{
    return std::make_shared<DialogShareSheet>(std::move(clipboard));
}

// Declared with the provider, defined here: the dialog sheet sits a floor
// above it.
SharePlatform SharePlatform::system()
{
    auto clipboard = makeSystemClipboard();
    // The platform's clipboard and the sheet share one object, so a copy made through either goes
    // to the same place.
    return SharePlatform{clipboard, makeDialogShareSheet(clipboard)};
}

} // namespace veldrun
