// The PK history against the double: paging from scripted pages, one
// request at a time, a tall window, a failed page, the cards and the empty
// view.
#include "testing/service_double/src/fault.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/pages/pk/pk_history_page.h"
#include "veldrun_client/src/provider/pk_notifier.h"
#include "veldrun_client/src/widget/avatar_widget.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/tests/pages/profile/account_page_fixture.h"

#include <QListView>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;

// A history page of `count` battles out of `total`; ids start at `first`.
QByteArray historyPage(int first, int count, int total, int page)
{
    // Ids run on from `first`, so a second page has to start where the first one ended:
    // historyPage(10, 1, 11, 2) holds just r10. `count` and `total` are independent; the caller
    // decides whether the answer claims more battles than it carries.
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        // The result goes by the index within the page, not by the id: even is a win, odd a loss.
        // The first battle of a page is therefore a win, which the card tests below rely on.
        data.push_back({{"room_id", "r" + std::to_string(first + i)},
                        {"ts_code", "600101.VX"},
                        {"start_date", "2024-01-02"},
                        {"created_at", "2024-03-05T01:07:00Z"},
                        {"bet_amount", 50},
                        {"duration", 5},
                        {"result", i % 2 == 0 ? "win" : "loss"},
                        {"user_score", 3.456},
                        {"opponent_score", -1.2},
                        {"opponent", {{"id", "o"}, {"nickname", "Rival"}, {"avatar", ""}}},
                        {"is_bot_match", false}});
    }
    const nlohmann::json out = {{"total", total}, {"page", page}, {"size", 10}, {"data", data}};
    return QByteArray::fromStdString(out.dump());
}

// Answers are scripted per test, and the page is driven by scrolling its list view. The tests
// judge it by the model's row count and by how many requests the double has received.
class PKHistoryPageTest : public testing::AccountPageFixture {
protected:
    static inline const QString kHistory = QStringLiteral("/api/v1/pk/history");

