/*
 * Runs training sessions on stored daily market rows, from the choice of stock and day to the
 * final profit. Starting a session picks a window of day indexes into the stock's rows and stores
 * the session in the world. Trades then change cash, holding and the newest day reached, and
 * closing values what is left and fixes the result. The window is written once at the start, and
 * later calls test dates against it. Bad requests are answered by throwing ApiError before the
 * session is changed.
 */
#include "testing/service_double/src/detail/training_engine.h"

#include "testing/service_double/src/detail/api_error.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace service_double::detail {

namespace {

constexpr int kHistoryDays = 60;  // days shown before the training start
constexpr int kFutureDays = 20;   // days to play, the start day included

// The kinds a session may have, built once on first use. "pk_battle" belongs here although
// startSession refuses it, because battle sessions carry it as their type.
const QStringList& trainTypes()
{
    static const QStringList types{
        QStringLiteral("random"),     QStringLiteral("limit_up"),         QStringLiteral("limit_down"),
        QStringLiteral("breakout"),   QStringLiteral("strategy"),         QStringLiteral("pattern"),
        QStringLiteral("custom"),     QStringLiteral("min_random"),       QStringLiteral("min_target"),
        QStringLiteral("three_min_random"), QStringLiteral("three_min_target"), QStringLiteral("pk_battle")};
    return types;
}

int dayCountOf(const Stock& stock)
{
    return static_cast<int>(stock.days.size());
}

// Tells whether the day at index suits the kind. For "breakout" the index must be at least
// kHistoryDays, because the loop reads that many earlier rows.
bool matchesKind(const Stock& stock, int index, const QString& kind)
{
    const DailyRow& row = stock.days[static_cast<size_t>(index)];
    if (kind == QLatin1String("limit_up")) {
        return row.pctChg >= 9.9;
    }
    if (kind == QLatin1String("limit_down")) {
        return row.pctChg <= -9.9;
    }
    // A breakout closes strictly above the highest close of the 60 days before it; equalling that
    // close is not enough.
    if (kind == QLatin1String("breakout")) {
        double top = 0;
        for (int i = index - kHistoryDays; i < index; ++i) {
            top = std::max(top, stock.days[static_cast<size_t>(i)].close);
        }
        return row.close > top;
    }
    // Kinds without a rule of their own accept any day.
    return true;
}

// Picks evenly among the matching days that have full history before them and all play days ahead.
// With 250 rows the candidates lie between 60 and 230, since 230 + 20 just reaches the end.
int randomStart(World& world, const Stock& stock, const QString& kind)
{
    std::vector<int> candidates;
    for (int i = kHistoryDays; i + kFutureDays <= dayCountOf(stock); ++i) {
        if (matchesKind(stock, i, kind)) {
            candidates.push_back(i);
        }
    }
    // No day matches, so any day with enough history is taken instead. The caller has to test the
    // result with matchesKind if the kind matters.
    if (candidates.empty()) {
        return kHistoryDays + world.random().below(dayCountOf(stock) - kHistoryDays - kFutureDays);
    }
    return candidates[static_cast<size_t>(world.random().below(static_cast<int>(candidates.size())))];
}

const Stock& randomStock(World& world)
{
    const auto& stocks = world.market.stocks();
    return stocks[static_cast<size_t>(world.random().below(static_cast<int>(stocks.size())))];
}

// Stores a session with the fields common to all kinds and returns the stored element, not the
// local one that was moved from. The caller must still set the window, the current day and the
// last price.
TrainingSession& newSession(World& world, const QString& userId, const Stock& stock, const QString& type)
{
    TrainingSession session;
    session.id = world.newId();
    session.userId = userId;
    session.tsCode = stock.code;
    session.trainType = type;
    session.minute = isMinuteTrainType(type);
    session.createdAt = world.now();
    session.expiredAt = session.createdAt.addDays(1);
    world.sessions.push_back(std::move(session));
    return world.sessions.back();
}

// Sets the day range shown around the start day. A start at 100 gives days 40 to 119: firstDay 40,
// dayCount 80, startOffset 60. Near either end of the data the window shrinks: a start at 30 gives
// firstDay 0, dayCount 50 and startOffset 30. That is why later code must use startOffset and not
// assume 60.
void placeDailyWindow(TrainingSession& session, const Stock& stock, int startIndex)
{
    const int first = std::max(0, startIndex - kHistoryDays);
    const int last = std::min(dayCountOf(stock), startIndex + kFutureDays);
    session.firstDay = first;
    session.dayCount = last - first;
    session.startOffset = startIndex - first;
    session.currentDay = startIndex;
    session.lastPrice = stock.days[static_cast<size_t>(startIndex)].close;
}

}  // namespace

