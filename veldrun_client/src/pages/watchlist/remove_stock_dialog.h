#pragma once
// "Remove": asks whether to delete a stock from the watchlist, white with
// dark text whatever the theme, with "Cancel" and a red "Delete" of equal
// width. It sits over the page that opened it and closes with it; a click
// beside it or Esc dismisses it.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace toolkit {
class OverlayDialog;
}

namespace veldrun {

class BarButton;
class PageContext;

class RemoveStockDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWidth = 300.0; // design units, scaled as a radius
    static QColor deleteColor() { return QColor(0xFFF44336u); }

    explicit RemoveStockDialog(QString stockName, QWidget* parent = nullptr);

    [[nodiscard]] BarButton* cancelButton() const { return cancel_; }
    [[nodiscard]] BarButton* deleteButton() const { return delete_; }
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
    BarButton* cancel_ = nullptr;
    BarButton* delete_ = nullptr;
};

} // namespace veldrun
