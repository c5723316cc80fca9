// The watchlist tab against the double: loading on every full view, the
// empty view, the training record of a card, the AI switch, removing a
// stock, starting a custom session, opening a stock and a card's buttons from
// the keyboard.
#include "testing/service_double/src/service_state.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/app/main_adaptive_scaffold.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/pages/watchlist/favorite_list_page.h"
#include "veldrun_client/src/pages/watchlist/watchlist_card_delegate.h"
#include "veldrun_client/src/widget/ai_report_dialog.h"
#include "veldrun_client/src/widget/alert_dialog.h"
#include "veldrun_client/src/widget/date_picker_dialog.h"
#include "veldrun_client/src/widget/dialog_wrapper.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/tests/support/card_actions.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace veldrun {
namespace {

using service_double::Fault;

// Faults are planted and requests counted by the same path, so a test that plants on one constant
// and counts on it is talking about one endpoint.
const QString kWatchlistPath = QStringLiteral("/api/v1/watchlist/list");
const QString kWatchRemovePath = QStringLiteral("/api/v1/watchlist/remove");
const QString kWatchStartPath = QStringLiteral("/api/v1/training/start");
const QString kWatchChatPath = QStringLiteral("/api/v1/app/llm/chat");

class FavoriteListPageTest : public testing::PageFixture {
protected:
    void SetUp() override
    {
        // The clock is put in place before the base SetUp runs. From then on a test moves time by
        // calling advance, which makes the long press exact to the millisecond and gives the date
        // picker a fixed today.
        clock = std::make_shared<toolkit::ManualPageClock>(QDateTime(QDate(2024, 3, 1), QTime(15, 0)));
        PageFixture::SetUp();
    }

    // The count runs over the whole test, not since the last check. Tests therefore compare with
    // running totals, or take the count first and add to it.
    [[nodiscard]] int requestCount(const QString& path) const
    {
        return static_cast<int>(double_.requestsTo(path).size());
    }

    // Opens the tab and waits for its cards.
    FavoriteListPage* openList(int rows = 3)
    {
        // The cast gives null when the location shows some other page, so callers assert on the
        // result before they use it.
        auto* page = qobject_cast<FavoriteListPage*>(go(QStringLiteral("/watchlist")));
        if (page != nullptr) {
            // Both halves are needed: on a reload the old cards are still there, so the row count
            // alone would be satisfied before the new reply has arrived.
            waitUntil([&] { return rowCount(page) == rows && !watchlistLoading(); });
        }
        return page;
    }
    // Read from the provider and not from the page, because the page shows the spinner on the
    // first load but keeps its list during a reload. The flag is true in both cases.
    [[nodiscard]] bool watchlistLoading() const { return root_->read(watchlistProvider).isLoading; }

    static QListView* view(FavoriteListPage* page) { return page->body()->list()->view(); }
    static int rowCount(FavoriteListPage* page) { return view(page)->model()->rowCount(); }
    static QModelIndex row(FavoriteListPage* page, int index) { return view(page)->model()->index(index, 0); }
    static QVariant cell(FavoriteListPage* page, int index, int role) { return row(page, index).data(role); }

    // The card's buttons by name, as laid out on screen.
    static std::vector<CardListDelegate::Action> actions(FavoriteListPage* page, int index)
    {
        return testing::cardActions(view(page), *page->cards(), index);
    }
    static QStringList actionNames(FavoriteListPage* page, int index)
    {
        QStringList names;
        for (const CardListDelegate::Action& action : actions(page, index)) {
            names.push_back(action.name);
        }
        return names;
    }
    // A card's button is an entry with a name and a rectangle, so it is pressed by clicking the
    // rectangle's centre on the viewport. The result is false when the card has no button of that
    // name, and otherwise whatever clickAt reports.
    bool clickAction(FavoriteListPage* page, int index, const QString& name)
    {
        // Kept in a local because begin and end must come from the same vector, and hit still
        // points into it at the click.
        const auto buttons = actions(page, index);
        const auto hit = std::find_if(buttons.begin(), buttons.end(),
                                      [&](const CardListDelegate::Action& action) { return action.name == name; });
        if (hit == buttons.end()) {
            return false;
        }
        return clickAt(view(page)->viewport(), hit->rect.center());
    }
    // A point on the card away from its buttons: the top left of its content.
    static QPoint cardPoint(FavoriteListPage* page, int index)
    {
        // The rectangle is in viewport coordinates, so the point can go straight into mouse events
        // sent to the viewport. The two pixels keep it off the very edge of the content.
        return CardListDelegate::contentRect(view(page)->visualRect(row(page, index)), row(page, index)).topLeft() +
            QPoint(2, 2);
    }

