#pragma once
// Key routing between a search field and its result rows.

#include <QObject>
#include <QPointer>

class QLineEdit;

namespace veldrun {

class ListStateView;

// Down in the field moves into the shown rows, the first marked; Up from the
// first row goes back to the field.
class FieldToRows : public QObject {
public:
    FieldToRows(QLineEdit* field, ListStateView* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> field_;
    ListStateView* list_;
};

} // namespace veldrun
