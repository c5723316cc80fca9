#pragma once
// The dialogs of the training pages: the question before settling a running
// session, and the result dialog (the result card over a dark mask that a
// click does not close, with the caller's buttons under it). Both belong to
// their page and close with it.

#include "veldrun_client/src/model/json_value.h"
#include "veldrun_client/src/widget/page_label.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace toolkit {
class OverlayDialog;
}

namespace veldrun {

class PageContext;

// Asks "Exit training and settle?" over `page`; `onConfirm` runs only after
// Confirm (Enter presses it; Cancel, Esc or a click beside it answer no).
toolkit::OverlayDialog* askToSettle(const PageContext& context, QWidget* page, std::function<void()> onConfirm);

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
// code (none when empty), then the rows of buttons.
toolkit::OverlayDialog* showResultDialog(const PageContext& context, QWidget* page, const JsonObject& result,
                                         const QString& link, std::vector<std::vector<ResultDialogButton>> rows);

} // namespace veldrun
