/*
 * Checks which keys of the PK records may be missing, which values survive a write and a second
 * read, and which error kind and path a bad value gives. Failing cases start from valid JSON and
 * change one key of a copy, so the failure can be put down to that key. readErrorKind turns a
 * thrown read error into an optional kind, where nullopt means the read succeeded, and fills in
 * the path when given a string.
 */
#include <gtest/gtest.h>

#include "veldrun_client/src/model/pk/pk_models.h"
#include "veldrun_client/tests/support/json_helpers.h"

namespace veldrun {
namespace {

using test_support::Json;
using test_support::parse;
using test_support::patched;
using test_support::readErrorKind;
using Kind = RecordReadError::Kind;

TEST(PKRoomResponseModel, EmptyObjectAndRenamedKeys)
{
    const auto empty = PKRoomResponseModel::fromJson(Json::object());
    const Json written = empty.toJson();
    // Unset fields are written as null instead of being left out, so an empty room still writes
    // its 11 keys.
    EXPECT_EQ(written.size(), 11u);
    for (const auto& [key, value] : written.items()) {
        EXPECT_TRUE(value.is_null()) << key;
    }

    const auto room = PKRoomResponseModel::fromJson(parse(
        R"({"room_id": "r1", "status": "waiting", "p1_id": "u1", "p2_id": "u2", "duration": 5.0,
            "created_at": "2024-01-05T09:31:00Z"})"));
    EXPECT_EQ(room.p1PlayerId(), "u1");
    EXPECT_EQ(room.p2PlayerId(), "u2");
    // A whole float is accepted for an integer field: 5.0 reads as 5.
    EXPECT_EQ(room.duration(), 5);
    EXPECT_EQ(room.toJson()["p1_id"], "u1");
    EXPECT_EQ(room.toJson()["p2_id"], "u2");
    const std::string text = room.toString();
    // The text form uses the member names, while the JSON keeps the shorter keys p1_id and p2_id.
    EXPECT_NE(text.find("p1PlayerId: u1, p2PlayerId: u2"), std::string::npos) << text;
    EXPECT_EQ(PKRoomResponseModel::fromJson(room.toJson()), room);
    // "x" is text, the right JSON kind for a date, but it does not parse as one, so the kind is
    // format and not type.
    EXPECT_EQ(readErrorKind([] { PKRoomResponseModel::fromJson(parse(R"({"created_at": "x"})")); }),
              Kind::format);
}

TEST(PKRecords, ReadFailuresAndOptionalFields)
{
    // Leaves duration out, so the unpatched object also serves as the case for a missing optional
    // field.
    const Json historyItem = parse(R"({"room_id": "r", "ts_code": "c", "start_date": "20240105",
        "created_at": "2024-01-05T10:00:00Z", "bet_amount": 50, "result": "win",
        "user_score": 2.5, "opponent_score": -1.25,
        "opponent": {"id": "o", "nickname": "Bot", "avatar": ""}, "is_bot_match": true})");

    // Each case patches one key of a valid object (null value: the key removed).
    const struct Case {
        const char* what;
        // Wrapping the read in a function lets records of different types share one table; the
        // record that was read is dropped, since just the error matters here.
        std::function<void(const Json&)> read;
        Json base;
        const char* patch;
        // Holds nullopt where the read must succeed.
        std::optional<Kind> error;
    } cases[] = {
        {"sync with status only", [](const Json& j) { PKSyncResponseModel::fromJson(j); },
         parse(R"({"status": "racing"})"), "{}", std::nullopt},
        {"sync without status", [](const Json& j) { PKSyncResponseModel::fromJson(j); },
         parse(R"({"status": "racing"})"), R"({"status": null})", Kind::type},
        {"history without duration", [](const Json& j) { PKHistoryItemModel::fromJson(j); },
         historyItem, "{}", std::nullopt},
        {"history without opponent", [](const Json& j) { PKHistoryItemModel::fromJson(j); },
         historyItem, R"({"opponent": null})", Kind::type},
        {"opponent as text", [](const Json& j) { PKHistoryItemModel::fromJson(j); }, historyItem,
         R"({"opponent": "Bot"})", Kind::type},
        {"stake as text", [](const Json& j) { PKHistoryItemModel::fromJson(j); }, historyItem,
         R"({"bet_amount": "50"})", Kind::type},
        {"bot flag as number", [](const Json& j) { PKHistoryItemModel::fromJson(j); }, historyItem,
         R"({"is_bot_match": 1})", Kind::type},
        {"history page with items", [](const Json& j) { PKHistoryResponseModel::fromJson(j); },
         parse(R"({"total": 0, "page": 1, "size": 10, "data": []})"),
         R"({"data": null, "items": []})", Kind::type},
        {"ranking without win rate", [](const Json& j) { PKRankingModel::fromJson(j); },
         parse(R"({"rank": 1, "user_id": "u", "nickname": "n", "avatar": "", "rank_score": 1500.7,
                   "rank_level": "elite", "match_count": 10, "win_count": 7, "win_rate": 0.7})"),
         R"({"win_rate": null})", Kind::type},
    };
    // The history page row moves the list from data to items. That reader requires data, so a list
    // under the other name does not help and the read fails with a type error.
    for (const Case& c : cases) {
        const Json json = patched(c.base, c.patch);
        EXPECT_EQ(readErrorKind([&] { c.read(json); }), c.error) << c.what;
    }