    // Null means that no date picker is open, which the tests also use as the sign that it has
    // closed.
    DatePickerDialog* datePicker() const
    {
        toolkit::OverlayDialog* dialog = context().overlay().dialog(DatePickerDialog::tag);
        if (dialog == nullptr) {
            return nullptr;
        }
        // The picker may sit inside a wrapper, which is then the dialog's content in its place.
        // Without this step the cast at the end would fail on the wrapper and an open picker would
        // look closed.
        if (auto* wrapper = qobject_cast<DialogWrapper*>(dialog->content())) {
            return qobject_cast<DatePickerDialog*>(wrapper->content());
        }
        return qobject_cast<DatePickerDialog*>(dialog->content());
    }
    // Looked up afresh on every call, so it can serve as a wait condition both for the question
    // appearing and for it going away.
    AlertDialog* removeDialog() const { return find<AlertDialog>(QStringLiteral("removeStockDialog")); }
    AppButton* removeButton(const char* name) const { return find<AppButton>(QString::fromLatin1(name)); }
};

// Entries with a given record; the names tell the case.
QByteArray watchlistRecordReply()
{
    // The order matters: the record test compares row i of the list with entry i here. The average
    // is a fraction, so 0.0125 stands for 1.25 percent. "Zero count" carries a profit on purpose,
    // as a record without training has nothing to average.
    return R"([
        {"ts_code": "600101.VX", "name": "Absent", "added_at": "2024-02-01T01:00:00.000+00:00"},
        {"ts_code": "600102.VX", "name": "Zero count", "added_at": "2024-02-01T01:00:00.000+00:00",
         "train_count": 0, "avg_profit": 0.5},
        {"ts_code": "600103.VX", "name": "Gain", "added_at": "2024-02-01T01:00:00.000+00:00",
         "train_count": 2, "avg_profit": 0.0125},
        {"ts_code": "600104.VX", "name": "Loss", "added_at": "2024-02-01T01:00:00.000+00:00",
         "train_count": 3, "avg_profit": -0.03},
        {"ts_code": "600105.VX", "name": "Flat", "added_at": "2024-02-01T01:00:00.000+00:00",
         "train_count": 1, "avg_profit": 0},
        {"ts_code": "600106.VX", "name": "No profit", "added_at": "2024-02-01T01:00:00.000+00:00",
         "train_count": 4}
    ])";
}

TEST_F(FavoriteListPageTest, FirstShowSpinsThenShowsOneCardPerEntryNewestFirst)
{
    // The delay keeps the first load open long enough for the spinner to be seen. With an
    // immediate reply the wait for it could come too late.
    double_.addFault("GET", kWatchlistPath, Fault::delayed(300));
    auto* page = qobject_cast<FavoriteListPage*>(go(QStringLiteral("/watchlist")));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->body()->shown() == ListStateView::Shown::spinner; }));
    ASSERT_TRUE(waitUntil([&] { return rowCount(page) == 3; }));
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::list);
    // Showing the tab for the first time must load once, not once for building the page and again
    // for showing it.
    EXPECT_EQ(requestCount(kWatchlistPath), 1);
    // The double lists the newest first.
    EXPECT_EQ(cell(page, 0, WatchlistCodeRole).toString(), "688111.VX");
    EXPECT_EQ(cell(page, 2, WatchlistCodeRole).toString(), "600101.VX");
    EXPECT_FALSE(cell(page, 0, WatchlistNameRole).toString().isEmpty());
    // The app bar: the title at the start, the scan (AI is on) and search.
    auto* title = find<QLabel>(QStringLiteral("appBarTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), S::current().myWatchlist());
    // The test is loose on purpose: a centre in the left half is enough to tell a title at the
    // start from a centred one.
    EXPECT_LT(title->geometry().center().x(), page->width() / 2);
    EXPECT_NE(find(QStringLiteral("fullScanButton")), nullptr);
    // The order counts as well as the names, since the lists are compared element by element. With
    // AI off the last entry is missing.
    EXPECT_EQ(actionNames(page, 0), QStringList({"train", "radar", "ai"}));
}

TEST_F(FavoriteListPageTest, EmptyWatchlistOffersAddNowWhichOpensSearch)
{
    // The reply is a valid, empty array and not an error, so the page has to tell "no stocks" from
    // "could not load".
    double_.addFault("GET", kWatchlistPath, Fault::rawBody("[]"));
    auto* page = qobject_cast<FavoriteListPage*>(go(QStringLiteral("/watchlist")));
    ASSERT_NE(page, nullptr);
    // The request is awaited first because loading is also false before the load has begun.
    // Without this the next wait could pass at once and the view would be checked too early.
    ASSERT_TRUE(waitForRequest(kWatchlistPath));
    ASSERT_TRUE(waitUntil([&] { return !watchlistLoading(); }));
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::empty);
    auto* empty = find<EmptyWidget>(QStringLiteral("noWatchlistStocks"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), S::current().noWatchlistStocks());
    EXPECT_EQ(empty->glyph(), material_icons::starOutline);

    // The scan of an empty list only says so.
    ASSERT_TRUE(click(QStringLiteral("fullScanButton")));
    EXPECT_EQ(lastToast(), S::current().noWatchlistStocks());

    ASSERT_TRUE(click(QStringLiteral("addNowButton")));
    EXPECT_EQ(router().location(), "/search");
}

