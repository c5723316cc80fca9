/*
 * Pins the arithmetic, copying, equality and text forms of three value models used in training:
 * account totals, a single trade and the price figures of a minute chart. Each test builds its
 * models from literals, so no state passes from one test to another. Derived figures are checked
 * against the constructor inputs, and the JSON and text forms are compared exactly, which makes
 * key order and number formatting part of what is held fixed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "veldrun_client/src/model/training/learn_minute_model.h"
#include "veldrun_client/src/model/training/trade_info_model.h"
#include "veldrun_client/src/model/training/trade_log_model.h"

namespace veldrun {
namespace {

TEST(TradeInfoModel, ProfitAndReturnRate)
{
    struct Case {
        double total;
        double principal;
        double profit;
        double rate;
    };
    // The rate is profit over principal, as in 5 / 100 = 0.05, but it is 0 once the principal is
    // zero or negative. The profit stays the plain difference in those cases: 50 - 0 = 50 and 50 -
    // (-10) = 60.
    for (const Case& c : {Case{105, 100, 5, 0.05}, Case{100, 100, 0, 0}, Case{90, 100, -10, -0.1},
                          Case{0, 0, 0, 0}, Case{50, 0, 50, 0}, Case{50, -10, 60, 0}}) {
        const TradeInfoModel info(c.total, 0, 0, 0, 0, c.principal);
        EXPECT_DOUBLE_EQ(info.profitLossAmount(), c.profit) << c.total << " / " << c.principal;
        EXPECT_DOUBLE_EQ(info.returnRate(), c.rate) << c.total << " / " << c.principal;
    }
}

TEST(TradeInfoModel, DerivedValuesFollowCopies)
{
    const TradeInfoModel none(1000, 1000, 12.5, 0, 9.9, 1000);
    EXPECT_EQ(none.holdingAssets(), 0);
    EXPECT_EQ(none.totalCost(), 0);

    const TradeInfoModel held(1000, 500, 2.5, 200, 2.4, 1000);
    // Only the price is replaced. holdingAssets is worked out again as 200 * 3.0 = 600, while
    // totalAssets is a stored input and does not follow the new price.
    const TradeInfoModel moved = held.copyWith({.currentPrice = 3.0});
    EXPECT_EQ(moved.totalAssets(), 1000);
    EXPECT_EQ(moved.availableAssets(), 500);
    EXPECT_EQ(moved.holdingShares(), 200);
    EXPECT_EQ(moved.costPrice(), 2.4);
    EXPECT_EQ(moved.principal(), 1000);
    EXPECT_EQ(moved.holdingAssets(), 600);
    EXPECT_DOUBLE_EQ(moved.totalCost(), 480);

    EXPECT_EQ(held, TradeInfoModel(1000, 500, 2.5, 200, 2.4, 1000));
    EXPECT_EQ(held.hash(), TradeInfoModel(1000, 500, 2.5, 200, 2.4, 1000).hash());
    EXPECT_NE(held, TradeInfoModel(1000, 500, 2.5, 200, 2.4, 999));
}

TEST(TradeInfoModel, JsonAndText)
{
    const TradeInfoModel info(105, 55, 2.5, 20, 2.0, 100);
    const auto json = info.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    // The comparison is ordered, six inputs and then four derived values, so toJson() needs a JSON
    // type that keeps insertion order instead of sorting its keys.
    EXPECT_EQ(keys, (std::vector<std::string>{"totalAssets", "availableAssets", "currentPrice",
                                              "holdingShares", "costPrice", "principal",
                                              "holdingAssets", "totalCost", "profitLossAmount",
                                              "returnRate"}));
    EXPECT_TRUE(json["holdingShares"].is_number_integer());
    EXPECT_TRUE(json["principal"].is_number_float());
    EXPECT_EQ(json["returnRate"].get<double>(), 0.05);
    EXPECT_EQ(info.toString(),
              "TradeInfoModel(totalAssets: 105.0, availableAssets: 55.0, currentPrice: 2.5, "
              "holdingShares: 20, costPrice: 2.0, principal: 100.0, holdingAssets: 50.0, "
              "totalCost: 40.0, profitLossAmount: 5.0, returnRate: 0.05)");
}

TEST(TradeLogModel, JsonEqualityAndText)
{
    const DateTime at = DateTime::local(2024, 1, 5, 9, 31);
    const TradeLogModel trade("1704418260000", 200 * 2.5, 200, 2.5, at, TradeType::buy);
    EXPECT_EQ(trade.amount(), 500);
    EXPECT_EQ(trade.quantity(), 200.0);
    const auto json = trade.toJson();
    EXPECT_EQ(json.dump(), R"({"serialNo":"1704418260000","amount":500.0,"quantity":200.0,)"
                           R"("unitPrice":2.5,"tradeTime":"2024-01-05T09:31:00.000","tradeType":"buy"})");
    EXPECT_EQ(TradeLogModel("1", 1, 1, 1, at, TradeType::sell).toJson()["tradeType"], "sell");
    EXPECT_EQ(trade.toString(),
              "TradeLogModel(serialNo: 1704418260000, amount: 500.0, quantity: 200.0, unitPrice: "
              "2.5, tradeTime: 2024-01-05 09:31:00.000, tradeType: TradeType.buy)");
    EXPECT_EQ(trade, TradeLogModel("1704418260000", 500, 200, 2.5, at, TradeType::buy));
    EXPECT_NE(trade, TradeLogModel("1704418260000", 500, 200, 2.5, at, TradeType::sell));
    // toUtc() keeps the instant, yet the trades must differ: equality also takes in whether a time
    // is local or UTC.
    EXPECT_NE(trade, TradeLogModel("1704418260000", 500, 200, 2.5, at.toUtc(), TradeType::buy));
}

TEST(LearnMinuteModel, CopyWithKeepsOmittedValues)
{
    const LearnMinuteModel start(8.0, 9.5, 9.8, 9.1);
    // copyWith takes high and low first, unlike the constructor, which starts with preClose and
    // firstOpen.
    const LearnMinuteModel next = start.copyWith(10.2, 9.0);
    EXPECT_EQ(next.preClose(), 8.0);
    EXPECT_EQ(next.firstOpen(), 9.5);
    EXPECT_EQ(next.high(), 10.2);
    EXPECT_EQ(next.low(), 9.0);
    const LearnMinuteModel reset = LearnMinuteModel().copyWith(1, 2, 3.0, 4.0);
    EXPECT_EQ(reset.preClose(), 3.0);
    EXPECT_EQ(reset.firstOpen(), 4.0);
}

}  // namespace
}  // namespace veldrun