bool isKnownTrainType(const QString& value)
{
    return trainTypes().contains(value);
}

bool isMinuteTrainType(const QString& value)
{
    return value == QLatin1String("min_random") || value == QLatin1String("min_target") ||
           value == QLatin1String("three_min_random") || value == QLatin1String("three_min_target");
}

std::optional<QDate> parseServiceDate(const QString& text)
{
    QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // The compact form is tried only when the dashed one fails. Text that fits neither gives an
    // empty optional, so callers never see an invalid QDate.
    if (!date.isValid()) {
        date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    }
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// Settles the stock first, then the day, and stores the session last. Each check that throws comes
// before newSession, so a refused request leaves no session behind.
TrainingSession& startSession(World& world, const QString& userId, const StartRequest& request)
{
    const QString& type = request.trainType;
    if (!isKnownTrainType(type)) {
        throw ApiError::plain(400, QStringLiteral("Unknown train_type: %1").arg(type));
    }
    if (type == QLatin1String("pk_battle")) {
        throw ApiError::plain(400, QStringLiteral("PK battle sessions are started by a PK room"));
    }

    const Stock* stock = nullptr;
    std::optional<QDate> startDate = request.startDate;
    if (!request.tsCode.isEmpty()) {
        stock = world.market.find(request.tsCode);
        // For "strategy", ts_code is tried as a stock code first and as a strategy id only when no
        // stock has it.
        if (stock == nullptr && type == QLatin1String("strategy")) {
            // A strategy session names the strategy: train on one of its signals.
            if (world.strategy(request.tsCode) == nullptr) {
                throw ApiError::plain(404, QStringLiteral("Strategy not found"));
            }
            std::vector<const Signal*> own;
            for (const Signal& signal : world.recentSignals) {
                if (signal.strategyId == request.tsCode) {
                    own.push_back(&signal);
                }
            }
            // A known strategy without recent signals leaves the stock null, and the check below
            // turns that into a 404.
            if (!own.empty()) {
                const Signal* pick = own[static_cast<size_t>(world.random().below(static_cast<int>(own.size())))];
                stock = world.market.find(pick->tsCode);
                // A date given by the caller wins over the day derived from the signal.
                if (!startDate) {
                    // Start early enough that the signal day is still to come.
                    const int index = Market::indexOf(*stock, pick->tradeDate);
                    // A signal at index 100 gives a start at 81, so the 20 play days run from 81
                    // to 100 and the signal falls on the last one. The lower bound of 60 keeps the
                    // full history in view.
                    startDate = stock->days[static_cast<size_t>(std::max(kHistoryDays, index - kFutureDays + 1))].date;
                }
            }
        }
        if (stock == nullptr) {
            throw ApiError::plain(404, QStringLiteral("Stock not found"));
        }
    }
    // Only a first choice: the search further down may replace it for kinds that need a special
    // day.
    if (stock == nullptr) {
        stock = &randomStock(world);
    }

    // Minute sessions have no history part: the window holds just the one or three days to play,
    // so startOffset is 0.
    if (isMinuteTrainType(type)) {
        const int days = type.startsWith(QLatin1String("three_")) ? 3 : 1;
        int day = 0;
        if (startDate) {
            day = Market::indexOnOrAfter(*stock, *startDate);
            if (day < 0) {
                throw ApiError::plain(400, QStringLiteral("No market data on or after start_date"));
            }
            // Keeps at least one daily row before the window.
            day = std::max(day, 1);
        } else {
            day = 1 + world.random().below(dayCountOf(*stock) - days - 1);
        }
        // Moves the start back when too few days remain. With 250 rows and three days, a start at
        // 249 becomes 247, so the window ends on the last row.
        day = std::min(day, dayCountOf(*stock) - days);
        TrainingSession& session = newSession(world, userId, *stock, type);
        session.firstDay = day;
        session.dayCount = days;
        session.startOffset = 0;
        session.currentDay = day;
        // Nothing has been traded yet, so the opening price is the starting mark; daily sessions
        // start from the close.
        session.lastPrice = stock->days[static_cast<size_t>(day)].open;
        return session;
    }

    int startIndex = 0;
    if (startDate) {
        startIndex = Market::indexOnOrAfter(*stock, *startDate);
        if (startIndex < 0) {
            throw ApiError::plain(400, QStringLiteral("No market data on or after start_date"));
        }
    } else if (request.tsCode.isEmpty() && type != QLatin1String("random")) {
        // Look for a stock that has a day of the wanted kind.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const Stock& candidate = randomStock(world);
            const int index = randomStart(world, candidate, type);
            if (matchesKind(candidate, index, type)) {
                stock = &candidate;
                startIndex = index;
                break;
            }
            // Keeps the latest try, so after eight misses the session still starts, on a day that
            // may not fit the kind.
            stock = &candidate;
            startIndex = index;
        }
    } else {
        // Reached when the caller named the stock or the kind is "random". The stock is kept, and
        // only the day is drawn.
        startIndex = randomStart(world, *stock, type);
    }
    TrainingSession& session = newSession(world, userId, *stock, type);
    placeDailyWindow(session, *stock, startIndex);
    return session;
}