TEST_F(FavoriteListPageTest, EveryFullViewReloadsAndKeepsTheCardsMeanwhile)
{
    FavoriteListPage* page = openList();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(requestCount(kWatchlistPath), 1);

    // Two ways of losing the full view: the tab is replaced by another, or it stays below a pushed
    // page. Coming back must reload in both.
    struct Away {
        const char* name;
        std::function<void()> leave;
        std::function<void()> back;
    };
    // ASSERT_TRUE returns from the function around it, which must be void, so it fits in these
    // lambdas. A failure there ends the lambda and not the test.
    const Away aways[] = {
        {"another tab", [&] { go(QStringLiteral("/training-center")); }, [&] { go(QStringLiteral("/watchlist")); }},
        {"a pushed page", [&] { ASSERT_TRUE(click(QStringLiteral("searchButton"))); }, [&] { router().pop(); }},
    };
    // The running total of list requests: 1 after opening, still 1 on the other tab, 2 on return,
    // still 2 on the search page and 3 after the pop.
    int expected = 1;
    for (const Away& away : aways) {
        SCOPED_TRACE(away.name);
        away.leave();
        // Leaving must not load. The count is taken after outstanding replies are in, so that a
        // request sent on the way out would already be in the log.
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(requestCount(kWatchlistPath), expected);
        // Planted after leaving and before coming back, so the reload is the request that meets
        // it. The delay leaves time to look at the page while it is loading.
        double_.addFault("GET", kWatchlistPath, Fault::delayed(300));
        away.back();
        ++expected;
        ASSERT_TRUE(waitForRequest(kWatchlistPath, expected));
        // Reloading: the cards stay.
        ASSERT_TRUE(waitUntil([&] { return watchlistLoading(); }));
        // The cards are checked twice, here during the load and again after it, since a list that
        // was cleared and refilled would pass the second check alone.
        EXPECT_EQ(page->body()->shown(), ListStateView::Shown::list);
        EXPECT_EQ(rowCount(page), 3);
        ASSERT_TRUE(waitUntil([&] { return !watchlistLoading(); }));
        EXPECT_EQ(rowCount(page), 3);
    }
}

TEST_F(FavoriteListPageTest, AFailedReloadKeepsTheCardsAndSaysWhy)
{
    FavoriteListPage* page = openList();
    ASSERT_NE(page, nullptr);
    go(QStringLiteral("/training-center"));
    // The text given with the status is what the user must read: the same "down" is expected as
    // the toast below.
    double_.addFault("GET", kWatchlistPath, Fault::withStatus(500, QStringLiteral("down")));
    go(QStringLiteral("/watchlist"));
    // The total is 2 because opening the tab made the first request. Waiting for it keeps the
    // loading check from passing before the reload has started.
    ASSERT_TRUE(waitForRequest(kWatchlistPath, 2));
    ASSERT_TRUE(waitUntil([&] { return !watchlistLoading(); }));
    EXPECT_FALSE(root_->read(watchlistProvider).errorMessage.isEmpty());
    EXPECT_EQ(rowCount(page), 3);
    // The whole list of toasts is compared, so a second toast for the same failure would fail the
    // test too.
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("down")});
}

