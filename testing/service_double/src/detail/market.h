#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

namespace service_double::detail {

struct DailyRow {
    QDate date;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double preClose = 0;
    double vol = 0;      // shares
    double amount = 0;   // money; amount / vol is the day's average price
    double change = 0;
    double pctChg = 0;
    double turnover = 0;
    double volRatio = 0;
    double amplitude = 0;
};

struct MinuteRow {
    QDateTime time;  // local wall clock of the minute's end
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double vol = 0;
    double amount = 0;
};

struct Stock {
    QString code;      // "ts_code"
    QString symbol;
    QString name;
    QString initials;  // search alias
    QString industry;
    QString area;
    QString market;
    std::uint64_t seed = 0;
    double floatShares = 0;
    std::vector<DailyRow> days;  // oldest first
};

// A small universe of invented stocks whose prices are deterministic random
// walks with two-decimal prices.
class Market {
public:
    static constexpr int kMinutesPerDay = 240;

    Market();

    const std::vector<Stock>& stocks() const { return stocks_; }
    const Stock* find(const QString& code) const;
    // Gives the stock `code` another name; false for an unknown code.
    bool rename(const QString& code, const QString& name);
    // Index of the first trading day on or after `date`; -1 when none.
    static int indexOnOrAfter(const Stock& stock, QDate date);
    static int indexOf(const Stock& stock, QDate date);
    // The 240 one-minute rows of one trading day, opening at the day's open
    // and closing at its close, inside the day's range.
    static std::vector<MinuteRow> minutes(const Stock& stock, int dayIndex);

private:
    std::vector<Stock> stocks_;
};

}  // namespace service_double::detail
