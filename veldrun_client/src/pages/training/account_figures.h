#pragma once
// The account of a running session in two rows of three figures: available
// assets, holding value and P/L amount over total assets, cost price and
// return rate. The P/L amount and the return rate take the gain colours.

#include <QColor>
#include <QWidget>

#include <array>

namespace veldrun {

class PageContext;
class PageLabel;
class TradeInfoModel;

class AccountFigures : public QWidget {
    Q_OBJECT
public:
    AccountFigures(const PageContext& context, QWidget* parent);

    void setAccount(const TradeInfoModel& account);
    // The colours of the P/L amount and the return rate at a gain (or none)
    // and at a loss; the training colours unless set.
    void setGainColors(const QColor& gain, const QColor& loss);

private:
    // Values in reading order; the labels stay.
    std::array<PageLabel*, 6> values_{};
    QColor gain_;
    QColor loss_;
};

} // namespace veldrun