TEST_F(FavoriteListPageTest, APullOutdatedByANewerLoadEndsWithIt)
{
    using Header = toolkit::RefreshableList::HeaderState;
    // The newer load is either answered normally, when newerFault is empty, or refused. The header
    // of the pull must take the outcome of that load and not of its own.
    struct Case {
        const char* name;
        std::optional<Fault> newerFault;
        Header header;
    };
    const Case cases[] = {
        {"answered", std::nullopt, Header::Succeeded},
        {"refused", Fault::withStatus(503, QStringLiteral("watchlist is down")), Header::Failed},
    };
    FavoriteListPage* page = openList();
    ASSERT_NE(page, nullptr);
    toolkit::RefreshableList* list = page->body()->list();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Totals go on from one case to the next. The first starts at 1 and waits for 2 and 3; the
        // second starts at 3 and waits for 4 and 5.
        const int loads = requestCount(kWatchlistPath);
        // The pull's load is held back.
        double_.addFault("GET", kWatchlistPath, Fault::held());
        list->triggerRefresh();
        // The pull's request has to reach the double before anything else is planted, so that it
        // takes the held fault and the newer load does not.
        ASSERT_TRUE(waitForRequest(kWatchlistPath, loads + 1));
        // Back from another tab, a newer load goes out and answers first.
        go(QStringLiteral("/training-center"));
        if (c.newerFault) {
            double_.addFault("GET", kWatchlistPath, *c.newerFault);
        }
        go(QStringLiteral("/watchlist"));
        ASSERT_TRUE(waitForRequest(kWatchlistPath, loads + 2));
        // The pull ends with it, while its own outdated reply is still away.
        ASSERT_TRUE(waitUntil([&] { return !list->isRefreshing(); }));
        EXPECT_EQ(list->headerState(), c.header);
        EXPECT_EQ(page->body()->shown(), ListStateView::Shown::list);
        EXPECT_EQ(rowCount(page), 3);
        // Now the outdated reply is let through. It would be a success, so in the refused case it
        // could wrongly turn the failed header into a succeeded one if it were still listened to.
        ASSERT_TRUE(double_.releaseHeld());
        // Waiting until the client expects no more replies makes sure that the late one has come
        // in. Otherwise the checks below would prove nothing about it.
        ASSERT_TRUE(waitUntil([&] { return httpClient().awaitedReplies() == 0; }));
        EXPECT_EQ(list->headerState(), c.header);
        EXPECT_EQ(rowCount(page), 3);
    }
}

TEST_F(FavoriteListPageTest, RecordShowsTrainingTimesAndTheSignedColouredAverage)
{
    double_.addFault("GET", kWatchlistPath, Fault::rawBody(watchlistRecordReply()));
    // The planted reply has six entries, so the default of three rows would never be met.
    FavoriteListPage* page = openList(6);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(rowCount(page), 6);

    // The expected text and tone for a record. The tone is 1 for a gain, -1 for a loss and 0 for
    // neither, including a missing average.
    struct Expected {
        const char* name;
        int count; // below 1: "No training"
        QString profit;
        int tone;
    };
    const Expected rows[] = {
        {"Absent", 0, {}, 0},      {"Zero count", 0, {}, 0}, {"Gain", 2, "+1.25%", 1},
        {"Loss", 3, "-3.00%", -1}, {"Flat", 1, "0.00%", 0},  {"No profit", 4, "0.00%", 0},
    };
    const S& s = S::current();
    for (int i = 0; i < 6; ++i) {
        const Expected& e = rows[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(cell(page, i, WatchlistNameRole).toString(), QString::fromLatin1(e.name));
        EXPECT_EQ(cell(page, i, WatchlistTrainCountRole).toInt(), e.count);
        // Without training there are no times and no average to compare, so the remaining columns
        // of the table are left unused for these rows.
        if (e.count < 1) {
            continue;
        }
        EXPECT_EQ(cell(page, i, WatchlistTrainTimesRole).toString(),
                  s.trainingTimes() + ": " + QString::number(e.count));
        // The fraction becomes a percentage with two decimals: 0.0125 gives +1.25% and -0.03 gives
        // -3.00%. A gain gets an explicit plus, while zero has no sign.
        EXPECT_EQ(cell(page, i, WatchlistAvgProfitRole).toString(), s.avgProfit() + ": " + e.profit);
        EXPECT_EQ(cell(page, i, WatchlistProfitToneRole).toInt(), e.tone);
    }

    // The colour depends on the palette that is passed in, so a light and a dark one are built
    // here by setting the window colour and the app's own theme plays no part.
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0xFF121212u));
    EXPECT_EQ(WatchlistCardDelegate::toneColor(1, dark).rgba(), 0xFF33BD65u);
    EXPECT_EQ(WatchlistCardDelegate::toneColor(-1, light).rgba(), 0xFFF54346u);
    // The neutral grey is checked in both themes because it differs slightly between them.
    EXPECT_EQ(WatchlistCardDelegate::toneColor(0, light).rgba(), 0xFF949494u);
    EXPECT_EQ(WatchlistCardDelegate::toneColor(0, dark).rgba(), 0xFF909090u);
}

class FavoriteListAiOffTest : public FavoriteListPageTest {
protected:
    void SetUp() override
    {
        // The switch must be off in the double before the base SetUp runs, so that the app never
        // sees it on. Set afterwards, it could come too late for the buttons.
        double_.state().setConfig(QStringLiteral("enable_switch"), QStringLiteral(R"({"enable_ai": false})"));
        FavoriteListPageTest::SetUp();
    }
};

TEST_F(FavoriteListAiOffTest, HidesTheScanAndTheAnalysisChips)
{
    FavoriteListPage* page = openList();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(find(QStringLiteral("fullScanButton")), nullptr);
    // Each card is checked, as the chips are found per row. The two other buttons must stay, in
    // their usual order.
    for (int i = 0; i < rowCount(page); ++i) {
        EXPECT_EQ(actionNames(page, i), QStringList({"train", "radar"}));
    }
}

