// The stock search page against the double: the pause before a search, the
// order of replies, the recent searches in the store, opening a result (with
// a click or from the keyboard) and the two training cards.
#include "testing/test_main/expect_qt_warning.h"
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/pages/search/history_chips.h"
#include "veldrun_client/src/pages/search/modern_search_page.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/tests/pages/search/search_page_fixture.h"

#include <QApplication>
#include <QListView>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;

// Shared steps for the page tests below. A test opens the page on top of the training centre,
// searches through the real field, then opens a row or a chip and compares three views of the
// recent searches: the page's own list, the chips on screen and what the store holds. The pause is
// stepped with advance(), while requests and replies are waited for, so a test has to let the
// pause end before it waits for a request.
class ModernSearchPageTest : public testing::SearchPageFixture {
protected:
    // Goes to the training centre first, so that leaving the page has a known place to return to.
    // The cast gives null when the pushed page is of another type, which is why several tests
    // assert on the result.
    ModernSearchPage* openSearch()
    {
        go(QStringLiteral("/training-center"));
        return qobject_cast<ModernSearchPage*>(push(QStringLiteral("/search")));
    }
    QLineEdit* input() const { return find<QLineEdit>(QStringLiteral("searchInput")); }
    // Types `text` and lets the pause run out; waits for the reply of a search.
    void search(ModernSearchPage* page, const QString& text, int expectedRequests)
    {
        typeText(input(), text);
        advance(ModernSearchPage::kDebounceMs);
        ASSERT_TRUE(waitForRequest(kSearch, expectedRequests));
        ASSERT_TRUE(waitUntil([&] { return !page->isSearching(); }));
    }
    // Keeps the page's order, most recently opened first, so a comparison checks order and
    // duplicates at once.
    std::vector<std::string> historyCodes(const ModernSearchPage* page) const
    {
        std::vector<std::string> codes;
        for (const StockInfoModel& stock : page->history()) {
            codes.push_back(stock.code());
        }
        return codes;
    }
    // Opens result `index`; the detail page is not in the route table yet.
    void openRow(ModernSearchPage* page, int index)
    {
        const auto missing = testing::expectMissingRoute(QStringLiteral("/stock-detail"), context());
        clickRow(page->resultsView(), index);
    }
    // A store without a readable list gives an empty vector here. Tests that must tell a removed
    // key from an unreadable text compare storedHistoryText() instead.
    std::vector<StockInfoModel> storedHistory() const
    {
        return CacheUtil::instance().getModelList<StockInfoModel>().value_or(std::vector<StockInfoModel>{});
    }
};

