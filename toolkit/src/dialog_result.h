#pragma once

#include <QVariant>

#include <qcoro/qcorotask.h>

namespace toolkit {

class OverlayDialog;

// Waits for `dialog` to say `finished` and gives its result. Unlike awaiting
// the signal with the dialog as context, it also wakes when the dialog is
// deleted right after saying it (its window going). A null dialog gives no
// result at once.
QCoro::Task<QVariant> dialogResult(OverlayDialog* dialog);

} // namespace toolkit
