/*
 * Turns a user's finished sessions into profile, season, radar and curve figures. One pass over
 * the sessions in time order fills an aggregate, and each public function formats its own
 * selection from it. Nothing is cached, so each call recomputes from the world, and a season's
 * figures start from the same base values as the all-time ones. Rounding happens only when the
 * figures are written out, so it does not build up across sessions.
 */
#include "testing/service_double/src/detail/training_stats.h"

#include "testing/service_double/src/detail/json_forms.h"
#include "testing/service_double/src/detail/training_engine.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace service_double::detail {

namespace {

// Running totals of one pass. The defaults are also the answer for a user without sessions: unit
// value 1 and rank score 1000.
struct Aggregate {
    int sessions = 0;
    int wins = 0;
    int trades = 0;
    int heavy = 0;
    int beat = 0;
    double profit = 0;
    double profitRateSum = 0;
    double unitValue = 1.0;
    double maxUnitValue = 1.0;
    double maxDrawdown = 0;
    double sharpe = 0;
    double rankScore = 1000.0;
    double maxRankScore = 1000.0;
    int maxStrike = 0;
    int currentStrike = 0;
    std::vector<std::pair<QDateTime, double>> curve;  // session time, unit value after it
};

bool inSeason(const TrainingSession& s, const Season* season)
{
    if (season == nullptr) {
        return true;
    }
    // Sessions count by the UTC day they were created, not closed, with both season limits
    // included.
    const QDate day = s.createdAt.toUTC().date();
    return day >= season->start && day <= season->end;
}

// Replays finished sessions from oldest to newest. Streaks, peaks, drawdown and the curve depend
// on that order, so the sort must come before the loop.
Aggregate aggregate(const World& world, const User& user, const Season* season)
{
    std::vector<const TrainingSession*> done;
    for (const TrainingSession& s : world.sessions) {
        if (s.userId == user.id && s.status == QLatin1String("finished") && s.profitRate && inSeason(s, season)) {
            done.push_back(&s);
        }
    }
    std::stable_sort(done.begin(), done.end(),
                     [](const TrainingSession* a, const TrainingSession* b) { return a->createdAt < b->createdAt; });
    Aggregate a;
    double sumSq = 0;
    for (const TrainingSession* s : done) {
        const double rate = *s->profitRate;
        ++a.sessions;
        // Counts logged buys and sells; "next" steps leave no log.
        a.trades += static_cast<int>(s->logs.size());
        a.heavy += s->heavy ? 1 : 0;
        a.profit += s->finalTotal.value_or(s->principal) - s->principal;
        a.profitRateSum += rate;
        sumSq += rate * rate;
        const Stock& stock = stockOf(world, *s);
        // The market's return runs from the close of the first playable day to the close of the
        // last day reached. The user beats it only with a strictly higher rate.
        const double from = stock.days[static_cast<size_t>(s->firstDay + s->startOffset)].close;
        const double to = stock.days[static_cast<size_t>(s->currentDay)].close;
        a.beat += rate > to / from - 1.0 ? 1 : 0;
        if (rate > 0) {
            ++a.wins;
            ++a.currentStrike;
            a.maxStrike = std::max(a.maxStrike, a.currentStrike);
        } else {
            // A rate of exactly zero also ends the winning streak.
            a.currentStrike = 0;
        }
        // Returns compound. Rates of 0.10 and then -0.20 give 1.1 and 0.88; the peak stays 1.1, so
        // the drawdown is 1 - 0.88 / 1.1 = 0.2. The peak is updated first, which keeps the
        // drawdown from going negative.
        a.unitValue *= 1.0 + rate;
        a.maxUnitValue = std::max(a.maxUnitValue, a.unitValue);
        a.maxDrawdown = std::max(a.maxDrawdown, 1.0 - a.unitValue / a.maxUnitValue);
        // One session moves the score by at most 50 points, plus 5 for a win. A rate of 0.03 adds
        // 35, 0.08 adds 55, and -0.08 takes off 50.
        a.rankScore += std::clamp(rate * 1000.0, -50.0, 50.0) + (rate > 0 ? 5.0 : 0.0);
        a.maxRankScore = std::max(a.maxRankScore, a.rankScore);
        a.curve.emplace_back(s->createdAt, a.unitValue);
    }
    // Mean over standard deviation, scaled by the root of the session count. Rates 0.10 and -0.02
    // have mean 0.04 and variance 0.0036, giving about 0.94. A single session or nearly equal
    // rates yield 0 instead of dividing by almost nothing.
    if (a.sessions > 1) {
        const double mean = a.profitRateSum / a.sessions;
        const double variance = sumSq / a.sessions - mean * mean;
        a.sharpe = variance > 1e-12 ? mean / std::sqrt(variance) * std::sqrt(static_cast<double>(a.sessions)) : 0.0;
    }
    return a;
}

double ratio(int part, int whole)
{
    // Returns 0 for an empty whole, which avoids a division by zero.
    return whole > 0 ? static_cast<double>(part) / whole : 0.0;
}

}  // namespace

// Upper limits are exclusive and tested in rising order: 1019.99 is still "novice", 1020 is "app".
QString rankLevelOf(double rankScore)
{
    if (rankScore < 1020) return QStringLiteral("novice");
    if (rankScore < 1060) return QStringLiteral("app");
    if (rankScore < 1100) return QStringLiteral("pro");
    if (rankScore < 1150) return QStringLiteral("senior");
    if (rankScore < 1200) return QStringLiteral("elite");
    if (rankScore < 1300) return QStringLiteral("master");
    return QStringLiteral("legend");
}

