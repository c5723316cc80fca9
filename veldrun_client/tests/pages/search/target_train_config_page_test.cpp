// The target set-up page and its stock picker against the double: the start
// date and its picker, the picker's pause and reply order, choosing a stock
// from the keyboard, leaving it without a stock, and the session started with
// the local date.
#include "testing/test_main/expect_qt_warning.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/router.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/pages/search/stock_search_delegate.h"
#include "veldrun_client/src/pages/search/target_train_config_page.h"
#include "veldrun_client/src/widget/date_picker_dialog.h"
#include "veldrun_client/src/widget/dialog_wrapper.h"
#include "veldrun_client/src/widget/page_label.h"
#include "veldrun_client/tests/pages/search/search_page_fixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;

// Opens the set-up page under a hand-driven page clock and finds its two dialogs by their overlay
// tags. A test goes from openConfig() to openPicker() or a click on a tile, then searches or picks
// a day, and reads the outcome from the page, the toasts and the requests the double received.
// Pauses in typing pass only through advance(), while replies and closing dialogs are awaited with
// waitForRequest() and waitUntil(). The dialog getters return null once a dialog is gone, so the
// tests use null as the sign that it closed.
class TargetTrainConfigPageTest : public testing::SearchPageFixture {
protected:
    void SetUp() override
    {
        // The clock is put in place before the base set-up runs, so whatever reads the time from
        // there on sees startTime(). This happens in SetUp() and not in a constructor, where a
        // subclass's override of startTime() would not be called yet.
        clock = std::make_shared<toolkit::ManualPageClock>(startTime());
        SearchPageFixture::SetUp();
    }
    // The afternoon hour matters: it lets a test tell a date that keeps the time of opening
    // (15:00) from one picked in the calendar, which starts at 00:00.
    virtual QDateTime startTime() const { return {QDate(2024, 3, 1), QTime(15, 0)}; }

    // `type` becomes the last part of the path, and the page reports it back through type(). The
    // result is null when the page shown is of another class.
    TargetTrainConfigPage* openConfig(const QString& type = QStringLiteral("custom"))
    {
        // Puts the training centre underneath, so that popping the set-up page has a known place
        // to land. It also gives tests that open the page in a loop the same start each round.
        go(QStringLiteral("/training-center"));
        return qobject_cast<TargetTrainConfigPage*>(push(QStringLiteral("/target-train-config/") + type));
    }
    // Finds the T shown in the dialog with this tag, or null when no such dialog is open. A
    // DialogWrapper is looked into first, and its answer is final: if it holds something other
    // than a T, the result is null and the child search below is not tried.
    template <class T>
    T* dialogContent(const QString& tag) const
    {
        toolkit::OverlayDialog* dialog = context().overlay().dialog(tag);
        if (dialog == nullptr) {
            return nullptr;
        }
        if (auto* wrapper = qobject_cast<DialogWrapper*>(dialog->content())) {
            return qobject_cast<T*>(wrapper->content());
        }
        if (auto* shown = qobject_cast<T*>(dialog->content())) {
            return shown;
        }
        return dialog->content()->findChild<T*>(); // inside its card
    }
    StockSearchDelegate* picker() const { return dialogContent<StockSearchDelegate>(StockSearchDelegate::tag); }
    DatePickerDialog* datePicker() const { return dialogContent<DatePickerDialog>(DatePickerDialog::tag); }
    QLineEdit* pickerInput() const { return find<QLineEdit>(QStringLiteral("pickerInput")); }

