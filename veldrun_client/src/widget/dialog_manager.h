#pragma once
// The process-wide manager of the chart's indicator dialogs: the indicator
// selection at the bottom and its help at the centre, anchored in the main
// window (found through the root key), at most one open per tag, framed by
// DialogWrapper. Other dialogs open through the kit's openers
// (AlertDialog, DialogCard). A content closes its dialog through the handle
// its builder is given.

#include "veldrun_client/src/widget/card_shadow.h"

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace toolkit {
class OverlayDialog;
}

namespace veldrun {

class DialogManager {
public:
    // The dialog a content is shown in, given to the content's builder
    // before the dialog shows: its Close or Confirm closes it through this.
    class Handle {
    public:
        // Closes the dialog with `result`; nothing before it shows or once
        // it has closed.
        void close(const QVariant& result = {}) const;

    private:
        friend class DialogManager;
        std::shared_ptr<QPointer<toolkit::OverlayDialog>> dialog_ =
            std::make_shared<QPointer<toolkit::OverlayDialog>>();
    };

    // Makes the dialog's content; a null widget or an exception opens nothing.
    using Builder = std::function<QWidget*(const Handle& dialog)>;

    static DialogManager& instance();

    // Shows the content anchored at `alignment` (inside `margin` when given)
    // and completes with the dialog's result when it closes: an invalid value
    // when closed by a tap outside or when nothing could be shown. A dialog
    // of the same tag that is open takes the new content instead, its frame
    // moving to the new corners. The frame takes the current colour set's
    // page background. With an `owner` the dialog hides while its page is
    // covered and closes when the owner goes. Esc and the back key leave it
    // open; a click beside it closes it. A `shadow` around the frame reaches
    // into the margin.
    QCoro::Task<QVariant> show(Qt::Alignment alignment, Builder builder, QString tag,
                               std::optional<QMargins> margin = std::nullopt, QPointer<QWidget> owner = nullptr,
                               CardShadow shadow = {});

    // Centred, 20 (scaled as a radius) from every side, with a soft shadow;
    // tag "indicatorHelpDialog".
    QCoro::Task<QVariant> showCenterDialog(Builder builder);
    // At the bottom centre, no margin; tag "IndicatorSelectDialog".
    QCoro::Task<QVariant> showBottomDialog(Builder builder, QPointer<QWidget> owner = nullptr);
};

} // namespace veldrun