// Here firstDay is the first day shown, not the first to play. Adding kHistoryDays gives the start
// index, and placeDailyWindow subtracts it again, so the window begins at firstDay. The code must
// name a stock in the market.
TrainingSession& startBattleSession(World& world, const QString& userId, const QString& tsCode,
                                    int firstDay, const QString& roomId)
{
    const Stock* stock = world.market.find(tsCode);
    TrainingSession& session = newSession(world, userId, *stock, QStringLiteral("pk_battle"));
    placeDailyWindow(session, *stock, firstDay + kHistoryDays);
    session.roomId = roomId;
    return session;
}

const Stock& stockOf(const World& world, const TrainingSession& session)
{
    return *world.market.find(session.tsCode);
}

int dayIndexOf(const World& world, const TrainingSession& session, QDate date)
{
    const int index = Market::indexOf(stockOf(world, session), date);
    // The end is exclusive: firstDay 40 with dayCount 80 accepts indexes up to 119. A date without
    // a row must not pass as a day, and a negative index fails the first test.
    if (index < session.firstDay || index >= session.firstDay + session.dayCount) {
        return -1;
    }
    return index;
}

double markPrice(const World& world, const TrainingSession& session)
{
    // Minute sessions use the last price the client reported, as a daily close would reveal a
    // price from later in the day.
    if (session.minute) {
        return session.lastPrice;
    }
    return stockOf(world, session).days[static_cast<size_t>(session.currentDay)].close;
}

double totalAssets(const World& world, const TrainingSession& session)
{
    return round2(session.available + static_cast<double>(session.holding) * markPrice(world, session));
}

