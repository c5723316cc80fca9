/*
 * Checks how practice kinds map to their wire values and how training records are read from JSON
 * and written back. Fixtures are parsed, turned into models through fromJson, and then compared by
 * accessor, by a round trip through toJson, or by the kind of RecordReadError that a bad record
 * raises. Failure cases start from a good record and spoil one field, so the reported kind can be
 * tied to that field. Labels depend on the language loaded last, so the test that switches it
 * loads English again.
 */
#include <gtest/gtest.h>

#include "toolkit/src/locale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/model/training/training_session_model.h"
#include "veldrun_client/src/model/training/training_trade_log_model.h"
#include "veldrun_client/tests/support/json_helpers.h"

namespace veldrun {
namespace {

using test_support::Json;
using test_support::parse;
using test_support::readErrorKind;
using Kind = RecordReadError::Kind;

TEST(TrainType, ValuesNamesAndMinuteKinds)
{
    struct Row {
        TrainType type;
        const char* value;
        const char* text;
        bool minute;
    };
    // Rows must stand in the order of values(), because the loop compares each position with
    // values() and index(). Wire values cannot be worked out from the names: minThreeDayRandom is
    // written three_min_random.
    const Row rows[] = {
        {TrainType::random, "random", "TrainType.random", false},
        {TrainType::limitUp, "limit_up", "TrainType.limitUp", false},
        {TrainType::limitDown, "limit_down", "TrainType.limitDown", false},
        {TrainType::breakout, "breakout", "TrainType.breakout", false},
        {TrainType::strategy, "strategy", "TrainType.strategy", false},
        {TrainType::pattern, "pattern", "TrainType.pattern", false},
        {TrainType::custom, "custom", "TrainType.custom", false},
        {TrainType::minRandom, "min_random", "TrainType.minRandom", true},
        {TrainType::minTarget, "min_target", "TrainType.minTarget", true},
        {TrainType::minThreeDayRandom, "three_min_random", "TrainType.minThreeDayRandom", true},
        {TrainType::minThreeDayTarget, "three_min_target", "TrainType.minThreeDayTarget", true},
        {TrainType::pkBattle, "pk_battle", "TrainType.pkBattle", false},
    };
    // This has to stop the test on a mismatch, since the loop uses row positions to index
    // values().
    ASSERT_EQ(std::size(rows), TrainType::values().size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(TrainType::values()[i], row.type);
        EXPECT_EQ(row.type.index(), static_cast<int>(i));
        EXPECT_EQ(row.type.value(), row.value);
        EXPECT_EQ(row.type.toString(), row.text);
        EXPECT_EQ(row.type.isMinute(), row.minute) << row.text;
        EXPECT_EQ(TrainType::fromValue(row.value), row.type) << row.value;
        EXPECT_FALSE(row.type.label().isEmpty());
    }
}

TEST(TrainType, LabelFollowsTheCurrentLanguage)
{
    EXPECT_EQ(TrainType(TrainType::minThreeDayRandom).label(), "Random 3-Day Minute");
    EXPECT_EQ(TrainType(TrainType::pkBattle).label(), "pk");
    S::load(toolkit::Locale("zh"));
    EXPECT_EQ(TrainType(TrainType::pkBattle).label(), QString::fromUtf8("对战"));
    // label() reads whichever language is loaded, so English must come back for the check below
    // and for tests that run later in the same process.
    S::load(toolkit::Locale("en"));
    EXPECT_EQ(TrainType(TrainType::random).label(), "Random Practice");
}

TEST(TrainType, UnknownValuesGiveRandom)
{
    // An enumerator's name is not a wire value: minThreeDayTarget falls back to random, because
    // that kind is written three_min_target. The fallback raises no error, so a misspelt kind goes
    // unnoticed by the caller.
    for (const char* text : {"min_three_day_target", "Random", "", "minThreeDayTarget", "pk"}) {
        EXPECT_EQ(TrainType::fromValue(text), TrainType::random) << text;
    }
}

// The record leaves out fee, final_total_assets and profit_rate so that defaults show. It also
// mixes number forms, a whole principal and a fractional 300.0 for shares, and date forms: date
// only, no zone, Z and an offset.
Json session()
{
    return parse(R"({
        "id": "s1", "ts_code": "000001.SZ", "stock_name": "Ping An", "train_type": "min_random",
        "principal": 100000, "available_assets": 52000.5, "holding_shares": 300.0,
        "cost_price": 12.3, "start_history_date": "2024-01-02",
        "current_history_date": "2024-01-05T00:00:00", "expired_at": "2024-01-06T10:00:00Z",
        "status": "active", "created_at": "2024-01-05T09:31:00.123456+08:00"})");
}

TEST(TrainingSessionModel, ReadsWithDefaultsAndConversions)
{
    const TrainingSessionModel s = TrainingSessionModel::fromJson(session());
    EXPECT_EQ(s.fee(), 0.0003);
    EXPECT_EQ(s.principal(), 100000.0);
    EXPECT_EQ(s.holdingShares(), 300);
    EXPECT_FALSE(s.finalTotalAssets().has_value());
    EXPECT_FALSE(s.profitRate().has_value());
    EXPECT_EQ(TrainType::fromValue(s.trainType()), TrainType::minRandom);
    // A date without a zone is read as local time, and one ending in Z as UTC.
    EXPECT_FALSE(s.startHistoryDate().isUtc());
    EXPECT_TRUE(s.expiredAt().isUtc());
    EXPECT_EQ(s.toString().rfind("TrainingSessionModel(id: s1, tsCode: 000001.SZ", 0), 0u);

    const Json written = s.toJson();
    EXPECT_TRUE(written["final_total_assets"].is_null());
    EXPECT_TRUE(written["profit_rate"].is_null());
    // The offset is applied and then lost: 09:31 at +08:00 is written as 01:31 UTC. The
    // microseconds survive.
    EXPECT_EQ(written["created_at"], "2024-01-05T01:31:00.123456Z");
    EXPECT_EQ(written["start_history_date"], "2024-01-02T00:00:00.000");
    const TrainingSessionModel back = TrainingSessionModel::fromJson(written);
    EXPECT_EQ(back, s);
    EXPECT_EQ(back.hash(), s.hash());

    // A null fee counts as an absent one and gets the default.
    Json withNullFee = session();
    withNullFee["fee"] = nullptr;
    withNullFee["profit_rate"] = -0.05;
    const auto settled = TrainingSessionModel::fromJson(withNullFee);
    EXPECT_EQ(settled.fee(), 0.0003);
    EXPECT_EQ(settled.profitRate(), -0.05);
    EXPECT_NE(settled, s);
}

TEST(TrainingSessionModel, Failures)
{
    // A null or a value of the wrong JSON type in a required field gives Kind::type. Text that
    // cannot be read as a date gives Kind::format.
    const std::pair<const char*, Kind> cases[] = {
        {R"({"id": null})", Kind::type},
        {R"({"holding_shares": "300"})", Kind::type},
        {R"({"train_type": 3})", Kind::type},
        {R"({"expired_at": "soon"})", Kind::format},
        {R"({"created_at": "2024/01/05"})", Kind::format},
    };
    for (const auto& [patch, kind] : cases) {
        Json json = session();
        json.update(parse(patch));
        EXPECT_EQ(readErrorKind([&] { TrainingSessionModel::fromJson(json); }), kind) << patch;
    }
    // A required key that is missing is reported in the same way as one that is null.
    Json noStatus = session();
    noStatus.erase("status");
    EXPECT_EQ(readErrorKind([&] { TrainingSessionModel::fromJson(noStatus); }), Kind::type);
}

TEST(TrainingTradeLogModel, FeeDefaultAndDateFormat)
{
    Json json = parse(R"({"id": "t1", "session_id": "s1", "user_id": "u1", "trade_type": "buy",
                          "price": 10, "amount": 200, "trade_date": "2024-01-05",
                          "created_at": "2024-01-05T09:31:00Z"})");
    const auto trade = TrainingTradeLogModel::fromJson(json);
    // The default fee of a trade is zero, unlike the 0.0003 of a session.
    EXPECT_EQ(trade.fee(), 0.0);
    EXPECT_EQ(trade.price(), 10.0);
    EXPECT_EQ(trade.amount(), 200);
    EXPECT_EQ(trade.toString().rfind("TrainingTradeLogModel(id: t1, sessionId: s1", 0), 0u);
    EXPECT_EQ(TrainingTradeLogModel::fromJson(trade.toJson()), trade);

    json["trade_date"] = "20240105";
    EXPECT_EQ(readErrorKind([&] { TrainingTradeLogModel::fromJson(json); }), Kind::format);
}

}  // namespace
}  // namespace veldrun
