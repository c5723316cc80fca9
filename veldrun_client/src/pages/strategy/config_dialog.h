#pragma once
// The strategy detail's configuration choice: a question in the kit's alert
// look with a radio row per back-test configuration, Cancel and Confirm.

#include "veldrun_client/src/provider/strategy_notifier.h"

#include <QString>

#include <memory>
#include <vector>

class QAbstractButton;

namespace veldrun {

class AlertDialog;
class PageContext;

struct ConfigDialog {
    AlertDialog* card = nullptr;
    QAbstractButton* cancel = nullptr;
    QAbstractButton* confirm = nullptr;
    // The id a click on a row chose; `selectedId` at first.
    std::shared_ptr<QString> pending;
};

// The question, not shown yet (`AlertDialog::open`); the rows follow `configs`.
[[nodiscard]] ConfigDialog buildConfigDialog(const PageContext& context, const std::vector<BacktestConfig>& configs,
                                             const QString& selectedId);

} // namespace veldrun
