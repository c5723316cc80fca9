#pragma once
// The strategy detail's figures: the texts and colours of one
// configuration's back-test statistics, and the configurations' labels.

#include "veldrun_client/src/provider/strategy_notifier.h"

#include <QColor>
#include <QString>

#include <optional>

namespace veldrun {

inline const QColor kDetailGain(0xFF33BD65u);
inline const QColor kDetailLoss(0xFFF54346u);
// Shown for a figure without a value.
inline const QString kDetailMissing = QStringLiteral("--");

// `value` with `digits` decimals; "--" when it has none.
[[nodiscard]] QString detailFixed(double value, int digits);
// A ratio as a percentage with two decimals: 0.123 → "12.30%".
[[nodiscard]] QString ratioPercent(const std::optional<double>& value);

// The display label of a back-test configuration id: "20days holding",
// "Conservative Take Profit", …; "" for an id it does not name.
[[nodiscard]] QString getLocalizedConfigLabel(const QString& id);
// The colour of a Sharpe ratio: violet from 2, green from 1, amber above 0,
// else none: the theme's grey (colourOrGrey).
[[nodiscard]] QColor sharpeColor(double sharpe);

// The figures the page shows for one configuration's statistics; "--" for
// each without statistics.
struct StrategyFigures {
    QString winRate; // "65.4%"
    bool winRateGood = false; // at least 50 %
    QString sharpe; // "1.23"
    QColor sharpeColor; // none: grey
    QString expectedReturn; // "1.20%"
    QString tradeCount; // "42"
    QString totalReturn;
    QString annualReturn;
    QString maxDrawdown;
    QString profitLossRatio;
    QString avgHoldDays; // "4.3days"
    QString maxProfit;
    QString maxLoss;
    QString avgProfit;
    QString avgLoss;
};
[[nodiscard]] StrategyFigures strategyFigures(const std::optional<StatsDetail>& stats);

} // namespace veldrun
