// The history page against the double: the filters as the service gets
// them on the first and further pages, Reset and pull, paging through 45
// sessions, one further page at a time, a short first page on a tall window,
// a page dropped by a refresh, quiet failures, a pull ending with its own
// load and a row opening its review;
// its rows on the training centre's card, their lines spaced as there.
#include "veldrun_client/src/pages/history/training_history_page.h"

#include "testing/service_double/src/service_state.h"
#include "toolkit/src/page_clock.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/src/widget/date_picker_dialog.h"
#include "veldrun_client/src/widget/dialog_wrapper.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/tests/pages/training/training_page_fixture.h"
#include "veldrun_client/tests/support/painted_texts.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace veldrun {
namespace {

using service_double::Fault;
using testing::Json;

const QString kHistoryPage = QStringLiteral("/training-history");

TEST(TrainingHistoryFilter, ValuesAsTheServiceGetsThem)
{
    struct Case {
        const char* text;
        std::optional<DateRange> range;
        const char* rangeText;
        const char* query;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {"  Harbor ", DateRange{QDate(2024, 1, 5), QDate(2024, 2, 13)}, "2024-1-5 ~ 2024-2-13", "Harbor",
         "2024-01-05", "2024-02-13"},
        {"   ", DateRange{QDate(2024, 11, 30), QDate(2024, 11, 30)}, "2024-11-30 ~ 2024-11-30", "", "2024-11-30",
         "2024-11-30"},
        {"600101", std::nullopt, "", "600101", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const TrainingHistoryFilter filter = historyFilter(QString::fromUtf8(c.text), std::nullopt, c.range);
        EXPECT_EQ(filter.query, c.query) << c.text;
        EXPECT_TRUE(filter.trainingType.isEmpty());
        EXPECT_EQ(filter.startDate, c.start ? std::optional<QString>(c.start) : std::nullopt) << c.text;
        EXPECT_EQ(filter.endDate, c.end ? std::optional<QString>(c.end) : std::nullopt) << c.text;
        if (c.range) {
            EXPECT_EQ(historyRangeText(*c.range), c.rangeText);
        }
    }
    EXPECT_EQ(historyFilter({}, TrainType::minThreeDayTarget, std::nullopt).trainingType,
              QString::fromLatin1(TrainType(TrainType::minThreeDayTarget).value().data()));
}

class TrainingHistoryTest : public testing::TrainingPageFixture {
protected:
    void SetUp() override
    {
        // Today, the last day the range picker offers.
        clock = std::make_shared<toolkit::ManualPageClock>(QDateTime(QDate(2024, 6, 1), QTime(9, 30)));
        testing::TrainingPageFixture::SetUp();
    }
    void TearDown() override
    {
        QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QStringLiteral("en"))));
        testing::TrainingPageFixture::TearDown();
    }

    // Opens the page and waits for its first page.
    TrainingHistoryPage* open()
    {
        const int before = requestCount(kHistory);
        auto* page = qobject_cast<TrainingHistoryPage*>(push(kHistoryPage));
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(waitForRequest(kHistory, before + 1));
        EXPECT_TRUE(settled(page));
        return page;
    }
    bool settled(TrainingHistoryPage* page)
    {
        return waitUntil([&] { return !root_->read(learnStatisticsProvider).isHistoryLoading; }) &&
               waitUntil([&] { return page->body()->shown() != ListStateView::Shown::spinner; });
    }
    // The demo trader has `total` sessions.
    void seedSessions(int total)
    {
        const QString email = service_double::ServiceState::traderEmail();
        const int have = static_cast<int>(double_.state().sessionsOf(email).size());
        ASSERT_LE(have, total);
        double_.state().addFinishedSessions(email, total - have);
    }
    [[nodiscard]] service_double::RecordedRequest lastHistory() const
    {
        return double_.requestsTo(kHistory).back();
    }
    [[nodiscard]] QListView* listView(TrainingHistoryPage* page) const { return page->body()->list()->view(); }
    [[nodiscard]] int rows(TrainingHistoryPage* page) const { return listView(page)->model()->rowCount(); }
    // Scrolls to the end (again while rows land) until `count` history
    // requests were made.
    bool scrollToEnd(TrainingHistoryPage* page, int count)
    {
        QListView* view = listView(page);
        return waitUntil([&] {
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
            return requestCount(kHistory) >= count;
        });
    }
    // The kind dropdown takes the entry `index` as a user's choice.
    void chooseKind(int index)
    {
        auto* box = find<QComboBox>(QStringLiteral("historyKind"));
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Opens the range picker and confirms `start` to `end`.
    void pickRange(QDate start, QDate end)
    {
        ASSERT_TRUE(click(QStringLiteral("historyRange")));
        DateRangePickerDialog* picker = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            picker = find<DateRangePickerDialog>(DateRangePickerDialog::tag);
            return picker != nullptr;
        }));
        for (const QDate day : {start, end}) {
            picker->calendar()->setCurrentPage(day.year(), day.month());
            emit picker->calendar()->clicked(day);
        }
        ASSERT_TRUE(click(picker->confirmButton()));
    }
    // Page 1 of `total` sessions, twenty of them with ids "p-1" … "p-20".
    static Json firstPage(int total, int count = 20)
    {
        std::vector<Json> items;
        for (int i = 1; i <= count; ++i) {
            items.push_back(testing::sessionJson({{"id", "p-" + std::to_string(i)}}));
        }
        return testing::pageJson(items, 1, total);
    }
    [[nodiscard]] QString rangeText() const
    {
        const auto* button = find<QAbstractButton>(QStringLiteral("historyRange"));
        return button != nullptr ? button->text() : QStringLiteral("<missing>");
    }
};

