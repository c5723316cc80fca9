/*
 * Watches the key presses of a search field and its result list through one event filter and moves
 * the focus between them. Keys it does not use go on to their widget untouched.
 */
#include "veldrun_client/src/pages/search/field_to_rows.h"

#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/src/widget/list_state_view.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

namespace veldrun {

// Being a child of the list, the filter is deleted along with it; the field may go earlier, which
// empties the QPointer.
FieldToRows::FieldToRows(QLineEdit* field, ListStateView* list) : QObject(list), field_(field), list_(list)
{
    field->installEventFilter(this);
    list->list()->view()->installEventFilter(this);
}

bool FieldToRows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || field_ == nullptr) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    QListView* view = list_->list()->view();
    // The keypad modifier is let through because macOS sets it on arrow keys.
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) {
        return QObject::eventFilter(watched, event);
    }
    if (watched == field_ && key->key() == Qt::Key_Down && list_->shown() == ListStateView::Shown::list &&
        view->isVisible() && view->model() != nullptr && view->model()->rowCount() > 0) {
        view->setCurrentIndex(view->model()->index(0, 0));
        view->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // With no current row, row() is -1, so Up stays with the view.
    if (watched == view && key->key() == Qt::Key_Up && view->currentIndex().row() == 0) {
        // Not Backtab: that would select the whole text.
        field_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace veldrun