TEST_F(FavoriteListPageTest, ScanAndAnalysisOpenTheirReports)
{
    FavoriteListPage* page = openList();
    ASSERT_NE(page, nullptr);
    // Name and code are read before any report opens, because the card's title is built from the
    // name and its request must carry the code.
    const QString name = cell(page, 1, WatchlistNameRole).toString();
    const QString code = cell(page, 1, WatchlistCodeRole).toString();

    // What opens a report and what that report must then show and send. An empty code means the
    // whole watchlist and not one stock.
    struct Case {
        const char* name;
        std::function<void()> open;
        QString title;
        LLMTaskType type;
        QString code;
    };
    const Case cases[] = {
        {"scan", [&] { ASSERT_TRUE(click(QStringLiteral("fullScanButton"))); }, S::current().fullScanReport(),
         LLMTaskType::watchlist, QString()},
        {"card", [&] { ASSERT_TRUE(clickAction(page, 1, WatchlistCardDelegate::kAiAction)); },
         S::current().aiDeepAnalysis(name), LLMTaskType::attribution, code},
    };
    // Both reports ask the same endpoint, so the count goes on: 1 for the scan and 2 for the card.
    int requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        auto* dialog = find<AIReportDialog>(AIReportDialog::tag);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title(), c.title);
        EXPECT_EQ(dialog->taskType(), c.type);
        EXPECT_EQ(dialog->tsCode(), c.code);
        EXPECT_EQ(dialog->color().rgba(), 0xFF2196F3u);
        ASSERT_TRUE(waitForRequest(kWatchChatPath, ++requests));
        const auto request = double_.lastRequestTo(kWatchChatPath);
        EXPECT_EQ(request->queryValue(QStringLiteral("task_type")), llmTaskTypeValue(c.type));
        EXPECT_EQ(request->queryValue(QStringLiteral("ts_code")).value_or("<none>"), c.code);
        ASSERT_TRUE(waitUntil([&] { return !root_->read(llmProvider).isLoading; }));
        ASSERT_TRUE(click(dialog->closeButton()));
        // The next case finds its dialog by the same tag, so the old one has to be gone first or
        // it could be taken for the new one.
        ASSERT_TRUE(waitUntil([&] { return find<AIReportDialog>(AIReportDialog::tag) == nullptr; }));
    }
}

TEST_F(FavoriteListPageTest, CardAndRadarOpenTheStock)
{
    FavoriteListPage* page = openList();
    ASSERT_NE(page, nullptr);
    const auto missing = testing::expectMissingRoute(QStringLiteral("/stock-detail"), context());
    const QString code = cell(page, 1, WatchlistCodeRole).toString();

    // The same card is opened twice, first by its content and then by its radar button. Both must
    // lead to the same location.
    ASSERT_TRUE(clickAt(view(page)->viewport(), cardPoint(page, 1)));
    EXPECT_EQ(router().location(), "/stock-detail?code=" + code);
    go(QStringLiteral("/watchlist"));
    // Coming back reloads the list, so the next click waits until the cards have settled.
    ASSERT_TRUE(waitUntil([&] { return rowCount(page) == 3 && !watchlistLoading(); }));
    ASSERT_TRUE(clickAction(page, 1, WatchlistCardDelegate::kRadarAction));
    EXPECT_EQ(router().location(), "/stock-detail?code=" + code);
}

TEST_F(FavoriteListPageTest, TheTabChosenWithTheMouseTakesTheKeysAndGetsThemBack)
{
    struct Case {
        const char* name;
        QSize window;
        std::function<QAbstractButton*(const MainAdaptiveScaffold&)> tab;
    };
    // The width decides which bar is used: 393 is narrow enough for the bottom bar and 1200 wide
    // enough for the side bar. Index 3 is the watchlist in both.
    const Case cases[] = {
        {"the bottom bar", {393, 852}, [](const MainAdaptiveScaffold& s) { return s.bottomDestination(3); }},
        {"the side bar", {1200, 852}, [](const MainAdaptiveScaffold& s) { return s.sideEntry(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from another tab makes the click below a real change of tab. In the second
        // round it also leaves the stock that the first round ended on.
        go(QStringLiteral("/training-center"));
        app->resize(c.window);
        auto* scaffold = qobject_cast<MainAdaptiveScaffold*>(router().shell());
        ASSERT_NE(scaffold, nullptr);
        ASSERT_TRUE(click(c.tab(*scaffold)));
        auto* page = qobject_cast<FavoriteListPage*>(currentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { return rowCount(page) == 3 && !watchlistLoading(); }));

        // No click on the page: arrows move, Enter opens the card's stock,
        // Esc there comes back.
        pressKey(Qt::Key_Down);
        // The code comes from whichever card Down reached, so the test does not depend on which
        // row that is.
        const QString code = view(page)->currentIndex().data(WatchlistCodeRole).toString();
        ASSERT_FALSE(code.isEmpty()) << "Down moved to no card";
        pressKey(Qt::Key_Return);
        ASSERT_EQ(router().location(), "/stock-detail?code=" + code);
        pressKey(Qt::Key_Escape);
        ASSERT_EQ(router().location(), "/watchlist");

        // Back on the tab: Delete asks, Esc closes the question, and the
        // keys are the list's again.
        pressKey(Qt::Key_Delete);
        ASSERT_TRUE(waitUntil([&] { return removeDialog() != nullptr; }));
        pressKey(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return removeDialog() == nullptr; }));
        // pressKey names no target, so Enter is sent once the list has the focus back. The dialog
        // being gone does not yet say so.
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == view(page); }));
        pressKey(Qt::Key_Return);
        EXPECT_EQ(router().location(), "/stock-detail?code=" + code);
    }
    EXPECT_EQ(requestCount(kWatchRemovePath), 0);
}