TEST_F(TrainingHistoryTest, FiltersReachTheServiceOnTheFirstAndFurtherPages)
{
    TrainingHistoryPage* page = open();
    // The first load has no filter at all.
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("page")), "1");
    for (const char* name : {"query", "train_type", "start_date", "end_date"}) {
        EXPECT_FALSE(lastHistory().hasQuery(QString::fromLatin1(name))) << name;
    }
    EXPECT_EQ(rangeText(), "Select Date");

    // A range: the button shows it, page 1 and page 2 carry it.
    script(kHistory, firstPage(45));
    pickRange(QDate(2024, 1, 5), QDate(2024, 2, 13));
    ASSERT_TRUE(waitForRequest(kHistory, 2));
    EXPECT_EQ(rangeText(), "2024-1-5 ~ 2024-2-13");
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("start_date")), "2024-01-05");
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("end_date")), "2024-02-13");
    ASSERT_TRUE(settled(page));
    ASSERT_EQ(rows(page), 20);
    ASSERT_TRUE(scrollToEnd(page, 3));
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("page")), "2");
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("start_date")), "2024-01-05");
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("end_date")), "2024-02-13");

    // A single day sends equal dates; spaces send no query. (Page 3 of the
    // first range may still be asked for while the list sits at its end.)
    pickRange(QDate(2024, 3, 1), QDate(2024, 3, 1));
    ASSERT_TRUE(waitUntil([&] { return lastHistory().queryValue(QStringLiteral("start_date")) == "2024-03-01"; }));
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("end_date")), "2024-03-01");
    const int before = requestCount(kHistory);
    ASSERT_TRUE(type(QStringLiteral("historySearch"), QStringLiteral("   ")));
    EXPECT_EQ(requestCount(kHistory), before) << "typing alone loads nothing";
    QTest::keyClick(find(QStringLiteral("historySearch")), Qt::Key_Return);
    ASSERT_TRUE(waitForRequest(kHistory, before + 1));
    EXPECT_FALSE(lastHistory().hasQuery(QStringLiteral("query")));
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("page")), "1");
}

