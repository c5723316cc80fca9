#pragma once
// The strategy lab's grid of strategy cards.

#include <QString>
#include <QWidget>

#include <cstddef>
#include <vector>

namespace veldrun {

class LabStrategyCard;
class PageContext;

// The strategy cards in 4, 3 or 2 columns by the window's width; as high as
// its rows.
class LabStrategyGrid : public QWidget {
    Q_OBJECT
public:
    LabStrategyGrid(const PageContext& context, QWidget* parent);

    // Shows the first `count` cards, making more when needed.
    std::vector<LabStrategyCard*> showCards(std::size_t count);
    [[nodiscard]] std::vector<LabStrategyCard*> shownCards() const;
    [[nodiscard]] int columns() const;
    [[nodiscard]] double aspect() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override { return {400, heightForWidth(400)}; }

signals:
    void opened(const QString& id, const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    [[nodiscard]] int gap() const;
    [[nodiscard]] int cellWidth(int width) const;
    [[nodiscard]] int cellHeight(int width) const;
    void place();

    const PageContext& context_;
    std::vector<LabStrategyCard*> cards_;
    std::size_t shown_ = 0;
};

} // namespace veldrun