    // Opens the picker and lets its first search (the empty query) finish.
    StockSearchDelegate* openPicker()
    {
        // The count is taken before the click, so the wait below is for one more request than
        // before. That keeps the helper right when a test opens the picker a second time.
        const int before = searchCount();
        EXPECT_TRUE(click(QStringLiteral("stockTile")));
        StockSearchDelegate* shown = picker();
        // EXPECT with an early return, because the ASSERT macros return without a value and so
        // can't be used in a function that returns one.
        EXPECT_NE(shown, nullptr);
        if (shown == nullptr) {
            return nullptr;
        }
        advance(StockSearchDelegate::kDebounceMs);
        EXPECT_TRUE(waitForRequest(kSearch, before + 1));
        EXPECT_TRUE(waitUntil([&] { return shown->results().has_value(); }));
        return shown;
    }
    // Types into the field as it stands and waits for the search that follows. Text already there
    // is not cleared first, so a test that wants exactly `text` as its query must start from an
    // empty or fully selected field.
    void pickerSearch(StockSearchDelegate* shown, const QString& text)
    {
        const int before = searchCount();
        typeText(pickerInput(), text);
        advance(StockSearchDelegate::kDebounceMs);
        ASSERT_TRUE(waitForRequest(kSearch, before + 1));
        // Depends on results() being empty while a search runs. If the former answer stayed there,
        // this would return at once and the caller would read the old rows.
        ASSERT_TRUE(waitUntil([&] { return shown->results().has_value(); }));
    }
    // Picks `day` in the open date picker and confirms.
    void pickDay(QDate day)
    {
        DatePickerDialog* dialog = datePicker();
        ASSERT_NE(dialog, nullptr);
        dialog->calendar()->setCurrentPage(day.year(), day.month());
        dialog->calendar()->setSelectedDate(day);
        // Setting the selected date from code doesn't emit clicked(), which Qt sends for a mouse
        // press on a day, so the signal is sent by hand to act out the whole click.
        emit dialog->calendar()->clicked(day);
        dialog->confirmButton()->click();
        ASSERT_TRUE(waitUntil([&] { return datePicker() == nullptr; }));
        // One more turn of the event loop, so that work queued by the closing dialog is done
        // before the caller looks at the page.
        QCoreApplication::processEvents();
    }
};

TEST_F(TargetTrainConfigPageTest, ShowsTheChoicesAndRefusesToStartWithoutAStock)
{
    TargetTrainConfigPage* page = openConfig();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->type(), "custom");
    EXPECT_EQ(find<PageLabel>(QStringLiteral("targetConfigTitle"))->text(), S::current().targetTrainingConfig());
    EXPECT_EQ(page->stockTileTexts(), QStringList({S::current().clickToSearchStock(), S::current().codeOrPinyinInitials()}));
    // 365 days before 2024-03-01 is 2023-03-02 and not 2023-03-01, because 29 February 2024 lies
    // between them.
    EXPECT_EQ(page->dateTileTexts(), QStringList({S::current().startDate(), "2023-03-02"}));

    ASSERT_TRUE(click(QStringLiteral("enterTrainingButton")));
    EXPECT_EQ(lastToast(), S::current().pleaseSelectAStockFirst());
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(startCount(), 0);
    EXPECT_EQ(router().location(), "/target-train-config/custom");
}

// The page clock when the page opens, and the start date it should then offer. Both carry a time
// of day, since the default keeps the one of opening.
struct DefaultDateCase {
    QDateTime opened;
    QDateTime expected;
};

class DefaultStartDateTest : public TargetTrainConfigPageTest, public ::testing::WithParamInterface<DefaultDateCase> {
protected:
    // Feeds the case's opening time to SetUp() in the base class, which builds the clock from it.
    QDateTime startTime() const override { return GetParam().opened; }
};

TEST_P(DefaultStartDateTest, IsExactly365DaysBeforeOpening)
{
    TargetTrainConfigPage* page = openConfig();
    ASSERT_NE(page, nullptr);
    // Compares date and time together; the tile below shows the date alone, so it could not reveal
    // a wrong hour.
    EXPECT_EQ(page->startDate(), GetParam().expected);
    EXPECT_EQ(page->dateTileTexts().value(1), GetParam().expected.toString(QStringLiteral("yyyy-MM-dd")));
}