TEST_F(TrainingHistoryTest, TheRangeEndsOnTheClocksToday)
{
    open();
    ASSERT_TRUE(click(QStringLiteral("historyRange")));
    DateRangePickerDialog* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        picker = find<DateRangePickerDialog>(DateRangePickerDialog::tag);
        return picker != nullptr;
    }));
    EXPECT_EQ(picker->calendar()->maximumDate().toString(Qt::ISODate), "2024-06-01");
    ASSERT_TRUE(click(picker->cancelButton()));
    EXPECT_EQ(rangeText(), "Select Date");
}

// The kind and the range are two halves of one width, whatever each shows:
// a long range or kind takes no room from the other, nor widens the window.
TEST_F(TrainingHistoryTest, KindAndRangeAreEqualHalvesWhateverTheyShow)
{
    open();
    const QWidget* kind = find(QStringLiteral("historyKind"));
    const QWidget* range = find(QStringLiteral("historyRange"));
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(range, nullptr);
    // Each half is the input's frame.
    const QWidget* kindHalf = kind->parentWidget();
    const QWidget* rangeHalf = range->parentWidget();
    struct Step {
        const char* name;
        std::function<void()> act;
        QString rangeShown;
    };
    const Step steps[] = {
        {"nothing picked", [] {}, QStringLiteral("Select Date")},
        {"a range of one day", [&] { pickRange(QDate(2024, 1, 1), QDate(2024, 1, 1)); },
         QStringLiteral("2024-1-1 ~ 2024-1-1")},
        {"a range of long dates", [&] { pickRange(QDate(2024, 3, 15), QDate(2024, 5, 28)); },
         QStringLiteral("2024-3-15 ~ 2024-5-28")},
        {"the longest kind", [&] {
             const auto& kinds = TrainType::values();
             const auto longest = std::max_element(kinds.begin(), kinds.end(), [](const TrainType& a, const TrainType& b) {
                 return a.label().size() < b.label().size();
             });
             chooseKind(static_cast<int>(longest - kinds.begin()));
         },
         QStringLiteral("2024-3-15 ~ 2024-5-28")},
    };
    for (const Step& step : steps) {
        step.act();
        ASSERT_TRUE(waitUntil([&] { return rangeText() == step.rangeShown; })) << step.name;
        for (const QSize window : {QSize(393, 852), QSize(1200, 852)}) {
            SCOPED_TRACE(std::string(step.name) + " at " + std::to_string(window.width()));
            app->resize(window);
            // The row takes in the new texts and width.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            EXPECT_LE(std::abs(kindHalf->width() - rangeHalf->width()), 1)
                << kindHalf->width() << " beside " << rangeHalf->width();
            EXPECT_EQ(kindHalf->y(), rangeHalf->y());
            EXPECT_EQ(app->width(), window.width()) << "the row does not widen the window";
            EXPECT_LE(rangeHalf->mapTo(app.get(), QPoint(rangeHalf->width(), 0)).x(), app->width());
        }
    }
}

TEST_F(TrainingHistoryTest, KindKeepsItsValueAcrossALanguageSwitch)
{
    open();
    auto* box = find<QComboBox>(QStringLiteral("historyKind"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->placeholderText(), "Training Type");
    ASSERT_EQ(box->count(), 12);
    for (int i = 0; i < box->count(); ++i) {
        EXPECT_EQ(box->itemText(i), TrainType::values()[static_cast<std::size_t>(i)].label());
    }
    chooseKind(3);
    ASSERT_TRUE(waitForRequest(kHistory, 2));
    const QString value = QString::fromLatin1(TrainType(TrainType::breakout).value().data());
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("train_type")), value);

    QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QStringLiteral("zh"))));
    ASSERT_TRUE(waitUntil([&] { return box->placeholderText() == "训练类型"; }));
    EXPECT_EQ(box->currentText(), TrainType(TrainType::breakout).label());
    EXPECT_EQ(rangeText(), "选择日期");
    ASSERT_TRUE(type(QStringLiteral("historySearch"), QStringLiteral("Harbor")));
    QTest::keyClick(find(QStringLiteral("historySearch")), Qt::Key_Return);
    ASSERT_TRUE(waitForRequest(kHistory, 3));
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("train_type")), value);
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("query")), "Harbor");
}

