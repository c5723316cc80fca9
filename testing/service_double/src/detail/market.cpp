/*
 * Generates a small invented stock market from a table of starting values and fixed seeds. The
 * constructor builds the full daily history of each stock once, in date order, and the date
 * lookups depend on that order. Minute rows are not stored: they are derived on request from a
 * daily row and a seed of their own. Random draws are taken in sequence, so adding, removing or
 * reordering one changes the values that follow.
 */
#include "testing/service_double/src/detail/market.h"

#include "testing/service_double/src/detail/random_source.h"

#include <algorithm>
#include <cmath>

namespace service_double::detail {

namespace {

struct StockSeed {
    const char* code;
    const char* name;
    const char* initials;
    const char* industry;
    const char* area;
    const char* market;
    // Serves as the previous close of the first trading day, so the first row's own close already
    // differs from it by one random step.
    double firstPrice;
    double volatility;
};

// Invented companies on an invented exchange (".VX").
constexpr StockSeed kSeeds[] = {
    {"600101.VX", "Lanfeng Technology", "LFKJ", "Semiconductors", "East", "Main Board", 42.0, 0.024},
    {"600102.VX", "Qingshan Foods", "QSSP", "Food & Beverage", "North", "Main Board", 18.5, 0.016},
    {"600103.VX", "Hexa Motors", "HXQC", "Automobiles", "South", "Main Board", 27.3, 0.022},
    {"600104.VX", "Mingtai Bank", "MTYH", "Banking", "East", "Main Board", 6.8, 0.011},
    {"000105.VX", "Sunwell Pharma", "SWYY", "Pharmaceuticals", "West", "Main Board", 33.1, 0.020},
    {"000106.VX", "Orbitline Software", "OLRJ", "Software", "North", "Growth Board", 55.4, 0.030},
    {"000107.VX", "Riverbend Logistics", "RBWL", "Logistics", "Central", "Main Board", 12.2, 0.018},
    {"300108.VX", "Novachem Materials", "NCCL", "Chemicals", "East", "Growth Board", 21.9, 0.026},
    {"300109.VX", "Brightwave Media", "BWCM", "Media", "South", "Growth Board", 9.4, 0.028},
    {"300110.VX", "Ironleaf Machinery", "ILJX", "Machinery", "Central", "Growth Board", 15.6, 0.021},
    {"688111.VX", "\xe8\x93\x9d\xe5\xb2\xad\xe6\x96\xb0\xe8\x83\xbd", "LLXN", "New Energy", "West",
     "Innovation Board", 64.0, 0.032},
    {"688112.VX", "Cloudpeak Realty", "CPDC", "Real Estate", "North", "Innovation Board", 8.2, 0.019},
};

const QDate kFirstDay(2018, 1, 2);
const QDate kLastDay(2025, 6, 30);

// Qt numbers Monday as 1, so values above 5 are the weekend. The fixed holidays are 1 January, 1
// to 3 May and 1 to 7 October: after Friday 28 September 2018 the next trading day is Monday 8
// October.
bool isTradingDay(QDate date)
{
    if (date.dayOfWeek() > 5) {
        return false;
    }
    const int m = date.month();
    const int d = date.day();
    return !((m == 1 && d == 1) || (m == 5 && d <= 3) || (m == 10 && d <= 7));
}

double clampTo(double value, double low, double high)
{
    return std::min(std::max(value, low), high);
}

// Needs stock.seed and stock.floatShares to be set. Each day's close becomes the next day's prev,
// which chains the rows together.
void buildDays(Stock& stock, double firstPrice, double volatility)
{
    RandomSource rng(stock.seed);
    double prev = firstPrice;
    // A normal day trades 0.4% to 1.2% of the floating shares, drawn once per stock: 800,000 to
    // 2,400,000 for a float of 2.0e8.
    const double baseVolume = stock.floatShares * rng.uniform(0.004, 0.012);
    std::vector<double> recentVolumes;
    for (QDate date = kFirstDay; date <= kLastDay; date = date.addDays(1)) {
        if (!isTradingDay(date)) {
            continue;
        }
        // Daily price limits of 10% either way, rounded to cents: a previous close of 42.00 allows
        // 37.80 to 46.20.
        const double up = round2(prev * 1.1);
        const double down = round2(prev * 0.9);
        double r = 0.0003 + volatility * rng.normal();
        const double jump = rng.uniform();
        // A draw below 0.012 replaces the ordinary return with a limit-up day, and one from 0.012
        // to below 0.020 with a limit-down day.
        if (jump < 0.012) {
            r = 0.10;
        } else if (jump < 0.020) {
            r = -0.10;
        }
        DailyRow row;
        row.date = date;
        row.preClose = prev;
        row.close = clampTo(round2(prev * (1.0 + clampTo(r, -0.1, 0.1))), down, up);
        // Keeps closes at 0.5 or more, so prev stays a usable divisor on the following day.
        row.close = std::max(row.close, 0.5);
        row.open = clampTo(round2(prev * (1.0 + volatility / 3.0 * rng.normal())), down, up);
        const double top = std::max(row.open, row.close);
        const double bottom = std::min(row.open, row.close);
        // The wicks reach beyond the open and close by a random amount within the limits; the
        // outer max and min keep both prices inside the high-low range.
        row.high = std::max(top, clampTo(round2(top * (1.0 + std::abs(rng.normal()) * volatility / 2.0)), down, up));
        row.low = std::min(bottom, clampTo(round2(bottom * (1.0 - std::abs(rng.normal()) * volatility / 2.0)), down, up));
        // Larger moves trade more: a 5% move gives 1 + 0.05 * 20 = 2 times the base volume. The
        // volume is then rounded to lots of 100.
        const double activity = 1.0 + std::abs(row.close / prev - 1.0) * 20.0;
        row.vol = std::round(baseVolume * activity * std::exp(0.3 * rng.normal()) / 100.0) * 100.0;
        // The close counts twice: high 11, low 9 and close 10.5 average to 10.25.
        const double average = (row.high + row.low + row.close * 2.0) / 4.0;
        row.amount = round2(row.vol * average);
        row.change = round2(row.close - prev);
        row.pctChg = round2(row.change / prev * 100.0);
        row.amplitude = round2((row.high - row.low) / prev * 100.0);
        row.turnover = round2(row.vol / stock.floatShares * 100.0);
        if (recentVolumes.empty()) {
            row.volRatio = 1.0;
        } else {
            double sum = 0;
            for (double v : recentVolumes) {
                sum += v;
            }
            row.volRatio = round2(row.vol / (sum / static_cast<double>(recentVolumes.size())));
        }
        // Added after the ratio is taken, so a day is compared with up to five earlier days and
        // not with itself.
        recentVolumes.push_back(row.vol);
        if (recentVolumes.size() > 5) {
            recentVolumes.erase(recentVolumes.begin());
        }
        stock.days.push_back(row);
        prev = row.close;
    }
}

}  // namespace

Market::Market()
{
    std::uint64_t seed = 20180102;
    for (const StockSeed& s : kSeeds) {
        Stock stock;
        stock.code = QString::fromLatin1(s.code);
        // left() with -1 returns the whole string, so a code without a dot would become its own
        // symbol.
        stock.symbol = stock.code.left(stock.code.indexOf(QLatin1Char('.')));
        stock.name = QString::fromUtf8(s.name);
        stock.initials = QString::fromLatin1(s.initials);
        stock.industry = QString::fromLatin1(s.industry);
        stock.area = QString::fromLatin1(s.area);
        stock.market = QString::fromLatin1(s.market);
        // Each seed follows from the one before, with unsigned wraparound. Appending to kSeeds
        // keeps the existing histories; inserting or removing an entry changes the stocks after
        // it.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        stock.seed = seed;
        // The remainder runs from 0 to 8, which gives 2.0e8 to 1.4e9 shares.
        stock.floatShares = 2.0e8 + static_cast<double>(seed % 9) * 1.5e8;
        buildDays(stock, s.firstPrice, s.volatility);
        stocks_.push_back(std::move(stock));
    }
}

// Changes the name in place, so pointers from find stay valid and show the new name. Returns false
// when no code matches.
bool Market::rename(const QString& code, const QString& name)
{
    for (Stock& stock : stocks_) {
        if (stock.code == code) {
            stock.name = name;
            return true;
        }
    }
    return false;
}

// The pointer refers to the market's own entry, so the caller must not delete it or keep it beyond
// the market's lifetime.
const Stock* Market::find(const QString& code) const
{
    for (const Stock& stock : stocks_) {
        if (stock.code == code) {
            return &stock;
        }
    }
    return nullptr;
}

// The binary search needs days in ascending order. Saturday 2018-01-06 gives index 4, Monday the
// 8th; a date before the history gives 0, and one after its last day gives -1.
int Market::indexOnOrAfter(const Stock& stock, QDate date)
{
    const auto it = std::lower_bound(stock.days.begin(), stock.days.end(), date,
                                     [](const DailyRow& row, QDate d) { return row.date < d; });
    return it == stock.days.end() ? -1 : static_cast<int>(it - stock.days.begin());
}

int Market::indexOf(const Stock& stock, QDate date)
{
    const int index = indexOnOrAfter(stock, date);
    // Rejects the later day that indexOnOrAfter may return, so a weekend date gives -1.
    return index >= 0 && stock.days[static_cast<size_t>(index)].date == date ? index : -1;
}

std::vector<MinuteRow> Market::minutes(const Stock& stock, int dayIndex)
{
    std::vector<MinuteRow> rows;
    if (dayIndex < 0 || dayIndex >= static_cast<int>(stock.days.size())) {
        return rows;
    }
    const DailyRow& day = stock.days[static_cast<size_t>(dayIndex)];
    // Each day has its own seed, so its minutes do not depend on which days were requested before.
    // The + 1 keeps day 0 from reusing the seed of the daily history.
    RandomSource rng(stock.seed ^ (static_cast<std::uint64_t>(dayIndex + 1) * 0x9E3779B97F4A7C15ULL));

    // A Brownian bridge from the open to the close, kept inside the day's range.
    std::vector<double> walk(kMinutesPerDay + 1, 0.0);
    for (int i = 1; i <= kMinutesPerDay; ++i) {
        walk[static_cast<size_t>(i)] = walk[static_cast<size_t>(i - 1)] + rng.normal();
    }
    const double spread = std::max(day.high - day.low, 0.02);
    const double scale = spread / 12.0;
    std::vector<double> path(kMinutesPerDay + 1);
    for (int i = 0; i <= kMinutesPerDay; ++i) {
        const double t = static_cast<double>(i) / kMinutesPerDay;
        // Subtracting the share t of the final value makes the bridge zero at both ends. If the
        // walk stands at 6 halfway and ends at 8, the bridge there is 6 - 4 = 2.
        const double bridge = walk[static_cast<size_t>(i)] - t * walk[kMinutesPerDay];
        path[static_cast<size_t>(i)] = clampTo(round2(day.open + (day.close - day.open) * t + bridge * scale),
                                              day.low, day.high);
    }
    path[0] = day.open;
    path[kMinutesPerDay] = day.close;

    const QDate date = day.date;
    double volumeLeft = day.vol;
    for (int i = 0; i < kMinutesPerDay; ++i) {
        // Minutes are stamped with their end: i = 0 is 09:31, i = 119 is 11:30, and i = 120
        // resumes after the break at 13:01.
        const int minuteOfSession = i < 120 ? 9 * 60 + 31 + i : 13 * 60 + 1 + (i - 120);
        MinuteRow row;
        row.time = QDateTime(date, QTime(minuteOfSession / 60, minuteOfSession % 60));
        row.open = path[static_cast<size_t>(i)];
        // path holds one point more than there are minutes, so each close is also the next
        // minute's open.
        row.close = path[static_cast<size_t>(i + 1)];
        const double wiggle = std::abs(rng.normal()) * scale * 0.3;
        row.high = clampTo(round2(std::max(row.open, row.close) + wiggle), std::max(row.open, row.close), day.high);
        row.low = clampTo(round2(std::min(row.open, row.close) - wiggle), day.low, std::min(row.open, row.close));
        // U-shaped intraday volume: busy at the open and the close.
        const double x = (static_cast<double>(i) - 119.5) / 119.5;
        // The curve gives 2.0 at the edges and about 0.6 in the middle; its mean is about 1.0667,
        // so dividing by that makes the weights add up to roughly 1.
        const double weight = (0.6 + 1.4 * x * x) / (kMinutesPerDay * 1.0667);
        double volume = std::round(day.vol * weight * std::exp(0.25 * rng.normal()) / 100.0) * 100.0;
        // Earlier minutes cannot take more than is left, and the last one takes the remainder.
        volume = i == kMinutesPerDay - 1 ? std::max(volumeLeft, 100.0) : std::min(volume, volumeLeft);
        // Every minute trades at least 100, even once volumeLeft is zero, so the sum of the rows
        // can then exceed day.vol.
        volume = std::max(volume, 100.0);
        volumeLeft = std::max(0.0, volumeLeft - volume);
        row.vol = volume;
        row.amount = round2(volume * (row.open + row.close + row.high + row.low) / 4.0);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace service_double::detail
