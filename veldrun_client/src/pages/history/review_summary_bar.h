#pragma once
// The result of a reviewed session under its chart: return rate, profit and
// trade count, then principal, final assets and "View Records". Gains (zero
// included) are red, losses green.

#include "veldrun_client/src/widget/page_text.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <optional>

class QGridLayout;

namespace veldrun {

class PageContext;
class PageLabel;
class TradeInfoModel;

namespace review_colors {
inline const QColor gain = QColor(0xFFF44336u);
inline const QColor loss = QColor(0xFF4CAF50u);
} // namespace review_colors

struct ReviewFigures {
    QString rate;       // "12.34%", "-5.00%"; "--" without a principal
    QString profit;     // total - principal in price format; "--" at 0
    QString tradeCount; // "3 笔"
    QString principal;
    QString total;
    QColor color; // gain at a difference of 0 or more, else loss
};
[[nodiscard]] ReviewFigures reviewFigures(double totalAssets, double principal, std::size_t tradeCount);

class ReviewSummaryBar : public QWidget {
    Q_OBJECT
public:
    ReviewSummaryBar(const PageContext& context, QWidget* parent);

    void setSummary(const TradeInfoModel& account, std::size_t tradeCount);

signals:
    void recordsRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Shown {
        double totalAssets = 0;
        double principal = 0;
        std::size_t tradeCount = 0;
    };
    void showFigures(const Shown& shown);

    // A label over its value, in the figure's column.
    PageLabel* addFigure(QGridLayout* grid, int row, int column, Message label,
                         const QString& name, Qt::Alignment align, bool large);

    const PageContext& context_;
    PageLabel* rate_ = nullptr;
    PageLabel* profit_ = nullptr;
    PageLabel* trades_ = nullptr;
    PageLabel* principal_ = nullptr;
    PageLabel* total_ = nullptr;
    // What the figures show: written again in a new language.
    std::optional<Shown> shown_;
};

} // namespace veldrun
