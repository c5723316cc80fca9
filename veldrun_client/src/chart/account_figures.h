#pragma once
// The account of a running session in two rows of three figures: available
// assets, holding value and P/L amount over total assets, cost price and
// return rate. The P/L amount and the return rate take the gain colours.
// The battle's row reads "Available: …", "Holdings: …" and "Profit: …" on
// one line, with a profit (0 included) in red and a loss in green.

#include "veldrun_client/src/core/page_metrics.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <memory>

namespace veldrun {

class PageContext;
class PageLabel;
class TradeInfoModel;

class AccountFigures : public QWidget {
    Q_OBJECT
public:
    enum class Kind { grid, battleRow };

    // The grid's gap of 4 under each label in `labelGap` (height units when
    // design).
    AccountFigures(const PageContext& context, QWidget* parent, Kind kind = Kind::grid,
                   Lengths labelGap = Lengths::logical);
    ~AccountFigures() override;

    void setAccount(const TradeInfoModel& account);
    // The colours of the P/L amount and the return rate at a gain (or none)
    // and at a loss; the training colours unless set.
    void setGainColors(const QColor& gain, const QColor& loss);

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildGrid(const PageContext& context, Lengths labelGap);
    void buildRow(const PageContext& context);

    Kind kind_;
    // Grid: the values in reading order. Row: label and value of each of
    // the three.
    std::array<PageLabel*, 6> values_{};
    QColor gain_;
    QColor loss_;
    // The account shown: its amounts are written again in a new language.
    std::unique_ptr<const TradeInfoModel> account_;
};

} // namespace veldrun
