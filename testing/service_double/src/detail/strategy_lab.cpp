/*
 * Turns the market's daily rows into strategies with back-test figures and signals, and finds past
 * stretches shaped like a stock's latest one. For each strategy, seedStrategies() computes the
 * averages of each stock, asks the rule about each day from index 30 on, simulates each buy under
 * each exit configuration and condenses the trades with statsOf(). Sells become signals but open
 * no trades. The market has to be filled before seeding, which appends to world.strategies and
 * replaces world.recentSignals. The pattern search reads just the market and does not depend on
 * the seeding.
 */
#include "testing/service_double/src/detail/strategy_lab.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace service_double::detail {

namespace {

constexpr int kRecentDays = 20;

// Each vector runs parallel to stock.days, so one index means the same day in all of them.
struct Series {
    std::vector<double> ma5, ma10, ma20, dif, dea;
};

// Keeps a running sum and drops the close that leaves the window, so the cost does not grow with
// the period. Early days average what there is: closes of 10 and 12 with period 5 give 10 and 11.
std::vector<double> movingAverage(const std::vector<DailyRow>& days, int period)
{
    std::vector<double> out(days.size(), 0.0);
    double sum = 0;
    for (size_t i = 0; i < days.size(); ++i) {
        sum += days[i].close;
        if (i >= static_cast<size_t>(period)) {
            sum -= days[i - static_cast<size_t>(period)].close;
        }
        out[i] = sum / static_cast<double>(std::min<size_t>(i + 1, static_cast<size_t>(period)));
    }
    return out;
}

// Needs at least one day, since both exponential averages start from the first close. That makes
// dif and dea 0 on day 0, and the rules start late enough for the averages to move away from that
// start.
Series seriesOf(const Stock& stock)
{
    Series s;
    s.ma5 = movingAverage(stock.days, 5);
    s.ma10 = movingAverage(stock.days, 10);
    s.ma20 = movingAverage(stock.days, 20);
    s.dif.resize(stock.days.size());
    s.dea.resize(stock.days.size());
    double ema12 = stock.days.front().close;
    double ema26 = ema12;
    double dea = 0;
    for (size_t i = 0; i < stock.days.size(); ++i) {
        const double c = stock.days[i].close;
        // The smoothing weight is 2 / (period + 1), hence 13 for 12 days, 27 for 26 and, for dea
        // below, 10 for 9.
        ema12 = ema12 + (c - ema12) * 2.0 / 13.0;
        ema26 = ema26 + (c - ema26) * 2.0 / 27.0;
        const double dif = ema12 - ema26;
        dea = dea + (dif - dea) * 2.0 / 10.0;
        s.dif[i] = dif;
        s.dea[i] = dea;
    }
    return s;
}

// 1 for a buy, -1 for a sell, 0 for nothing on day i (i >= 30).
using Rule = std::function<int(const Stock&, const Series&, size_t)>;

struct StrategyDef {
    const char* id;
    const char* name;
    const char* description;  // nullptr: none
    const char* icon;
    Rule rule;
};

// True just on the day of the crossing. Equality on the day before counts as not yet above, so a
// from 5 to 7 against b from 5 to 6 crosses. Needs i >= 1.
bool crossesAbove(const std::vector<double>& a, const std::vector<double>& b, size_t i)
{
    return a[i - 1] <= b[i - 1] && a[i] > b[i];
}

// Built once, on the first call. The order here becomes the order of world.strategies, and the
// rules may look back 20 days without a check because the caller starts at index 30.
const std::vector<StrategyDef>& definitions()
{
    static const std::vector<StrategyDef> defs{
        {"st-breakout", "Volume Breakout", "Buys a close above the 20-day high on strong volume.", "bolt_rounded",
         [](const Stock& st, const Series&, size_t i) {
             double top = 0, bottom = 1e18;
             // The window is the 20 days before day i. Including day i would make close > top
             // impossible.
             for (size_t j = i - 20; j < i; ++j) {
                 top = std::max(top, st.days[j].close);
                 bottom = std::min(bottom, st.days[j].close);
             }
             if (st.days[i].volRatio >= 1.5 && st.days[i].close > top) {
                 return 1;
             }
             return st.days[i].volRatio >= 1.5 && st.days[i].close < bottom ? -1 : 0;
         }},
        {"st-trend", "Trend Follower", "Follows the crossing of the 5-day and the 20-day average.",
         "trending_up_rounded",
         [](const Stock&, const Series& s, size_t i) {
             return crossesAbove(s.ma5, s.ma20, i) ? 1 : (crossesAbove(s.ma20, s.ma5, i) ? -1 : 0);
         }},
        {"st-rebound", "Oversold Rebound", "Buys the first strong day after a sharp three-day fall.",
         "south_east_rounded",
         [](const Stock& st, const Series&, size_t i) {
             // Sums the changes of the three days before day i, without compounding. Changes of
             // -3.0, -3.5 and -2.0 make -8.5, which is below -8.0, so a change of 2.5 on day i
             // buys. This rule gives no sells.
             const double fall = st.days[i - 3].pctChg + st.days[i - 2].pctChg + st.days[i - 1].pctChg;
             return fall < -8.0 && st.days[i].pctChg > 2.0 ? 1 : 0;
         }},
        {"st-macd", "MACD Golden Cross", "Buys a golden cross below zero, sells a dead cross above it.",
         "analytics_outlined",
         [](const Stock&, const Series& s, size_t i) {
             // The side of zero is part of the rule: an upward crossing with dif at or above zero
             // gives no signal.
             if (crossesAbove(s.dif, s.dea, i) && s.dif[i] < 0) {
                 return 1;
             }
             return crossesAbove(s.dea, s.dif, i) && s.dif[i] > 0 ? -1 : 0;
         }},
        {"st-wave", "Wave Rider", nullptr, "waves_rounded",
         [](const Stock& st, const Series& s, size_t i) {
             const bool above = st.days[i - 1].close <= s.ma10[i - 1] && st.days[i].close > s.ma10[i];
             // A buy also needs a rising average, while the sell below needs just the crossing.
             if (above && s.ma10[i] > s.ma10[i - 1]) {
                 return 1;
             }
             return st.days[i - 1].close >= s.ma10[i - 1] && st.days[i].close < s.ma10[i] ? -1 : 0;
         }},
        {"st-quiet", "Quiet Accumulation", "Looks for calm, low-volume days in an uptrend.", "hourglass_rounded",
         [](const Stock& st, const Series& s, size_t i) {
             const DailyRow& d = st.days[i];
             // Tests a state rather than a crossing, so a calm stretch can buy on several days in
             // a row, each as its own trade.
             return d.volRatio < 0.7 && std::abs(d.pctChg) < 0.6 && d.close > s.ma20[i] ? 1 : 0;
         }},
    };
    return defs;
}

struct Trade {
    int day;      // signal day index
    double ret;   // fraction
    int hold;     // days
};

// A configuration has either an offset or both tp and sl. simulate() depends on this: without an
// offset it dereferences the other two unchecked.
std::vector<BacktestConfig> backtestConfigs()
{
    std::vector<BacktestConfig> configs;
    for (int offset : {1, 5, 10, 20}) {
        configs.push_back({QStringLiteral("f%1").arg(offset), QStringLiteral("FIXED"),
                           QStringLiteral("Hold %1 days").arg(offset), offset, std::nullopt, std::nullopt});
    }
    configs.push_back({QStringLiteral("st1"), QStringLiteral("TP_SL"), QStringLiteral("Take profit 8% / stop 4%"),
                       std::nullopt, 0.08, 0.04});
    configs.push_back({QStringLiteral("st2"), QStringLiteral("TP_SL"), QStringLiteral("Take profit 15% / stop 7%"),
                       std::nullopt, 0.15, 0.07});
    return configs;
}

// Enters at the close of the signal day and returns nothing when the rows end before the longest
// possible hold.
std::optional<Trade> simulate(const Stock& stock, int day, const BacktestConfig& config)
{
    const int n = static_cast<int>(stock.days.size());
    const double entry = stock.days[static_cast<size_t>(day)].close;
    if (config.offset) {
        const int exit = day + static_cast<int>(*config.offset);
        if (exit >= n) {
            return std::nullopt;
        }
        return Trade{day, stock.days[static_cast<size_t>(exit)].close / entry - 1.0, static_cast<int>(*config.offset)};
    }
    // Checked before looking at any exit. Otherwise late signals would count only if they hit a
    // level early, which would skew the statistics towards short trades.
    if (day + 20 >= n) {
        return std::nullopt;
    }
    for (int j = day + 1; j <= day + 20; ++j) {
        const DailyRow& row = stock.days[static_cast<size_t>(j)];
        // The stop is tested before the target, so a day that reaches both counts as a loss. With
        // an entry of 100 under st1, a low of 95 and a high of 109 return -0.04. The return is the
        // level itself, even if the price went beyond it.
        if (row.low <= entry * (1.0 - *config.sl)) {
            return Trade{day, -*config.sl, j - day};
        }
        if (row.high >= entry * (1.0 + *config.tp)) {
            return Trade{day, *config.tp, j - day};
        }
    }
    return Trade{day, stock.days[static_cast<size_t>(day + 20)].close / entry - 1.0, 20};
}

// Compounds the trades whose signal day lies in the last `window` days: with lastDay 249 and
// window 63, days 187 to 249. The result is in percent, whereas totalReturn is a fraction; no
// trade in the window gives no value.
std::optional<double> recentReturn(const std::vector<Trade>& trades, int lastDay, int window)
{
    double equity = 1.0;
    bool any = false;
    for (const Trade& t : trades) {
        if (t.day > lastDay - window) {
            equity *= 1.0 + 0.1 * t.ret;
            any = true;
        }
    }
    return any ? std::optional<double>(round2((equity - 1.0) * 100.0)) : std::nullopt;
}

BacktestStats statsOf(std::vector<Trade> trades, const QString& label, int lastDay)
{
    // The trades arrive grouped by stock. The drawdown and the first and last day used below need
    // them in time order.
    std::sort(trades.begin(), trades.end(), [](const Trade& a, const Trade& b) { return a.day < b.day; });
    BacktestStats s;
    s.label = label;
    s.count = static_cast<qint64>(trades.size());
    if (trades.empty()) {
        return s;
    }
    double sum = 0, sumSq = 0, win = 0, loss = 0, holdSum = 0;
    qint64 wins = 0, losses = 0;
    double best = -1e9, worst = 1e9, equity = 1.0, peak = 1.0, drawdown = 0;
    for (const Trade& t : trades) {
        sum += t.ret;
        sumSq += t.ret * t.ret;
        holdSum += t.hold;
        best = std::max(best, t.ret);
        worst = std::min(worst, t.ret);
        // A return of exactly zero is neither a win nor a loss, yet it still counts in the win
        // rate's denominator.
        if (t.ret > 0) {
            ++wins;
            win += t.ret;
        } else if (t.ret < 0) {
            ++losses;
            loss += t.ret;
        }
        // Each trade stakes a tenth of the equity, so a gain of 8% multiplies it by 1.008.
        equity *= 1.0 + 0.1 * t.ret;
        peak = std::max(peak, equity);
        drawdown = std::max(drawdown, 1.0 - equity / peak);
    }
    const double count = static_cast<double>(trades.size());
    const double mean = sum / count;
    // Rounding can push the difference slightly below zero when the returns are nearly equal; the
    // clamp keeps the square root valid.
    const double variance = std::max(0.0, sumSq / count - mean * mean);
    const double hold = holdSum / count;
    s.expectedReturn = round4(mean);
    // Scaled to a year of 252 days by the average hold: mean 0.01, deviation 0.05 and hold 10 give
    // 0.2 * sqrt(25.2), about 1.0. Without variance there is no ratio.
    s.sharpeRatio = variance > 0 ? std::optional<double>(round2(mean / std::sqrt(variance) * std::sqrt(252.0 / hold)))
                                 : std::nullopt;
    s.totalReturn = round4(equity - 1.0);
    const double years = std::max(1.0, static_cast<double>(trades.back().day - trades.front().day)) / 252.0;
    // The floor of 0.25 years caps the exponent at 4, so a short span is not blown up. An equity
    // of 1.02 over 21 days gives 1.02^4 - 1 = 0.0824.
    s.annualReturn = round4(std::pow(equity, 1.0 / std::max(years, 0.25)) - 1.0);
    s.return3m = recentReturn(trades, lastDay, 63);
    s.return6m = recentReturn(trades, lastDay, 126);
    s.winRate = round4(static_cast<double>(wins) / count);
    s.winCount = wins;
    s.lossCount = losses;
    if (wins > 0 && losses > 0) {
        s.profitLossRatio = round2((win / static_cast<double>(wins)) / std::abs(loss / static_cast<double>(losses)));
    }
    s.maxDrawdown = round4(drawdown);
    s.avgHoldDays = round2(hold);
    s.maxProfit = round4(best);
    s.maxLoss = round4(worst);
    s.avgProfit = wins > 0 ? std::optional<double>(round4(win / static_cast<double>(wins))) : std::nullopt;
    s.avgLoss = losses > 0 ? std::optional<double>(round4(loss / static_cast<double>(losses))) : std::nullopt;
    return s;
}

// Twenty closes as changes from the first of them, so endDay must be at least 19.
std::vector<double> shapeOf(const Stock& stock, int endDay)
{
    std::vector<double> shape;
    const double base = stock.days[static_cast<size_t>(endDay - 19)].close;
    for (int i = endDay - 19; i <= endDay; ++i) {
        shape.push_back(stock.days[static_cast<size_t>(i)].close / base - 1.0);
    }
    return shape;
}

// Compares the form and not the size of two moves, for vectors of equal length. A flat series has
// no variance and gives 0 instead of a division by zero.
double correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= n;
    mb /= n;
    double cov = 0, va = 0, vb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        cov += (a[i] - ma) * (b[i] - mb);
        va += (a[i] - ma) * (a[i] - ma);
        vb += (b[i] - mb) * (b[i] - mb);
    }
    return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0.0;
}

}  // namespace

