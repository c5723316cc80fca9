#pragma once
// The search box of the search page and the stock picker.

#include "veldrun_client/src/widget/form_field.h"
#include "veldrun_client/src/widget/page_text.h"

#include <QWidget>

class QLineEdit;

namespace veldrun {

class AppButton;
class PageContext;

// The search box: a filled box with rounded corners (the kit's field frame,
// with no line while it shows no focus), a search icon, the text and, while
// the owner asks for it, a clear button that empties it.
class SearchField : public FieldFrame {
    Q_OBJECT
public:
    // `name` names the line edit; the clear button is `name` + "Clear".
    SearchField(const PageContext& context, const QString& name, Message hint, QWidget* parent);

    [[nodiscard]] QLineEdit* lineEdit() const { return edit_; }
    [[nodiscard]] AppButton* clearButton() const { return clear_; }
    void setClearVisible(bool visible);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintOver(QPainter& painter, bool focused) override;

private:
    void applyMetrics();

    const PageContext& context_;
    Message hint_;
    QLineEdit* edit_ = nullptr;
    AppButton* clear_ = nullptr;
};

} // namespace veldrun