// The first span holds no 29 February, so 365 days and a calendar year agree on 2024-03-10. The
// second does hold one: going back a calendar year would give 2023-03-01, so only this case tells
// the two rules apart.
INSTANTIATE_TEST_SUITE_P(Openings, DefaultStartDateTest,
                         ::testing::Values(DefaultDateCase{{QDate(2025, 3, 10), QTime(15, 0)},
                                                           {QDate(2024, 3, 10), QTime(15, 0)}},
                                           DefaultDateCase{{QDate(2024, 3, 1), QTime(15, 0)},
                                                           {QDate(2023, 3, 2), QTime(15, 0)}}));

TEST_F(TargetTrainConfigPageTest, DatePickerRunsFrom2000UntilTodayAndKeepsAPick)
{
    TargetTrainConfigPage* page = openConfig();
    ASSERT_TRUE(click(QStringLiteral("dateTile")));
    DatePickerDialog* dialog = datePicker();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->calendar()->minimumDate(), QDate(2000, 1, 1));
    // Today by the page clock, not by the machine's date, so the limit stays the same whenever the
    // test runs.
    EXPECT_EQ(dialog->calendar()->maximumDate(), QDate(2024, 3, 1));
    EXPECT_EQ(dialog->selectedDate(), QDate(2023, 3, 2));
    EXPECT_EQ(dialog->helpLabel()->text(), S::current().selectTrainingStartDate());

    pickDay(QDate(2020, 3, 5));
    // A picked day starts at local midnight; the 15:00 of the default is not carried over.
    EXPECT_EQ(page->startDate(), QDateTime(QDate(2020, 3, 5), QTime(0, 0)));
    EXPECT_EQ(page->dateTileTexts().value(1), "2020-03-05");

    // Cancelling keeps it.
    ASSERT_TRUE(click(QStringLiteral("dateTile")));
    ASSERT_NE(datePicker(), nullptr);
    datePicker()->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return datePicker() == nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->startDate(), QDateTime(QDate(2020, 3, 5), QTime(0, 0)));
}

// The date picker belongs to the page: hidden while another page covers it,
// closed when the page goes.
TEST_F(TargetTrainConfigPageTest, DatePickerGoesWithItsPage)
{
    ASSERT_NE(openConfig(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("dateTile")));
    // A QPointer turns null when the dialog is deleted, which lets the steps below tell a hidden
    // dialog from a closed one.
    const QPointer<toolkit::OverlayDialog> dialog = context().overlay().dialog(DatePickerDialog::tag);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());

    router().push(AppLocations::search);
    // The wait ends on either outcome, hidden or deleted, and the check after it says which one it
    // was.
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));
    ASSERT_FALSE(dialog.isNull()) << "covered, not closed";
    router().pop();
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull() || dialog->isVisible(); }));
    ASSERT_FALSE(dialog.isNull());

    // The first pop took away the search page; this one takes away the set-up page itself, and its
    // dialog must go with it.
    router().pop();
    EXPECT_TRUE(waitUntil([&] { return datePicker() == nullptr; }));
    EXPECT_EQ(router().location(), "/training-center");
}