void seedStrategies(World& world)
{
    const std::vector<BacktestConfig> configs = backtestConfigs();
    std::vector<Signal> recent;
    for (const StrategyDef& def : definitions()) {
        Strategy strategy;
        strategy.id = QString::fromLatin1(def.id);
        strategy.name = QString::fromLatin1(def.name);
        if (def.description != nullptr) {
            strategy.description = QString::fromLatin1(def.description);
        }
        strategy.iconName = QString::fromLatin1(def.icon);
        strategy.configs = configs;
        std::vector<std::vector<Trade>> tradesPerConfig(configs.size());
        int lastDay = 0;
        for (const Stock& stock : world.market.stocks()) {
            const Series series = seriesOf(stock);
            const size_t n = stock.days.size();
            // Trade days are row indexes that get mixed across stocks, which presumes that the
            // stocks' rows cover the same dates. The last stock visited sets the end of the recent
            // windows.
            lastDay = static_cast<int>(n) - 1;
            for (size_t i = 30; i < n; ++i) {
                const int side = def.rule(stock, series, i);
                if (side == 0) {
                    continue;
                }
                if (side > 0) {
                    for (size_t c = 0; c < configs.size(); ++c) {
                        if (auto trade = simulate(stock, static_cast<int>(i), configs[c])) {
                            tradesPerConfig[c].push_back(*trade);
                        }
                    }
                }
                // Keeps signals of the last 20 rows: with 250 rows, indexes 230 to 249. Buys and
                // sells both count here.
                if (i + kRecentDays >= n) {
                    const DailyRow& row = stock.days[i];
                    recent.push_back({world.newId(), strategy.id, stock.code,
                                      side > 0 ? QStringLiteral("BUY") : QStringLiteral("SELL"), row.date, row.close,
                                      row.pctChg});
                }
            }
        }
        for (size_t c = 0; c < configs.size(); ++c) {
            strategy.stats.emplace_back(configs[c].id, statsOf(tradesPerConfig[c], configs[c].label, lastDay));
        }
        world.strategies.push_back(std::move(strategy));
    }
    // Newest first, which recentSignals() relies on when it stops at its limit. Signals of one
    // date stay in strategy order, then stock order.
    std::stable_sort(recent.begin(), recent.end(),
                     [](const Signal& a, const Signal& b) { return a.tradeDate > b.tradeDate; });
    world.recentSignals = std::move(recent);
}

