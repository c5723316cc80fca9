#pragma once
// "Remove": asks whether to delete a stock from the watchlist, white with
// dark text whatever the theme, with "Cancel" and a red "Delete" of equal
// width. It sits over the page that opened it and closes with it; a click
// beside it or Esc dismisses it.

#include "veldrun_client/src/widget/dialog_card.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;

namespace toolkit {
class OverlayDialog;
}

namespace veldrun {

class AppButton;
class PageContext;

// On the remove frame: 300 wide (scaled as a radius), 24 from the window's sides.
class RemoveStockDialog : public DialogCard {
    Q_OBJECT
public:
    static QColor deleteColor() { return QColor(0xFFF44336u); }

    RemoveStockDialog(const PageContext& context, QString stockName, QWidget* parent = nullptr);

    [[nodiscard]] AppButton* cancelButton() const { return cancel_; }
    [[nodiscard]] AppButton* deleteButton() const { return delete_; }
    [[nodiscard]] QString message() const;

    // Shows a dialog for `stockName` over `page`; `onDelete` runs after it
    // has closed, when "Delete" was pressed.
    static QPointer<toolkit::OverlayDialog> open(const PageContext& context, const QString& stockName, QWidget* page,
                                                 std::function<void()> onDelete);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QString stockName_;
    QLabel* title_ = nullptr;
    QLabel* message_ = nullptr;
    AppButton* cancel_ = nullptr;
    AppButton* delete_ = nullptr;
};

} // namespace veldrun
