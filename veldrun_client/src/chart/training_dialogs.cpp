/*
 * Opens the training pages' dialogs and prepares the record that the result dialog shows.
 * askToSettle only fills in a ChoiceDialog; askChoice builds the card and carries the answer as
 * the dialog's close result, which is true from the main button alone. trainingResultOf turns the
 * session state into a record and a link, in the form showResultDialog takes them, while the
 * caller supplies the rows of buttons. Click handlers hold the dialog through a QPointer, since it
 * can be destroyed before they are.
 */
#include "veldrun_client/src/chart/training_dialogs.h"

#include "toolkit/src/guard.h"
#include "toolkit/src/overlay_dialog.h"
#include "veldrun_client/src/chart/shared_result_card.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/learn_candle_state.h"
#include "veldrun_client/src/provider/share_util.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/widget/alert_dialog.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/dialog_card.h"
#include "veldrun_client/src/widget/page_keys.h"
#include "veldrun_client/src/widget/page_scale.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace veldrun {

namespace {

constexpr double kResultDialogWidth = 320;
const QString kSettleDialogTag = QStringLiteral("settleConfirmDialog");
const QString kResultDialogTag = QStringLiteral("trainingResultDialog");

// Closes `dialog` (if still open), then runs `action`.
void closeDialogThen(const QPointer<toolkit::OverlayDialog>& dialog, const std::function<void()>& action,
               const QVariant& result = {})
{
    // A dialog that is gone or already on its way out is left alone, so a second click during the
    // closing does not close it again.
    if (dialog && !dialog->isClosing()) {
        dialog->close(result);
    }
    // Runs after the close request, and also when there was no dialog left to close. An empty
    // action is allowed, as both buttons of askChoice use it.
    if (action) {
        action();
    }
}

} // namespace

toolkit::OverlayDialog* askChoice(const PageContext& context, QWidget* page, const ChoiceDialog& choice,
                                  std::function<void()> onConfirm)
{
    const auto widthAxis = choice.widthAlongWindow ? DialogCard::Axis::w : DialogCard::Axis::r;
    auto* content = new AlertDialog(context, choice.title, choice.text, AlertDialog::choice(widthAxis));
    content->setObjectName(choice.name);
    // Taken from the page's theme when the dialog is built; the text and the quiet button share
    // it.
    const QColor grey = lkThemeOf(page->palette()).grey();
    content->setTextColor(grey);
    AppButton* cancel = content->addButton(choice.cancelLabel, choice.cancelName, grey);
    AppButton* confirm =
        content->addButton(choice.confirmLabel, choice.confirmName, choice.confirmColor, AlertDialog::Role::main);

    const QPointer<toolkit::OverlayDialog> dialog = AlertDialog::open(context, content, page, choice.tag);
    // Closes with an empty QVariant, which toBool reads as false, so this counts as a no.
    QObject::connect(cancel, &QPushButton::clicked, content, [dialog] { closeDialogThen(dialog, {}); });
    // The true passed here is what the finished handler below looks for; the click itself does not
    // call onConfirm.
    QObject::connect(confirm, &QPushButton::clicked, content, [dialog] { closeDialogThen(dialog, {}, true); });
    pressOnEnter(content, confirm);
    // The answer is handled at finished and not at the click, so every way of closing goes through
    // one place and only a true result confirms. With the page as the context object, the callback
    // is dropped if the page is destroyed first.
    QObject::connect(dialog.data(), &toolkit::OverlayDialog::finished, page,
                     [onConfirm = std::move(onConfirm)](const QVariant& result) {
                         if (result.toBool() && onConfirm) {
                             onConfirm();
                         }
                     });
    confirm->setFocus(Qt::OtherFocusReason);
    return dialog.data();
}

toolkit::OverlayDialog* askToSettle(const PageContext& context, QWidget* page, std::function<void()> onConfirm)
{
    const ChoiceDialog choice{
        .tag = kSettleDialogTag,
        .name = QStringLiteral("settleConfirm"),
        .title = &S::confirmSettlement,
        .text = &S::confirmExitAndSettlement,
        .cancelName = QStringLiteral("settleCancelButton"),
        .cancelLabel = &S::cancel,
        .confirmName = QStringLiteral("settleConfirmButton"),
        .confirmLabel = &S::confirm,
        .confirmColor = training_colors::loss,
        .widthAlongWindow = true,
    };
    return askChoice(context, page, choice, std::move(onConfirm));
}

