#pragma once
// "Trade Details Review": a sheet of fixed height along the bottom of the
// window listing a reviewed session's booked trades in order. Buys are red,
// sells green.

#include "veldrun_client/src/widget/dialog_card.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

namespace veldrun {

class PageContext;
class PageLabel;
class TrainingTradeLogModel;

struct TradeLogRow {
    QString side;  // "Buy" / "Sell"
    QColor color;
    QString title; // "12.34 / 300 shares"
    QString date;  // "yyyy-MM-dd"
    QString value; // price × amount in price format
};
[[nodiscard]] TradeLogRow tradeLogRow(const TrainingTradeLogModel& log);

class TradeLogSheet : public DialogCard {
    Q_OBJECT
public:
    static inline const QString tag = QStringLiteral("tradeLogSheet");
    static constexpr double kHeight = 420.0; // design units

    TradeLogSheet(const PageContext& context, const std::vector<TrainingTradeLogModel>& logs, QWidget* parent = nullptr);

    // Shows the sheet over `page`, as wide as the window.
    static void open(const PageContext& context, const std::vector<TrainingTradeLogModel>& logs, QWidget* page);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyColors();

    // The side labels and their fixed colours.
    std::vector<std::pair<QPointer<PageLabel>, QColor>> coloured_;
};

} // namespace veldrun