// With the keyboard in the list, Tab marks the current card's buttons one by
// one and then leaves the list; Backtab comes back on the last button and
// goes the other way; Space or Enter presses the marked button.
TEST_F(FavoriteListPageTest, TabStepsThroughTheCardsButtonsAndTheKeysPressTheMarkedOne)
{
    FavoriteListPage* page = openList();
    ASSERT_NE(page, nullptr);
    // The test window has to be the active one for focusWidget to report the list. Otherwise
    // marked would give "<out>" throughout.
    QApplication::setActiveWindow(app.get());
    QListView* list = view(page);
    list->setCurrentIndex(row(page, 1));
    list->setFocus(Qt::OtherFocusReason);
    const QStringList names = actionNames(page, 1);
    // With fewer than two buttons, stepping forth and back could not be told apart.
    ASSERT_GE(names.size(), 2);
    // Three answers are possible: the name of the marked button, an empty text when the list has
    // the focus but no button is marked, and "<out>" when the focus is elsewhere.
    const auto marked = [&] {
        return QApplication::focusWidget() == list ? QString(page->cards()->focusedAction()) : QStringLiteral("<out>");
    };

    QStringList forth;
    for (int i = 0; i < names.size(); ++i) {
        pressKey(Qt::Key_Tab);
        forth << marked();
    }
    EXPECT_EQ(forth.join(QLatin1Char(',')).toStdString(), names.join(QLatin1Char(',')).toStdString());
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(marked(), "<out>");

    QStringList back;
    // One step more than there are buttons, for the stop on the card itself. Prepending turns the
    // backward walk round: ai, radar, train and the empty text become the empty text, train,
    // radar, ai.
    for (int i = 0; i <= names.size(); ++i) {
        pressKey(Qt::Key_Tab, Qt::ShiftModifier);
        back.prepend(marked());
    }
    EXPECT_EQ(back.join(QLatin1Char(',')).toStdString(), (QStringList{QString()} + names).join(QLatin1Char(',')).toStdString())
        << "the last button first, the card itself after the first";
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(marked(), "<out>");

    const auto missing = testing::expectMissingRoute(QStringLiteral("/stock-detail"), context());
    list->setFocus(Qt::OtherFocusReason);
    // The number of steps is bounded, so a mark that never reaches the radar button ends in the
    // assertion below and not in an endless loop.
    for (int i = 0; i < names.size() && marked() != WatchlistCardDelegate::kRadarAction; ++i) {
        pressKey(Qt::Key_Tab);
    }
    ASSERT_EQ(marked(), WatchlistCardDelegate::kRadarAction);
    pressKey(Qt::Key_Space);
    EXPECT_EQ(router().location(), "/stock-detail?code=" + cell(page, 1, WatchlistCodeRole).toString());
}