Json profileJson(const World& world, const User& user)
{
    const Aggregate a = aggregate(world, user, nullptr);
    Json achievements = Json::array();
    if (a.sessions >= 1) {
        achievements.push_back("first_training");
    }
    if (a.wins >= 1) {
        achievements.push_back("first_win");
    }
    if (a.sessions >= 10) {
        achievements.push_back("ten_sessions");
    }
    Json out = Json::object();
    out["user_id"] = text(user.id);
    out["total_unit_value"] = round4(a.unitValue);
    out["total_sessions"] = a.sessions;
    out["total_win_sessions"] = a.wins;
    out["total_trades"] = a.trades;
    out["total_heavy_position_count"] = a.heavy;
    out["total_beat_market_count"] = a.beat;
    out["total_profit_amount"] = round2(a.profit);
    // Derived from the best score ever reached, so later losses do not lower it.
    out["max_all_time_rank"] = text(rankLevelOf(a.maxRankScore));
    out["max_all_time_rank_score"] = round2(a.maxRankScore);
    out["max_all_time_unit_value"] = round4(a.maxUnitValue);
    out["max_strike"] = a.maxStrike;
    out["global_sharpe_ratio"] = round2(a.sharpe);
    out["global_max_drawdown"] = round4(a.maxDrawdown);
    out["global_exp"] = a.sessions * 10 + a.trades;
    // Integer division gives a level per 100 points, starting at 1. Twelve sessions with 30 trades
    // make 150 points and level 2.
    out["global_level"] = (a.sessions * 10 + a.trades) / 100 + 1;
    out["achievements"] = std::move(achievements);
    return out;
}

Json seasonStatsJson(const World& world, const User& user, const Season& season)
{
    const Aggregate a = aggregate(world, user, &season);
    static const QUuid space(QStringLiteral("{0b6a7d2e-93c4-4f7a-a1d5-7e0c4b9f3a21}"));
    Json out = Json::object();
    // A name-based UUID from user and season gives the same id on each request, though no record
    // is stored. Changing the namespace would change all ids.
    out["id"] = text(QUuid::createUuidV5(space, user.id + QString::number(season.id)).toString(QUuid::WithoutBraces));
    out["user_id"] = text(user.id);
    out["season_id"] = season.id;
    out["season_unit_value"] = round4(a.unitValue);
    out["season_units"] = round2(a.unitValue * 10000.0);
    out["rank_score"] = round2(a.rankScore);
    out["rank_level"] = text(rankLevelOf(a.rankScore));
    out["profit_amount"] = round2(a.profit);
    out["session_count"] = a.sessions;
    out["win_count"] = a.wins;
    out["trade_count"] = a.trades;
    out["heavy_position_count"] = a.heavy;
    out["beat_market_count"] = a.beat;
    out["max_drawdown"] = round4(a.maxDrawdown);
    out["sharpe_ratio"] = round2(a.sharpe);
    out["current_strike"] = a.currentStrike;
    // The last day still counts as open; the season is settled from the day after.
    out["is_settled"] = season.end < world.now().date();
    return out;
}

// Scores five traits from 0 to 100 with one decimal. Without sessions all are 0, which also avoids
// dividing by the session count.
Json radarJson(const World& world, const User& user, const Season* season)
{
    const Aggregate a = aggregate(world, user, season);
    const auto score = [](double value) { return std::round(std::clamp(value, 0.0, 100.0) * 10.0) / 10.0; };
    Json out = Json::object();
    if (a.sessions == 0) {
        for (const char* key : {"profitability", "timing", "activity", "discipline", "win_rate"}) {
            out[key] = 0.0;
        }
        return out;
    }
    // Break-even scores 50. An average rate of 0.05 gives 75, and averages beyond 0.10 either way
    // hit the limits.
    out["profitability"] = score(50.0 + a.profitRateSum / a.sessions * 500.0);
    out["timing"] = score(ratio(a.beat, a.sessions) * 100.0);
    // Five trades per session already give the full 100.
    out["activity"] = score(static_cast<double>(a.trades) / a.sessions * 20.0);
    out["discipline"] = score(100.0 - ratio(a.heavy, a.sessions) * 100.0);
    out["win_rate"] = score(ratio(a.wins, a.sessions) * 100.0);
    return out;
}

std::vector<Json> curvePoints(const World& world, const User& user, const Season* season, const QString& period)
{
    const Aggregate a = aggregate(world, user, season);
    std::vector<Json> points;
    QString lastKey;
    for (const auto& [time, value] : a.curve) {
        QString when = stampText(time);
        if (period != QLatin1String("all")) {
            const QDate day = time.toUTC().date();
            const QDate bucket = period == QLatin1String("month") ? QDate(day.year(), day.month(), 1) : day;
            when = localDateTimeText(bucket);
            // Points arrive in time order, so sessions of one day or month are neighbours.
            // Replacing the previous point leaves the value after the last session of that period.
            if (when == lastKey) {
                points.pop_back();
            }
            lastKey = when;
        }
        Json point = Json::object();
        point["time"] = text(when);
        point["value"] = round4(value);
        // Shows the unit value as money on a base of 100000: 0.88 becomes 88000.
        point["balance"] = round2(value * 100000.0);
        point["remark"] = nullptr;
        points.push_back(std::move(point));
    }
    return points;
}

}  // namespace service_double::detail
