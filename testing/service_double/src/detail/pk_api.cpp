// PK arena: configuration, public matches against a simulated opponent,
// private rooms, progress sync, rankings and history. Rooms move along the
// double's clock whenever they are looked at.
#include "testing/service_double/src/detail/api_error.h"
#include "testing/service_double/src/detail/json_forms.h"
#include "testing/service_double/src/detail/router.h"
#include "testing/service_double/src/detail/training_engine.h"
#include "testing/service_double/src/detail/training_stats.h"

#include <algorithm>
#include <cmath>

namespace service_double::detail {

namespace {

const QString kPk = QStringLiteral("/api/v1/pk");

bool isWaiting(const PkRoom& room)
{
    return room.status == QLatin1String("waiting");
}

bool isRacing(const PkRoom& room)
{
    return room.status == QLatin1String("racing");
}

// The millisecond setting, when present, overrides the wait in seconds that config() reports to
// clients.
qint64 botDelayMs(const World& world)
{
    return world.pk.botJoinDelayMs.value_or(world.pk.botWaitSeconds * 1000);
}

// Seconds left to play. A five-minute race has 300 at the start and 180 after two minutes, and
// never drops below 0. A waiting or dissolved room reports its full duration, so a result of 0
// means time ran out only together with the racing status, which advance() checks first.
qint64 timeLeft(const World& world, const PkRoom& room)
{
    if (!isRacing(room)) {
        return room.status == QLatin1String("finished") ? 0 : room.duration * 60;
    }
    const qint64 elapsed = room.raceStartedAt.secsTo(world.now());
    return std::max<qint64>(0, room.duration * 60 - elapsed);
}

// Null when the user is not in the room; roomParam() relies on this as its membership test. The
// pointer leads into the room itself, so changes made through it are kept.
PkPlayer* playerOf(PkRoom& room, const QString& userId)
{
    if (room.p1.userId == userId) {
        return &room.p1;
    }
    return room.p2 && room.p2->userId == userId ? &*room.p2 : nullptr;
}

// Needs a second player when `userId` is the first one, because p2 is dereferenced unchecked.
// Callers first make sure that the race has begun.
PkPlayer& opponentOf(PkRoom& room, const QString& userId)
{
    return room.p1.userId == userId ? *room.p2 : room.p1;
}

PkPlayerRecord* recordById(World& world, const QString& userId)
{
    for (PkPlayerRecord& record : world.pkRecords) {
        if (record.userId == userId) {
            return &record;
        }
    }
    return nullptr;
}

// A simulated opponent has a record but no user, so it must be found by the first lookup. The
// fallback dereferences the user and therefore works only for ids that belong to a real one.
PkPlayerRecord& recordOf(World& world, const QString& userId)
{
    if (PkPlayerRecord* record = recordById(world, userId)) {
        return *record;
    }
    return world.pkRecord(*world.userById(userId));
}

const Stock& roomStock(const World& world, const PkRoom& room)
{
    return *world.market.find(room.tsCode);
}

// The simulated opponent holds 80% of its cash in the stock from the start
// day on, so its score follows the price up to the day the player reached.
void moveBot(World& world, PkRoom& room, bool finish)
{
    PkPlayer& bot = *room.p2;
    TrainingSession& session = *world.session(bot.sessionId);
    const PkPlayer& human = room.p1;
    // The bot's day only moves forward. An unreadable or missing date, or one earlier than the day
    // already reached, leaves it where it is, so a late or repeated report cannot turn its score
    // back.
    int reached = session.currentDay;
    if (const auto date = parseServiceDate(human.currentDate)) {
        reached = std::max(reached, dayIndexOf(world, session, *date));
    }
    session.currentDay = std::max(session.currentDay, reached);
    const Stock& stock = roomStock(world, room);
    const DailyRow& today = stock.days[static_cast<size_t>(session.currentDay)];
    // Selling everything at the day's close adds the closing trade to the bot's log. A second
    // finishing call finds no holding left and sells nothing.
    if (finish && session.holding > 0) {
        applyTrade(world, session, QStringLiteral("sell"), today.close, session.holding, today.date);
    }
    // The score is the gain as a fraction of the principal, kept to six decimals: assets of
    // 103456.7 on a principal of 100000 give 0.034567. The client's current_profit is compared
    // with it directly, so both have to use this scale.
    bot.score = std::round((totalAssets(world, session) - session.principal) / session.principal * 1e6) / 1e6;
    bot.finished = bot.finished || finish;
}

// A finishing report this close to the end is the client's own time-up: its
// clock may run a few seconds ahead of the room's.
constexpr qint64 kTimeUpGraceSeconds = 5;

// Marks `player` finishing at `date` ("" for none) as having left early when
// candles and time remained and the opponent had not left first.
void finishPlayer(World& world, PkRoom& room, PkPlayer& player, const QString& date)
{
    // Only the first finish counts. A later report or exit must not reassess whether the player
    // left early.
    if (player.finished) {
        return;
    }
    player.finished = true;
    const TrainingSession& session = *world.session(player.sessionId);
    int reached = session.currentDay;
    if (const auto day = parseServiceDate(date)) {
        reached = std::max(reached, dayIndexOf(world, session, *day));
    }
    // The last candle has index firstDay + dayCount - 1. With firstDay 100 and dayCount 80 that is
    // 179, so a player who reached 178 still has one candle left.
    const bool candlesLeft = reached < session.firstDay + session.dayCount - 1;
    const bool timeLeftToPlay = timeLeft(world, room) > kTimeUpGraceSeconds;
    // Because the opponent must not have left first, at most one of the two players carries this
    // flag, and settle() can name the other one the winner.
    player.leftEarly = candlesLeft && timeLeftToPlay && !opponentOf(room, player.userId).leftEarly;
}

// Ends the race for both players, updates their records and writes the history. It adds to the
// totals on each call, so it must run once per race; callers ensure this by calling it only while
// the room is racing, and the status set here closes that door.
void settle(World& world, PkRoom& room)
{
    room.status = QStringLiteral("finished");
    PkPlayer& a = room.p1;
    PkPlayer& b = *room.p2;
    a.finished = b.finished = true;
    // A player who left early loses whatever the scores; else the better score wins.
    const bool draw = !a.leftEarly && !b.leftEarly && std::abs(a.score - b.score) < 1e-9;
    // With one early leaver, the first player wins exactly when the second one left. If a left
    // with 0.30 and b stayed with 0.10, the result is b.leftEarly, which is false, so b wins. When
    // neither left, the higher score decides.
    const bool aWins = a.leftEarly != b.leftEarly ? b.leftEarly : a.score > b.score;
    room.winnerId = draw ? std::nullopt : std::optional<QString>(aWins ? a.userId : b.userId);
    for (PkPlayer* player : {&a, &b}) {
        PkPlayerRecord& record = recordOf(world, player->userId);
        const bool won = room.winnerId && *room.winnerId == player->userId;
        record.matches += 1;
        record.wins += won ? 1 : 0;
        // A win brings 25 points, a loss costs 20 and a draw changes nothing, so a decided match
        // raises the sum of both scores by 5.
        record.rankScore += draw ? 0.0 : (won ? 25.0 : -20.0);
    }
    // Runs after both records are updated, in a loop of its own, so that each entry can take the
    // rival's nickname and avatar from a record that already exists.
    for (PkPlayer* player : {&a, &b}) {
        if (world.userById(player->userId) == nullptr) {
            continue;  // the simulated opponent keeps no history
        }
        const PkPlayer& other = opponentOf(room, player->userId);
        const PkPlayerRecord& opponent = recordOf(world, other.userId);
        PkHistoryEntry entry;
        entry.userId = player->userId;
        entry.roomId = room.id;
        entry.tsCode = room.tsCode;
        // The battle starts 60 days after the room's firstDay. detail() computes the same date,
        // and the two must stay in step.
        entry.startDate = dashedDateText(roomStock(world, room).days[static_cast<size_t>(room.firstDay + 60)].date);
        // The entry is dated by the start of the race, not by the creation of the room. history()
        // sorts by this value.
        entry.createdAt = room.raceStartedAt;
        entry.bet = room.bet;
        entry.duration = room.duration;
        entry.result = draw ? QStringLiteral("draw")
                            : (*room.winnerId == player->userId ? QStringLiteral("win") : QStringLiteral("loss"));
        // Scores are fractions in the room but percentages in the history: 0.1234 is stored as
        // 12.34.
        entry.userScore = round2(player->score * 100.0);
        entry.opponentScore = round2(other.score * 100.0);
        entry.opponentId = other.userId;
        entry.opponentNickname = opponent.nickname;
        entry.opponentAvatar = opponent.avatar;
        entry.botMatch = room.botMatch;
        world.pkHistory.push_back(entry);
    }
}

// Turns a waiting room into a race. The creator stays p1 and the joining side becomes p2, which is
// why moveBot() can take p2 as the bot. Both sessions get the same stock and first day, so the
// players face the same candles.
void beginRace(World& world, PkRoom& room, const QString& opponentId, bool bot)
{
    room.status = QStringLiteral("racing");
    room.raceStartedAt = world.now();
    room.botMatch = bot;
    room.p1.sessionId = startBattleSession(world, room.p1.userId, room.tsCode, room.firstDay, room.id).id;
    PkPlayer second;
    second.userId = opponentId;
    second.sessionId = startBattleSession(world, opponentId, room.tsCode, room.firstDay, room.id).id;
    room.p2 = second;
    if (bot) {
        TrainingSession& session = *world.session(second.sessionId);
        const DailyRow& start = roomStock(world, room).days[static_cast<size_t>(session.currentDay)];
        // Spends 80% of the cash, rounded down to whole lots of 100 shares. With 100000 available
        // and a close of 12.34, 80000 buys 6482 shares, which becomes 6400. If the money does not
        // reach one lot, no trade is made and the bot stays in cash.
        const qint64 shares = static_cast<qint64>(session.available * 0.8 / start.close / 100.0) * 100;
        if (shares > 0) {
            applyTrade(world, session, QStringLiteral("buy"), start.close, shares, start.date);
        }
    }
}

// Applies what the clock says: a simulated opponent joins a public match,
// a private room past its lifetime dissolves, a race past its time ends.
void advance(World& world, PkRoom& room)
{
    const qint64 age = room.createdAt.msecsTo(world.now());
    if (isWaiting(room) && !room.isPrivate && age >= botDelayMs(world)) {
        // Bots are recognised as the arena records without a user behind them; one of them is
        // drawn at random.
        const auto& records = world.pkRecords;
        std::vector<QString> bots;
        for (const PkPlayerRecord& r : records) {
            if (world.userById(r.userId) == nullptr) {
                bots.push_back(r.userId);
            }
        }
        beginRace(world, room, bots[static_cast<size_t>(world.random().below(static_cast<int>(bots.size())))], true);
    } else if (isWaiting(room) && room.isPrivate && age >= world.pk.dismissWaitSeconds * 1000) {
        room.status = QStringLiteral("dissolved");
    }
    // Checked after the joining step, so a room that has just begun racing is measured from its
    // new start time. A race is timed from the moment the room was looked at, not from the moment
    // the bot became due.
    if (isRacing(room) && timeLeft(world, room) == 0) {
        // The bot takes its last step and sells before settle() compares the scores. Against a
        // real rival, the scores last reported stand.
        if (room.botMatch) {
            moveBot(world, room, true);
        }
        settle(world, room);
    }
}

// Describes the room as `viewerId` sees it; only my_session_id depends on the viewer, and it is
// null for someone outside the room. The code appears only for private rooms, and a session that
// has not started yet is null rather than an empty text.
Json roomJson(const PkRoom& room, const QString& viewerId)
{
    const PkPlayer* mine = room.p1.userId == viewerId ? &room.p1
                           : (room.p2 && room.p2->userId == viewerId ? &*room.p2 : nullptr);
    const auto session = [](const QString& id) { return id.isEmpty() ? Json(nullptr) : text(id); };
    Json out = Json::object();
    out["room_id"] = text(room.id);
    out["room_code"] = room.isPrivate ? text(room.code) : Json(nullptr);
    out["ts_code"] = text(room.tsCode);
    out["status"] = text(room.status);
    out["duration"] = room.duration;
    out["my_session_id"] = mine ? session(mine->sessionId) : Json(nullptr);
    out["p1_session_id"] = session(room.p1.sessionId);
    out["p2_session_id"] = room.p2 ? session(room.p2->sessionId) : Json(nullptr);
    out["p1_id"] = text(room.p1.userId);
    out["p2_id"] = room.p2 ? text(room.p2->userId) : Json(nullptr);
    out["created_at"] = text(stampText(room.createdAt));
    out["bet_amount"] = room.bet;
    return out;
}

// match() and createPrivate() unpack this by position, and both fields have the same type.
// Swapping them would still compile but would exchange bet and duration.
struct Stake {
    qint64 bet = 0;
    qint64 duration = 0;
};

// The stake of a match or room request, checked against the arena's offer.
Stake stakeOf(const ApiContext& ctx)
{
    const Json body = ctx.jsonBody();
    const Stake stake{ApiContext::bodyInt(body, "bet_amount"), ApiContext::bodyInt(body, "duration")};
    const PkSettings& pk = ctx.world.pk;
    // The closed arena is reported before the values are checked, so a client gets this answer
    // whatever stake it sends.
    if (!pk.enabled) {
        throw ApiError::plain(400, QStringLiteral("The arena is closed"));
    }
    if (std::find(pk.bets.begin(), pk.bets.end(), stake.bet) == pk.bets.end()) {
        throw ApiError::plain(400, QStringLiteral("bet_amount %1 is not offered").arg(stake.bet));
    }
    if (std::find(pk.durations.begin(), pk.durations.end(), stake.duration) == pk.durations.end()) {
        throw ApiError::plain(400, QStringLiteral("duration %1 is not offered").arg(stake.duration));
    }
    return stake;
}

// Stores a waiting room with a random stock and starting point, and returns the stored room rather
// than the local copy. The first player's session is not created here; it waits for beginRace().
PkRoom& newRoom(World& world, const User& user, qint64 bet, qint64 duration, bool isPrivate)
{
    PkRoom room;
    room.id = world.newId();
    room.isPrivate = isPrivate;
    room.bet = bet;
    room.duration = duration;
    room.createdAt = world.now();
    const auto& stocks = world.market.stocks();
    const Stock& stock = stocks[static_cast<size_t>(world.random().below(static_cast<int>(stocks.size())))];
    room.tsCode = stock.code;
    // Leaves room for the 60 days before the battle and 20 after its start. With 500 days the
    // highest firstDay is 419, the battle starts at index 479 and the last index is 499. Each
    // stock needs more than 80 days for this.
    room.firstDay = world.random().below(static_cast<int>(stock.days.size()) - 80);
    room.p1.userId = user.id;
    if (isPrivate) {
        QString code;
        // A code has to be unique only among waiting rooms, so codes of finished or dissolved
        // rooms may come up again. joinPrivateRoom() copes with such repeats.
        do {
            code = world.newDigits(6);
        } while (std::any_of(world.rooms.begin(), world.rooms.end(),
                             [&](const PkRoom& r) { return r.code == code && isWaiting(r); }));
        room.code = code;
    }
    world.rooms.push_back(room);
    return world.rooms.back();
}

// Common entry of the handlers for one room: unknown rooms give 404 and outsiders 403. Advancing
// comes last, so an outsider's request does not move the room, while a member's handler sees the
// status that holds now, which may already be finished or dissolved.
PkRoom& roomParam(ApiContext& ctx, const User& user)
{
    PkRoom* room = ctx.world.room(ctx.pathParam(QStringLiteral("id")));
    if (room == nullptr) {
        throw ApiError::plain(404, QStringLiteral("Room not found"));
    }
    if (playerOf(*room, user.id) == nullptr) {
        throw ApiError::plain(403, QStringLiteral("You are not in this room"));
    }
    advance(ctx.world, *room);
    return *room;
}

// Needs no user. The two lists are the ones stakeOf() checks against, so a client that picks from
// them passes that check.
Reply config(ApiContext& ctx)
{
    const PkSettings& pk = ctx.world.pk;
    Json out = Json::object();
    out["is_enabled"] = pk.enabled;
    out["allowed_bets"] = pk.bets;
    out["allowed_durations"] = pk.durations;
    out["tax_rate"] = pk.taxRate;
    out["match_duration_minutes"] = pk.matchDurationMinutes;
    out["bot_wait_seconds"] = pk.botWaitSeconds;
    out["dismiss_wait_seconds"] = pk.dismissWaitSeconds;
    return Reply::json(out);
}

Reply match(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const auto [bet, duration] = stakeOf(ctx);
    return Reply::json(roomJson(matchPublic(ctx.world, user, bet, duration), user.id));
}

Reply createPrivate(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const auto [bet, duration] = stakeOf(ctx);
    return Reply::json(roomJson(createPrivateRoom(ctx.world, user, bet, duration), user.id));
}

// Takes no stake from the request; the joining player plays for the bet and duration the owner
// chose.
Reply joinPrivate(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const PkRoom& room = joinPrivateRoom(ctx.world, user, ctx.pathParam(QStringLiteral("code")));
    return Reply::json(roomJson(room, user.id));
}

// The user's active private room: one that waits (the user's own) or whose
// battle runs (created or joined) while the user's own part of it does. A
// player who left or finished waits no longer, though the rival plays on.
Reply myActive(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    // Each room is advanced before it is judged, so an expired room or a race whose time is up is
    // not reported as active. The first fitting room is returned, and a JSON null stands for none.
    for (PkRoom& room : ctx.world.rooms) {
        advance(ctx.world, room);
        const PkPlayer* me = playerOf(room, user.id);
        if (room.isPrivate && me != nullptr && (isWaiting(room) || (isRacing(room) && !me->finished))) {
            return Reply::json(roomJson(room, user.id));
        }
    }
    return Reply::json(nullptr);
}

// Takes a player's progress and returns the rival's score and the time left. The body is checked
// before the room's status, so a malformed report is rejected even for a finished battle.
// current_price must be a number but is not stored.
Reply sync(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    PkRoom& room = roomParam(ctx, user);
    const Json body = ctx.jsonBody();
    const QString date = ApiContext::bodyText(body, "current_date");
    for (const char* key : {"current_profit", "current_price"}) {
        if (!body.contains(key) || !body[key].is_number()) {
            throw ApiError::invalid(QStringLiteral("body"), QString::fromLatin1(key),
                                    QStringLiteral("value is not a valid float"), QStringLiteral("type_error.float"));
        }
    }
    if (!body.contains("is_finished") || !body["is_finished"].is_boolean()) {
        throw ApiError::invalid(QStringLiteral("body"), QStringLiteral("is_finished"),
                                QStringLiteral("value could not be parsed to a boolean"),
                                QStringLiteral("type_error.bool"));
    }
    if (isWaiting(room) || room.status == QLatin1String("dissolved")) {
        throw ApiError::plain(400, QStringLiteral("The battle is not running"));
    }
    // roomParam() may have just ended the race because its time was up. The report is then not
    // applied, and the reply carries the final status and score with no time left.
    if (isRacing(room)) {
        PkPlayer& me = *playerOf(room, user.id);
        me.score = body["current_profit"].get<double>();
        // Must be set before moveBot(), which reads this date to learn how far the bot may go.
        me.currentDate = date;
        if (body["is_finished"].get<bool>()) {
            finishPlayer(ctx.world, room, me, date);
        }
        if (room.botMatch) {
            // The bot finishes together with the human, so a finishing report in a bot match
            // settles the room within the same request.
            moveBot(ctx.world, room, me.finished);
        }
        if (room.p1.finished && room.p2->finished) {
            settle(ctx.world, room);
        }
    }
    Json out = Json::object();
    out["status"] = text(room.status);
    out["opponent_score"] = opponentOf(room, user.id).score;
    out["time_left"] = timeLeft(ctx.world, room);
    return Reply::json(out);
}

// A waiting room dissolves, since its only member is the owner. In a race the player finishes at
// the last synced date and keeps the last synced score. A bot match is settled at once; against a
// real rival the race goes on until that one finishes or the time is up. A room already over is
// left unchanged and gets the same reply.
Reply exitRoom(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    PkRoom& room = roomParam(ctx, user);
    if (isWaiting(room)) {
        room.status = QStringLiteral("dissolved");
    } else if (isRacing(room)) {
        PkPlayer& me = *playerOf(room, user.id);
        finishPlayer(ctx.world, room, me, me.currentDate);
        if (room.botMatch) {
            moveBot(ctx.world, room, true);
        }
        if (room.p1.finished && room.p2->finished) {
            settle(ctx.world, room);
        }
    }
    return Reply::message("Left the room");
}

Reply dissolve(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    PkRoom& room = roomParam(ctx, user);
    // Ownership is checked before the status, so the joined player gets 403 rather than 400 while
    // the battle runs.
    if (room.p1.userId != user.id) {
        throw ApiError::plain(403, QStringLiteral("Only the room owner can dissolve it"));
    }
    if (!isWaiting(room)) {
        throw ApiError::plain(400, QStringLiteral("Only a waiting room can be dissolved"));
    }
    room.status = QStringLiteral("dissolved");
    return Reply::message("Room dissolved");
}

Reply detail(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    PkRoom& room = roomParam(ctx, user);
    // Without a second player there are no sessions to read trades from. This covers waiting rooms
    // as well as rooms dissolved before anyone joined.
    if (!room.p2) {
        throw ApiError::plain(400, QStringLiteral("The battle has not started"));
    }
    const auto playerJson = [&](const PkPlayer& player) {
        Json trades = Json::array();
        for (const TradeLog& log : ctx.world.session(player.sessionId)->logs) {
            trades.push_back(tradeLogJson(log));
        }
        Json out = Json::object();
        out["id"] = text(player.userId);
        out["nickname"] = text(recordOf(ctx.world, player.userId).nickname);
        out["score"] = player.score;
        out["trades"] = std::move(trades);
        return out;
    };
    Json info = Json::object();
    info["ts_code"] = text(room.tsCode);
    info["start_date"] = text(dashedDateText(roomStock(ctx.world, room).days[static_cast<size_t>(room.firstDay + 60)].date));
    info["status"] = text(room.status);
    info["winner_id"] = optionalText(room.winnerId);
    info["is_bot_match"] = room.botMatch;
    Json out = Json::object();
    out["room_info"] = std::move(info);
    out["player1"] = playerJson(room.p1);
    out["player2"] = playerJson(*room.p2);
    return Reply::json(out);
}

// Highest score first, with ties kept in stored order so that ranks do not change between calls.
// The pointers lead into world.pkRecords, so that list must not be altered while the result is in
// use.
std::vector<const PkPlayerRecord*> ranked(const World& world)
{
    std::vector<const PkPlayerRecord*> rows;
    for (const PkPlayerRecord& record : world.pkRecords) {
        rows.push_back(&record);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PkPlayerRecord* a, const PkPlayerRecord* b) { return a->rankScore > b->rankScore; });
    return rows;
}

Json rankingJson(const PkPlayerRecord& record, qint64 rank)
{
    Json out = Json::object();
    out["rank"] = rank;
    out["user_id"] = text(record.userId);
    out["nickname"] = text(record.nickname);
    out["avatar"] = text(record.avatar);
    out["rank_score"] = record.rankScore;
    out["rank_level"] = text(rankLevelOf(record.rankScore));
    out["match_count"] = record.matches;
    out["win_count"] = record.wins;
    // A fraction, not a percentage: two wins in three matches give 0.6667. The check avoids
    // dividing by zero for a player without matches.
    out["win_rate"] = record.matches > 0 ? round4(static_cast<double>(record.wins) / static_cast<double>(record.matches))
                                         : 0.0;
    return out;
}

Reply rankings(ApiContext& ctx)
{
    ctx.requireUser();
    const qint64 limit = ctx.optionalInt(QStringLiteral("limit")).value_or(100);
    if (limit < 1 || limit > 100) {
        throw ApiError::invalid(QStringLiteral("query"), QStringLiteral("limit"),
                                QStringLiteral("ensure this value is between 1 and 100"),
                                QStringLiteral("value_error.number.not_in_range"));
    }
    Json list = Json::array();
    qint64 rank = 0;
    for (const PkPlayerRecord* record : ranked(ctx.world)) {
        // The rank is raised before the comparison, so a limit of 3 lists ranks 1 to 3 and stops
        // at the fourth record. Simulated opponents are ranked along with real players.
        if (++rank > limit) {
            break;
        }
        list.push_back(rankingJson(*record, rank));
    }
    return Reply::json(list);
}

Reply myRanking(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    // Called only for its effect on the records, and before ranked() collects them, so that the
    // loop below can find this user.
    ctx.world.pkRecord(user);
    qint64 rank = 0;
    for (const PkPlayerRecord* record : ranked(ctx.world)) {
        ++rank;
        if (record->userId == user.id) {
            return Reply::json(rankingJson(*record, rank));
        }
    }
    throw ApiError::plain(404, QStringLiteral("No ranking"));
}

Reply history(ApiContext& ctx)
{
    const User& user = ctx.requireUser();
    const qint64 page = ctx.page();
    const qint64 size = ctx.size(10);
    std::vector<const PkHistoryEntry*> own;
    for (const PkHistoryEntry& entry : ctx.world.pkHistory) {
        if (entry.userId == user.id) {
            own.push_back(&entry);
        }
    }
    std::stable_sort(own.begin(), own.end(),
                     [](const PkHistoryEntry* a, const PkHistoryEntry* b) { return a->createdAt > b->createdAt; });
    Json data = Json::array();
    // With size 10, page 2 covers indices 10 to 19. A page past the end has empty data, while
    // total still counts all of the user's entries.
    for (qint64 i = (page - 1) * size; i < page * size && i < static_cast<qint64>(own.size()); ++i) {
        const PkHistoryEntry& e = *own[static_cast<size_t>(i)];
        Json opponent = Json::object();
        opponent["id"] = text(e.opponentId);
        opponent["nickname"] = text(e.opponentNickname);
        opponent["avatar"] = text(e.opponentAvatar);
        Json out = Json::object();
        out["room_id"] = text(e.roomId);
        out["ts_code"] = text(e.tsCode);
        out["start_date"] = text(e.startDate);
        out["created_at"] = text(stampText(e.createdAt));
        out["bet_amount"] = e.bet;
        out["duration"] = optionalInteger(e.duration);
        out["result"] = text(e.result);
        out["user_score"] = e.userScore;
        out["opponent_score"] = e.opponentScore;
        out["opponent"] = std::move(opponent);
        out["is_bot_match"] = e.botMatch;
        data.push_back(std::move(out));
    }
    Json out = Json::object();
    out["total"] = static_cast<qint64>(own.size());
    out["page"] = page;
    out["size"] = size;
    out["data"] = std::move(data);
    return Reply::json(out);
}

}  // namespace

