/*
 * Turns training records into the finished texts that the pages display. Both dashboardFigures
 * overloads reduce their record to a FiguresDashboardSource, so a profile and a season share the
 * formatting in figuresDashboardFrom; the season then adds its rank. Decimal numbers go through
 * fixedText, directly or by way of signedText and the percent helpers, which gives a value that
 * cannot be formatted the same "--" throughout. The functions keep no state and depend only on
 * what they are given.
 */
#include "veldrun_client/src/chart/training_figures.h"

#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/provider/common_util.h"

#include <nlohmann/json.hpp>

namespace veldrun {

namespace {

// count / sessions × 100; 0 without sessions.
double figuresPercentOf(std::int64_t count, std::int64_t sessions)
{
    // The casts keep the fraction that an integer division would drop: 3 of 8 sessions give 37.5,
    // not 0.
    return sessions < 1 ? 0.0 : static_cast<double>(count) / static_cast<double>(sessions) * 100.0;
}

QString figuresPercentText(double value, int digits)
{
    return fixedText(value, digits) + QStringLiteral("%");
}

// (u − 1) × 100; a unit value of 0 (no training yet) counts as 1.
double figuresReturnRate(double unitValue)
{
    // A unit value of 1.0525 gives 5.25. Without the special case a record with no training would
    // show a loss of 100 %.
    return ((unitValue == 0.0 ? 1.0 : unitValue) - 1.0) * 100.0;
}

// The return rate with "+" from 0 up.
QString figuresReturnRateText(double unitValue)
{
    const double rate = figuresReturnRate(unitValue);
    // The sign is chosen from the unrounded rate: 1.0525 gives "+5.25%" and 0.9 gives "-10.00%".
    return signedText(rate, 2, rate >= 0) + QStringLiteral("%");
}

QString figuresProfitLossRatio(std::int64_t wins, std::int64_t sessions)
{
    // Equal counts would divide by zero below. This covers a record where each session was won as
    // well as one with no sessions.
    if (wins == sessions) {
        return QStringLiteral("-");
    }
    // Wins are set against the remaining sessions, not against the total: 6 wins in 10 sessions
    // give 6 / 4, shown as "1.50".
    return fixedText(static_cast<double>(wins) / static_cast<double>(sessions - wins), 2);
}

QString figuresJsonText(const nlohmann::ordered_json& object, const char* key)
{
    // A missing key and a value that is not a string both give an empty text; the type is checked
    // first because get would throw on a mismatch.
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

QString fixedText(double value, int digits)
{
    return CommonUtil::toFixed(value, digits).value_or(QStringLiteral("--"));
}

QString signedText(double value, int digits, bool plus)
{
    // A negative value brings its own minus from the formatting, so callers pass plus only for the
    // case from 0 up.
    return (plus ? QStringLiteral("+") : QString()) + fixedText(value, digits);
}

CentreHeaderFigures centreHeaderFigures(const TrainingProfileModel& profile)
{
    const double rate = figuresReturnRate(profile.totalUnitValue());
    CentreHeaderFigures figures;
    figures.up = rate >= 0;
    figures.returnRate = signedText(rate, 2, figures.up) + QStringLiteral("%");
    figures.totalProfit = signedText(profile.totalProfitAmount(), 2, figures.up);
    figures.winRate = figuresPercentText(figuresPercentOf(profile.totalWinSessions(), profile.totalSessions()), 1);
    figures.totalSessions = QString::number(profile.totalSessions());
    return figures;
}

TrainingNotice trainingNotice(const std::optional<JsonValue>& value)
{
    // No value, a value that is not an object and an object without a title all end in the same
    // empty notice, so content without a title is dropped.
    if (!value.has_value() || !value->isObject()) {
        return {};
    }
    const nlohmann::ordered_json& object = value->json();
    const QString title = figuresJsonText(object, "title");
    if (title.isEmpty()) {
        return {};
    }
    return {title, figuresJsonText(object, "content")};
}

HistoryRowFigures historyRowFigures(const TrainingSessionModel& session)
{
    // The rate is a fraction here and is multiplied by 100 for the text: 0.1234 becomes "+12.34%".
    // A missing rate counts as 0 and therefore as up.
    const double rate = session.profitRate().value_or(0.0);
    // Without a final total this is just the negative principal; the unsettled branch below
    // returns before it could be shown.
    const double amount = session.finalTotalAssets().value_or(0.0) - session.principal();
    HistoryRowFigures figures;
    figures.up = rate >= 0;
    figures.title = QStringLiteral("%1 (%2)").arg(QString::fromStdString(session.stockName()),
                                                  QString::fromStdString(session.tsCode()));
    // Sixteen characters reach to the minute: ten for the date, one separator and five for the
    // time.
    figures.time = QString::fromStdString(session.createdAt().toLocal().toString()).left(16);
    figures.kind = TrainType::fromValue(session.trainType()).label();
    figures.settled = session.finalTotalAssets().has_value();
    // Title, time, kind and the up flag are already set at this point, so an unsettled row lacks
    // only its two figures.
    if (!figures.settled) {
        figures.rate = QStringLiteral("--");
        figures.amount = QStringLiteral("--");
        return figures;
    }
    figures.rate = signedText(rate * 100.0, 2, figures.up) + QStringLiteral("%");
    // The amount's sign is its own.
    figures.amount = signedText(amount, 2, amount >= 0);
    return figures;
}

namespace {

// The fields of either record that the dashboard shows.
struct FiguresDashboardSource {
    // Both callers fill this struct by position, so the order of the fields must match their
    // lists. Swapping two neighbours of the same type would still compile and show the wrong
    // figures.
    double unitValue;
    double profit;
    std::int64_t sessions;
    std::int64_t wins;
    std::int64_t strike;
    double drawdown;
    std::int64_t beatMarket;
    std::int64_t trades;
    std::int64_t heavyPositions;
    double sharpe;
};

DashboardFigures figuresDashboardFrom(const FiguresDashboardSource& d)
{
    DashboardFigures figures;
    figures.returnRate = figuresReturnRateText(d.unitValue);
    // The profit's colour follows the profit itself, not the return rate.
    figures.profitUp = d.profit >= 0;
    figures.profit = signedText(d.profit, 2, figures.profitUp);
    figures.totalSessions = QString::number(d.sessions);
    figures.winRate = figuresPercentText(figuresPercentOf(d.wins, d.sessions), 1);
    figures.profitLossRatio = figuresProfitLossRatio(d.wins, d.sessions);
    figures.maxStrike = QString::number(d.strike);
    // The drawdown is held as a fraction: 0.125 is shown as "12.50%".
    figures.maxDrawdown = figuresPercentText(d.drawdown * 100.0, 2);
    figures.beatMarketRate = figuresPercentText(figuresPercentOf(d.beatMarket, d.sessions), 1);
    figures.tradeCount = QString::number(d.trades);
    figures.heavyPositionRate = figuresPercentText(figuresPercentOf(d.heavyPositions, d.sessions), 2);
    figures.sharpeRatio = fixedText(d.sharpe, 2);
    return figures;
}

} // namespace

DashboardFigures dashboardFigures(const TrainingProfileModel& p)
{
    return figuresDashboardFrom({p.totalUnitValue(), p.totalProfitAmount(), p.totalSessions(), p.totalWinSessions(),
                          p.maxStrike(), p.globalMaxDrawdown(), p.totalBeatMarketCount(), p.totalTrades(),
                          p.totalHeavyPositionCount(), p.globalSharpeRatio()});
}

DashboardFigures dashboardFigures(const UserSeasonTrainingModel& s)
{
    DashboardFigures figures =
        figuresDashboardFrom({s.seasonUnitValue(), s.profitAmount(), s.sessionCount(), s.winCount(), s.currentStrike(),
                       s.maxDrawdown(), s.beatMarketCount(), s.tradeCount(), s.heavyPositionCount(), s.sharpeRatio()});
    // Only a season sets the rank; for a profile it stays without a value and the score text stays
    // empty.
    figures.rank = TrainingRankLevel::fromValue(s.rankLevel());
    figures.rankScore = fixedText(s.rankScore(), 0);
    return figures;
}

} // namespace veldrun