// Validates everything before it changes the session, so a throw leaves cash, holding and logs as
// they were. "next" takes part in the date and price checks but books nothing and writes no log.
void applyTrade(World& world, TrainingSession& session, const QString& action, double price, qint64 amount,
                QDate tradeDate)
{
    if (session.status != QLatin1String("active")) {
        throw ApiError::plain(400, QStringLiteral("Training session already closed"));
    }
    if (world.now() > session.expiredAt) {
        throw ApiError::plain(400, QStringLiteral("Training session expired"));
    }
    const bool isNext = action == QLatin1String("next");
    if (!isNext && action != QLatin1String("buy") && action != QLatin1String("sell")) {
        throw ApiError::plain(400, QStringLiteral("Unknown action: %1").arg(action));
    }
    const int day = dayIndexOf(world, session, tradeDate);
    // In daily sessions the history days are visible but cannot be traded. With firstDay 40 and
    // startOffset 60, the first accepted index is 100.
    if (day < 0 || (!session.minute && day < session.firstDay + session.startOffset)) {
        throw ApiError::plain(400, QStringLiteral("trade_date is outside the session"));
    }
    const DailyRow& row = stockOf(world, session).days[static_cast<size_t>(day)];
    // The negated test also rejects NaN, which a plain "price <= 0" would let through. The margin
    // of 0.005 allows for rounding: with a low of 10.00, 9.996 passes and 9.99 does not.
    if (!(price > 0) || price < row.low - 0.005 || price > row.high + 0.005) {
        throw ApiError::plain(400, QStringLiteral("Price is outside the range of that day"));
    }
    if (!isNext && amount <= 0) {
        throw ApiError::plain(400, QStringLiteral("Amount must be a positive number of shares"));
    }

    if (action == QLatin1String("buy")) {
        const double cost = round2(price * static_cast<double>(amount));
        const double fee = round2(cost * session.fee);
        // The fee counts towards the funds needed. The tiny margin keeps floating-point noise from
        // refusing an order that uses up the cash exactly.
        if (cost + fee > session.available + 1e-9) {
            throw ApiError::plain(400, QStringLiteral("Insufficient funds"));
        }
        const qint64 held = session.holding + amount;
        // Average price weighted by shares, without the fee. Holding 100 at 10 and buying 100 at
        // 12 gives 2200 / 200 = 11. It must be computed before holding is overwritten.
        session.costPrice = round4((static_cast<double>(session.holding) * session.costPrice + cost) /
                                   static_cast<double>(held));
        session.holding = held;
        session.available = round2(session.available - cost - fee);
        // Values the whole position at the trade price, not just this order. With a principal of
        // 100000, 7000 shares at 10 reach the limit. Later sells do not clear the flag.
        if (static_cast<double>(held) * price >= 0.7 * session.principal) {
            session.heavy = true;
        }
        session.logs.push_back({world.newId(), session.id, session.userId, action, price, amount, tradeDate, fee,
                                world.now()});
    } else if (action == QLatin1String("sell")) {
        if (amount > session.holding) {
            throw ApiError::plain(400, QStringLiteral("Insufficient holdings"));
        }
        const double proceeds = round2(price * static_cast<double>(amount));
        const double fee = round2(proceeds * session.fee);
        session.holding -= amount;
        session.available = round2(session.available + proceeds - fee);
        // A partial sale keeps the average cost; only an empty position resets it, so the next buy
        // starts afresh.
        if (session.holding == 0) {
            session.costPrice = 0;
        }
        session.logs.push_back({world.newId(), session.id, session.userId, action, price, amount, tradeDate, fee,
                                world.now()});
    }
    // Days only move forward. A trade on an earlier day of the window is booked, but changes
    // neither the current day nor the last price.
    if (day >= session.currentDay) {
        session.currentDay = day;
        session.lastPrice = price;
    }
}

void closeSession(World& world, TrainingSession& session)
{
    if (session.status != QLatin1String("active")) {
        throw ApiError::plain(400, QStringLiteral("Training session already closed"));
    }
    // Remaining shares are valued at the mark price without a sale, so no fee is taken and no log
    // is added.
    const double total = totalAssets(world, session);
    session.finalTotal = total;
    // Rounded to six decimals: a principal of 100000 and a total of 103456.78 give 0.034568.
    session.profitRate = std::round((total - session.principal) / session.principal * 1e6) / 1e6;
    session.status = QStringLiteral("finished");
}

}  // namespace service_double::detail