    const auto sync = PKSyncResponseModel::fromJson(parse(R"({"status": "finished"})"));
    EXPECT_FALSE(sync.opponentScore().has_value());
    EXPECT_FALSE(sync.timeLeft().has_value());
    EXPECT_FALSE(PKHistoryItemModel::fromJson(historyItem).duration().has_value());

    const auto page = PKHistoryResponseModel::fromJson(
        parse(R"({"total": 12, "page": 2, "size": 10, "data": []})"));
    EXPECT_EQ(page.total(), 12);
    EXPECT_EQ(page.page(), 2);
    EXPECT_TRUE(page.data().empty());
}

TEST(PKConfigModel, IntegerLists)
{
    // The list mixes 10 and 50.0 on purpose: elements follow the same rule as single integers, so
    // both come out as integers.
    const Json json = parse(R"({"is_enabled": true, "allowed_bets": [10, 50.0],
        "allowed_durations": [], "tax_rate": 0.05, "match_duration_minutes": 5,
        "bot_wait_seconds": 30, "dismiss_wait_seconds": 300})");
    const auto config = PKConfigModel::fromJson(json);
    EXPECT_EQ(config.allowedBets(), (std::vector<std::int64_t>{10, 50}));
    EXPECT_TRUE(config.allowedDurations().empty());

    Json reordered = json;
    reordered["allowed_bets"] = parse("[50, 10]");
    // List order is part of the value, so the same two bets swapped make a different config.
    EXPECT_NE(PKConfigModel::fromJson(reordered), config);

    Json textual = json;
    textual["allowed_bets"] = parse(R"([10, "50"])");
    std::string path;
    EXPECT_EQ(readErrorKind([&] { PKConfigModel::fromJson(textual); }, &path), Kind::type);
    // Element 0 is valid and element 1 is text, so the path names the list and index 1. Text is
    // not converted to a number, even when it looks like one.
    EXPECT_EQ(path, "allowed_bets[1]");
}

// Builds a fresh object on each call, so a test can edit its copy freely. It has no winner_id,
// which is the draw case, and gives one player a trade and the other an empty list.
Json detail()
{
    return parse(R"({
        "room_info": {"ts_code": "000001.SZ", "start_date": "2023-06-01", "status": "finished",
                      "is_bot_match": false},
        "player1": {"id": "u1", "nickname": "A", "score": 0.05, "trades": [
            {"id": "t1", "session_id": "s1", "user_id": "u1", "trade_type": "buy", "price": 10.5,
             "amount": 100, "trade_date": "2023-06-02", "created_at": "2024-01-05T10:00:00Z"}]},
        "player2": {"id": "u2", "nickname": "B", "score": -0.02, "trades": []}})");
}

TEST(PKDetailModel, NestedEqualityAndDraw)
{
    const auto a = PKDetailModel::fromJson(detail());
    const auto b = PKDetailModel::fromJson(detail());
    EXPECT_FALSE(a.roomInfo().winnerId().has_value());
    // Both sides were parsed separately, so this holds only if equality goes down through the
    // players and their trades.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(PKDetailModel::fromJson(a.toJson()), a);

    Json changed = detail();
    // Changes one number three levels down, from 100 to 200, which must be enough to make the
    // whole record unequal.
    changed["player1"]["trades"][0]["amount"] = 200;
    EXPECT_NE(PKDetailModel::fromJson(changed), a);

    Json badTrade = detail();
    badTrade["player2"]["trades"] = parse("[1]");
    std::string path;
    EXPECT_EQ(readErrorKind([&] { PKDetailModel::fromJson(badTrade); }, &path), Kind::type);
    // The element itself has the wrong kind, so the path ends at its index and names no field of
    // the trade.
    EXPECT_EQ(path, "player2.trades[0]");
}

}  // namespace
}  // namespace veldrun