TEST_F(ModernSearchPageTest, SearchesOnceThePauseEndsAndOnlyForNewText)
{
    ModernSearchPage* page = openSearch();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(find(QStringLiteral("searchInputClear")), nullptr);
    EXPECT_NE(find(QStringLiteral("searchDefaultView")), nullptr);

    // 6, 60, 600 within the pause: one request, for the last text.
    typeText(input(), QStringLiteral("6"));
    advance(200);
    typeText(input(), QStringLiteral("0"));
    advance(200);
    typeText(input(), QStringLiteral("0"));
    // Every key restarts the pause. One millisecond short of it after the last "0", more than 400
    // ms after the "6", nothing may have been sent; the next millisecond sends "600".
    advance(ModernSearchPage::kDebounceMs - 1);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(searchCount(), 0);
    advance(1);
    ASSERT_TRUE(waitForRequest(kSearch));
    EXPECT_EQ(searchQuery(0), "600");
    ASSERT_TRUE(waitUntil([&] { return !page->isSearching(); }));
    EXPECT_EQ(rowTitles(page->resultsView()),
              QStringList({"Lanfeng Technology", "Qingshan Foods", "Hexa Motors", "Mingtai Bank"}));
    EXPECT_EQ(rowSubtitle(page->resultsView(), 0), "600101.VX · Main Board");
    EXPECT_NE(find(QStringLiteral("searchInputClear")), nullptr);

    // A cursor move, or a character deleted and typed again, searches nothing.
    input()->setCursorPosition(1);
    advance(ModernSearchPage::kDebounceMs);
    QTest::keyClick(input(), Qt::Key_End);
    QTest::keyClick(input(), Qt::Key_Backspace);
    typeText(input(), QStringLiteral("0"));
    advance(ModernSearchPage::kDebounceMs);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(searchCount(), 1);

    // The clear button empties the field; after the pause the default view is back.
    ASSERT_TRUE(click(QStringLiteral("searchInputClear")));
    EXPECT_EQ(input()->text(), "");
    // The field empties at once, but results and view change when the pause ends. The request
    // count stays at 1, since an empty text is not sent.
    advance(ModernSearchPage::kDebounceMs);
    EXPECT_NE(find(QStringLiteral("searchDefaultView")), nullptr);
    EXPECT_EQ(find(QStringLiteral("searchInputClear")), nullptr);
    EXPECT_TRUE(page->results().empty());
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(searchCount(), 1);

    // Blanks are sent as typed.
    search(page, QStringLiteral("  "), 2);
    EXPECT_EQ(searchQuery(1), "  ");
    auto* empty = find<PageLabel>(QStringLiteral("searchEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), S::current().noRelatedStocksFound());
}

TEST_F(ModernSearchPageTest, FailedSearchKeepsTheResultsSilently)
{
    ModernSearchPage* page = openSearch();
    search(page, QStringLiteral("Hexa"), 1);
    ASSERT_EQ(rowTitles(page->resultsView()), QStringList({"Hexa Motors"}));
    // One round fails by status, the other by a body that does not parse. The added "x" makes the
    // text new both times, "Hexax" and then "Hexaxx"; with unchanged text no request would go out
    // and the fault would not be met.
    for (Fault fault : {Fault::withStatus(500, QStringLiteral("down")), Fault::rawBody("{not json")}) {
        double_.addFault("GET", kSearch, fault);
        typeText(input(), QStringLiteral("x"));
        // Read before the pause ends, so that the wait below is for this round's request: the
        // second in the first round, the third in the next.
        const int before = searchCount();
        advance(ModernSearchPage::kDebounceMs);
        ASSERT_TRUE(waitForRequest(kSearch, before + 1));
        ASSERT_TRUE(waitUntil([&] { return !page->isSearching(); }));
        // On screen, not only held.
        EXPECT_EQ(page->resultsView()->shown(), ListStateView::Shown::list);
        EXPECT_EQ(rowTitles(page->resultsView()), QStringList({"Hexa Motors"}));
    }
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(ModernSearchPageTest, SlowReplyToOlderTextDoesNotReplaceNewerResults)
{
    ModernSearchPage* page = openSearch();
    // Must be in place before the first search, so that the reply for "Hexa" is held back while
    // the one for "Mingtai" overtakes it.
    double_.addFault("GET", kSearch, Fault::delayed(400));
    typeText(input(), QStringLiteral("Hexa"));
    advance(ModernSearchPage::kDebounceMs);
    ASSERT_TRUE(waitForRequest(kSearch, 1));
    EXPECT_TRUE(page->isSearching());
    EXPECT_NE(find(QStringLiteral("pageLoading")), nullptr);
    // Selecting the text makes the typing replace it; otherwise the query would be "HexaMingtai".
    input()->selectAll();
    typeText(input(), QStringLiteral("Mingtai"));
    advance(ModernSearchPage::kDebounceMs);
    ASSERT_TRUE(waitForRequest(kSearch, 2));
    ASSERT_TRUE(waitUntil([&] { return rowTitles(page->resultsView()) == QStringList({"Mingtai Bank"}); }));
    // The reply for "Hexa" arrives meanwhile and is dropped.
    ASSERT_TRUE(allRepliesIn());
    // Checked again after the late reply is in, because the wait above could already succeed
    // before it arrived.
    EXPECT_EQ(rowTitles(page->resultsView()), QStringList({"Mingtai Bank"}));
    EXPECT_FALSE(page->isSearching());
}

TEST_F(ModernSearchPageTest, ElevenStoredAreReadWholeAndTheNextSaveKeepsTen)
{
    std::vector<StockInfoModel> stored;
    // Starting at 10 gives every code the same length: 900010.VX for the first, 900020.VX for the
    // last.
    for (int i = 0; i < 11; ++i) {
        stored.push_back(stock("Stored " + std::to_string(i), "9000" + std::to_string(10 + i) + ".VX"));
    }
    storeHistory(stored);
    ModernSearchPage* page = openSearch();
    // Loading does not trim: all eleven entries are held and shown as chips.
    ASSERT_EQ(page->history().size(), 11u);
    EXPECT_EQ(page->historyChips()->names().size(), 11);
    EXPECT_EQ(page->historyChips()->names().front(), "Stored 0");

    search(page, QStringLiteral("Hexa"), 1);
    openRow(page, 0);
    EXPECT_EQ(router().location(), AppLocations::stockDetail(QStringLiteral("600103.VX")));
    // The opened stock goes in front and pushes the rest back, so stored[0] to stored[8] fill the
    // other nine places. stored[9] and stored[10] drop out, in the page and in the store.
    ASSERT_EQ(page->history().size(), 10u);
    EXPECT_EQ(page->history().front().code(), "600103.VX");
    EXPECT_EQ(page->history().back().code(), stored[8].code());
    EXPECT_EQ(storedHistory(), page->history());
}

TEST_F(ModernSearchPageTest, OpeningAKnownStockMovesItFirstWithTheNewerRecord)
{
    // The middle entry has the code of the stock that the search will find, but an older name.
    // Entries are matched by code, so opening the result must move it and take over the new name,
    // not add a fourth entry.
    storeHistory({stock("Alpha", "900001.VX"), stock("Old Hexa", "600103.VX"), stock("Beta", "900002.VX")});
    ModernSearchPage* page = openSearch();
    search(page, QStringLiteral("Hexa"), 1);
    openRow(page, 0);
    EXPECT_EQ(historyCodes(page), (std::vector<std::string>{"600103.VX", "900001.VX", "900002.VX"}));
    EXPECT_EQ(page->history().front().name(), "Hexa Motors");

    // Back on the page, as it was left; a chip opens its stock the same way.
    ASSERT_TRUE(router().pop());
    // The same object, not a new page of the same kind: it stayed alive below the detail route and
    // kept its text and results.
    ASSERT_EQ(currentPage(), page);
    EXPECT_EQ(input()->text(), "Hexa");
    EXPECT_EQ(rowTitles(page->resultsView()), QStringList({"Hexa Motors"}));
    ASSERT_TRUE(click(QStringLiteral("searchInputClear")));
    advance(ModernSearchPage::kDebounceMs);
    ASSERT_NE(find(QStringLiteral("historyChips")), nullptr);
    EXPECT_EQ(page->historyChips()->names(), QStringList({"Hexa Motors", "Alpha", "Beta"}));
    // Index 2 is Beta, the last of the three chips. The rectangle lies in the coordinates of the
    // HistoryChips widget, which takes the click for its chips.
    const QRect beta = page->historyChips()->chipRect(2);
    ASSERT_FALSE(beta.isEmpty());
    {
        const auto missing = testing::expectMissingRoute(QStringLiteral("/stock-detail"), context());
        ASSERT_TRUE(clickAt(page->historyChips(), beta.center()));
    }
    EXPECT_EQ(router().location().toStdString(), AppLocations::stockDetail(QStringLiteral("900002.VX")).toStdString());
    // Beta moves from last to first and the other two keep their order.
    EXPECT_EQ(historyCodes(page), (std::vector<std::string>{"900002.VX", "600103.VX", "900001.VX"}));
    EXPECT_EQ(storedHistory(), page->history());
}

TEST_F(ModernSearchPageTest, ClearingRemovesTheKeyAndARestartFindsNone)
{
    storeHistory({stock("Alpha", "900001.VX"), stock("Beta", "900002.VX")});
    ModernSearchPage* page = openSearch();
    ASSERT_NE(find(QStringLiteral("recentSearchBlock")), nullptr);
    auto* clear = find<QAbstractButton>(QStringLiteral("clearHistoryButton"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->toolTip(), S::current().clearHistory());
    ASSERT_TRUE(click(clear));
    EXPECT_TRUE(page->history().empty());
    EXPECT_EQ(find(QStringLiteral("recentSearchBlock")), nullptr);
    // No value at all, which differs from an empty list being written.
    EXPECT_EQ(storedHistoryText(), std::nullopt);

    // The page opens anew and has to take its history from the store, so an entry left behind
    // there would show up again.
    page = openSearch();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->history().empty());
    EXPECT_EQ(find(QStringLiteral("recentSearchBlock")), nullptr);
}

TEST_F(ModernSearchPageTest, UnreadableHistoryReadsAsEmptyAndStaysUntilASave)
{
    // A list cut off in the middle of its first entry, so it cannot be parsed.
    const QString unreadable = QStringLiteral("[{\"name\":");
    // Waits until the text is really written, since the page reads the store while it opens.
    ASSERT_TRUE(QCoro::waitFor(
        CacheUtil::instance().setString(QString::fromLatin1(cache_keys::searchHistoryStocks), unreadable)));
    ModernSearchPage* page = nullptr;
    {
        // The scope covers just the opening, as that is when the history is read and the warning
        // logged.
        testing::ExpectQtWarning logged(QStringLiteral("getModelList error:"));
        page = openSearch();
    }
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->history().empty());
    EXPECT_EQ(find(QStringLiteral("recentSearchBlock")), nullptr);
    // Reading leaves the bad text as it was. The save after opening a row then replaces it with a
    // readable list of one.
    EXPECT_EQ(storedHistoryText(), unreadable);

    search(page, QStringLiteral("Hexa"), 1);
    openRow(page, 0);
    EXPECT_EQ(storedHistory(), page->history());
    EXPECT_EQ(page->history().size(), 1u);
}

TEST_F(ModernSearchPageTest, RowWithoutMarketAndACodeThatCannotChangeTheRoute)
{
    // The item has no market field, and its code holds characters that have a meaning of their own
    // in a URL.
    double_.addFault("GET", kSearch,
                     Fault::rawBody(R"({"page":1,"size":10,"total":1,)"
                                    R"("items":[{"name":"Odd & Co","code":"A&B#C+D","symbol":"ABCD"}]})"));
    ModernSearchPage* page = openSearch();
    search(page, QStringLiteral("odd"), 1);
    ASSERT_EQ(rowCount(page->resultsView()), 1);
    EXPECT_EQ(rowText(page->resultsView(), 0), "Odd & Co");
    // The subtitle is code, separator and market. With no market the separator and its blanks
    // remain.
    EXPECT_EQ(rowSubtitle(page->resultsView(), 0), "A&B#C+D · ");

    openRow(page, 0);
    // Left bare, "&" would start another parameter, "#" would start the fragment and "+" could be
    // read as a blank. Encoded as %26, %23 and %2B they stay part of the code, while the history
    // below keeps the plain form.
    EXPECT_EQ(router().location(), "/stock-detail?code=A%26B%23C%2BD");
    ASSERT_FALSE(page->history().empty());
    EXPECT_EQ(page->history().front().code(), "A&B#C+D");
}

TEST_F(ModernSearchPageTest, CardsStartRandomAndLimitUpSessions)
{
    const struct {
        const char* card;
        const char* type;
    } cases[] = {
        {"randomTrainingCard", "random"},
        {"limitUpTrainingCard", "limit_up"},
    };
    // Runs on across the rounds because the request count is not reset between them: the first
    // card waits for 1, the second for 2.
    int starts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        // Opened again for each card, since starting a session moves the router away from the
        // search page.
        ASSERT_NE(openSearch(), nullptr);
        auto* card = find<QAbstractButton>(QString::fromLatin1(c.card));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(click(card));
        ASSERT_TRUE(waitForRequest(kStart, ++starts));
        EXPECT_EQ(lastStartValue(QStringLiteral("train_type")).toStdString(), c.type);
        EXPECT_EQ(lastStartValue(QStringLiteral("ts_code")).toStdString(), "<none>");
        ASSERT_TRUE(waitUntil([&] {
            // A prefix check, because the rest of the location is not under test here.
            return router().location().startsWith(QStringLiteral("/kline-train/") + QString::fromLatin1(c.type));
        }));
    }
}

TEST_F(ModernSearchPageTest, CancelAndEscGoBack)
{
    for (const bool escape : {false, true}) {
        ASSERT_NE(openSearch(), nullptr);
        if (escape) {
            QTest::keyClick(input(), Qt::Key_Escape);
        } else {
            ASSERT_TRUE(click(QStringLiteral("searchCancelButton")));
        }
        // Both ways lead back to the page that openSearch() started from.
        EXPECT_EQ(router().location(), "/training-center") << (escape ? "Esc" : "Cancel");
    }
}

// The page opens ready to type: keys pressed in the window land in the
// field, also when it opens a second time from a page with a focused input.
TEST_F(ModernSearchPageTest, OpensWithTheKeyboardInTheField)
{
    for (int round = 0; round < 2; ++round) {
        ModernSearchPage* page = openSearch();
        ASSERT_NE(page, nullptr);
        // Qt reports a focus widget for the active window, so without this the wait below could
        // not succeed.
        QApplication::setActiveWindow(app.get());
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == input(); }))
            << "round " << round << ": focus on "
            << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName().toStdString()
                                                       : std::string("nothing"));
        // Sent to whatever has the focus, not to input() directly; that is what shows the field
        // takes keys without a click.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("60"));
        EXPECT_EQ(input()->text(), "60");
        // Leaves the page, so the next round opens a new one.
        QTest::keyClick(input(), Qt::Key_Escape);
    }
}

