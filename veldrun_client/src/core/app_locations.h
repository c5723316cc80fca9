#pragma once
// Locations that carry outside values (codes, ids, names, encoded results).
// Every value is percent-encoded as UTF-8, so "+", "&", "/", "#", spaces and
// any other character read back unchanged; pages push only these.

#include "veldrun_client/src/model/training/train_type.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace veldrun {

class AppLocations {
public:
    // Fixed locations, spelt as the route table spells them ("/" opens the
    // home branch).
    inline static const QString root = QStringLiteral("/");
    inline static const QString home = QStringLiteral("/home");
    inline static const QString trainingCenter = QStringLiteral("/training-center");
    inline static const QString pk = QStringLiteral("/pk");
    inline static const QString watchlist = QStringLiteral("/watchlist");
    inline static const QString profile = QStringLiteral("/profile");
    inline static const QString login = QStringLiteral("/login");
    inline static const QString register_ = QStringLiteral("/register");
    inline static const QString forgotPassword = QStringLiteral("/forgot-password");
    inline static const QString about = QStringLiteral("/about");
    inline static const QString shareReferral = QStringLiteral("/share_referral");
    inline static const QString invitedUsers = QStringLiteral("/invited_users");
    inline static const QString pkBattle = QStringLiteral("/pk-battle");
    inline static const QString pkResult = QStringLiteral("/pk-result");
    inline static const QString pkLeaderboard = QStringLiteral("/pk-leaderboard");
    inline static const QString pkHistory = QStringLiteral("/pk-history");
    inline static const QString trainingStatistics = QStringLiteral("/training-statistics");
    inline static const QString trainingHistory = QStringLiteral("/training-history");
    inline static const QString trialPlay = QStringLiteral("/trial-play");
    inline static const QString search = QStringLiteral("/search");
    inline static const QString tickets = QStringLiteral("/tickets");
    inline static const QString submitTicket = QStringLiteral("/submit-ticket");
    // Opened with a `TicketModel` as the navigation's extra object.
    inline static const QString ticketDetail = QStringLiteral("/ticket-detail");
    inline static const QString allStrategies = QStringLiteral("/all-strategies");
    inline static const QString allSignals = QStringLiteral("/all-signals");
    // The paths of the locations built below that carry a query, as the route
    // table matches them.
    inline static const QString tryKlineTrainPath = QStringLiteral("/try-kline-train");
    inline static const QString trainingReviewPath = QStringLiteral("/traning-review");
    inline static const QString stockDetailPath = QStringLiteral("/stock-detail");
    inline static const QString strategyDetailPath = QStringLiteral("/strategy-detail");
    inline static const QString indicatorSettingPath = QStringLiteral("/indicator-setting");
    inline static const QString shareResultPath = QStringLiteral("/share-result");

    // Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~")
    // as %XX of its UTF-8 form.
    [[nodiscard]] static QString encoded(const QString& value);
    // `path` followed by "?name=value&…" with each name and value encoded;
    // `path` alone when `query` is empty.
    [[nodiscard]] static QString withQuery(const QString& path, const QList<std::pair<QString, QString>>& query);

    // "/kline-train/<type>?t=<t>", or "?code=<code>&t=<t>" with a code
    // (stock code or strategy id); a new `t` builds a new page.
    [[nodiscard]] static QString training(TrainType type, const std::optional<QString>& code, std::int64_t t);
    // "/target-train-config/<type>".
    [[nodiscard]] static QString targetTrainConfig(TrainType type);
    // "/try-kline-train?type=<type>".
    [[nodiscard]] static QString tryKlineTrain(TrainType type);
    // "/traning-review?sessionId=<id>".
    [[nodiscard]] static QString trainingReview(const QString& sessionId);
    // "/stock-detail?code=<code>".
    [[nodiscard]] static QString stockDetail(const QString& code);
    // "/strategy-detail?id=<id>&name=<name>".
    [[nodiscard]] static QString strategyDetail(const QString& id, const QString& name);
    // "/indicator-setting?indicatorKey=<key>" (the chart's controller goes as extra).
    [[nodiscard]] static QString indicatorSetting(const QString& indicatorKey);
    // "/pk-waiting/<roomCode>".
    [[nodiscard]] static QString pkWaiting(const QString& roomCode);
    // "/pk?room_code=<roomCode>": the lobby offering to join the room.
    [[nodiscard]] static QString pkRoom(const QString& roomCode);
    // "/register?invite_code=<inviteCode>".
    [[nodiscard]] static QString registerWithInvite(const QString& inviteCode);
    // "/share-result?d=<d>", any "=" in `d` as it is (base64url padding).
    [[nodiscard]] static QString shareResult(const QString& d);
};

} // namespace veldrun