// Returns the user's own waiting room, joins a waiting room with the same stake, or opens a new
// one. All rooms are advanced first, so a room whose bot is due is already racing and can no
// longer be joined.
const PkRoom& matchPublic(World& world, const User& user, qint64 bet, qint64 duration)
{
    for (PkRoom& room : world.rooms) {
        advance(world, room);
    }
    for (PkRoom& room : world.rooms) {
        // An open search wins over a new request: the existing room is returned even if the new
        // bet or duration differs. This also keeps the next loop from pairing users with
        // themselves.
        if (!room.isPrivate && isWaiting(room) && room.p1.userId == user.id) {
            return room;  // already searching
        }
    }
    for (PkRoom& room : world.rooms) {
        if (!room.isPrivate && isWaiting(room) && room.bet == bet && room.duration == duration) {
            beginRace(world, room, user.id, false);
            return room;
        }
    }
    return newRoom(world, user, bet, duration, false);
}

const PkRoom& createPrivateRoom(World& world, const User& user, qint64 bet, qint64 duration)
{
    for (PkRoom& room : world.rooms) {
        // Advancing before the check dissolves an owner's room that has outlived its wait, so it
        // does not block a new one.
        advance(world, room);
        if (room.isPrivate && isWaiting(room) && room.p1.userId == user.id) {
            throw ApiError::plain(400, QStringLiteral("You already have an open room"));
        }
    }
    return newRoom(world, user, bet, duration, true);
}

