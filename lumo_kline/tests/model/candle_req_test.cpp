/*
 * Checks the request for a stretch of candles: which fields make two requests equal, how a changed
 * copy is derived, and what its text forms contain. Most cases start from one filled-in request
 * and alter it, so a difference in the result can be traced to the altered field.
 */
#include "lumo_kline/src/model/candle_req.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo_kline {
namespace {

CandleReq base()
{
    return CandleReq{.instId = "ABC", .after = 100, .before = 200, .bar = "1D", .precision = 2, .sourceTag = "train"};
}

TEST(CandleReqTest, EqualityIgnoresLimitPageAndTag)
{
    struct Case {
        std::string name;
        CandleReq other;
        bool equal;
    };
    // The working copy is reset from base() before each new change, so differences do not pile up
    // from case to case.
    std::vector<Case> cases;
    cases.push_back({"same fields", base(), true});
    CandleReq c = base();
    c.sourceTag = "other";
    c.limit = 5;
    c.page = 9;
    cases.push_back({"tag, limit, page", c, true});
    c = base();
    c.after = 101;
    cases.push_back({"after", c, false});
    c = base();
    c.before.reset();
    cases.push_back({"before", c, false});
    c = base();
    c.precision = 4;
    cases.push_back({"precision", c, false});
    c = base();
    c.state = RequestState::loadMore;
    cases.push_back({"state", c, false});
    c = base();
    c.bar = "1H";
    cases.push_back({"bar", c, false});
    for (const auto& cs : cases) {
        EXPECT_EQ(base() == cs.other, cs.equal) << cs.name;
        if (cs.equal) {
            EXPECT_EQ(base().hash(), cs.other.hash()) << cs.name;
        }
    }
}

// A field left out of copyWith keeps its value for after, before, sourceTag and precision, but
// limit and page fall back to their defaults: 20 becomes 100 and 3 becomes 1. CandleReq::absent is
// needed to clear after, since leaving it out means keeping it.
TEST(CandleReqTest, CopyWithTellsNotGivenFromAbsent)
{
    CandleReq source = base();
    source.limit = 20;
    source.page = 3;

    const CandleReq loading = source.copyWith({.state = RequestState::initLoading});
    EXPECT_EQ(loading.state, RequestState::initLoading);
    EXPECT_EQ(loading.after, 100);
    EXPECT_EQ(loading.before, 200);
    EXPECT_EQ(loading.limit, 100);
    EXPECT_EQ(loading.page, 1);
    EXPECT_EQ(loading.sourceTag, "train");
    EXPECT_EQ(loading.precision, 2);

    const CandleReq cleared = source.copyWith({.after = CandleReq::absent, .before = 300});
    EXPECT_EQ(cleared.after, std::nullopt);
    EXPECT_EQ(cleared.before, 300);
    EXPECT_EQ(cleared.state, RequestState::none);
}

// JSON leaves out unset bounds and does not carry precision, tag or state. In toString the numbers
// are page, limit, precision, before, after, so before precedes after, and unset values print as
// null.
TEST(CandleReqTest, TextForms)
{
    CandleReq bare{.instId = "ABC", .bar = "1D", .precision = 2};
    EXPECT_EQ(bare.toJson().dump(), R"({"instId":"ABC","bar":"1D","limit":100,"page":1})");
    EXPECT_EQ(base().toJson().dump(), R"({"instId":"ABC","after":100,"before":200,"bar":"1D","limit":100,"page":1})");
    EXPECT_EQ(bare.key(), "ABC-1D");
    EXPECT_EQ(CandleReq{}.key(), "-");
    EXPECT_EQ(bare.timeBar(), TimeBar::D1);
    EXPECT_EQ(CandleReq{.bar = "1d"}.timeBar(), std::nullopt);
    EXPECT_EQ(base().toString(), "CandleReq(ABC-train, 1D, 1, 100, 2, 200, 100, RequestState.none)");
    EXPECT_EQ(bare.toString(), "CandleReq(ABC-null, 1D, 1, 100, 2, null, null, RequestState.none)");
}

} // namespace
} // namespace lumo_kline
