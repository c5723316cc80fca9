/*
 * Converts users, stocks, sessions and trades into the JSON objects sent in replies, without
 * changing them. The larger forms are built from the small text, date and optional-value helpers,
 * so the spelling of dates and nulls is decided in one place. Session forms first find their stock
 * through stockOf, then use the day indexes kept in the session to read dates and rows from it.
 */
#include "testing/service_double/src/detail/json_forms.h"

#include "testing/service_double/src/detail/training_engine.h"

namespace service_double::detail {

QString stampText(const QDateTime& utc)
{
    // The offset is fixed text, so the conversion to UTC has to come first: 15:15:02.123 at +08:00
    // is written as 07:15:02.123+00:00.
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("+00:00");
}

QString localDateTimeText(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00");
}

QString compactDateText(QDate date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QString dashedDateText(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Converts to UTF-8, the encoding the JSON library expects in strings. A null QString becomes "",
// not JSON null; optionalText is the form that can write null.
Json text(const QString& value)
{
    return value.toStdString();
}

// Only an absent value becomes null; a present but empty string stays "".
Json optionalText(const std::optional<QString>& value)
{
    return value ? text(*value) : Json(nullptr);
}

// A present 0.0 is written as a number, so clients can tell zero from not set.
Json optionalNumber(const std::optional<double>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

Json optionalInteger(const std::optional<qint64>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

// total counts the whole list, not the entries in items, so a client can work out how many pages
// there are.
Json pageJson(qint64 page, qint64 size, qint64 total, Json items)
{
    Json out = Json::object();
    out["page"] = page;
    out["size"] = size;
    out["total"] = total;
    out["items"] = std::move(items);
    return out;
}

Json userJson(const User& user)
{
    Json out = Json::object();
    out["id"] = text(user.id);
    out["email"] = text(user.email);
    out["is_active"] = user.isActive;
    out["is_superuser"] = user.isSuperuser;
    out["full_name"] = text(user.fullName);
    // Both keys are written even when unset, with null as the value.
    out["nickname"] = optionalText(user.nickname);
    out["avatar_url"] = optionalText(user.avatarUrl);
    out["invite_code"] = text(user.inviteCode);
    return out;
}

Json tokenJson(const QString& token)
{
    Json out = Json::object();
    out["access_token"] = text(token);
    // Spelled in lower case here, whereas bearerToken accepts only "Bearer " with a capital when
    // the token comes back in the Authorization header.
    out["token_type"] = "bearer";
    return out;
}

Json stockInfoJson(const Stock& stock)
{
    Json out = Json::object();
    out["name"] = text(stock.name);
    // code keeps the exchange suffix and symbol drops it: "600101.VX" and "600101".
    out["code"] = text(stock.code);
    out["symbol"] = text(stock.symbol);
    out["industry"] = text(stock.industry);
    out["area"] = text(stock.area);
    out["market"] = text(stock.market);
    return out;
}

Json dailyRowJson(const Stock& stock, const DailyRow& row)
{
    Json out = Json::object();
    out["ts_code"] = text(stock.code);
    out["trade_date"] = text(compactDateText(row.date));
    out["open"] = row.open;
    out["high"] = row.high;
    out["low"] = row.low;
    out["close"] = row.close;
    out["pre_close"] = row.preClose;
    out["change"] = row.change;
    // Already in percent: a close of 43.00 after 42.00 gives change 1.00 and pct_chg 2.38.
    // turnover and amplitude are percentages too.
    out["pct_chg"] = row.pctChg;
    out["vol"] = row.vol;
    out["amount"] = row.amount;
    out["turnover"] = row.turnover;
    out["vol_ratio"] = row.volRatio;
    out["amplitude"] = row.amplitude;
    return out;
}

// firstDay and currentDay index stock.days without a bounds check, so the session must hold valid
// positions for its own stock.
Json sessionJson(const World& world, const TrainingSession& session)
{
    const Stock& stock = stockOf(world, session);
    const QDate first = stock.days[static_cast<size_t>(session.firstDay)].date;
    const QDate current = stock.days[static_cast<size_t>(session.currentDay)].date;
    Json out = Json::object();
    out["id"] = text(session.id);
    out["user_id"] = text(session.userId);
    out["ts_code"] = text(session.tsCode);
    out["stock_name"] = text(stock.name);
    out["fee"] = session.fee;
    out["train_type"] = text(session.trainType);
    out["principal"] = session.principal;
    out["available_assets"] = session.available;
    out["holding_shares"] = session.holding;
    out["cost_price"] = session.costPrice;
    // This is the first day of the session's data, including the lead-in days; train_start_date in
    // trainDataJson lies startOffset trading days later.
    out["start_history_date"] = text(localDateTimeText(first));
    out["current_history_date"] = text(localDateTimeText(current));
    out["expired_at"] = text(stampText(session.expiredAt));
    out["status"] = text(session.status);
    // Both results stay null until the session has values for them.
    out["final_total_assets"] = optionalNumber(session.finalTotal);
    out["profit_rate"] = optionalNumber(session.profitRate);
    out["created_at"] = text(stampText(session.createdAt));
    return out;
}

Json tradeLogJson(const TradeLog& log)
{
    Json out = Json::object();
    out["id"] = text(log.id);
    out["session_id"] = text(log.sessionId);
    out["user_id"] = text(log.userId);
    out["trade_type"] = text(log.tradeType);
    out["price"] = log.price;
    out["amount"] = log.amount;
    // The trade date is a market day without a zone, while created_at is an instant in UTC.
    out["trade_date"] = text(localDateTimeText(log.tradeDate));
    out["fee"] = log.fee;
    out["created_at"] = text(stampText(log.createdAt));
    return out;
}

// Writes the dayCount days from firstDay on, as minute or daily rows. The whole range, and
// firstDay + startOffset, must lie within stock.days, because the indexing is unchecked.
Json trainDataJson(const World& world, const TrainingSession& session)
{
    const Stock& stock = stockOf(world, session);
    Json rows = Json::array();
    if (session.minute) {
        for (int d = session.firstDay; d < session.firstDay + session.dayCount; ++d) {
            const QString day = compactDateText(stock.days[static_cast<size_t>(d)].date);
            // Minute rows are generated anew on each call rather than read from the stock.
            for (const MinuteRow& m : Market::minutes(stock, d)) {
                Json row = Json::object();
                row["ts_code"] = text(stock.code);
                row["trade_date"] = text(day);
                row["full_time"] = text(m.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                row["open"] = m.open;
                row["high"] = m.high;
                row["low"] = m.low;
                row["close"] = m.close;
                row["vol"] = m.vol;
                row["amount"] = m.amount;
                rows.push_back(std::move(row));
            }
        }
    } else {
        for (int d = session.firstDay; d < session.firstDay + session.dayCount; ++d) {
            rows.push_back(dailyRowJson(stock, stock.days[static_cast<size_t>(d)]));
        }
    }
    const DailyRow& first = stock.days[static_cast<size_t>(session.firstDay)];
    // With firstDay 100 and startOffset 30, the data begins at day 100, train_start_date is day
    // 130 and pre_days is 30.
    const DailyRow& start = stock.days[static_cast<size_t>(session.firstDay + session.startOffset)];
    Json out = Json::object();
    out["stock_info"] = stockInfoJson(stock);
    out["data"] = std::move(rows);
    out["train_start_date"] = text(compactDateText(start.date));
    // The close before the first row sent, not the one before the training start.
    out["pre_close"] = first.preClose;
    // Counts trading days even when the rows are minutes.
    out["pre_days"] = static_cast<qint64>(session.startOffset);
    return out;
}

}  // namespace service_double::detail