TEST_F(TrainingHistoryTest, PullKeepsTheShownFiltersAndResetClearsThem)
{
    TrainingHistoryPage* page = open();
    ASSERT_TRUE(type(QStringLiteral("historySearch"), QStringLiteral("600101")));
    chooseKind(0);
    ASSERT_TRUE(waitForRequest(kHistory, 2));
    ASSERT_TRUE(settled(page));

    page->body()->list()->triggerRefresh();
    ASSERT_TRUE(waitForRequest(kHistory, 3));
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("page")), "1");
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("query")), "600101");
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("train_type")), "random");
    ASSERT_TRUE(settled(page));

    ASSERT_TRUE(click(QStringLiteral("historyReset")));
    ASSERT_TRUE(waitForRequest(kHistory, 4));
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("page")), "1");
    for (const char* name : {"query", "train_type", "start_date", "end_date"}) {
        EXPECT_FALSE(lastHistory().hasQuery(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("historySearch"))->text().isEmpty());
    EXPECT_EQ(find<QComboBox>(QStringLiteral("historyKind"))->currentIndex(), -1);
    EXPECT_FALSE(page->kind().has_value());
    // Reset with nothing set still reloads page 1.
    ASSERT_TRUE(settled(page));
    ASSERT_TRUE(click(QStringLiteral("historyReset")));
    EXPECT_TRUE(waitForRequest(kHistory, 5));
}

TEST_F(TrainingHistoryTest, PagesThroughFortyFiveSessionsOneRequestAtATime)
{
    seedSessions(45);
    TrainingHistoryPage* page = open();
    ASSERT_EQ(rows(page), 20);
    EXPECT_TRUE(page->body()->list()->hasMore());

    // Two quick end-scrolls while page 2 is on its way send one request.
    double_.addFault("GET", kHistory, Fault::delayed(300));
    QListView* view = listView(page);
    ASSERT_TRUE(scrollToEnd(page, 2));
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() - 10);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitUntil([&] { return rows(page) == 40; }));
    EXPECT_EQ(requestCount(kHistory), 2);
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("page")), "2");

    ASSERT_TRUE(scrollToEnd(page, 3));
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("page")), "3");
    ASSERT_TRUE(waitUntil([&] { return rows(page) == 45; }));
    EXPECT_FALSE(page->body()->list()->hasMore());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(kHistory), 3);
}

// A next page continues the rows shown, with their filter: never a text
// typed but not applied, nor a filter whose first page failed.
TEST_F(TrainingHistoryTest, TheNextPageKeepsTheFilterOfTheRowsShown)
{
    seedSessions(45);
    struct Case {
        const char* name;
        // Enter applies the text, and its first page fails.
        bool applied;
    };
    for (const Case& c : {Case{"typed, not applied", false}, Case{"applied, its first page failed", true}}) {
        SCOPED_TRACE(c.name);
        TrainingHistoryPage* page = open();
        ASSERT_EQ(rows(page), 20);
        ASSERT_TRUE(type(QStringLiteral("historySearch"), QStringLiteral("Harbor")));
        if (c.applied) {
            double_.addFault("GET", kHistory, Fault::withStatus(503, QStringLiteral("busy")));
            const int before = requestCount(kHistory);
            QTest::keyClick(find(QStringLiteral("historySearch")), Qt::Key_Return);
            ASSERT_TRUE(waitForRequest(kHistory, before + 1));
            EXPECT_EQ(lastHistory().queryValue(QStringLiteral("query")), "Harbor");
            ASSERT_TRUE(settled(page));
            ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("busy")); }));
            ASSERT_EQ(rows(page), 20) << "the unfiltered rows stay";
        }
        ASSERT_TRUE(scrollToEnd(page, requestCount(kHistory) + 1));
        EXPECT_EQ(lastHistory().queryValue(QStringLiteral("page")), "2");
        EXPECT_FALSE(lastHistory().hasQuery(QStringLiteral("query")));
        EXPECT_TRUE(waitUntil([&] { return rows(page) == 40; }));
        router().pop();
        ASSERT_TRUE(waitUntil([&] { return currentPage() != page; }));
    }
}

