/*
 * Checks how a generic page of records is read from JSON, printed, copied and compared, with
 * StockInfoModel as the item type. Reading goes through readStocks, which hands the item reader to
 * the page reader. A parameterised suite feeds it one page value at a time, and the plain tests
 * cover the list, a failing item, copying and equality. The tests share no state, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include "veldrun_client/src/model/market/stock_info_model.h"
#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/tests/support/json_helpers.h"

namespace veldrun {
namespace {

using test_support::Json;
using test_support::parse;

// The item reader is passed in as a function, so an error thrown for one item comes out through
// the page read.
PageModel<StockInfoModel> readStocks(const Json& json)
{
    return PageModel<StockInfoModel>::fromJson(json, &StockInfoModel::fromJson);
}

struct NumberCase {
    const char* value;  // JSON text, or "absent"
    std::int64_t expected;
};

class PageNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PageNumbers, FollowThePageIntegerRule)
{
    Json json = Json::object();
    // Leaving the key out is a different input from the JSON null row, although both give 0.
    if (std::string(GetParam().value) != "absent") {
        json["page"] = parse(GetParam().value);
    }
    EXPECT_EQ(readStocks(json).page(), GetParam().expected) << GetParam().value;
}

// A whole float such as 2.0 becomes 2, but a fraction is not cut down: 2.5 gives 0. Text must be a
// complete signed integer that fits 64 bits, so "2.0", "12a" and the twenty nines give 0. None of
// these inputs makes the read throw.
INSTANTIATE_TEST_SUITE_P(Table, PageNumbers,
                         ::testing::Values(NumberCase{"3", 3}, NumberCase{R"("25")", 25},
                                           NumberCase{R"("-4")", -4}, NumberCase{R"("+4")", 4},
                                           NumberCase{"2.0", 2}, NumberCase{"2.5", 0},
                                           NumberCase{R"("2.0")", 0}, NumberCase{R"("")", 0},
                                           NumberCase{R"("12a")", 0}, NumberCase{"true", 0},
                                           NumberCase{"null", 0}, NumberCase{"absent", 0},
                                           NumberCase{R"("99999999999999999999")", 0},
                                           NumberCase{"[]", 0}));

TEST(PageModel, ItemsOnlyFromAList)
{
    const auto page = readStocks(parse(R"({"items": null, "page": "3"})"));
    EXPECT_EQ(page.page(), 3);
    EXPECT_EQ(page.size(), 0);
    EXPECT_EQ(page.total(), 0);
    EXPECT_TRUE(page.items().empty());
    // An object under items counts as no list at all and gives an empty page, not an error.
    EXPECT_TRUE(readStocks(parse(R"({"items": {"a": 1}})")).items().empty());

    const auto full = readStocks(parse(R"({"items": [{"name": "A", "code": "a", "symbol": "a"},
                                                    {"name": "B", "code": "b", "symbol": "b"}],
                                          "page": 1, "size": 10, "total": 2})"));
    // Stops the test here on a wrong size, because the next line indexes the second item.
    ASSERT_EQ(full.items().size(), 2u);
    EXPECT_EQ(full.items()[1].name(), "B");
    EXPECT_EQ(full.toString(),
              "PageModel(page: 1, size: 10, total: 2, items: [StockInfoModel(name: A, code: a, "
              "symbol: a, industry: null, area: null, market: null), StockInfoModel(name: B, "
              "code: b, symbol: b, industry: null, area: null, market: null)])");
}

TEST(PageModel, AFailingItemFailsTheRead)
{
    try {
        readStocks(parse(R"({"items": [{"name": "A", "code": "a", "symbol": "a"}, {"name": 1}]})"));
        // Reached only when the read does not throw.
        FAIL();
    } catch (const RecordReadError& error) {
        EXPECT_EQ(error.kind(), RecordReadError::Kind::type);
        // The first item is valid, so the path must carry index 1 and then the field inside that
        // item.
        EXPECT_EQ(error.path(), "items[1].name");
    }
}

TEST(PageModel, CopyWithAndEquality)
{
    const StockInfoModel a({.name = "A", .code = "a", .symbol = "a"});
    const StockInfoModel b({.name = "B", .code = "b", .symbol = "b"});
    const PageModel<StockInfoModel> page(2, 10, 12, {a, b});

    const auto same = page.copyWith();
    EXPECT_EQ(&same.items(), &page.items());  // the list is shared, not copied
    const auto replaced = page.copyWith(std::vector<StockInfoModel>{b});
    EXPECT_EQ(replaced.page(), 2);
    EXPECT_EQ(replaced.size(), 10);
    EXPECT_EQ(replaced.total(), 12);
    EXPECT_EQ(replaced.items(), std::vector<StockInfoModel>{b});

    // This page is built separately, so equality has to compare contents and cannot rest on a
    // shared list.
    EXPECT_EQ(page, PageModel<StockInfoModel>(2, 10, 12, {a, b}));
    EXPECT_EQ(page.hash(), PageModel<StockInfoModel>(2, 10, 12, {a, b}).hash());
    // The same items in another order make a different page.
    EXPECT_NE(page, PageModel<StockInfoModel>(2, 10, 12, {b, a}));
    EXPECT_NE(page, PageModel<StockInfoModel>(3, 10, 12, {a, b}));
}

}  // namespace
}  // namespace veldrun
