// How a paged list takes a reply, and when more pages remain by each rule.
#include "veldrun_client/src/provider/notifier_call.h"

#include <gtest/gtest.h>

#include <vector>

namespace veldrun::notifier_call_test {

TEST(MoreRemainTest, EachRuleReadsItsOwnNumbers)
{
    struct Case {
        const char* name;
        PageCounts counts;
        // Counted after the reply is taken in, its own rows included: the short last page holds 25
        // having received 5.
        std::size_t held;
        std::size_t received;
        // afterFullPage(10), whileFewerRowsThanTotal, whilePagesBelowTotal.
        bool fullPage;
        bool fewerRows;
        bool pagesBelow;
    };
    // The rules part where pages come short. At page 3 of size 10 with a total of 25, page times
    // size is 30, so the pages rule ends, while 12 rows held are still fewer than 25 and the rows
    // rule goes on. A total of 0 gives those two nothing to stay below, so the full-page rule
    // alone says more remains.
    const Case cases[] = {
        {"a full first page below the total", {.page = 1, .size = 10, .total = 25}, 10, 10, true, true, true},
        {"the short last page", {.page = 3, .size = 10, .total = 25}, 25, 5, false, false, false},
        {"a full page reaching the total", {.page = 1, .size = 10, .total = 10}, 10, 10, true, false, false},
        {"a reply without a total", {.page = 1, .size = 10, .total = 0}, 10, 10, true, false, false},
        {"short pages below the total", {.page = 2, .size = 10, .total = 25}, 8, 4, false, true, true},
        {"pages past the total, rows still missing", {.page = 3, .size = 10, .total = 25}, 12, 4, false, true, false},
        {"more rows than a page", {.page = 1, .size = 10, .total = 30}, 12, 12, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MoreRemain::afterFullPage(10).after(c.counts, c.held, c.received), c.fullPage);
        EXPECT_EQ(MoreRemain::whileFewerRowsThanTotal().after(c.counts, c.held, c.received), c.fewerRows);
        EXPECT_EQ(MoreRemain::whilePagesBelowTotal().after(c.counts, c.held, c.received), c.pagesBelow);
    }
}

TEST(TakePageTest, PageOneReplacesALaterPageAppendsAndTheListStandsAtThePageAsked)
{
    const std::vector<int> held{1, 2};
    const std::vector<int> received{3, 4};

    // Page 1 drops the rows 1 and 2 held before. One page of size 2 covers 2 of the total of 5, so
    // the pages rule says more remains.
    const TakenPage<int> first = takePage(PagedLoad::Request{.tag = 1, .page = 1, .first = true}, held, received,
                                          {.size = 2, .total = 5}, MoreRemain::whilePagesBelowTotal());
    EXPECT_EQ(first.list.items(), received);
    EXPECT_EQ(first.list.page(), 1);
    EXPECT_EQ(first.list.size(), 2);
    EXPECT_EQ(first.list.total(), 5);
    EXPECT_EQ(first.taken.rows, 2u);
    EXPECT_TRUE(first.taken.more);

    // The rule counts the rows held after the append, not the reply's.
    const TakenPage<int> later = takePage(PagedLoad::Request{.tag = 2, .page = 2, .first = false}, held, received,
                                          {.size = 2, .total = 4}, MoreRemain::whileFewerRowsThanTotal());
    EXPECT_EQ(later.list.items(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(later.list.page(), 2);
    EXPECT_EQ(later.taken.rows, 2u);
    // Four rows held meet the total of 4 and end the list; the reply's two rows alone would have
    // left it open.
    EXPECT_FALSE(later.taken.more);
}

// The next page is the one after the page asked for, and a failed page is
// asked for again.
TEST(PagedLoadTest, TheNextPageFollowsThePageAsked)
{
    PagedLoad pages;
    const PagedLoad::Request first = pages.first();
    EXPECT_EQ(first.page, 1);
    pages.loaded(first, 10, true);
    const std::optional<PagedLoad::Request> second = pages.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->page, 2);
    // A failure must not move the list on: page 2 is not yet held, and going on to page 3 would
    // leave a gap in the rows.
    pages.failed(*second, QStringLiteral("down"));
    const std::optional<PagedLoad::Request> again = pages.next();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->page, 2);
    pages.loaded(*again, 10, true);
    EXPECT_EQ(pages.nextPage(), 3);
}

} // namespace veldrun::notifier_call_test