TEST_F(TargetTrainConfigPageTest, EnterOpensTheFocusedChoiceElseStarts)
{
    const struct {
        const char* tile; // null: none has the keyboard, as the page opens
        QString dialog; // empty: none, Enter starts
    } cases[] = {{nullptr, {}}, {"stockTile", StockSearchDelegate::tag}, {"dateTile", DatePickerDialog::tag}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile != nullptr ? c.tile : "the page");
        ASSERT_NE(openConfig(), nullptr);
        // Toasts add up over the rounds, so each round compares with the number it began with: one
        // more when Enter tries to start, none when it opens a dialog.
        const qsizetype shownToasts = toasts().size();
        if (c.tile != nullptr) {
            // Focus is set as if by Tab. The first case skips this on purpose, to test the page
            // with the focus it has on opening.
            find(QString::fromLatin1(c.tile))->setFocus(Qt::TabFocusReason);
        }
        pressKey(Qt::Key_Return);
        if (c.dialog.isEmpty()) {
            // Starting needs a stock first.
            EXPECT_EQ(context().overlay().dialogCount(), 0);
            ASSERT_EQ(toasts().size(), shownToasts + 1);
            EXPECT_EQ(lastToast(), S::current().pleaseSelectAStockFirst());
        } else {
            EXPECT_NE(context().overlay().dialog(c.dialog), nullptr);
            EXPECT_EQ(context().overlay().dialogCount(), 1);
            EXPECT_EQ(toasts().size(), shownToasts);
            // Closed again so that the next round's dialog count of 1 means its own dialog.
            context().overlay().dismissDialog(c.dialog);
        }
    }
    EXPECT_EQ(startCount(), 0);
}

TEST_F(TargetTrainConfigPageTest, PickerSearchesTheEmptyQueryThenOnceAfterThePause)
{
    TargetTrainConfigPage* page = openConfig();
    ASSERT_TRUE(click(QStringLiteral("stockTile")));
    StockSearchDelegate* shown = picker();
    ASSERT_NE(shown, nullptr);
    // Over the whole window.
    toolkit::OverlayDialog* dialog = context().overlay().dialog(StockSearchDelegate::tag);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->coversWindow());
    // The dialog covering the window is not enough: the picker inside has to fill the dialog too.
    EXPECT_EQ(shown->size(), dialog->size());
    // Before the first answer: the spinner, not "No results".
    const auto spinning = [&] {
        return find(QStringLiteral("pageLoading")) != nullptr && find(QStringLiteral("searchEmpty")) == nullptr;
    };
    EXPECT_TRUE(spinning());
    // Stops one millisecond short of the pause. Nothing may have been sent yet, and the single
    // millisecond further down must then be enough to send it.
    advance(StockSearchDelegate::kDebounceMs - 1);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(searchCount(), 0);
    EXPECT_TRUE(spinning());
    // Holds the reply back for 150 ms, so there is time to see the spinner while the request is
    // under way.
    double_.addFault("GET", kSearch, Fault::delayed(150));
    advance(1);
    ASSERT_TRUE(waitForRequest(kSearch));
    EXPECT_TRUE(spinning());
    const auto first = double_.requestsTo(kSearch).front();
    // The parameter has to be sent even though it is empty; leaving it out would be a different
    // request.
    EXPECT_TRUE(first.hasQuery(QStringLiteral("query")));
    EXPECT_EQ(searchQuery(0), "");
    ASSERT_TRUE(waitUntil([&] { return shown->results().has_value(); }));
    EXPECT_EQ(shown->resultsView()->shown(), ListStateView::Shown::empty);
    EXPECT_EQ(find<PageLabel>(QStringLiteral("searchEmpty"))->text(), S::current().noResults());

    // 6 then 60 within the pause: one request, for 60.
    typeText(pickerInput(), QStringLiteral("6"));
    // The second key restarts the pause. With 6 typed at 0 and 0 typed at 100, the request is due
    // at 100 + kDebounceMs. The check one millisecond before that also comes after the pause of
    // the 6 alone would have ended, so a search for "6" would be noticed.
    advance(100);
    typeText(pickerInput(), QStringLiteral("0"));
    advance(StockSearchDelegate::kDebounceMs - 1);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(searchCount(), 1);
    advance(1);
    ASSERT_TRUE(waitForRequest(kSearch, 2));
    EXPECT_EQ(searchQuery(1), "60");
    ASSERT_TRUE(waitUntil([&] { return shown->results().has_value(); }));
    ASSERT_EQ(rowCount(shown->resultsView()), 4);
    EXPECT_EQ(rowText(shown->resultsView(), 1), "Qingshan Foods");
    EXPECT_EQ(rowSubtitle(shown->resultsView(), 1), "600102.VX");

    // Enter sends nothing new.
    QTest::keyClick(pickerInput(), Qt::Key_Return);
    // A full pause goes by, so a search that Enter had merely scheduled would show up in the count
    // as well.
    advance(StockSearchDelegate::kDebounceMs);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(searchCount(), 2);

    clickRow(shown->resultsView(), 1);
    ASSERT_TRUE(waitUntil([&] { return picker() == nullptr; }));
    ASSERT_TRUE(page->selectedStock().has_value());
    // The page gets a map with these three keys and no others; the symbol is the code without its
    // market suffix.
    EXPECT_EQ(*page->selectedStock(), (QVariantMap{{"ts_code", "600102.VX"}, {"name", "Qingshan Foods"}, {"symbol", "600102"}}));
    EXPECT_EQ(page->stockTileTexts(), QStringList({"Qingshan Foods", "600102.VX"}));
}