TEST_F(TrainingHistoryTest, AFullLastPageHasNoFooterAndAsksNothing)
{
    script(kHistory, firstPage(20));
    TrainingHistoryPage* page = open();
    ASSERT_EQ(rows(page), 20);
    EXPECT_FALSE(page->body()->list()->hasMore());
    listView(page)->verticalScrollBar()->setValue(listView(page)->verticalScrollBar()->maximum());
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(kHistory), 1);
    EXPECT_FALSE(page->body()->list()->footerLabel()->isVisible());
}

TEST_F(TrainingHistoryTest, ARefreshDropsAFurtherPageStillOnItsWay)
{
    seedSessions(45);
    TrainingHistoryPage* page = open();
    double_.addFault("GET", kHistory, Fault::delayed(400));
    ASSERT_TRUE(scrollToEnd(page, 2));
    ASSERT_TRUE(click(QStringLiteral("historyReset")));
    ASSERT_TRUE(waitForRequest(kHistory, 3));
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(rows(page), 20);
    listView(page)->scrollToTop();
    // The delayed page lands and is not appended.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(rows(page), 20);
    EXPECT_EQ(root_->read(learnStatisticsProvider).trainingHistory.page(), 1);
    // The next end-scroll asks for page 2 of the new list.
    ASSERT_TRUE(scrollToEnd(page, 4));
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("page")), "2");
    EXPECT_TRUE(waitUntil([&] { return rows(page) == 40; }));
}

TEST_F(TrainingHistoryTest, FailuresAreToldAndTheNextScrollTriesAgain)
{
    seedSessions(45);
    TrainingHistoryPage* page = open();
    double_.addFault("GET", kHistory, Fault::withStatus(503, QStringLiteral("busy")));
    ASSERT_TRUE(scrollToEnd(page, 2));
    ASSERT_TRUE(waitUntil([&] { return !page->body()->list()->isLoadingMore(); }));
    EXPECT_EQ(rows(page), 20);
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("busy")});
    QListView* view = listView(page);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() - 30);
    ASSERT_TRUE(scrollToEnd(page, 3));
    EXPECT_TRUE(waitUntil([&] { return rows(page) == 40; }));

    // A failed refresh keeps the rows; the bar can load again.
    double_.addFault("GET", kHistory, Fault::withStatus(503, QStringLiteral("busy")));
    ASSERT_TRUE(click(QStringLiteral("historyReset")));
    ASSERT_TRUE(waitForRequest(kHistory, 4));
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(rows(page), 40);
    EXPECT_EQ(toasts(), (QStringList{QStringLiteral("busy"), QStringLiteral("busy")}));
    EXPECT_TRUE(page->body()->list()->footerLabel()->text().isEmpty() ||
                !page->body()->list()->footerLabel()->isVisible());
}

