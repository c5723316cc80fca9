/*
 * Reads market records from JSON and checks which fields may be missing, which raise a type error,
 * and which path that error names. Each case parses a small literal; readErrorKind() runs the
 * failing reads and reports the error's kind and path.
 */
#include <gtest/gtest.h>

#include "veldrun_client/src/model/market/stock_detail_model.h"
#include "veldrun_client/src/model/market/stock_item_model.h"
#include "veldrun_client/tests/support/json_helpers.h"

namespace veldrun {
namespace {

using test_support::Json;
using test_support::parse;
using test_support::readErrorKind;
using Kind = RecordReadError::Kind;

TEST(StockDetailModel, StockInfoAndFavourite)
{
    std::string path;
    EXPECT_EQ(readErrorKind([] { StockDetailModel::fromJson(parse("{}")); }, &path), Kind::type);
    // The path names the inner field even though the whole stock_info object is absent.
    EXPECT_EQ(path, "stock_info.name");
    EXPECT_EQ(readErrorKind([] { StockDetailModel::fromJson(parse(R"({"stock_info": null})")); }),
              Kind::type);

    const auto detail = StockDetailModel::fromJson(
        parse(R"({"stock_info": {"name": "Ping An", "code": "000001.SZ", "symbol": "000001"}})"));
    EXPECT_EQ(detail.stockInfo().code(), "000001.SZ");
    EXPECT_FALSE(detail.isFavorite());
    EXPECT_TRUE(StockDetailModel::fromJson(
                    parse(R"({"stock_info": {"name": "n", "code": "c", "symbol": "s"},
                              "is_favorite": true})"))
                    .isFavorite());
    // A missing flag reads as false, but a number is rejected: 1 is not taken for true.
    EXPECT_EQ(readErrorKind([] {
                  StockDetailModel::fromJson(parse(R"({"stock_info": {"name": "n", "code": "c",
                                                   "symbol": "s"}, "is_favorite": 1})"));
              }),
              Kind::type);
}

TEST(StockItemModel, DefaultsAndText)
{
    const auto row = StockItemModel::fromJson(parse(
        R"({"trade_date": "20240105", "open": 10, "close": 10.5, "high": 11, "low": 9.5,
            "amount": 1000, "vol": 100})"));
    EXPECT_EQ(row.change(), 0.0);
    EXPECT_EQ(row.volRatio(), 0.0);
    EXPECT_EQ(row.pctChg(), 0.0);
    // rfind() with position 0 tests for a prefix. The integer 10 prints as 10.0.
    EXPECT_EQ(row.toString().rfind("StockItemModel(tradeDate: 20240105, open: 10.0, close: 10.5", 0), 0u);
    // Writing the row out and reading it back keeps the defaulted fields equal too.
    EXPECT_EQ(StockItemModel::fromJson(row.toJson()), row);
}

}  // namespace
}  // namespace veldrun
