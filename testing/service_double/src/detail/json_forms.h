/*
 * Declares the date spellings and the JSON builders that turn world data into reply payloads.
 * pageOf is a template so that a list of any element type can be cut to one page with a caller's
 * own converter, and it hands the result to pageJson for the common envelope.
 */
#pragma once

#include "testing/service_double/src/detail/reply.h"
#include "testing/service_double/src/detail/world.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace service_double::detail {

// Date forms the service writes.
QString stampText(const QDateTime& utc);      // "2025-06-30T07:15:02.123+00:00"
QString localDateTimeText(QDate date);        // "2024-01-05T00:00:00" (no zone: a calendar day)
QString compactDateText(QDate date);          // "20240105" (market rows)
QString dashedDateText(QDate date);           // "2024-01-05"

Json text(const QString& value);
Json optionalText(const std::optional<QString>& value);
Json optionalNumber(const std::optional<double>& value);
Json optionalInteger(const std::optional<qint64>& value);

Json pageJson(qint64 page, qint64 size, qint64 total, Json items);
// Slices [(page - 1) * size, page * size) out of `all`.
template <typename T, typename F>
Json pageOf(const std::vector<T>& all, qint64 page, qint64 size, F&& toJson)
{
    Json items = Json::array();
    // page and size must be at least 1, as ApiContext ensures, since a negative start would become
    // a huge index. With 45 entries and size 20, page 3 gives indexes 40 to 44; page 4 gives an
    // empty list and total stays 45.
    const qint64 from = (page - 1) * size;
    for (qint64 i = from; i < from + size && i < static_cast<qint64>(all.size()); ++i) {
        items.push_back(toJson(all[static_cast<size_t>(i)]));
    }
    return pageJson(page, size, static_cast<qint64>(all.size()), std::move(items));
}

Json userJson(const User& user);
Json tokenJson(const QString& token);
Json stockInfoJson(const Stock& stock);
Json dailyRowJson(const Stock& stock, const DailyRow& row);
Json sessionJson(const World& world, const TrainingSession& session);
Json tradeLogJson(const TradeLog& log);
// The "train_data" payload of a session.
Json trainDataJson(const World& world, const TrainingSession& session);

}  // namespace service_double::detail
