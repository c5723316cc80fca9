/*
 * Declares the value records exchanged with the service about player battles: arena settings, live
 * rooms, progress syncs, finished battles, rankings and history. A field list drives both the
 * class body here and the operations defined in the .cpp, so adding an entry changes members,
 * getters, JSON, equality, hash and text together. Records nest by value: a detail holds a room
 * and two players, and a history page holds items that hold an opponent. A record must therefore
 * be defined before the one that contains it. The order of entries is also the order of JSON keys
 * and of the text form.
 */
#pragma once

#include "veldrun_client/src/model/record.h"
#include "veldrun_client/src/model/training/training_trade_log_model.h"

// The arena configuration.
#define VELDRUN_FIELDS_PKConfigModel(F)                                            \
    F(bool, isEnabled, "is_enabled", required)                                     \
    F(std::vector<std::int64_t>, allowedBets, "allowed_bets", required)            \
    F(std::vector<std::int64_t>, allowedDurations, "allowed_durations", required)  \
    F(double, taxRate, "tax_rate", required)                                       \
    F(std::int64_t, matchDurationMinutes, "match_duration_minutes", required)      \
    F(std::int64_t, botWaitSeconds, "bot_wait_seconds", required)                  \
    F(std::int64_t, dismissWaitSeconds, "dismiss_wait_seconds", required)

// The state of one battle room; every field may be missing.
#define VELDRUN_FIELDS_PKRoomResponseModel(F)                                   \
    F(std::optional<std::string>, roomId, "room_id", optional)                  \
    F(std::optional<std::string>, roomCode, "room_code", optional)              \
    F(std::optional<std::string>, tsCode, "ts_code", optional)                  \
    F(std::optional<std::string>, status, "status", optional)                   \
    F(std::optional<std::int64_t>, duration, "duration", optional)              \
    F(std::optional<std::string>, mySessionId, "my_session_id", optional)       \
    F(std::optional<std::string>, p1SessionId, "p1_session_id", optional)       \
    F(std::optional<std::string>, p2SessionId, "p2_session_id", optional)       \
    F(std::optional<std::string>, p1PlayerId, "p1_id", optional)                \
    F(std::optional<std::string>, p2PlayerId, "p2_id", optional)                \
    F(std::optional<DateTime>, createdAt, "created_at", optional)

// The reply to a progress sync.
#define VELDRUN_FIELDS_PKSyncResponseModel(F)                                  \
    F(std::string, status, "status", required)                                 \
    F(std::optional<double>, opponentScore, "opponent_score", optional)        \
    F(std::optional<std::int64_t>, timeLeft, "time_left", optional)

// The room part of a finished battle's detail.
#define VELDRUN_FIELDS_PKRoomInfo(F)                                  \
    F(std::string, tsCode, "ts_code", required)                       \
    F(std::string, startDate, "start_date", required)                 \
    F(std::string, status, "status", required)                        \
    F(std::optional<std::string>, winnerId, "winner_id", optional)    \
    F(bool, isBotMatch, "is_bot_match", required)

// One player of a finished battle's detail.
#define VELDRUN_FIELDS_PKPlayerInfo(F)                                     \
    F(std::string, id, "id", required)                                     \
    F(std::string, nickname, "nickname", required)                         \
    F(double, score, "score", required)                                    \
    F(std::vector<TrainingTradeLogModel>, trades, "trades", required)

// The detail of a room after the battle.
#define VELDRUN_FIELDS_PKDetailModel(F)                    \
    F(PKRoomInfo, roomInfo, "room_info", required)         \
    F(PKPlayerInfo, player1, "player1", required)          \
    F(PKPlayerInfo, player2, "player2", required)

