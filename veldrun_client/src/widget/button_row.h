#pragma once
// The answers of a dialog: side by side when they fit the row, else one
// under the other (first on top), so a label is never cut. Side by side they
// keep their own widths at the end of the row, or share it equally; stacked
// they keep their widths at the end, or span the row.
//
//   auto* actions = new ButtonRow(ButtonRow::Widths::natural);
//   actions->addWidget(cancel);
//   actions->addWidget(confirm);
//   card->body()->addLayout(actions);

#include <QLayout>
#include <QList>

namespace veldrun {

class ButtonRow : public QLayout {
    Q_OBJECT
public:
    enum class Widths { natural, equal };

    explicit ButtonRow(Widths widths, QWidget* parent = nullptr);
    ~ButtonRow() override;

    [[nodiscard]] Widths widths() const { return widths_; }
    // Side by side while each button's text fits it whole, however tight
    // its padding (AppButtons; others by their size hint).
    void setFitByText(bool on) { fitByText_ = on; }
    // Whether the shown items fit side by side in `width`.
    [[nodiscard]] bool fitsInRow(int width) const;
    // Whether the last geometry set them one under the other.
    [[nodiscard]] bool isStacked() const { return stacked_; }

    void addItem(QLayoutItem* item) override;
    [[nodiscard]] int count() const override;
    [[nodiscard]] QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    [[nodiscard]] QList<QLayoutItem*> shown() const;
    [[nodiscard]] int gap() const;
    // The width the row needs side by side.
    [[nodiscard]] int rowWidth(const QList<QLayoutItem*>& items) const;

    [[nodiscard]] int neededWidth(const QLayoutItem* item) const;

    Widths widths_;
    bool fitByText_ = false;
    QList<QLayoutItem*> items_;
    bool stacked_ = false;
};

} // namespace veldrun
