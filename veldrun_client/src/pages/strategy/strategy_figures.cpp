/*
 * Formats one configuration's back-test statistics into the texts and colours a page shows.
 * strategyFigures takes a missing single figure as 0 and passes it to detailFixed, or to
 * ratioPercent when it is a ratio; without a StatsDetail it returns dashes throughout. The unit is
 * added after formatting, so the dashes never carry one.
 */
#include "veldrun_client/src/pages/strategy/strategy_figures.h"

#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/theme/lk_theme.h"

#include <QStringList>

namespace veldrun {

QString detailFixed(double value, int digits)
{
    return CommonUtil::toFixed(value, digits).value_or(kDetailMissing);
}

QString ratioPercent(const std::optional<double>& value)
{
    // A missing ratio counts as 0 and reads "0.00%"; dashes come only when toFixed gives no text.
    const QString text = detailFixed(value.value_or(0) * 100, 2);
    return text == kDetailMissing ? text : text + QLatin1Char('%');
}

QString getLocalizedConfigLabel(const QString& id)
{
    static const QStringList days{QStringLiteral("f1"), QStringLiteral("f5"), QStringLiteral("f10"),
                                  QStringLiteral("f20"), QStringLiteral("f30"), QStringLiteral("f60")};
    if (days.contains(id)) {
        // Only listed ids get here, so dropping the first character leaves the number: "f20" gives
        // "20" before the translated suffix.
        return id.mid(1) + S::current().daysHolding();
    }
    if (id == QStringLiteral("st1")) {
        return S::current().conservativeTakeProfit();
    }
    if (id == QStringLiteral("st2")) {
        return S::current().aggressiveTakeProfit();
    }
    return {};
}

QColor sharpeColor(double sharpe)
{
    // Tested from the highest down, so exactly 2 is violet and exactly 1 green; 0, a negative or
    // NaN falls through to no colour.
    if (sharpe >= 2) {
        return QColor(0xFF8B5CF6u);
    }
    if (sharpe >= 1) {
        return QColor(0xFF10B981u);
    }
    if (sharpe > 0) {
        return QColor(0xFFF59E0Bu);
    }
    return {}; // grey, read where it is painted
}

StrategyFigures strategyFigures(const std::optional<StatsDetail>& stats)
{
    StrategyFigures f;
    if (!stats.has_value()) {
        // A text field added to StrategyFigures must join this list, or it stays empty here.
        // winRateGood keeps its default, false.
        for (QString* text : {&f.winRate, &f.sharpe, &f.expectedReturn, &f.tradeCount, &f.totalReturn,
                              &f.annualReturn, &f.maxDrawdown, &f.profitLossRatio, &f.avgHoldDays, &f.maxProfit,
                              &f.maxLoss, &f.avgProfit, &f.avgLoss}) {
            *text = kDetailMissing;
        }
        f.sharpeColor = QColor(); // grey
        return f;
    }
    const double winRate = stats->winRate().value_or(0) * 100;
    const QString rate = detailFixed(winRate, 1);
    f.winRate = rate == kDetailMissing ? rate : rate + QLatin1Char('%');
    // Compares the unrounded percentage: 49.96 is not good, even if its text is rounded up.
    f.winRateGood = winRate >= 50;
    const double sharpe = stats->sharpeRatio().value_or(0);
    f.sharpe = detailFixed(sharpe, 2);
    f.sharpeColor = sharpeColor(sharpe);
    f.expectedReturn = ratioPercent(stats->expectedReturn());
    f.tradeCount = QString::number(stats->count());
    f.totalReturn = ratioPercent(stats->totalReturn());
    f.annualReturn = ratioPercent(stats->annualReturn());
    f.maxDrawdown = ratioPercent(stats->maxDrawdown());
    f.profitLossRatio = detailFixed(stats->profitLossRatio().value_or(0), 2);
    const QString days = detailFixed(stats->avgHoldDays().value_or(0), 1);
    f.avgHoldDays = days == kDetailMissing ? days : days + S::current().days();
    f.maxProfit = ratioPercent(stats->maxProfit());
    f.maxLoss = ratioPercent(stats->maxLoss());
    f.avgProfit = ratioPercent(stats->avgProfit());
    f.avgLoss = ratioPercent(stats->avgLoss());
    return f;
}

} // namespace veldrun