TEST_F(FavoriteListPageTest, LongPressRightClickAndDeleteKeyAskBeforeRemoving)
{
    FavoriteListPage* page = openList();
    ASSERT_NE(page, nullptr);
    const QString name = cell(page, 0, WatchlistNameRole).toString();
    QWidget* viewport = view(page)->viewport();

    // A short press opens nothing but the stock; a held one asks.
    QTest::mousePress(viewport, Qt::LeftButton, {}, cardPoint(page, 0));
    // One millisecond short of the limit nothing may be asked yet; the next millisecond completes
    // the press.
    clock->advance(WatchlistCardDelegate::kLongPressMs - std::chrono::milliseconds(1));
    EXPECT_EQ(removeDialog(), nullptr);
    clock->advance(std::chrono::milliseconds(1));
    QCoreApplication::processEvents();
    AlertDialog* dialog = removeDialog();
    ASSERT_NE(dialog, nullptr);
    // Releasing the long press opens nothing.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, cardPoint(page, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(router().location(), "/watchlist");
    EXPECT_EQ(dialog->titleLabel()->text(), S::current().removeFromWatchlist());
    EXPECT_EQ(dialog->textLabel()->text(), S::current().confirmDeleteStock(name));
    // White with dark text in the dark theme too.
    EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_LT(dialog->palette().color(QPalette::WindowText).lightness(), 100);
    EXPECT_EQ(removeButton("removeDelete")->palette().color(QPalette::Link).rgba(), 0xFFF44336u);
    // The widths are compared with each other, so a longer translation on one button must widen
    // both.
    EXPECT_EQ(removeButton("removeCancel")->width(), removeButton("removeDelete")->width());
    ASSERT_TRUE(click(removeButton("removeCancel")));
    ASSERT_TRUE(waitUntil([&] { return removeDialog() == nullptr; }));

    // A right click asks at once; so does Delete on the current card.
    QTest::mouseClick(viewport, Qt::RightButton, {}, cardPoint(page, 1));
    ASSERT_TRUE(waitUntil([&] { return removeDialog() != nullptr; }));
    EXPECT_EQ(removeDialog()->textLabel()->text(),
              S::current().confirmDeleteStock(cell(page, 1, WatchlistNameRole).toString()));
    // The key goes to the dialog itself, so this step does not depend on where the focus is.
    QTest::keyClick(removeDialog(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return removeDialog() == nullptr; }));
    view(page)->setFocus();
    view(page)->setCurrentIndex(row(page, 2));
    QTest::keyClick(view(page), Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return removeDialog() != nullptr; }));
    QTest::keyClick(removeDialog(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return removeDialog() == nullptr; }));
    // Outstanding replies are awaited first, so that a removal or a reload sent by mistake would
    // be counted. Three cancelled questions must leave the single load from opening the tab.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(kWatchRemovePath), 0);
    EXPECT_EQ(requestCount(kWatchlistPath), 1);
}

TEST_F(FavoriteListPageTest, DeleteClosesAtOnceThenRemovesAndReloads)
{
    FavoriteListPage* page = openList();
    ASSERT_NE(page, nullptr);
    const QString code = cell(page, 0, WatchlistCodeRole).toString();
    // The slow answer separates the closing of the dialog from the removal. The limit of 200 used
    // below is shorter than this delay of 300.
    double_.addFault("POST", kWatchRemovePath, Fault::delayed(300));
    QTest::mouseClick(view(page)->viewport(), Qt::RightButton, {}, cardPoint(page, 0));
    ASSERT_TRUE(waitUntil([&] { return removeDialog() != nullptr; }));
    ASSERT_TRUE(click(removeButton("removeDelete")));
    // Gone before the service answers.
    EXPECT_TRUE(waitUntil([&] { return removeDialog() == nullptr; }, 200));
    // The card is not taken away ahead of the answer: it leaves when the list has been reloaded
    // after the removal.
    EXPECT_EQ(rowCount(page), 3);
    ASSERT_TRUE(waitForRequest(kWatchRemovePath));
    EXPECT_EQ(double_.lastRequestTo(kWatchRemovePath)->queryValue(QStringLiteral("ts_code")), code);
    ASSERT_TRUE(waitForRequest(kWatchlistPath, 2));
    ASSERT_TRUE(waitUntil([&] { return rowCount(page) == 2 && !watchlistLoading(); }));
    EXPECT_NE(cell(page, 0, WatchlistCodeRole).toString(), code);
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
}