// A pull ends with its own load: a failure that another load of the
// statistics notifier leaves meanwhile (another page's radar) is not the
// list's.
TEST_F(TrainingHistoryTest, APullEndsWithItsOwnLoadNotAnotherLoadsFailure)
{
    using Header = toolkit::RefreshableList::HeaderState;
    TrainingHistoryPage* page = open();
    const int shown = rows(page);
    ASSERT_GT(shown, 0);
    const int before = requestCount(kHistory);
    double_.addFault("GET", kHistory, Fault::held());
    page->body()->list()->triggerRefresh();
    ASSERT_TRUE(waitForRequest(kHistory, before + 1));
    double_.addFault("GET", QStringLiteral("/api/v1/training/radar"),
                     Fault::withStatus(503, QStringLiteral("radar is down")));
    LearnStatisticsNotifier* statistics = root_->notifier(learnStatisticsProvider);
    const LoadOutcome radar = QCoro::waitFor(statistics->getTrainingRadar(0));
    ASSERT_EQ(radar.failure, std::optional<QString>(QStringLiteral("radar is down")));

    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return !page->body()->list()->isRefreshing(); }));
    EXPECT_EQ(page->body()->list()->headerState(), Header::Succeeded);
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::list);
    EXPECT_EQ(rows(page), shown);
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(TrainingHistoryTest, EmptyHistoryAndARowOpeningItsReview)
{
    script(kHistory, testing::pageJson({}, 1, 0));
    TrainingHistoryPage* page = open();
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::empty);
    EXPECT_NE(find(QStringLiteral("noTrainingRecords")), nullptr);

    script(kHistory, testing::pageJson({testing::sessionJson({{"id", "a b/1"}})}, 1, 1));
    ASSERT_TRUE(click(QStringLiteral("historyReset")));
    ASSERT_TRUE(waitForRequest(kHistory, 2));
    ASSERT_TRUE(settled(page));
    ASSERT_EQ(rows(page), 1);
    QListView* view = listView(page);
    ASSERT_TRUE(clickAt(view->viewport(), view->visualRect(view->model()->index(0, 0)).center()));
    EXPECT_EQ(router().location(), AppLocations::trainingReview(QStringLiteral("a b/1")));
    // The review's own load ends before the test does.
    EXPECT_TRUE(waitUntil([&] {
        return find(QStringLiteral("reviewFrame")) != nullptr || find(QStringLiteral("pageFailure")) != nullptr;
    }));
}

// The texts a row paints, each with its colour, font and height from the
// row's first text.
struct RowLine {
    QString text;
    QColor colour;
    QFont font;
    double down;
    bool operator==(const RowLine& other) const
    {
        return text == other.text && colour == other.colour && font == other.font &&
               std::abs(down - other.down) < 0.5;
    }
};

std::vector<RowLine> rowLines(const std::vector<testing::PaintedText>& texts)
{
    std::vector<RowLine> lines;
    for (const testing::PaintedText& text : texts) {
        lines.push_back({text.text, text.colour, text.font, text.baseline.y() - texts.front().baseline.y()});
    }
    return lines;
}

// The nearest of `widget` and its ancestors that paints its own ground.
QWidget* groundOf(QWidget* widget)
{
    while (widget->parentWidget() != nullptr && !widget->autoFillBackground()) {
        widget = widget->parentWidget();
    }
    return widget;
}

// What `ground` shows at `at` (its coordinates), as a grey level.
int shownGrey(QWidget* ground, QPoint at)
{
    const QImage shown = ground->grab().toImage();
    return shown.rect().contains(at) ? qGray(shown.pixel(at)) : -1;
}

// A row's card as both lists place it: 16 width units beside it, 8 height
// units above and below it.
QRect sessionCardIn(const QRect& row)
{
    const PageMetrics metrics;
    return row.marginsRemoved(metrics.margins(16, 8, 16, 8));
}

// The card of the row `row` (`ground`'s coordinates): white, with a shadow
// under it in the row's margin, against the ground beside it.
void expectSessionCard(QWidget* ground, const QRect& row)
{
    const QRect card = sessionCardIn(row);
    const int padding = PageMetrics().wi(16);
    EXPECT_EQ(shownGrey(ground, QPoint(card.left() + padding / 2, card.center().y())), 255) << "white";
    const int beside = shownGrey(ground, QPoint(row.left() + 1, card.center().y()));
    EXPECT_GT(beside, 0);
    EXPECT_LT(shownGrey(ground, QPoint(card.center().x(), card.bottom() + 3)), beside) << "the shadow under it";
}

