#pragma once
// The stock page's bottom bar.

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

namespace veldrun {

class PageContext;

// The bottom bar: the watchlist star over "My Watchlist" and the
// "Start Training" button.
class StockBottomBar : public QWidget {
    Q_OBJECT
public:
    StockBottomBar(const PageContext& context, QWidget* parent);
    ~StockBottomBar() override;

    void setFavorite(bool favorite);
    [[nodiscard]] bool isFavorite() const { return favorite_; }
    [[nodiscard]] QAbstractButton* starButton() const { return star_; }
    [[nodiscard]] QAbstractButton* trainButton() const { return train_; }
    // The star's colour as drawn.
    [[nodiscard]] QColor starColor() const;

signals:
    void starPressed();
    void trainPressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool favorite_ = false;
    QAbstractButton* star_ = nullptr;
    QAbstractButton* train_ = nullptr;
};

} // namespace veldrun
