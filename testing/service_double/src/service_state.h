#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace service_double {

namespace detail {
class World;
}

// Direct access to the double's data, for tests that seed or inspect it
// without going through HTTP. Everything here changes the running double at
// once.
class ServiceState {
public:
    // Seeded accounts (password "Passw0rd!"): the demo trader with a played
    // history, tickets, a watchlist and past battles, and a rival for PK.
    static QString traderEmail();
    static QString rivalEmail();
    static QString seedPassword();

    ServiceState();
    ~ServiceState();
    ServiceState(const ServiceState&) = delete;
    ServiceState& operator=(const ServiceState&) = delete;

    // Back to the freshly seeded world (its clock as before).
    void reset();
    // A freshly seeded world whose clock stands at `at` and moves only by
    // advanceClock, so that every run sees the same dates and times.
    void stopClockAt(const QDateTime& at);

    // Accounts.
    QString addUser(const QString& email, const QString& password, const QString& fullName);  // user id
    std::optional<QString> userId(const QString& email) const;
    std::optional<QString> inviteCode(const QString& email) const;
    // Replaces the account's invitation code as stored ("" for none).
    void setInviteCode(const QString& email, const QString& code);
    // Gives the account the full name and address its profile shows (its
    // tokens still hold); false for an unknown account or an address another
    // one has.
    bool setProfile(const QString& email, const QString& fullName, const QString& newEmail);
    // A valid access token for the account, as if it had signed in.
    QString issueToken(const QString& email);
    void revokeTokens(const QString& email);
    bool isTokenValid(const QString& token) const;
    // The last verification code "sent" to the address.
    std::optional<QString> lastEmailCode(const QString& email) const;

    // Configuration entries; the value is JSON text ("{base}" in it becomes
    // the double's address when served).
    void setConfig(const QString& key, const QString& jsonText);
    void removeConfig(const QString& key);

    QStringList stockCodes() const;
    // Renames the stock `code` everywhere it is served (search, sessions,
    // watchlist, signals); false for an unknown code.
    bool renameStock(const QString& code, const QString& name);
    // Renames the strategy `id` (its list, details and signals); false for an
    // unknown id.
    bool renameStrategy(const QString& id, const QString& name);
    QStringList strategyIds() const;
    // Every account and arena player, by id.
    QStringList playerIds() const;
    // Renames the account or arena player `id` wherever its nickname is
    // served (profile, invitations, leaderboard, battles, results, past
    // battles' opponents); false for an unknown id.
    bool renamePlayer(const QString& id, const QString& nickname);

    struct SessionView {
        QString id;
        QString userId;
        QString tsCode;
        QString trainType;
        QString status;
        double principal = 0;
        double availableAssets = 0;
        qint64 holdingShares = 0;
        double costPrice = 0;
        std::optional<double> finalTotalAssets;
        std::optional<double> profitRate;
        int tradeCount = 0;
    };
    std::optional<SessionView> session(const QString& id) const;
    std::vector<SessionView> sessionsOf(const QString& email) const;  // oldest first

    struct RoomView {
        QString id;
        QString code;
        QString status;
        QString player1Id;
        QString player2Id;
        bool botMatch = false;
        qint64 duration = 0;
        bool isPrivate = false;
        // Seconds its battle has left now, as a progress reply would say.
        qint64 timeLeft = 0;
    };
    std::optional<RoomView> room(const QString& id) const;
    // The rooms the account plays in, oldest first, as the clock has moved
    // them.
    std::vector<RoomView> roomsOf(const QString& email);
    // The account opens a private room, as its create request would (a room
    // an earlier run left open): its code, none when that request would be
    // refused.
    std::optional<QString> openPrivateRoom(const QString& email, qint64 bet, qint64 duration);
    // Milliseconds before a simulated opponent joins a waiting public match.
    void setBotJoinDelay(int ms);
    void setPkEnabled(bool enabled);
    // The account joins the waiting private room `code`, as its join request
    // would; false when that request would be refused.
    bool joinPrivateRoom(const QString& email, const QString& code);
    // The account asks for a public match of that stake, as its match request
    // would (a waiting search of the same stake starts its battle); answers
    // the room's id, none for an unknown account.
    std::optional<QString> matchPublic(const QString& email, qint64 bet, qint64 duration);

    void addAdminReply(const QString& ticketId, const QString& content);

    // More of the account's list items, so a page can page through them;
    // each answers what it added, in order. Nothing for an unknown account.
    // Finished daily sessions (one buy and one sell each): session ids.
    QStringList addFinishedSessions(const QString& email, int count);
    // Accounts invited by this one: their e-mail addresses.
    QStringList addInvitedUsers(const QString& email, int count);
    // Open tickets, one day apart: ticket ids.
    QStringList addTickets(const QString& email, int count);
    // Stocks not listed yet, at most as many as there are: stock codes.
    QStringList addWatchlistEntries(const QString& email, int count);
    // Past battles against the seeded arena players: room ids.
    QStringList addPkHistory(const QString& email, int count);

    // The AI text: raw byte pieces written one by one with a pause between.
    void setAiPieces(std::vector<QByteArray> pieces);
    void setAiPause(int ms);

    // Moves the double's clock (session expiry, PK timers, room lifetimes).
    void advanceClock(qint64 seconds);

    detail::World& world();  // for the double's own code

private:
    std::unique_ptr<detail::World> world_;
};

}  // namespace service_double
