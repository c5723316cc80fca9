/*
 * Gives tests direct access to the world the routes work on, without going through HTTP. Lookups
 * return copies and views, while the setters change the world in place. Where a method looks up an
 * existing account by email, an unknown one gives an empty result, false or no effect. The bulk
 * add methods fill in sessions, users, tickets, watchlists and match history with values that vary
 * by index, so lists have something to sort, filter and page through.
 */
#include "testing/service_double/src/service_state.h"

#include "testing/service_double/src/detail/api_error.h"
#include "testing/service_double/src/detail/router.h"
#include "testing/service_double/src/detail/training_engine.h"
#include "testing/service_double/src/detail/world.h"

#include <algorithm>

namespace service_double {

namespace {

// Takes a snapshot, so later trades do not show in it. The trade count is not stored in the
// session but read from the length of its log.
ServiceState::SessionView viewOf(const detail::TrainingSession& s)
{
    ServiceState::SessionView view;
    view.id = s.id;
    view.userId = s.userId;
    view.tsCode = s.tsCode;
    view.trainType = s.trainType;
    view.status = s.status;
    view.principal = s.principal;
    view.availableAssets = s.available;
    view.holdingShares = s.holding;
    view.costPrice = s.costPrice;
    view.finalTotalAssets = s.finalTotal;
    view.profitRate = s.profitRate;
    view.tradeCount = static_cast<int>(s.logs.size());
    return view;
}

}  // namespace

QString ServiceState::traderEmail()
{
    return QStringLiteral("trader@example.invalid");
}

QString ServiceState::rivalEmail()
{
    return QStringLiteral("rival@example.invalid");
}

QString ServiceState::seedPassword()
{
    return QStringLiteral("Passw0rd!");
}

ServiceState::ServiceState() : world_(std::make_unique<detail::World>()) {}

ServiceState::~ServiceState() = default;

void ServiceState::reset()
{
    // The old world is asked for its stopped time before the assignment destroys it, so a clock
    // stopped for a test stays stopped. Everything else changed since then is lost, including
    // tokens and settings.
    world_ = std::make_unique<detail::World>(world_->stoppedAt());
}

void ServiceState::stopClockAt(const QDateTime& at)
{
    // Builds a new world rather than adjusting the present one, so call it before adding users or
    // changing settings.
    world_ = std::make_unique<detail::World>(at);
}

QString ServiceState::addUser(const QString& email, const QString& password, const QString& fullName)
{
    return world_->addUser(email, password, fullName).id;
}

std::optional<QString> ServiceState::userId(const QString& email) const
{
    const detail::User* user = world_->userByEmail(email);
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

std::optional<QString> ServiceState::inviteCode(const QString& email) const
{
    const detail::User* user = world_->userByEmail(email);
    return user ? std::optional<QString>(user->inviteCode) : std::nullopt;
}

void ServiceState::setInviteCode(const QString& email, const QString& code)
{
    // An unknown email is ignored without a sign to the caller.
    if (detail::User* user = world_->userByEmail(email)) {
        user->inviteCode = code;
    }
}

// Both checks come before the first write, so a refused change leaves name and email as they were.
bool ServiceState::setProfile(const QString& email, const QString& fullName, const QString& newEmail)
{
    detail::User* user = world_->userByEmail(email);
    const detail::User* holder = world_->userByEmail(newEmail);
    // The new email may already belong to this same user, which lets a test change just the name
    // by passing the current email again. Only another user holding it is a refusal.
    if (user == nullptr || (holder != nullptr && holder != user)) {
        return false;
    }
    user->fullName = fullName;
    user->email = newEmail;
    return true;
}

QString ServiceState::issueToken(const QString& email)
{
    const detail::User* user = world_->userByEmail(email);
    // An unknown email gives a null text, which a caller can tell from a token with isEmpty.
    return user ? world_->newToken(user->id) : QString();
}

void ServiceState::revokeTokens(const QString& email)
{
    const detail::User* user = world_->userByEmail(email);
    if (user == nullptr) {
        return;
    }
    world_->revokeTokens(user->id);
}

bool ServiceState::isTokenValid(const QString& token) const
{
    return world_->tokens.contains(token);
}

std::optional<QString> ServiceState::lastEmailCode(const QString& email) const
{
    // Codes are looked up under the lower-case address, so the letter case the caller uses does
    // not matter.
    const auto it = world_->emailCodes.constFind(email.toLower());
    return it == world_->emailCodes.constEnd() ? std::nullopt : std::optional<QString>(it->code);
}

// Replaces the value where the key exists, which keeps its place in the list, and appends a new
// entry otherwise. The text is stored without being parsed, so a test can also put malformed JSON
// there.
void ServiceState::setConfig(const QString& key, const QString& jsonText)
{
    for (detail::ConfigEntry& entry : world_->configs) {
        if (entry.key == key) {
            entry.value = jsonText;
            return;
        }
    }
    detail::ConfigEntry entry;
    entry.key = key;
    entry.value = jsonText;
    world_->configs.push_back(entry);
}

void ServiceState::removeConfig(const QString& key)
{
    // Removes each entry with that key; an absent key changes nothing.
    std::erase_if(world_->configs, [&](const detail::ConfigEntry& e) { return e.key == key; });
}

bool ServiceState::renameStock(const QString& code, const QString& name)
{
    return world_->market.rename(code, name);
}

bool ServiceState::renameStrategy(const QString& id, const QString& name)
{
    for (detail::Strategy& strategy : world_->strategies) {
        if (strategy.id == id) {
            strategy.name = name;
            return true;
        }
    }
    return false;
}

QStringList ServiceState::strategyIds() const
{
    QStringList ids;
    for (const detail::Strategy& strategy : world_->strategies) {
        ids.append(strategy.id);
    }
    return ids;
}

// Lists the users first, then those players who appear only in the match records. The check
// against the ids gathered so far keeps a user who also has a record from being listed twice.
QStringList ServiceState::playerIds() const
{
    QStringList ids;
    for (const detail::User& user : world_->users) {
        ids.append(user.id);
    }
    for (const detail::PkPlayerRecord& record : world_->pkRecords) {
        if (!ids.contains(record.userId)) {
            ids.append(record.userId);
        }
    }
    return ids;
}

// A nickname is stored with the user, in the match records and in the history of past opponents.
// All three are changed together, or different lists would show the same player under different
// names.
bool ServiceState::renamePlayer(const QString& id, const QString& nickname)
{
    bool found = false;
    if (detail::User* user = world_->userById(id)) {
        user->nickname = nickname;
        found = true;
    }
    for (detail::PkPlayerRecord& record : world_->pkRecords) {
        if (record.userId == id) {
            record.nickname = nickname;
            found = true;
        }
    }
    // History entries follow the new name but do not decide the result, which says whether a user
    // or match record has this id.
    for (detail::PkHistoryEntry& entry : world_->pkHistory) {
        if (entry.opponentId == id) {
            entry.opponentNickname = nickname;
        }
    }
    return found;
}

QStringList ServiceState::stockCodes() const
{
    QStringList codes;
    for (const detail::Stock& stock : world_->market.stocks()) {
        codes.append(stock.code);
    }
    return codes;
}

std::optional<ServiceState::SessionView> ServiceState::session(const QString& id) const
{
    const detail::TrainingSession* s = world_->session(id);
    return s ? std::optional<SessionView>(viewOf(*s)) : std::nullopt;
}

std::vector<ServiceState::SessionView> ServiceState::sessionsOf(const QString& email) const
{
    std::vector<SessionView> views;
    const detail::User* user = world_->userByEmail(email);
    if (user == nullptr) {
        return views;
    }
    for (const detail::TrainingSession& s : world_->sessions) {
        if (s.userId == user->id) {
            views.push_back(viewOf(s));
        }
    }
    return views;
}

std::optional<ServiceState::RoomView> ServiceState::room(const QString& id) const
{
    const detail::PkRoom* r = world_->room(id);
    if (r == nullptr) {
        return std::nullopt;
    }
    RoomView view;
    view.id = r->id;
    view.code = r->code;
    view.status = r->status;
    view.player1Id = r->p1.userId;
    // A room without a second player gives an empty id here.
    view.player2Id = r->p2 ? r->p2->userId : QString();
    view.botMatch = r->botMatch;
    view.duration = r->duration;
    view.isPrivate = r->isPrivate;
    // Worked out at the time of the call rather than read from a stored field. The room itself is
    // not advanced here, so the status is the one it last reached.
    view.timeLeft = detail::roomTimeLeft(*world_, *r);
    return view;
}

std::vector<ServiceState::RoomView> ServiceState::roomsOf(const QString& email)
{
    std::vector<RoomView> views;
    const detail::User* user = world_->userByEmail(email);
    if (user == nullptr) {
        return views;
    }
    for (detail::PkRoom& r : world_->rooms) {
        // Each room is brought up to date before the membership test and the view, so both see it
        // as it stands now. This is why the method is not const, unlike room.
        detail::advanceRoom(*world_, r);
        if (r.p1.userId == user->id || (r.p2 && r.p2->userId == user->id)) {
            // The id comes from the list being walked, so the lookup finds the room and the
            // optional can be read directly.
            views.push_back(*room(r.id));
        }
    }
    return views;
}

std::optional<QString> ServiceState::openPrivateRoom(const QString& email, qint64 bet, qint64 duration)
{
    const detail::User* user = world_->userByEmail(email);
    if (user == nullptr) {
        return std::nullopt;
    }
    try {
        // Returns the code that joinPrivateRoom takes, not the room's id. A refusal by the room
        // rules arrives as an ApiError and becomes nullopt, since there is no HTTP reply to carry
        // it.
        return detail::createPrivateRoom(*world_, *user, bet, duration).code;
    } catch (const detail::ApiError&) {
        return std::nullopt;
    }
}

void ServiceState::setBotJoinDelay(int ms)
{
    // Stored in the world, so reset and stopClockAt undo it; the same goes for the other settings
    // here.
    world_->pk.botJoinDelayMs = ms;
}

void ServiceState::setPkEnabled(bool enabled)
{
    world_->pk.enabled = enabled;
}

bool ServiceState::joinPrivateRoom(const QString& email, const QString& code)
{
    const detail::User* user = world_->userByEmail(email);
    if (user == nullptr) {
        return false;
    }
    try {
        // The qualifier is needed: the bare name would find this member function instead.
        detail::joinPrivateRoom(*world_, *user, code);
        return true;
    } catch (const detail::ApiError&) {
        return false;
    }
}

std::optional<QString> ServiceState::matchPublic(const QString& email, qint64 bet, qint64 duration)
{
    const detail::User* user = world_->userByEmail(email);
    if (user == nullptr) {
        return std::nullopt;
    }
    // Gives the room's id, which room accepts, where openPrivateRoom gives a join code.
    return detail::matchPublic(*world_, *user, bet, duration).id;
}

void ServiceState::addAdminReply(const QString& ticketId, const QString& content)
{
    detail::Ticket* ticket = world_->ticket(ticketId);
    if (ticket == nullptr) {
        return;
    }
    ticket->replies.push_back({world_->newId(), content, true, world_->now()});
    ticket->updatedAt = world_->now();
    // Only an open ticket moves to "pending"; one in any other status gets the reply and the new
    // update time but keeps its status.
    if (ticket->status == QLatin1String("open")) {
        ticket->status = QStringLiteral("pending");
    }
}

// Plays each session through the training functions (start, buy, sell, close) instead of filling
// in the fields, so its totals and log come from the same rules as a session played over HTTP.
QStringList ServiceState::addFinishedSessions(const QString& email, int count)
{
    QStringList ids;
    const detail::User* user = world_->userByEmail(email);
    if (user == nullptr) {
        return ids;
    }
    // Copied so that the loop does not lean on the user pointer while the training functions
    // change the world.
    const QString userId = user->id;
    for (int i = 0; i < count; ++i) {
        detail::TrainingSession& session =
            detail::startSession(*world_, userId, {QStringLiteral("random"), std::nullopt, QString()});
        const detail::Stock& stock = detail::stockOf(*world_, session);
        // Both indexes count from the stock's first day, not the session's: with firstDay 100 and
        // startOffset 20 the purchase falls on row 120.
        const int buyIndex = session.firstDay + session.startOffset;
        // The sale comes 3 to 7 days later, varying with i so that results differ. For i = 6 and a
        // purchase on row 120 it is row 124. The cap keeps it on the session's last day at the
        // latest.
        const int sellIndex = std::min(buyIndex + 3 + i % 5, session.firstDay + session.dayCount - 1);
        const detail::DailyRow& buyDay = stock.days[static_cast<size_t>(buyIndex)];
        const detail::DailyRow& sellDay = stock.days[static_cast<size_t>(sellIndex)];
        // The number of shares that half the cash buys at that day's close, before rounding:
        // 100000 in cash at 12.0 gives about 4166.7.
        const double budget = session.available * 0.5 / buyDay.close;
        // Rounded down to hundreds, so 4166.7 becomes 4100.
        const qint64 lots = static_cast<qint64>(budget / 100) * 100;
        // At a price so high that half the cash buys fewer than 100 shares, whole shares are used
        // instead: 62.5 gives 62, and anything below one gives 1, so the trade is never for zero
        // shares.
        const qint64 shares = lots > 0 ? lots : std::max<qint64>(1, static_cast<qint64>(budget));
        // The purchase comes first so that there are shares to sell, and the sale is for the same
        // number, so the position is meant to be flat before the session closes.
        detail::applyTrade(*world_, session, QStringLiteral("buy"), buyDay.close, shares, buyDay.date);
        detail::applyTrade(*world_, session, QStringLiteral("sell"), sellDay.close, shares, sellDay.date);
        detail::closeSession(*world_, session);
        ids.append(session.id);
    }
    return ids;
}

QStringList ServiceState::addInvitedUsers(const QString& email, int count)
{
    QStringList emails;
    const detail::User* inviter = world_->userByEmail(email);
    if (inviter == nullptr) {
        return emails;
    }
    // Copied because addUser grows the user list below, which may leave the inviter pointer stale.
    const QString inviterId = inviter->id;
    const QString stem = email.section(QLatin1Char('@'), 0, 0);
    for (int i = 0; i < count; ++i) {
        QString address;
        // Numbering starts at i + 1 and climbs past addresses already taken. If 1 and 2 exist, a
        // second call for two users tries 1, 2 and 3 and takes 3, then tries 2, 3 and 4 and takes
        // 4.
        int n = i;
        do {
            address = QStringLiteral("%1-invited-%2@example.invalid").arg(stem).arg(++n);
        } while (world_->userByEmail(address) != nullptr);
        // Invited users get the seed password, so a test can log in as one of them using the
        // returned email.
        detail::User& user =
            world_->addUser(address, seedPassword(), QStringLiteral("Invited %1").arg(n), inviterId);
        user.nickname = user.fullName;
        emails.append(address);
    }
    return emails;
}

QStringList ServiceState::addTickets(const QString& email, int count)
{
    QStringList ids;
    const detail::User* user = world_->userByEmail(email);
    if (user == nullptr) {
        return ids;
    }
    const QString categories[] = {QStringLiteral("suggestion"), QStringLiteral("payment"), QStringLiteral("bug"),
                                  QStringLiteral("other")};
    for (int i = 0; i < count; ++i) {
        detail::Ticket ticket;
        ticket.id = world_->newId();
        ticket.userId = user->id;
        ticket.title = QStringLiteral("Question %1").arg(i + 1);
        ticket.content = QStringLiteral("Details of question %1.").arg(i + 1);
        ticket.status = QStringLiteral("open");
        // The categories take turns, so four tickets cover each of them and a fifth starts again
        // with "suggestion".
        ticket.category = categories[i % 4];
        // Dates run from oldest to newest and end yesterday: three tickets are dated 3, 2 and 1
        // days back.
        ticket.createdAt = world_->now().addDays(-(count - i));
        // Read before the ticket is moved into the list on the next line.
        ids.append(ticket.id);
        world_->tickets.push_back(std::move(ticket));
    }
    return ids;
}

QStringList ServiceState::addWatchlistEntries(const QString& email, int count)
{
    QStringList codes;
    const detail::User* user = world_->userByEmail(email);
    if (user == nullptr) {
        return codes;
    }
    // Creates an empty list for a user who has none. It is held by reference, so the entries added
    // below are seen by the duplicate check.
    std::vector<detail::WatchEntry>& entries = world_->watchlists[user->id];
    for (const detail::Stock& stock : world_->market.stocks()) {
        // Only new entries count. If the market holds A, B and C and A is already watched, a count
        // of 2 adds B and C; a count of 5 adds the same two, and the result is shorter than asked.
        if (codes.size() >= count) {
            break;
        }
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [&](const detail::WatchEntry& e) { return e.tsCode == stock.code; });
        if (!listed) {
            entries.push_back({stock.code, world_->now()});
            codes.append(stock.code);
        }
    }
    return codes;
}

QStringList ServiceState::addPkHistory(const QString& email, int count)
{
    QStringList rooms;
    const detail::User* user = world_->userByEmail(email);
    // Without match records there is no opponent to pick, and the remainder below would divide by
    // zero.
    if (user == nullptr || world_->pkRecords.empty()) {
        return rooms;
    }
    const QString results[] = {QStringLiteral("win"), QStringLiteral("loss"), QStringLiteral("draw")};
    const auto& stocks = world_->market.stocks();
    for (int i = 0; i < count; ++i) {
        // Opponents and stocks are taken in turn and start over at the end of their lists, so the
        // count may exceed either.
        const detail::PkPlayerRecord opponent = world_->pkRecords[static_cast<size_t>(i) % world_->pkRecords.size()];
        const detail::Stock& stock = stocks[static_cast<size_t>(i) % stocks.size()];
        detail::PkHistoryEntry entry;
        entry.userId = user->id;
        entry.roomId = world_->newId();
        entry.tsCode = stock.code;
        // Start days run from row 200 to row 299 and then repeat. The index is not checked, so a
        // stock used here needs more than 200 rows, and up to 300 for a count of 100.
        entry.startDate = stock.days[static_cast<size_t>(200 + i % 100)].date.toString(QStringLiteral("yyyy-MM-dd"));
        // One hour apart with the oldest first: three entries lie 3, 2 and 1 hours back.
        entry.createdAt = world_->now().addSecs(-3600LL * (count - i));
        entry.bet = 10;
        entry.duration = 3;
        entry.result = results[i % 3];
        // The scores follow the result chosen above: a win is 2.5 to 0.5, a loss -1.5 to 1.0 and a
        // draw 0.0 to 0.0. Change them together with the results array, or an entry would
        // contradict itself.
        entry.userScore = i % 3 == 0 ? 2.5 : (i % 3 == 1 ? -1.5 : 0.0);
        entry.opponentScore = i % 3 == 0 ? 0.5 : (i % 3 == 1 ? 1.0 : 0.0);
        entry.opponentId = opponent.userId;
        entry.opponentNickname = opponent.nickname;
        entry.opponentAvatar = opponent.avatar;
        rooms.append(entry.roomId);
        world_->pkHistory.push_back(std::move(entry));
    }
    return rooms;
}

void ServiceState::setAiPieces(std::vector<QByteArray> pieces)
{
    world_->aiChunks = std::move(pieces);
}

void ServiceState::setAiPause(int ms)
{
    world_->aiPauseMs = ms;
}

void ServiceState::advanceClock(qint64 seconds)
{
    // The world counts in milliseconds, so 90 seconds are passed on as 90000.
    world_->advanceClock(seconds * 1000);
}

detail::World& ServiceState::world()
{
    // The reference ends with the next reset or stopClockAt, which destroy this world, so fetch it
    // again rather than keeping it.
    return *world_;
}

}  // namespace service_double