TEST_F(TargetTrainConfigPageTest, PickerKeepsTheNewestQueryAndDropsReplies)
{
    openConfig();
    StockSearchDelegate* shown = openPicker();
    ASSERT_NE(shown, nullptr);
    // The reply for Hexa is kept back for 400 ms, so it is still on its way when Mingtai is asked
    // for.
    double_.addFault("GET", kSearch, Fault::delayed(400));
    typeText(pickerInput(), QStringLiteral("Hexa"));
    advance(StockSearchDelegate::kDebounceMs);
    ASSERT_TRUE(waitForRequest(kSearch, 2));
    // Selected so that typing replaces Hexa; otherwise the new text would be added to it.
    pickerInput()->selectAll();
    typeText(pickerInput(), QStringLiteral("Mingtai"));
    advance(StockSearchDelegate::kDebounceMs);
    ASSERT_TRUE(waitForRequest(kSearch, 3));
    ASSERT_TRUE(waitUntil([&] { return rowTitles(shown->resultsView()) == QStringList({"Mingtai Bank"}); }));
    // Lets the late Hexa reply arrive before looking again. The rows were right a moment ago, and
    // this second look proves that the older answer doesn't replace them.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(rowTitles(shown->resultsView()), QStringList({"Mingtai Bank"}));

    // A failed search says why, not "No results", and no toast.
    double_.addFault("GET", kSearch, Fault::withStatus(500, QStringLiteral("down")));
    pickerSearch(shown, QStringLiteral("x"));
    EXPECT_EQ(shown->resultsView()->shown(), ListStateView::Shown::failed);
    EXPECT_TRUE(toasts().isEmpty());
}

// Down in the field marks the first stock and Up from it goes back; Enter
// answers the marked stock as a click does.
TEST_F(TargetTrainConfigPageTest, PickerAnswersTheStockMarkedFromTheKeyboard)
{
    TargetTrainConfigPage* page = openConfig();
    StockSearchDelegate* shown = openPicker();
    ASSERT_NE(shown, nullptr);
    pickerSearch(shown, QStringLiteral("60"));
    ASSERT_EQ(rowCount(shown->resultsView()), 4);
    // QApplication::focusWidget() gives nothing unless a window of the application is active.
    QApplication::setActiveWindow(app.get());
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == pickerInput(); }));
    QListView* rows = shown->resultsView()->list()->view();
    // Gives -1 while the list lacks the keyboard, so each check covers both the focus and the
    // current row.
    const auto marked = [&] { return QApplication::focusWidget() == rows ? rows->currentIndex().row() : -1; };
    pressKey(Qt::Key_Down);
    EXPECT_EQ(marked(), 0);
    pressKey(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), pickerInput());
    // After the return to the field, the first Down marks row 0 again and the second row 1, which
    // is Qingshan Foods in the results for 60.
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    ASSERT_EQ(marked(), 1);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return picker() == nullptr; }));
    ASSERT_TRUE(page->selectedStock().has_value());
    EXPECT_EQ(page->selectedStock()->value(QStringLiteral("ts_code")), "600102.VX");
    EXPECT_EQ(page->stockTileTexts(), QStringList({"Qingshan Foods", "600102.VX"}));
}

