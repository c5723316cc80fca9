// The stock search the search page and the stock picker share, on its own
// with a stand-in for the service: how a failed or thrown search ends under
// each caller's rule.
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/model/page_model/page_model.h"
#include "veldrun_client/src/network/api_result.h"
#include "veldrun_client/src/pages/search/stock_search.h"
#include "veldrun_client/tests/pages/search/search_page_fixture.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <stdexcept>

namespace veldrun {
namespace {

using SearchReply = ApiResult<PageModel<StockInfoModel>>;

class StockSearchTest : public testing::SearchPageFixture {
protected:
    enum class Answer { stocks, failure, exception };

    // Searches through a stand-in that answers as `answer` says at the time.
    std::unique_ptr<StockSearch> makeSearch(StockSearch::Mode mode)
    {
        return std::make_unique<StockSearch>(context(), &field_, mode, std::chrono::milliseconds(300), nullptr,
                                             [this](const QString& text) { return reply(text, answer); });
    }
    static QCoro::Task<SearchReply> reply(QString text, Answer answer)
    {
        if (answer == Answer::exception) {
            throw std::runtime_error("the search broke");
        }
        if (answer == Answer::failure) {
            co_return SearchReply::failure(QStringLiteral("down"));
        }
        co_return SearchReply(QStringLiteral("0"), PageModel<StockInfoModel>(1, 10, 1, {stock("Hexa Motors", "600104.VX")}),
                        text);
    }
    void searchAndWait(StockSearch& search, const QString& text)
    {
        field_.setText(text);
        search.searchNow(text);
        ASSERT_TRUE(waitUntil([&] { return !search.state().searching; }));
    }

    QLineEdit field_;
    Answer answer = Answer::stocks;
};

TEST_F(StockSearchTest, AFailedOrThrownSearchEndsWithItsTextAndEachCallersRows)
{
    const struct {
        const char* name;
        Answer answer;
        StockSearch::Mode mode;
        bool keepsStocks; // the search page keeps them, the picker does not
        QString failure;
    } cases[] = {
        {"refused, page", Answer::failure, StockSearch::Mode::searchPage, true, QStringLiteral("down")},
        {"refused, picker", Answer::failure, StockSearch::Mode::picker, false, QStringLiteral("down")},
        {"thrown, page", Answer::exception, StockSearch::Mode::searchPage, true, S::current().unknownError()},
        {"thrown, picker", Answer::exception, StockSearch::Mode::picker, false, S::current().unknownError()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<StockSearch> search = makeSearch(c.mode);
        answer = Answer::stocks;
        searchAndWait(*search, QStringLiteral("Hexa"));
        ASSERT_EQ(search->state().stocks.size(), 1U);
        EXPECT_FALSE(search->state().failure.has_value());

        answer = c.answer;
        searchAndWait(*search, QStringLiteral("x"));
        EXPECT_EQ(search->query(), "x");
        EXPECT_EQ(search->state().failure, std::optional<QString>(c.failure));
        EXPECT_EQ(search->state().stocks.size(), c.keepsStocks ? 1U : 0U);

        // A search that works again clears the failure.
        answer = Answer::stocks;
        searchAndWait(*search, QStringLiteral("Hexa"));
        EXPECT_FALSE(search->state().failure.has_value());
    }
}

} // namespace
} // namespace veldrun