// Needs at least 20 rows in `stock`. The own stock is recognised by address, so pass the object
// held by the market, not a copy.
std::vector<PatternMatch> findPatternMatches(const World& world, const Stock& stock, int limit)
{
    const int last = static_cast<int>(stock.days.size()) - 1;
    const std::vector<double> target = shapeOf(stock, last);
    std::vector<PatternMatch> candidates;
    for (const Stock& other : world.market.stocks()) {
        const int n = static_cast<int>(other.days.size());
        // Starts where a full 20-day shape exists and stops while 20 later days remain for next20.
        // Stepping by 3 skips near-identical windows.
        for (int end = 19; end + 20 < n; end += 3) {
            // Keeps the stock from matching its own present. With last 249, windows ending after
            // 189 are skipped, so even the 20 days after a match end before the target begins at
            // 230.
            if (&other == &stock && end > last - 60) {
                continue;
            }
            const double corr = correlation(target, shapeOf(other, end));
            const double close = other.days[static_cast<size_t>(end)].close;
            // Maps the correlation from -1..1 to 0..100 with one decimal: 0.84 becomes 92.0, and 0
            // becomes 50.0.
            candidates.push_back({&other, end, std::round((50.0 + 50.0 * corr) * 10.0) / 10.0,
                                  round4(other.days[static_cast<size_t>(end + 5)].close / close - 1.0),
                                  round4(other.days[static_cast<size_t>(end + 20)].close / close - 1.0)});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const PatternMatch& a, const PatternMatch& b) { return a.score > b.score; });
    std::vector<PatternMatch> picked;
    for (const PatternMatch& c : candidates) {
        if (static_cast<int>(picked.size()) >= limit) {
            break;
        }
        // Ends less than 20 days apart on one stock share days. As the candidates come best first,
        // the better of two overlapping windows is the one kept.
        const bool overlaps = std::any_of(picked.begin(), picked.end(), [&](const PatternMatch& p) {
            return p.stock == c.stock && std::abs(p.endDay - c.endDay) < 20;
        });
        if (!overlaps) {
            picked.push_back(c);
        }
    }
    return picked;
}

}  // namespace service_double::detail
