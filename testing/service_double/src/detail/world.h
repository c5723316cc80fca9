#pragma once

#include "testing/service_double/src/detail/market.h"
#include "testing/service_double/src/detail/random_source.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace service_double::detail {

struct User {
    QString id;
    QString email;
    QString password;
    QString fullName;
    std::optional<QString> nickname;
    std::optional<QString> avatarUrl;
    QString inviteCode;
    QString invitedBy;  // user id, "" when none
    bool isActive = true;
    bool isSuperuser = false;
    QDateTime createdAt;
};

struct EmailCode {
    QString code;
    QString type;  // "register" or "resetpwd"
};

struct TradeLog {
    QString id;
    QString sessionId;
    QString userId;
    QString tradeType;  // "buy" / "sell"
    double price = 0;
    qint64 amount = 0;
    QDate tradeDate;
    double fee = 0;
    QDateTime createdAt;
};

struct TrainingSession {
    QString id;
    QString userId;       // "" for a guest session
    QString tsCode;
    QString trainType;
    bool minute = false;
    double fee = 0.0003;
    double principal = 100000.0;
    double available = 100000.0;
    qint64 holding = 0;
    double costPrice = 0;
    int firstDay = 0;     // index into the stock's days of the first replayed day
    int dayCount = 0;     // replayed days (daily kinds) or minute days (minute kinds)
    int startOffset = 0;  // replayed row of the training start
    int currentDay = 0;   // latest day index the client reached (next or trade)
    double lastPrice = 0;
    QString status = QStringLiteral("active");  // "active" or "finished"
    std::optional<double> finalTotal;
    std::optional<double> profitRate;
    QDateTime createdAt;
    QDateTime expiredAt;
    bool heavy = false;  // some buy put most of the capital into the stock
    std::vector<TradeLog> logs;
    QString roomId;      // PK battles
};

struct TicketReply {
    QString id;
    QString content;
    bool isAdmin = false;
    QDateTime createdAt;
};

struct Ticket {
    QString id;
    QString userId;
    QString title;
    std::optional<QString> content;
    QString status;    // "open", "pending", "closed"
    QString category;  // "suggestion", "payment", "bug", "other"
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;
    std::vector<TicketReply> replies;
};

struct WatchEntry {
    QString tsCode;
    QDateTime addedAt;
};

struct ConfigEntry {
    QString key;
    QString value;  // JSON text
    QString group = QStringLiteral("general");
    std::optional<QString> description;
    bool isActive = true;
    std::optional<QString> updatedAt;
};

struct Season {
    int id = 0;
    QString name;
    QDate start;
    QDate end;
    double initialRankScore = 1000.0;
};

struct BacktestStats {
    QString label;
    std::optional<double> expectedReturn, sharpeRatio, totalReturn, return3m, return6m, annualReturn,
        winRate, profitLossRatio;
    std::optional<qint64> winCount, lossCount;
    std::optional<double> maxDrawdown, avgHoldDays, maxProfit, maxLoss, avgProfit, avgLoss;
    qint64 count = 0;
};

struct BacktestConfig {
    QString id;
    QString type;  // "FIXED" or "TP_SL"
    QString label;
    std::optional<qint64> offset;
    std::optional<double> tp;
    std::optional<double> sl;
};

struct Signal {
    QString id;
    QString strategyId;
    QString tsCode;
    QString signalType;  // "BUY" / "SELL"
    QDate tradeDate;
    double price = 0;
    double pctChg = 0;
};

struct Strategy {
    QString id;
    QString name;
    std::optional<QString> description;
    QString iconName;
    std::vector<BacktestConfig> configs;
    std::vector<std::pair<QString, BacktestStats>> stats;  // in reply order
};

struct PkPlayer {
    QString userId;
    QString sessionId;
    double score = 0;
    bool finished = false;
    // Finished (or left) first while candles and time remained: the loser.
    bool leftEarly = false;
    QString currentDate;
};

struct PkRoom {
    QString id;
    QString code;  // private rooms only
    bool isPrivate = false;
    qint64 bet = 0;
    qint64 duration = 3;  // minutes
    QString status = QStringLiteral("waiting");  // waiting, racing, finished, dissolved
    QDateTime createdAt;
    QDateTime raceStartedAt;
    QString tsCode;
    int firstDay = 0;
    PkPlayer p1;
    std::optional<PkPlayer> p2;
    bool botMatch = false;
    std::optional<QString> winnerId;
};

struct PkPlayerRecord {
    QString userId;
    QString nickname;
    QString avatar;
    double rankScore = 1000.0;
    qint64 matches = 0;
    qint64 wins = 0;
};

struct PkHistoryEntry {
    QString userId;
    QString roomId;
    QString tsCode;
    QString startDate;
    QDateTime createdAt;
    qint64 bet = 0;
    std::optional<qint64> duration;
    QString result;  // win / loss / draw
    double userScore = 0;      // percent
    double opponentScore = 0;  // percent
    QString opponentId;
    QString opponentNickname;
    QString opponentAvatar;
    bool botMatch = false;
};

struct PkSettings {
    bool enabled = true;
    std::vector<qint64> bets{10, 50, 100, 500};
    std::vector<qint64> durations{3, 5, 10};
    double taxRate = 0.05;
    qint64 matchDurationMinutes = 3;
    qint64 botWaitSeconds = 5;
    qint64 dismissWaitSeconds = 300;
    std::optional<qint64> botJoinDelayMs;  // test override of botWaitSeconds
};

// The double's whole in-memory state, seeded at construction. With
// `stoppedAt` its clock stands there (moved only by advanceClock) instead of
// following the wall clock.
class World {
public:
    explicit World(std::optional<QDateTime> stoppedAt = std::nullopt);

    QDateTime now() const;
    const std::optional<QDateTime>& stoppedAt() const { return stoppedAt_; }
    void advanceClock(qint64 ms) { clockOffsetMs_ += ms; }

    QString newId();
    QString newToken(const QString& userId);
    void revokeTokens(const QString& userId);
    QString newDigits(int count);
    QString newInviteCode();
    RandomSource& random() { return random_; }

    User* userById(const QString& id);
    User* userByEmail(const QString& email);
    User* userByToken(const QString& token);
    User& addUser(const QString& email, const QString& password, const QString& fullName,
                  const QString& invitedBy = QString());
    TrainingSession* session(const QString& id);
    Ticket* ticket(const QString& id);
    PkRoom* room(const QString& id);
    const Strategy* strategy(const QString& id) const;
    PkPlayerRecord& pkRecord(const User& user);
    const Season* season(int id) const;

    Market market;
    std::deque<User> users;
    QHash<QString, QString> tokens;          // token -> user id
    QHash<QString, EmailCode> emailCodes;    // e-mail -> last code sent
    std::deque<TrainingSession> sessions;
    std::deque<Ticket> tickets;
    QHash<QString, std::vector<WatchEntry>> watchlists;  // user id -> entries
    std::vector<ConfigEntry> configs;
    std::vector<Season> seasons;
    std::vector<Strategy> strategies;
    std::vector<Signal> recentSignals;           // newest first
    std::deque<PkRoom> rooms;
    std::vector<PkHistoryEntry> pkHistory;   // oldest first
    std::deque<PkPlayerRecord> pkRecords;
    PkSettings pk;
    std::vector<QByteArray> aiChunks;        // empty: the built-in report
    int aiPauseMs = 40;

private:
    void seed();

    std::optional<QDateTime> stoppedAt_;
    qint64 clockOffsetMs_ = 0;
    quint64 idCounter_ = 0;
    RandomSource random_{0x5EEDULL};
};

}  // namespace service_double::detail