void advanceRoom(World& world, PkRoom& room)
{
    advance(world, room);
}

// Only reads the clock. Unlike advanceRoom() it does not end a race whose time has run out, so the
// status may still say racing when this returns 0.
qint64 roomTimeLeft(const World& world, const PkRoom& room)
{
    return timeLeft(world, room);
}

const PkRoom& joinPrivateRoom(World& world, const User& user, const QString& code)
{
    PkRoom* found = nullptr;
    // The loop keeps going, so the last room with this code wins. New rooms are appended and a
    // code is reused only when no waiting room has it, so a waiting room always comes after older
    // ones with the same code.
    for (PkRoom& room : world.rooms) {
        if (room.isPrivate && room.code == code) {
            advance(world, room);
            found = &room;
        }
    }
    if (found == nullptr || found->status == QLatin1String("dissolved")) {
        throw ApiError::plain(404, QStringLiteral("Room not found"));
    }
    if (found->p1.userId == user.id) {
        throw ApiError::plain(400, QStringLiteral("You cannot join your own room"));
    }
    if (!isWaiting(*found)) {
        throw ApiError::plain(400, QStringLiteral("The room is no longer open"));
    }
    beginRace(world, *found, user.id, false);
    return *found;
}

// The names in braces must match those the handlers pass to pathParam(): "id" for roomParam() and
// "code" for joinPrivate(). The check route has no logic of its own, but polling it moves the room
// along, because roomParam() advances it.
void addPkRoutes(Router& router)
{
    router.add("GET", kPk + QStringLiteral("/config"), config);
    router.add("GET", kPk + QStringLiteral("/private/my-active"), myActive);
    router.add("POST", kPk + QStringLiteral("/match"), match);
    router.add("POST", kPk + QStringLiteral("/private/create"), createPrivate);
    router.add("POST", kPk + QStringLiteral("/private/join/{code}"), joinPrivate);
    router.add("GET", kPk + QStringLiteral("/room/{id}/check"), [](ApiContext& ctx) {
        const User& user = ctx.requireUser();
        return Reply::json(roomJson(roomParam(ctx, user), user.id));
    });
    router.add("GET", kPk + QStringLiteral("/room/{id}/detail"), detail);
    router.add("POST", kPk + QStringLiteral("/room/{id}/sync"), sync);
    router.add("POST", kPk + QStringLiteral("/room/exit/{id}"), exitRoom);
    router.add("POST", kPk + QStringLiteral("/room/dissolve/{id}"), dissolve);
    router.add("GET", kPk + QStringLiteral("/rankings"), rankings);
    router.add("GET", kPk + QStringLiteral("/rankings/me"), myRanking);
    router.add("GET", kPk + QStringLiteral("/history"), history);
}

}  // namespace service_double::detail