// One row of the leaderboard.
#define VELDRUN_FIELDS_PKRankingModel(F)                   \
    F(std::int64_t, rank, "rank", required)                \
    F(std::string, userId, "user_id", required)            \
    F(std::string, nickname, "nickname", required)         \
    F(std::string, avatar, "avatar", required)             \
    F(double, rankScore, "rank_score", required)           \
    F(std::string, rankLevel, "rank_level", required)      \
    F(std::int64_t, matchCount, "match_count", required)   \
    F(std::int64_t, winCount, "win_count", required)       \
    F(double, winRate, "win_rate", required)

// The opponent of a history entry.
#define VELDRUN_FIELDS_PKOpponentModel(F)            \
    F(std::string, id, "id", required)               \
    F(std::string, nickname, "nickname", required)   \
    F(std::string, avatar, "avatar", required)

// One past battle.
#define VELDRUN_FIELDS_PKHistoryItemModel(F)                            \
    F(std::string, roomId, "room_id", required)                         \
    F(std::string, tsCode, "ts_code", required)                         \
    F(std::string, startDate, "start_date", required)                   \
    F(DateTime, createdAt, "created_at", required)                      \
    F(std::int64_t, betAmount, "bet_amount", required)                  \
    F(std::optional<std::int64_t>, duration, "duration", optional)      \
    F(std::string, result, "result", required)                          \
    F(double, userScore, "user_score", required)                        \
    F(double, opponentScore, "opponent_score", required)                \
    F(PKOpponentModel, opponent, "opponent", required)                  \
    F(bool, isBotMatch, "is_bot_match", required)

// One page of the user's battle history (its own paging keys).
#define VELDRUN_FIELDS_PKHistoryResponseModel(F)                   \
    F(std::int64_t, total, "total", required)                      \
    F(std::int64_t, page, "page", required)                        \
    F(std::int64_t, size, "size", required)                        \
    F(std::vector<PKHistoryItemModel>, data, "data", required)

namespace veldrun {

// An absent or null key fails the whole read, but an empty list passes. Whole-number fields drop a
// fraction, so a wait of 2.9 reads as 2.
class PKConfigModel {
    VELDRUN_RECORD(PKConfigModel)
};

// Reading `{}` succeeds and leaves eleven empty optionals. A value that is present with the wrong
// JSON type still fails, and toJson writes empty fields as null under their keys instead of
// leaving them out.
class PKRoomResponseModel {
    VELDRUN_RECORD(PKRoomResponseModel)
};

// Callers must test the score and the time before use, since an empty optional means the key was
// absent or null, which differs from a received 0.
class PKSyncResponseModel {
    VELDRUN_RECORD(PKSyncResponseModel)
};

// The start date stays the text that was received and is not parsed as a date. A missing winner is
// accepted, while a missing bot flag fails.
class PKRoomInfo {
    VELDRUN_RECORD(PKRoomInfo)
};

// One malformed trade fails the whole player, with its position in the error path, such as
// "trades[2]" followed by the key. A player without trades needs an empty list, not null.
class PKPlayerInfo {
    VELDRUN_RECORD(PKPlayerInfo)
};

// Errors inside a nested record carry the outer key, so a player without a nickname is reported at
// "player1.nickname".
class PKDetailModel {
    VELDRUN_RECORD(PKDetailModel)
};

// Counts and rate are independent fields kept as received; nothing here checks that the rate
// agrees with the wins and matches.
class PKRankingModel {
    VELDRUN_RECORD(PKRankingModel)
};

// Must stay above PKHistoryItemModel, whose data holds an opponent by value.
class PKOpponentModel {
    VELDRUN_RECORD(PKOpponentModel)
};

// The creation time is parsed, so malformed text there is a format error, while the start date
// accepts whatever text comes. Only the duration may be absent.
class PKHistoryItemModel {
    VELDRUN_RECORD(PKHistoryItemModel)
};

// The list sits under "data", where PageModel expects "items", and a missing number fails the read
// instead of becoming 0. A bad entry fails the page, for example at "data[1].opponent.id".
class PKHistoryResponseModel {
    VELDRUN_RECORD(PKHistoryResponseModel)
};

}  // namespace veldrun
