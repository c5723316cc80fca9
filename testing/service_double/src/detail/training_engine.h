#pragma once

#include "testing/service_double/src/detail/world.h"

#include <QDate>
#include <QString>

#include <optional>

namespace service_double::detail {

struct StartRequest {
    QString trainType;
    std::optional<QDate> startDate;
    QString tsCode;
};

bool isKnownTrainType(const QString& value);
bool isMinuteTrainType(const QString& value);

// Accepts "yyyy-MM-dd" and "yyyyMMdd".
std::optional<QDate> parseServiceDate(const QString& text);

// Creates a session (throws ApiError on bad input). Daily kinds replay about
// 80 days with the training start on the 61st; minute kinds 240 minutes a day
// (three days for the three-day kinds).
TrainingSession& startSession(World& world, const QString& userId, const StartRequest& request);
// A PK battle session over a given window.
TrainingSession& startBattleSession(World& world, const QString& userId, const QString& tsCode,
                                    int firstDay, const QString& roomId);

const Stock& stockOf(const World& world, const TrainingSession& session);
int dayIndexOf(const World& world, const TrainingSession& session, QDate date);  // -1 outside
// Close used to value holdings: the newest day the client reached.
double markPrice(const World& world, const TrainingSession& session);
double totalAssets(const World& world, const TrainingSession& session);

// "next", "buy" or "sell" at a price on a trading day (throws ApiError).
void applyTrade(World& world, TrainingSession& session, const QString& action, double price,
                qint64 amount, QDate tradeDate);
void closeSession(World& world, TrainingSession& session);

}  // namespace service_double::detail