    // The page starts its first load by itself, so the first answer has to be scripted before this
    // call. The cast gives null if the pushed page is of another type.
    PKHistoryPage* open() { return qobject_cast<PKHistoryPage*>(push(QStringLiteral("/pk-history"))); }
    // Counts the model's rows, so cards scrolled out of sight are included.
    [[nodiscard]] int rows(PKHistoryPage* page) const { return page->list()->view()->model()->rowCount(); }
    // The card of row `row`, as its delegate reads it.
    [[nodiscard]] static QModelIndex card(PKHistoryPage* page, int row = 0)
    {
        // The index is fetched anew on each call, so a wait can poll a card through it while the
        // model changes; a stored QModelIndex must not be kept across such changes.
        return page->list()->view()->model()->index(row, 0);
    }
    // A running total for the test, whatever page was asked for; a request answered with an error
    // counts too.
    [[nodiscard]] std::size_t requests() const { return double_.requestsTo(kHistory).size(); }
    void scrollToEnd(PKHistoryPage* page)
    {
        QScrollBar* bar = page->list()->view()->verticalScrollBar();
        // The maximum is read at each call, so the target moves down as pages are appended. A bar
        // that already stands there emits no valueChanged, so to trigger a second load it has to
        // be moved away first.
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
};

TEST_F(PKHistoryPageTest, ATotalOfTenIsOnePage)
{
    // The boundary case: a full page of ten does not by itself mean that more follows, because the
    // total is already reached.
    double_.addFault("GET", kHistory, Fault::rawBody(historyPage(0, 10, 10, 1)));
    PKHistoryPage* page = open();
    ASSERT_TRUE(waitUntil([&] { return rows(page) == 10; }));
    scrollToEnd(page);
    // Let open replies finish before counting, so that a needless second request would have
    // reached the double by now.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requests(), 1u);
    EXPECT_FALSE(page->list()->hasMore());
}

TEST_F(PKHistoryPageTest, ElevenLoadASecondPageOnceAndAFailedPageIsRetried)
{
    // Eleven is the smallest total that needs a second page of ten: one battle is left over.
    double_.addFault("GET", kHistory, Fault::rawBody(historyPage(0, 10, 11, 1)));
    PKHistoryPage* page = open();
    ASSERT_TRUE(waitUntil([&] { return rows(page) == 10; }));

    // A failed second page keeps the list.
    double_.addFault("GET", kHistory, Fault::withStatus(503, QStringLiteral("down")));
    scrollToEnd(page);
    // Both halves are needed. isLoadingMore() is also false before the load starts, and the
    // request count rises before the failure has been handled.
    ASSERT_TRUE(waitUntil([&] { return requests() == 2u && !page->isLoadingMore(); }));
    EXPECT_EQ(rows(page), 10);
    EXPECT_EQ(lastToast(), "down");

    // Scrolling to the end again tries again; two quick scrolls ask once.
    double_.addFault("GET", kHistory, Fault::rawBody(historyPage(10, 1, 11, 2)).delay(200));
    // The bar still stands at its maximum after the failed load, so it goes to the top first;
    // setting the same value again would signal nothing.
    page->list()->view()->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    scrollToEnd(page);
    // The delay on the scripted answer keeps the first retry open, so this second trip to the end
    // falls into a running load and must not start another.
    page->list()->view()->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    scrollToEnd(page);
    ASSERT_TRUE(waitUntil([&] { return rows(page) == 11 && !page->isLoadingMore(); }));
    ASSERT_TRUE(allRepliesIn());
    // One for the first page, one that failed and one retry make three; a fourth would mean that
    // both quick scrolls asked.
    EXPECT_EQ(requests(), 3u);
    // The failure did not advance the page number: the retry asks for page 2 again, not for page
    // 3.
    EXPECT_EQ(double_.lastRequestTo(kHistory)->queryValue(QStringLiteral("page")), QStringLiteral("2"));
}

// The next page is asked for at the very end of the list only: any way
// short of it asks for nothing.
TEST_F(PKHistoryPageTest, OnlyTheVeryEndAsksForTheNextPage)
{
    double_.addFault("GET", kHistory, Fault::rawBody(historyPage(0, 10, 20, 1)));
    double_.addFault("GET", kHistory, Fault::rawBody(historyPage(10, 10, 20, 2)));
    PKHistoryPage* page = open();
    ASSERT_TRUE(waitUntil([&] { return rows(page) == 10; }));
    QListView* view = page->list()->view();
    // QListView lays its items out lazily. Forcing the layout here makes the scroll range read
    // below the real one.
    view->doItemsLayout();
    QScrollBar* bar = view->verticalScrollBar();
    // The largest step back is 100, so a smaller range would clamp it to the top. With a maximum
    // of 400 the stops would be 300, 330, 370 and 399.
    ASSERT_GT(bar->maximum(), 100);
    for (const int short_ : {100, 70, 30, 1}) {
        SCOPED_TRACE(short_);
        bar->setValue(bar->maximum() - short_);
        // The second pass gives anything posted during the first a chance to run, so a load
        // started by a queued call would still be noticed.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(page->isLoadingMore());
    }
    EXPECT_EQ(requests(), 1u);
    scrollToEnd(page);
    ASSERT_TRUE(waitUntil([&] { return rows(page) == 20; }));
    EXPECT_EQ(requests(), 2u);
}

TEST_F(PKHistoryPageTest, ATallWindowAsksForTheSecondPageUnscrolled)
{
    // Set before the page opens, so the first ten cards are laid out at this height and no
    // scrolling triggers the next load. Ten and two reach the total of 12, hence two requests.
    app->resize(393, 3000);
    double_.addFault("GET", kHistory, Fault::rawBody(historyPage(0, 10, 12, 1)));
    double_.addFault("GET", kHistory, Fault::rawBody(historyPage(10, 2, 12, 2)));
    PKHistoryPage* page = open();
    ASSERT_TRUE(waitUntil([&] { return rows(page) == 12; }));
    EXPECT_EQ(requests(), 2u);
}

TEST_F(PKHistoryPageTest, CardsShowTheBattle)
{
    // Colours are written in the lower-case #rrggbb form that QColor::name() returns, as they are
    // compared as text.
    const struct {
        const char* result;
        const char* badge;
        const char* colour;
    } cases[] = {{"win", "Win", "#4caf50"}, {"loss", "Loss", "#f44336"}, {"", "Draw", "#9e9e9e"}};
    for (const auto& c : cases) {
        const auto [text, colour] = PKHistoryPage::badgeFor(c.result);
        EXPECT_EQ(text, c.badge);
        EXPECT_EQ(colourOrGrey(colour, AppTheme::darkTheme().palette()).name(), c.colour);
    }
    // Scores are rounded to two decimals, not cut: 3.456 gives 3.46. A missing duration shows
    // dashes rather than zero minutes.
    EXPECT_EQ(PKHistoryPage::scoreText(3.456), "3.46%");
    EXPECT_EQ(PKHistoryPage::durationText(5), "Duration: 5 Minutes");
    EXPECT_EQ(PKHistoryPage::durationText(std::nullopt), "Duration: --");

    double_.addFault("GET", kHistory, Fault::rawBody(historyPage(0, 1, 1, 1)));
    PKHistoryPage* page = open();
    ASSERT_TRUE(waitUntil([&] { return rows(page) == 1; }));
    QCoreApplication::processEvents();
    // The expected texts follow from historyPage's fixed values: a bet of 50, a user score of
    // 3.456, and index 0, which is a win.
    const QModelIndex shown = card(page);
    ASSERT_TRUE(shown.isValid());
    EXPECT_EQ(shown.data(PKHistoryBetRole).toString(), "50 Diamonds");
    EXPECT_EQ(shown.data(PKHistoryMyScoreRole).toString(), "3.46%");
    EXPECT_EQ(shown.data(PKHistoryBadgeRole).toString(), "Win");
    EXPECT_TRUE(shown.data(PKHistoryAvatarRole).toString().isEmpty()); // no picture: the fallback
    const AvatarWidget::Look look = PKHistoryPage::avatarLook(shown.data(PKHistoryOpponentRole).toString());
    EXPECT_EQ(look.fallback, AvatarWidget::Fallback::personIcon); // the person icon
}

TEST_F(PKHistoryPageTest, NoBattlesShowTheEmptyView)
{
    double_.addFault("GET", kHistory, Fault::rawBody(historyPage(0, 0, 0, 1)));
    PKHistoryPage* page = open();
    ASSERT_NE(page, nullptr);
    // The row count would be no use here, since it is 0 before the answer as well; the empty view
    // is what tells the two states apart.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkHistoryEmpty")) != nullptr; }));
    EXPECT_EQ(find(QStringLiteral("pkHistoryLoading")), nullptr);
}

// The first load's spinner is 30 logical pixels across in the narrow shell
// and in a wide, taller one, where a design length would grow.
// The first load's spinner is 30 logical pixels, the next page's 20.
TEST_F(PKHistoryPageTest, TheSpinnersAreLogicalPixelsAtEveryScale)
{
    // Holding the answer keeps the first load open through both window sizes, so its spinner is
    // there to be measured until releaseHeld().
    double_.addFault("GET", kHistory, Fault::rawBody(historyPage(0, 1, 1, 1)).hold());
    PKHistoryPage* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForRequest(kHistory));
    for (const QSize window : {QSize(393, 852), QSize(1200, 1000)}) {
        SCOPED_TRACE(window.width());
        app->resize(window);
        ASSERT_TRUE(waitUntil([&] { return app->size() == window; }));
        auto* spinner = find<LoadingWidget>(QStringLiteral("pkHistoryLoading"));
        ASSERT_NE(spinner, nullptr);
        EXPECT_EQ(spinner->spinnerSize(), 30);
        // The footer's spinner exists before a second page is asked for, so it can be measured
        // while the first load is still held.
        auto* more = qobject_cast<LoadingWidget*>(page->list()->footerSpinner());
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->spinnerSize(), 20);
    }
    // Shows that the check above has force: at this size a design length of 30 comes to 35, so a
    // spinner sized that way would not have measured 30.
    EXPECT_EQ(PageMetrics().ri(30), 35) << "the wide window scales design lengths";
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return rows(page) == 1; }));
    EXPECT_EQ(find(QStringLiteral("pkHistoryLoading")), nullptr);
}

