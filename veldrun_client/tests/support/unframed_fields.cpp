#include "veldrun_client/tests/support/unframed_fields.h"

#include "toolkit/src/keyboard_marks.h"
#include "veldrun_client/src/widget/form_field.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QWidget>

namespace veldrun::testing {

namespace {

// The FieldFrame that shows `input`'s focus, or none.
const FieldFrame* frameOf(const QWidget* input)
{
    for (const QWidget* w = input->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (const auto* frame = qobject_cast<const FieldFrame*>(w)) {
            return frame->input() == input ? frame : nullptr;
        }
    }
    return nullptr;
}

} // namespace

QStringList unframedTextFields(const QWidget& root, const QWidget* part)
{
    const QWidget& from = part != nullptr ? *part : root;
    QStringList found;
    for (const QWidget* w : from.findChildren<QWidget*>()) {
        // An input itself, not a piece handing its focus to one; the line
        // edit inside a spin box or an editable combo box is theirs.
        if (!w->isVisibleTo(&root) || w->focusProxy() != nullptr || !toolkit::takesText(w) ||
            qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) != nullptr ||
            qobject_cast<const QComboBox*>(w->parentWidget()) != nullptr) {
            continue;
        }
        if (frameOf(w) == nullptr) {
            found << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
        }
    }
    return found;
}

} // namespace veldrun::testing