// From the keyboard: Down in the field marks the first result, Up from it
// goes back to the field, and Enter opens the marked result as a click does;
// Tab marks the recent searches' chips one by one and Enter opens one.
TEST_F(ModernSearchPageTest, TheKeyboardMovesIntoTheResultsAndEnterOpensTheMarkedOne)
{
    storeHistory({stock("Alpha", "900001.VX"), stock("Beta", "900002.VX")});
    ModernSearchPage* page = openSearch();
    ASSERT_NE(page, nullptr);
    QApplication::setActiveWindow(app.get());
    input()->setFocus(Qt::OtherFocusReason);
    pressKey(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), input()) << "no results to move into";

    search(page, QStringLiteral("60"), 1);
    QListView* rows = page->resultsView()->list()->view();
    ASSERT_GE(rows->model()->rowCount(), 2);
    // The row counts as marked while the list has the focus; otherwise the result is -1, even if
    // the list still has a current row.
    const auto marked = [&] { return QApplication::focusWidget() == rows ? rows->currentIndex().row() : -1; };
    pressKey(Qt::Key_Down);
    EXPECT_EQ(marked(), 0);
    pressKey(Qt::Key_Down);
    EXPECT_EQ(marked(), 1);
    // The first Up goes from row 1 to row 0, the second leaves the list for the field.
    pressKey(Qt::Key_Up);
    pressKey(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), input());
    EXPECT_EQ(input()->text(), "60") << "the text stays as typed";
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    ASSERT_EQ(marked(), 1);
    // Taken before Enter, to have the expected code at hand when the page has been left.
    const std::string second = page->results()[1].code();
    {
        const auto missing = testing::expectMissingRoute(QStringLiteral("/stock-detail"), context());
        pressKey(Qt::Key_Return);
    }
    EXPECT_EQ(router().location(), AppLocations::stockDetail(QString::fromStdString(second)));
    EXPECT_EQ(historyCodes(page), (std::vector<std::string>{second, "900001.VX", "900002.VX"}));

    // Back, with the field emptied: Tab to the chips, on to the second, Enter.
    ASSERT_TRUE(router().pop());
    ASSERT_TRUE(click(QStringLiteral("searchInputClear")));
    advance(ModernSearchPage::kDebounceMs);
    HistoryChips* chips = page->historyChips();
    ASSERT_TRUE(chips->isVisible());
    // The number of Tab stops before the chips is left open. The limit of ten ends the loop if the
    // chips are not reached, and the ASSERT after it reports that.
    for (int tabs = 0; tabs < 10 && QApplication::focusWidget() != chips; ++tabs) {
        pressKey(Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), chips);
    // Arriving by Tab marks the first chip. The opened result now leads the history, so chip 0 is
    // that stock and chip 1 is Alpha, 900001.VX, which Enter opens below.
    EXPECT_EQ(chips->focusedChip(), 0);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(chips->focusedChip(), 1);
    {
        const auto missing = testing::expectMissingRoute(QStringLiteral("/stock-detail"), context());
        pressKey(Qt::Key_Return);
    }
    EXPECT_EQ(router().location(), AppLocations::stockDetail(QStringLiteral("900001.VX")));
}

} // namespace
} // namespace veldrun