TEST_F(PKHistoryPageTest, ABattleThatComesBackChangedShowsTheChangeOnItsCard)
{
    double_.addFault("GET", kHistory, Fault::rawBody(historyPage(0, 1, 1, 1)));
    PKHistoryPage* page = open();
    ASSERT_TRUE(waitUntil([&] { return rows(page) == 1; }));
    ASSERT_EQ(card(page).data(PKHistoryBadgeRole).toString(), "Win");

    // Page 1 again: the same battle, now a loss to a renamed rival.
    QByteArray changed = historyPage(0, 1, 1, 1);
    // The replacement works on the dumped text, which nlohmann writes without spaces; a pattern
    // with a space after the colon would match nothing and leave the battle unchanged.
    changed.replace(R"("result":"win")", R"("result":"loss")").replace("Rival", "Nemesis");
    double_.addFault("GET", kHistory, Fault::rawBody(changed));
    // The reload goes through the shared notifier, not the page, so the page has to pick up the
    // change from the provider. waitFor runs the event loop until the task is done.
    QCoro::waitFor(context().scope().notifier(pkProvider)->getPkHistory(true));
    ASSERT_TRUE(waitForRequest(kHistory, 2));
    // The number of rows is 1 before and after, so the wait is on the badge. The battle keeps its
    // id r0 and must replace its card, not add a second one.
    ASSERT_TRUE(waitUntil([&] { return card(page).data(PKHistoryBadgeRole).toString() == "Loss"; }));
    EXPECT_EQ(rows(page), 1);
    EXPECT_EQ(card(page).data(PKHistoryOpponentRole).toString(), "Nemesis");
    EXPECT_EQ(PKHistoryPage::avatarLook(card(page).data(PKHistoryOpponentRole).toString()).name, "Nemesis");
}

} // namespace
} // namespace veldrun