// A click on the result list outside its rows (under the last one, on its
// scroll bar) leaves the keyboard in the query: what is typed next goes on
// into it. Tab still reaches the rows, and a click on a row still picks it.
TEST_F(TargetTrainConfigPageTest, PickerClicksBesideTheRowsLeaveTheKeyboardInTheQuery)
{
    TargetTrainConfigPage* page = openConfig();
    StockSearchDelegate* shown = openPicker();
    ASSERT_NE(shown, nullptr);
    QListView* rows = shown->resultsView()->list()->view();
    QApplication::setActiveWindow(app.get());
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == pickerInput(); }));
    // Clicks at a point, then types one key and expects it at the end of the query. No advance()
    // follows the key, so its search is not sent and the rows stay as they are for the next step.
    const auto clickLeavesTheKeyboard = [&](QWidget* widget, QPoint at, char key) {
        const QString before = pickerInput()->text();
        ASSERT_TRUE(clickAt(widget, at));
        const QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, pickerInput()) << "the keyboard is in "
                                          << (focused ? focused->metaObject()->className() : "nothing");
        // Sent to the window and not to the field, so the key goes wherever the keyboard really
        // is. Sent to the field directly, it would arrive even if the click had moved the focus.
        QTest::keyClick(app->windowHandle(), key);
        QApplication::processEvents();
        EXPECT_EQ(pickerInput()->text(), before + QLatin1Char(key));
        EXPECT_NE(picker(), nullptr);
    };

    {
        SCOPED_TRACE("under the last row");
        pickerSearch(shown, QStringLiteral("Mingtai"));
        ASSERT_EQ(rowCount(shown->resultsView()), 1);
        settleLayout(rows);
        const QRect last = rows->visualRect(rows->model()->index(0, 0));
        const QPoint under(last.center().x(), last.bottom() + 40);
        // Makes sure the point 40 pixels under the last row is still inside the list; otherwise
        // the click would test something else.
        ASSERT_TRUE(rows->viewport()->rect().contains(under));
        clickLeavesTheKeyboard(rows->viewport(), under, 'x');
    }
    {
        SCOPED_TRACE("on the scroll bar");
        // The field holds "Mingtaix" from the block above, and a 0 added to that would not be the
        // query wanted here.
        pickerInput()->clear();
        pickerSearch(shown, QStringLiteral("0"));
        // Enough rows to overflow the short window set below, without which there would be no
        // scroll bar to click.
        ASSERT_GE(rowCount(shown->resultsView()), 6);
        // A short window: the rows scroll.
        app->resize(393, 360);
        settleLayout(rows);
        QScrollBar* bar = rows->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        // Three pixels from the lower end of the bar, and then three from the upper end.
        clickLeavesTheKeyboard(bar, QPoint(bar->width() / 2, bar->height() - 3), '1');
        clickLeavesTheKeyboard(bar, QPoint(bar->width() / 2, 3), '2');
    }

    // Tab reaches the rows.
    for (int i = 0; i < 4 && QApplication::focusWidget() != rows; ++i) {
        pressKey(Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), rows);
    // A click on a row picks it.
    rows->scrollToTop();
    // The clicks on the bar may have scrolled the list. clickRow() aims at the row's visual
    // rectangle, so row 0 has to be in view and laid out first.
    settleLayout(rows);
    // Read before the click, because the rows go away with the picker.
    const QString code = rowSubtitle(shown->resultsView(), 0);
    clickRow(shown->resultsView(), 0);
    ASSERT_TRUE(waitUntil([&] { return picker() == nullptr; }));
    ASSERT_TRUE(page->selectedStock().has_value());
    EXPECT_EQ(page->selectedStock()->value(QStringLiteral("ts_code")), code);
}