std::optional<TrainingResultView> trainingResultOf(const LearnCandleState& state, bool linked)
{
    const QString stockName = QString::fromStdString(state.stockInfo.name());
    const auto tradeCount = static_cast<std::int64_t>(state.tradeLoglist.size());
    // The JSON text is built once and used twice, for the parsed record and for the link, so the
    // card and its QR code carry the same figures.
    std::string json;
    if (!toolkit::guard(
            [&] {
                json = ShareUtil::trainingResultJson(TrainingResultRecord::of(stockName, tradeCount, state.tradeInfo));
            },
            toolkit::Dropped{"building the training result"})) {
        // Without a record there is nothing to show, so a failure here ends the whole result.
        return std::nullopt;
    }
    TrainingResultView view{JsonObject(nlohmann::ordered_json::parse(json)), {}};
    if (linked) {
        // Guarded apart from the record: a failure to read the address leaves the link empty, and
        // the record is still returned.
        toolkit::guard(
            [&] {
                const QString address = ShareUtil::getShareUrl();
                // With no address known the link stays empty, which showResultDialog takes as no
                // QR code.
                if (!address.isEmpty()) {
                    view.link = ShareUtil::trainingResultLink(address, json);
                }
            },
            toolkit::Dropped{"reading the share address"});
    }
    return view;
}

toolkit::OverlayDialog* showResultDialog(const PageContext& context, QWidget* page, const JsonObject& result,
                                         const QString& link, std::vector<std::vector<ResultDialogButton>> rows)
{
    // The result card and the buttons stand on the mask.
    auto* content = new DialogCard(context,
                                   {.width = kResultDialogWidth,
                                    .spacing = 14,
                                    .spacingAxis = DialogCard::Axis::h,
                                    .ground = DialogCard::Ground::none});
    content->setObjectName(QStringLiteral("trainingResult"));
    QVBoxLayout* layout = content->body();
    layout->addWidget(new SharedResultCard(context, result, link, content));
    // The entry pointers lead into rows, which is a by-value parameter and lives until this
    // function returns. They must not be kept by a handler that runs later.
    std::vector<std::pair<AppButton*, const ResultDialogButton*>> actions;
    std::vector<QHBoxLayout*> rowLayouts;
    for (const auto& row : rows) {
        auto* rowLayout = new QHBoxLayout;
        for (const ResultDialogButton& entry : row) {
            auto* button = new AppButton(entry.filled ? AppButton::Kind::filled : AppButton::Kind::outlined, entry.label,
                                         content, AppButton::trainingStyle());
            button->setObjectName(entry.name);
            button->setDesignSize(42, 15);
            button->setGlyph(entry.glyph);
            if (entry.filled) {
                button->setColour(AppButton::fixed(entry.color));
            } else {
                // Outlined in white on a translucent white ground, over the mask.
                button->setColour(AppButton::fixed(Qt::white));
                // An alpha of 38 out of 255 is about 15 % white, so the mask stays visible through
                // the button.
                button->setGround(QColor(255, 255, 255, 38));
            }
            // The same stretch for each button shares the row's width evenly.
            rowLayout->addWidget(button, 1);
            actions.emplace_back(button, &entry);
        }
        layout->addLayout(rowLayout);
        rowLayouts.push_back(rowLayout);
    }
    // The gap between buttons depends on the page scale, so it is set again from here rather than
    // once. The captured layouts are nested in the card's own layout.
    followScale(content, context, [rowLayouts](const PageMetrics& metrics) {
        for (QHBoxLayout* row : rowLayouts) {
            row->setSpacing(metrics.ri(12));
        }
    });

    // A click on the dark mask does not close it.
    const QPointer<toolkit::OverlayDialog> dialog = DialogCard::open(
        context, content, page, {.tag = kResultDialogTag, .maskClickCloses = false, .maskOpacity = 0.7});
    // Enter presses the main button: the first filled one, else the first.
    AppButton* primary = nullptr;
    // Searches in reading order, row by row. With an outlined button in the first row and two
    // filled ones in the second, the left one of the second row is chosen.
    for (const auto& [button, entry] : actions) {
        if (primary == nullptr && entry->filled) {
            primary = button;
        }
    }
    // Reached when no button is filled. With no buttons at all primary stays null, and Enter and
    // the focus are left as they are.
    if (primary == nullptr && !actions.empty()) {
        primary = actions.front().first;
    }
    if (primary != nullptr) {
        pressOnEnter(content, primary);
        primary->setFocus(Qt::OtherFocusReason);
    }
    // Connected in a second pass because the handlers need the dialog, which exists only after the
    // card with its buttons has been opened.
    for (const auto& [button, entry] : actions) {
        // The action and the flag are copied into the handler, because rows, where entry points,
        // is gone by the time of a click.
        QObject::connect(button, &QPushButton::clicked, content,
                         [dialog, action = entry->action, keepsOpen = entry->keepsOpen] {
                             if (keepsOpen) {
                                 action();
                             } else {
                                 closeDialogThen(dialog, action);
                             }
                         });
    }
    return dialog.data();
}

} // namespace veldrun