TEST_F(TrainingHistoryTest, TheCentreAndTheHistoryPaintOneCard)
{
    script(kHistory,
           testing::pageJson({testing::sessionJson({{"id", "s1"}, {"stock_name", "Hexa"}, {"profit_rate", -0.05},
                                                    {"principal", 500.0}, {"final_total_assets", 475.0}})},
                             1, 1),
           0, 50);
    for (const QSize window : {QSize(393, 852), QSize(1200, 852), QSize(1200, 1000)}) {
        SCOPED_TRACE(window.width());
        SCOPED_TRACE(window.height());
        app->resize(window);
        go(QStringLiteral("/training-center"));
        QWidget* row = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            row = find(QStringLiteral("trainingHistoryItem"));
            return row != nullptr && row->isVisible() && testing::paintedTexts(row).size() == 5;
        }));
        ASSERT_TRUE(waitUntil([&] { return row->height() == row->sizeHint().height(); }));
        const std::vector<testing::PaintedText> centre = testing::paintedTextPlaces(row);
        // The return over the profit, then the title, the time 4 height units
        // under it and the kind 2 under the time, in grey.
        ASSERT_EQ(centre.size(), 5U);
        EXPECT_EQ(centre[0].text, "-5.00%");
        EXPECT_EQ(centre[2].text, "Hexa (600101.VX)");
        EXPECT_EQ(centre[3].colour, QColor(0xFF9E9E9Eu));
        EXPECT_EQ(centre[4].colour, QColor(0xFF9E9E9Eu));
        const auto gap = [](const testing::PaintedText& above, const testing::PaintedText& below) {
            const QFontMetrics a(above.font);
            const QFontMetrics b(below.font);
            return (below.baseline.y() - b.ascent()) - (above.baseline.y() - a.ascent() + a.height());
        };
        EXPECT_NEAR(gap(centre[2], centre[3]), PageMetrics().hi(4), 0.5);
        EXPECT_NEAR(gap(centre[3], centre[4]), PageMetrics().hi(2), 0.5);
        QWidget* centreGround = groundOf(row);
        const QRect centreRow(row->mapTo(centreGround, QPoint()), row->size());
        expectSessionCard(centreGround, centreRow);

        // The history page's card paints the same lines, as far apart, in
        // the same fonts and colours, on the same card, however wide.
        TrainingHistoryPage* page = open();
        ASSERT_EQ(rows(page), 1);
        EXPECT_EQ(rowLines(testing::paintedTextPlaces(listView(page)->viewport())), rowLines(centre));
        QListView* view = listView(page);
        const QRect listRow = view->visualRect(view->model()->index(0, 0));
        EXPECT_EQ(listRow.height(), centreRow.height());
        EXPECT_EQ(listRow.width(), view->viewport()->width()) << "no cap";
        expectSessionCard(view->viewport(), listRow);

        // The keyboard's mark on the card's edge, once the keyboard is used.
        const QRect card = sessionCardIn(listRow);
        const QPoint edge(card.center().x(), card.top());
        const int unmarked = shownGrey(view->viewport(), edge);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        pressKey(Qt::Key_Down); // the one row stays current
        EXPECT_TRUE(waitUntil([&] { return shownGrey(view->viewport(), edge) != unmarked; }));
    }
}

// The cards' margins grow with the window's height: twenty rows fill less
// than this.
class TallTrainingHistoryTest : public TrainingHistoryTest {
protected:
    QSize windowSize() const override { return {393, 5000}; }
};

TEST_F(TallTrainingHistoryTest, AFirstPageThatDoesNotFillLoadsTheNextWithoutScrolling)
{
    seedSessions(45);
    TrainingHistoryPage* page = open();
    ASSERT_TRUE(waitForRequest(kHistory, 2));
    EXPECT_EQ(lastHistory().queryValue(QStringLiteral("page")), "2");
    EXPECT_TRUE(waitUntil([&] { return rows(page) >= 40; }));
}

} // namespace
} // namespace veldrun