TEST_F(TargetTrainConfigPageTest, BackAndEscKeepTheEarlierStock)
{
    TargetTrainConfigPage* page = openConfig();
    StockSearchDelegate* shown = openPicker();
    ASSERT_NE(shown, nullptr);
    pickerSearch(shown, QStringLiteral("Hexa"));
    clickRow(shown->resultsView(), 0);
    ASSERT_TRUE(waitUntil([&] { return picker() == nullptr; }));
    const std::optional<QVariantMap> chosen = page->selectedStock();
    ASSERT_TRUE(chosen.has_value());

    // Leaves the picker both ways, each time with a search still waiting for its reply, and
    // expects the stock chosen before to remain.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "back arrow");
        shown = openPicker();
        ASSERT_NE(shown, nullptr);
        // A reply on its way when the picker closes is dropped.
        double_.addFault("GET", kSearch, Fault::delayed(200));
        const int before = searchCount();
        typeText(pickerInput(), QStringLiteral("Ming"));
        advance(StockSearchDelegate::kDebounceMs);
        ASSERT_TRUE(waitForRequest(kSearch, before + 1));
        if (escape) {
            QTest::keyClick(pickerInput(), Qt::Key_Escape);
        } else {
            ASSERT_TRUE(click(QStringLiteral("pickerBackButton")));
        }
        ASSERT_TRUE(waitUntil([&] { return picker() == nullptr; }));
        // The delayed reply has to come in before the checks, or they would pass without having
        // tested that it is dropped.
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(page->selectedStock(), chosen);
        // Esc and the back arrow close the picker alone; the set-up page underneath stays.
        EXPECT_EQ(currentPage(), page);
        // No pause timer of the closed picker may be left on the page clock.
        EXPECT_EQ(clock->activeTimers(), 0);
    }
}

TEST_F(TargetTrainConfigPageTest, MinuteTargetStartsWithTheLocalDatePicked)
{
    // East of UTC, local midnight still falls on the day before in UTC: at UTC+8, 2020-03-05 00:00
    // is 2020-03-04 16:00. A date wrongly sent in UTC would therefore read 2020-03-04. In a zone
    // at or west of UTC both dates are the same, and the test would prove nothing.
    ASSERT_GT(QDateTime(QDate(2020, 3, 5), QTime(0, 0)).offsetFromUtc(), 0) << "needs a zone east of UTC";
    TargetTrainConfigPage* page = openConfig(QStringLiteral("min_target"));
    ASSERT_NE(page, nullptr);
    StockSearchDelegate* shown = openPicker();
    ASSERT_NE(shown, nullptr);
    pickerSearch(shown, QStringLiteral("Hexa"));
    clickRow(shown->resultsView(), 0);
    ASSERT_TRUE(waitUntil([&] { return picker() == nullptr; }));
    ASSERT_TRUE(click(QStringLiteral("dateTile")));
    pickDay(QDate(2020, 3, 5));

    ASSERT_TRUE(click(QStringLiteral("enterTrainingButton")));
    ASSERT_TRUE(waitForRequest(kStart));
    // The type from the page's path goes into the request unchanged, and again into the address of
    // the training page that opens.
    EXPECT_EQ(lastStartValue(QStringLiteral("train_type")).toStdString(), "min_target");
    EXPECT_EQ(lastStartValue(QStringLiteral("ts_code")).toStdString(), "600103.VX");
    EXPECT_EQ(lastStartValue(QStringLiteral("start_date")).toStdString(), "2020-03-05");
    ASSERT_TRUE(waitUntil([&] { return router().location().startsWith(QStringLiteral("/kline-train/min_target")); }))
        << router().location().toStdString() << " " << lastToast().toStdString();
}

} // namespace
} // namespace veldrun
