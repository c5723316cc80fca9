/*
 * Holds the double's state in memory and fills it with demo data at construction. Ids, tokens and
 * codes are drawn from one counter and one seeded random source, so their values depend on the
 * order of calls. The lookups scan their containers and return pointers into them, or null when
 * nothing matches. seed() builds accounts first, because sessions, tickets, watchlists and battles
 * refer to the trader's id, and it shifts the world's clock backwards to give the played sessions
 * a past.
 */
#include "testing/service_double/src/detail/world.h"

#include "testing/service_double/src/detail/strategy_lab.h"
#include "testing/service_double/src/detail/training_engine.h"

#include <QCryptographicHash>
#include <QUuid>

#include <algorithm>

namespace service_double::detail {

namespace {

// Changing this value changes each id that newId() produces.
const QUuid kIdNamespace(QStringLiteral("{6f1c2b0e-4a57-4c1e-9d0b-2f3e8a7c5d10}"));

QString quarterName(QDate first)
{
    // August gives (8 - 1) / 3 + 1 = 3, so a date in August 2025 is named "2025 Q3".
    return QStringLiteral("%1 Q%2").arg(first.year()).arg((first.month() - 1) / 3 + 1);
}

QDate quarterStart(QDate date)
{
    // Integer division rounds down to the quarter: August gives (7 / 3) * 3 + 1 = 7, that is 1
    // July.
    return QDate(date.year(), ((date.month() - 1) / 3) * 3 + 1, 1);
}

}  // namespace

// The stopped time must be set before seed() runs, since seeding reads now().
World::World(std::optional<QDateTime> stoppedAt) : stoppedAt_(std::move(stoppedAt))
{
    seed();
}

QDateTime World::now() const
{
    // The offset applies to both clocks, so advanceClock also moves a world that follows the wall
    // clock. The result is in UTC.
    return (stoppedAt_ ? stoppedAt_->toUTC() : QDateTime::currentDateTimeUtc()).addMSecs(clockOffsetMs_);
}

QString World::newId()
{
    // A version 5 UUID is a hash of namespace and name, so the nth value of the counter gives the
    // same id in each run. newToken() uses the same counter, so calls to it shift later ids.
    return QUuid::createUuidV5(kIdNamespace, QString::number(++idCounter_)).toString(QUuid::WithoutBraces);
}

// Stores the token before returning it. Earlier tokens of the user stay valid, so one user can
// hold several until revokeTokens() removes them.
QString World::newToken(const QString& userId)
{
    const QByteArray material = userId.toUtf8() + ':' + QByteArray::number(++idCounter_) + ':' +
                                QByteArray::number(static_cast<qulonglong>(random_.next()));
    const QString token =
        QString::fromLatin1(QCryptographicHash::hash(material, QCryptographicHash::Sha256).toHex());
    tokens.insert(token, userId);
    return token;
}

void World::revokeTokens(const QString& userId)
{
    for (auto it = tokens.begin(); it != tokens.end();) {
        // erase() returns the iterator after the removed element, so the loop must not advance a
        // second time.
        it = it.value() == userId ? tokens.erase(it) : std::next(it);
    }
}

// The digits stay text, so a leading zero is kept.
QString World::newDigits(int count)
{
    QString digits;
    for (int i = 0; i < count; ++i) {
        digits.append(QChar(u'0' + random_.below(10)));
    }
    return digits;
}

QString World::newInviteCode()
{
    // I, O, 0 and 1 are left out, being easily confused. The size minus one drops the terminating
    // null character and leaves 32 choices.
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString code;
    // Draws again until no user holds the code, so invite codes are unique among the users
    // present.
    do {
        code.clear();
        for (int i = 0; i < 6; ++i) {
            code.append(QLatin1Char(kAlphabet[random_.below(static_cast<int>(sizeof(kAlphabet) - 1))]));
        }
    } while ([&] {
        for (const User& user : users) {
            if (user.inviteCode == code) {
                return true;
            }
        }
        return false;
    }());
    return code;
}

User* World::userById(const QString& id)
{
    for (User& user : users) {
        if (user.id == id) {
            return &user;
        }
    }
    return nullptr;
}

User* World::userByEmail(const QString& email)
{
    for (User& user : users) {
        if (user.email.compare(email, Qt::CaseInsensitive) == 0) {
            return &user;
        }
    }
    return nullptr;
}

User* World::userByToken(const QString& token)
{
    // An unknown token and a token whose user does not exist both give null.
    const auto it = tokens.constFind(token);
    return it == tokens.constEnd() ? nullptr : userById(it.value());
}

// Appends the user and returns a reference to the stored element. Since users is a deque,
// appending more users does not invalidate that reference, which seed() relies on when it uses
// trader again near its end. The e-mail is not checked for duplicates here; userByEmail() would
// return the earlier account.
User& World::addUser(const QString& email, const QString& password, const QString& fullName,
                     const QString& invitedBy)
{
    User user;
    user.id = newId();
    user.email = email;
    user.password = password;
    user.fullName = fullName;
    user.inviteCode = newInviteCode();
    user.invitedBy = invitedBy;
    user.createdAt = now();
    users.push_back(std::move(user));
    return users.back();
}

TrainingSession* World::session(const QString& id)
{
    for (TrainingSession& s : sessions) {
        if (s.id == id) {
            return &s;
        }
    }
    return nullptr;
}

Ticket* World::ticket(const QString& id)
{
    for (Ticket& t : tickets) {
        if (t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

PkRoom* World::room(const QString& id)
{
    for (PkRoom& r : rooms) {
        if (r.id == id) {
            return &r;
        }
    }
    return nullptr;
}

const Strategy* World::strategy(const QString& id) const
{
    for (const Strategy& s : strategies) {
        if (s.id == id) {
            return &s;
        }
    }
    return nullptr;
}

// Finds the user's arena record or creates one. Nickname and avatar are copied at creation, so a
// later profile change does not reach an existing record. pkRecords is a deque, so the returned
// reference survives further appends.
PkPlayerRecord& World::pkRecord(const User& user)
{
    for (PkPlayerRecord& record : pkRecords) {
        if (record.userId == user.id) {
            return record;
        }
    }
    PkPlayerRecord record;
    record.userId = user.id;
    record.nickname = user.nickname.value_or(user.fullName);
    record.avatar = user.avatarUrl.value_or(QString());
    pkRecords.push_back(record);
    return pkRecords.back();
}

const Season* World::season(int id) const
{
    for (const Season& s : seasons) {
        if (s.id == id) {
            return &s;
        }
    }
    return nullptr;
}

void World::seed()
{
    // Read once, so the seeded dates are all relative to the same moment even while the wall clock
    // runs.
    const QDateTime start = now();

    // Accounts.
    User& trader = addUser(QStringLiteral("trader@example.invalid"), QStringLiteral("Passw0rd!"),
                           QStringLiteral("Demo Trader"));
    trader.nickname = QStringLiteral("demo");
    trader.createdAt = start.addDays(-200);
    User& rival = addUser(QStringLiteral("rival@example.invalid"), QStringLiteral("Passw0rd!"),
                          QStringLiteral("Rival Trader"));
    rival.createdAt = start.addDays(-150);
    const QString traderId = trader.id;
    const QString invitees[] = {QStringLiteral("Invitee One"), QStringLiteral("Invitee Two"),
                                QStringLiteral("Invitee Three")};
    int n = 0;
    for (const QString& name : invitees) {
        ++n;
        User& invited = addUser(QStringLiteral("invitee%1@example.invalid").arg(n), QStringLiteral("Passw0rd!"),
                                name, traderId);
        invited.nickname = name;
        // The invitees join 25, 20 and 15 days back, and the added seconds give each a different
        // time of day.
        invited.createdAt = start.addDays(-30 + n * 5).addSecs(n * 3671);
        if (n == 2) {
            invited.avatarUrl = QStringLiteral("https://img.example.invalid/avatars/2.png");
        }
    }

    // System configuration; "{base}" becomes the double's own address.
    configs = {
        {QStringLiteral("app_version"), QStringLiteral(R"({"windows": "1.0.0", "android": "1.0.0"})"),
         QStringLiteral("app"), QStringLiteral("Newest client versions"), true, QStringLiteral("2025-06-01T08:00:00")},
        {QStringLiteral("enable_switch"), QStringLiteral(R"({"enable_ai": true})"), QStringLiteral("general"),
         std::nullopt, true, std::nullopt},
        {QStringLiteral("website_url"),
         QStringLiteral(R"({"official_website_url": "{base}/site", "share_url": "{base}", )"
                        R"("custom_contact_url": "{base}/site/contact", )"
                        R"("whatsapp_url": "https://wa.example.invalid/veldrun", )"
                        R"("wechat_url": "https://wechat.example.invalid/veldrun", )"
                        R"("terms_url": "{base}/site/terms", "privacy_url": "{base}/site/privacy"})"),
         QStringLiteral("general"), QStringLiteral("Web addresses"), true, std::nullopt},
        {QStringLiteral("general_data"),
         QStringLiteral(R"({"hot_stock": [{"namne": "Lanfeng Technology", "code": "600101.VX"}, )"
                        R"({"namne": "Orbitline Software", "code": "000106.VX"}, )"
                        R"({"namne": "Hexa Motors", "code": "600103.VX"}]})"),
         QStringLiteral("general"), std::nullopt, true, std::nullopt},
        {QStringLiteral("index_notice"),
         QStringLiteral(R"({"title": "The new season is open", "content": "Train daily to climb the season ranking."})"),
         QStringLiteral("notice"), std::nullopt, true, std::nullopt},
    };

    // Seasons: the previous and the running quarter.
    const QDate today = start.date();
    const QDate current = quarterStart(today);
    const QDate previous = current.addMonths(-3);
    // Each season ends the day before the next quarter begins, so they neither overlap nor leave a
    // gap. On 15 August 2025 they run from 1 April to 30 June and from 1 July to 30 September.
    seasons = {{1, quarterName(previous), previous, current.addDays(-1), 1000.0},
               {2, quarterName(current), current, current.addMonths(3).addDays(-1), 1000.0}};

    seedStrategies(*this);

    // A played history for the demo account: sessions spread over both seasons.
    const QString kinds[] = {QStringLiteral("random"), QStringLiteral("limit_up"), QStringLiteral("breakout"),
                             QStringLiteral("random"), QStringLiteral("min_random"), QStringLiteral("limit_down"),
                             QStringLiteral("random")};
    int k = 0;
    for (const QString& kind : kinds) {
        // Sessions start 14 days apart: 100 days back for k = 0, 16 days back for k = 6.
        const qint64 back = -(100LL - 14LL * k) * 86400000LL;
        // Moves now() into the past, so code that reads the clock during this round sees that
        // earlier moment.
        clockOffsetMs_ = back;
        TrainingSession& session = startSession(*this, traderId, {kind, std::nullopt, QString()});
        const Stock& stock = stockOf(*this, session);
        const int firstPlay = session.firstDay + session.startOffset;
        const DailyRow& buyDay = stock.days[static_cast<size_t>(firstPlay)];
        // Every other trade sells at the best close of the next days, so the
        // demo history holds wins as well as losses.
        const int lastDay = session.firstDay + session.dayCount - 1;
        // The default sale comes 6 + k days after the purchase, capped at the last replayed day so
        // the index stays inside the session.
        int sellIndex = std::min(firstPlay + 6 + k, lastDay);
        if (k % 2 == 0) {
            for (int i = firstPlay + 1; i <= std::min(firstPlay + 12, lastDay); ++i) {
                if (stock.days[static_cast<size_t>(i)].close > stock.days[static_cast<size_t>(sellIndex)].close) {
                    sellIndex = i;
                }
            }
        }
        const DailyRow& sellDay = stock.days[static_cast<size_t>(sellIndex)];
        // A minute session buys at the open and sells at the close of the same day, so sellIndex
        // does not matter to it.
        const double buyPrice = session.minute ? buyDay.open : buyDay.close;
        const double sellPrice = session.minute ? buyDay.close : sellDay.close;
        // Despite its name this is a number of shares. With 100000 available, a share of 0.8 and a
        // price of 30 it is 2666.67, which rounds down to 2600. At a price of 2000 it is 40, less
        // than one lot of 100, so 40 single shares are bought; the minimum is 1.
        const double budget = session.available * (k % 2 == 0 ? 0.8 : 0.4) / buyPrice;
        const qint64 lots = static_cast<qint64>(budget / 100) * 100;
        const qint64 shares = lots > 0 ? lots : std::max<qint64>(1, static_cast<qint64>(budget));
        applyTrade(*this, session, QStringLiteral("buy"), buyPrice, shares, buyDay.date);
        // The sale happens ten minutes after the purchase on the world's clock, and the session
        // closes one minute later.
        clockOffsetMs_ += 600000;
        applyTrade(*this, session, QStringLiteral("sell"), sellPrice, shares,
                   session.minute ? buyDay.date : sellDay.date);
        clockOffsetMs_ += 60000;
        closeSession(*this, session);
        ++k;
    }
    // Must be reset, or the world would keep running at the last session's time in the past.
    clockOffsetMs_ = 0;

    // Support tickets of the demo account.
    Ticket answered;
    answered.id = newId();
    answered.userId = traderId;
    answered.title = QStringLiteral("Chart does not show volume");
    answered.content = QStringLiteral("After switching to the dark theme the volume bars disappeared.");
    answered.status = QStringLiteral("pending");
    answered.category = QStringLiteral("bug");
    answered.createdAt = start.addDays(-12);
    // Matches the time of the reply below, as that was the last change to the ticket.
    answered.updatedAt = start.addDays(-11);
    answered.replies = {{newId(), QStringLiteral("Thanks, we are looking into it."), true, start.addDays(-11)}};
    tickets.push_back(answered);
    Ticket closed;
    closed.id = newId();
    closed.userId = traderId;
    closed.title = QStringLiteral("Add more minute kinds");
    closed.status = QStringLiteral("closed");
    closed.category = QStringLiteral("suggestion");
    closed.createdAt = start.addDays(-40);
    tickets.push_back(closed);

    watchlists[traderId] = {{QStringLiteral("600101.VX"), start.addDays(-20)},
                            {QStringLiteral("000106.VX"), start.addDays(-9)},
                            {QStringLiteral("688111.VX"), start.addDays(-2)}};

    // Other arena players and a few past battles of the demo account.
    const char* const players[] = {"Maple Fox", "Quiet Heron", "Copper Lynx", "Silver Otter", "Amber Crane",
                                   "Night Owl", "Stone Badger", "Swift Tern", "Pale Wolf", "Red Kite"};
    int p = 0;
    for (const char* name : players) {
        PkPlayerRecord record;
        // The number is padded to three digits, giving "player-001" to "player-010".
        record.userId = QStringLiteral("player-%1").arg(++p, 3, 10, QLatin1Char('0'));
        record.nickname = QString::fromLatin1(name);
        record.avatar = p == 3 ? QStringLiteral("https://img.example.invalid/avatars/p3.png") : QString();
        // Scores fall with p, from 1442.5 for the first player to 1105 for the tenth.
        record.rankScore = 1480.0 - p * 37.5;
        record.matches = 40 - p * 3;
        // The win rate falls too, and integer division rounds down: the first player has 37 * 57 /
        // 100 = 21 wins in 37 matches, the tenth 10 * 30 / 100 = 3 in 10.
        record.wins = (40 - p * 3) * (60 - p * 3) / 100;
        pkRecords.push_back(record);
    }
    // The trader's nickname was set above, so a record created here takes "demo" and not the full
    // name.
    PkPlayerRecord& mine = pkRecord(trader);
    const char* const results[] = {"win", "loss", "draw"};
    for (int i = 0; i < 3; ++i) {
        const PkPlayerRecord& opponent = pkRecords[static_cast<size_t>(i * 2)];
        const Stock& stock = market.stocks()[static_cast<size_t>(i + 2)];
        PkHistoryEntry entry;
        entry.userId = traderId;
        entry.roomId = newId();
        entry.tsCode = stock.code;
        // Reads rows 300, 397 and 494, so the chosen stocks need at least 495 days of history.
        entry.startDate = stock.days[static_cast<size_t>(300 + i * 97)].date.toString(QStringLiteral("yyyy-MM-dd"));
        // Battles lie 9, 6 and 3 days back, which keeps pkHistory oldest first.
        entry.createdAt = start.addDays(-9 + i * 3);
        entry.bet = 50;
        // The draw carries no duration, so the history also holds an entry without one.
        entry.duration = i == 2 ? std::nullopt : std::optional<qint64>(3);
        entry.result = QString::fromLatin1(results[i]);
        entry.userScore = i == 0 ? 4.21 : (i == 1 ? -1.37 : 0.0);
        entry.opponentScore = i == 0 ? 1.05 : (i == 1 ? 2.64 : 0.0);
        entry.opponentId = opponent.userId;
        entry.opponentNickname = opponent.nickname;
        entry.opponentAvatar = opponent.avatar;
        pkHistory.push_back(entry);
        mine.matches += 1;
        mine.wins += i == 0 ? 1 : 0;
        // A win adds 25, a loss takes 20 and a draw changes nothing, so a fresh record goes from
        // 1000 to 1005 with 3 matches and 1 win.
        mine.rankScore += i == 0 ? 25.0 : (i == 1 ? -20.0 : 0.0);
    }
}

}  // namespace service_double::detail
