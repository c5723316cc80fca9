#pragma once
// The dialogs of the training pages: a question with two choices (settling a
// running session, the guest trial's introduction), and the result dialog
// (the result card over a dark mask that a click does not close, with the
// caller's buttons under it). Both belong to their page and close with it.

#include "veldrun_client/src/model/json_value.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace toolkit {
class OverlayDialog;
}

namespace veldrun {

class PageContext;
struct LearnCandleState;

// A question over `page` (AlertDialog's choice family): the bold title, the
// grey text and two equal buttons, the quiet one outlined, the main one
// filled in `color`.
// `onConfirm` runs only after the main button (Enter presses it; the quiet
// one, Esc or a click beside the card answer no).
struct ChoiceDialog {
    QString tag;
    QString name; // object name of the card
    Message title;
    Message text;
    QString cancelName;
    Message cancelLabel;
    QString confirmName;
    Message confirmLabel;
    QColor confirmColor;
    // The card's 280 design units of width: scaled as a radius, or along
    // the window's width.
    bool widthAlongWindow = false;
};
toolkit::OverlayDialog* askChoice(const PageContext& context, QWidget* page, const ChoiceDialog& choice,
                                  std::function<void()> onConfirm);

// Asks "Exit training and settle?" over `page`; `onConfirm` runs only after
// Confirm.
toolkit::OverlayDialog* askToSettle(const PageContext& context, QWidget* page, std::function<void()> onConfirm);

// The result card's record {"r", "a", "c", "s"} of a session and, with
// `linked` and a known share address, its share link.
struct TrainingResultView {
    JsonObject record;
    QString link;
};
// None when the record cannot be built (logged).
[[nodiscard]] std::optional<TrainingResultView> trainingResultOf(const LearnCandleState& state, bool linked);

// One button under the result card; unless it keeps the dialog open, the
// dialog closes before `action` runs.
struct ResultDialogButton {
    QString name; // object name
    Message label;
    QColor color;
    bool filled = true;
    char16_t glyph = 0;
    std::function<void()> action;
    bool keepsOpen = false;
};

// The result dialog over `page`: the card of `result` with `link` as its QR
// code (none when empty), then the rows of buttons; Enter presses the first
// filled button (else the first).
toolkit::OverlayDialog* showResultDialog(const PageContext& context, QWidget* page, const JsonObject& result,
                                         const QString& link, std::vector<std::vector<ResultDialogButton>> rows);

} // namespace veldrun