// While a removal is on its way, until the reloaded list takes the card
// away, the card asks nothing: the user's second Delete sends no second
// removal. A refused removal may be asked again.
TEST_F(FavoriteListPageTest, ARemovalOnItsWayTakesNoSecondPress)
{
    // The moment at which the user asks again: before the removal is answered, after it but before
    // the reload is answered, or after a refusal.
    enum class Meanwhile { removalHeld, reloadHeld, refused };
    const struct {
        const char* name;
        Meanwhile meanwhile;
        int removals;
    } rows[] = {
        {"the removal on its way", Meanwhile::removalHeld, 1},
        {"the reload after it on its way", Meanwhile::reloadHeld, 1},
        {"the removal refused", Meanwhile::refused, 2},
    };
    FavoriteListPage* page = openList();
    ASSERT_NE(page, nullptr);
    const auto askAndDelete = [&] {
        QTest::mouseClick(view(page)->viewport(), Qt::RightButton, {}, cardPoint(page, 0));
        // There is no wait for the dialog, because its absence is the expected outcome of a second
        // press while the removal is on its way.
        if (removeDialog() != nullptr) {
            ASSERT_TRUE(click(removeButton("removeDelete")));
        }
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Each round removes the first card, so the first row holds another stock next time and
        // the list goes from 3 to 2 to 1 to 0. Counting by code keeps the removals of earlier
        // rounds out.
        const QString code = cell(page, 0, WatchlistCodeRole).toString();
        const int cards = rowCount(page);
        const auto removals = [&] {
            const auto sent = double_.requestsTo(kWatchRemovePath);
            return std::count_if(sent.begin(), sent.end(), [&](const auto& request) {
                return request.queryValue(QStringLiteral("ts_code")) == code;
            });
        };
        switch (r.meanwhile) {
        case Meanwhile::removalHeld: double_.addFault("POST", kWatchRemovePath, Fault::held()); break;
        // Here the removal itself goes through and the reload that follows it is held, so the card
        // is still shown although the service has already removed it.
        case Meanwhile::reloadHeld: double_.addFault("GET", kWatchlistPath, Fault::held()); break;
        case Meanwhile::refused:
            double_.addFault("POST", kWatchRemovePath, Fault::withStatus(503, QStringLiteral("down")));
            break;
        }
        askAndDelete();
        // An assertion that fails inside askAndDelete leaves only that lambda, so the test has to
        // look for it here to stop as well.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitUntil([&] { return removals() == 1; }));
        if (r.meanwhile == Meanwhile::refused) {
            ASSERT_TRUE(waitUntil([&] { return lastToast() == S::current().failedToRemoveFromWatchlist(); }));
        } else {
            // One held reply shows that the round has reached the moment it is about, so the
            // second press cannot come too early.
            ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
        }
        // The card is still there; the user asks again and deletes if asked.
        ASSERT_EQ(rowCount(page), cards);
        askAndDelete();
        ASSERT_FALSE(HasFatalFailure());
        if (r.meanwhile != Meanwhile::refused) {
            ASSERT_TRUE(double_.releaseHeld());
        }
        // A second removal would be in the double's log once every reply is in.
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(removals(), r.removals);
        // The refused round gets here too, since its second removal meets no fault. The list is
        // left settled for the next round.
        ASSERT_TRUE(waitUntil([&] { return rowCount(page) == cards - 1 && !watchlistLoading(); }));
    }
}

TEST_F(FavoriteListPageTest, StartTrainingPicksADateThenStartsACustomSession)
{
    FavoriteListPage* page = openList();
    ASSERT_NE(page, nullptr);
    const QString code = cell(page, 1, WatchlistCodeRole).toString();

    // Cancelling starts nothing.
    ASSERT_TRUE(clickAction(page, 1, WatchlistCardDelegate::kTrainAction));
    DatePickerDialog* picker = datePicker();
    ASSERT_NE(picker, nullptr);
    picker->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return datePicker() == nullptr; }));
    // A start sent despite the cancel would be in the log by now, so the count of zero can be
    // relied on.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(kWatchStartPath), 0);

    ASSERT_TRUE(clickAction(page, 1, WatchlistCardDelegate::kTrainAction));
    // The picker is looked up again, as the first one was closed by the cancel and its pointer
    // must not be used any more.
    picker = datePicker();
    ASSERT_NE(picker, nullptr);
    // 365 days of seconds before now, from 2010 until today.
    EXPECT_EQ(picker->selectedDate(), QDate(2023, 3, 2));
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(2010, 1, 1));
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2024, 3, 1));
    EXPECT_EQ(picker->helpLabel()->text(), S::current().selectTrainingStartDate());
    EXPECT_EQ(picker->cancelButton()->text(), S::current().cancel());
    EXPECT_EQ(picker->confirmButton()->text(), S::current().startTraining());
    const QDate day(2021, 6, 15);
    picker->calendar()->setCurrentPage(day.year(), day.month());
    picker->calendar()->setSelectedDate(day);
    // Setting the date from code does not emit clicked, which the calendar sends for a mouse
    // click. It is emitted by hand so that the picker hears the choice as it would from a user.
    emit picker->calendar()->clicked(day);
    picker->confirmButton()->click();

    ASSERT_TRUE(waitForRequest(kWatchStartPath));
    const auto start = double_.lastRequestTo(kWatchStartPath);
    EXPECT_EQ(start->queryValue(QStringLiteral("train_type")), "custom");
    EXPECT_EQ(start->queryValue(QStringLiteral("ts_code")), code);
    // The chosen day must arrive, not the preselected one, written as year, month and day with
    // dashes.
    EXPECT_EQ(start->queryValue(QStringLiteral("start_date")), "2021-06-15");
    // The page opens once the service has answered, hence the wait. The prefix is compared because
    // the rest of the location is not part of this test.
    ASSERT_TRUE(waitUntil([&] { return router().location().startsWith(QStringLiteral("/kline-train/custom")); }));
}

} // namespace
} // namespace veldrun
