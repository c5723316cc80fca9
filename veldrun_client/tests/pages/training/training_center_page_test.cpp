// The training centre against the double: figures, notice, cards, the
// reload on each full view, the recent sessions and the welcome dialog.
#include "testing/service_double/src/fault.h"
#include "testing/test_main/manual_animation_driver.h"
#include "testing/test_main/wait_until.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/app/my_app.h"
#include "veldrun_client/src/chart/training_colors.h"
#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/pages/training/training_center_page.h"
#include "veldrun_client/src/pages/training/training_history_item.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/learn_statistics_notifier.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/tests/pages/training/training_page_fixture.h"
#include "veldrun_client/tests/support/painted_texts.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace veldrun {
namespace {

using service_double::Fault;
using testing::Json;

// The location the tests open, and the one the router must be back on after a pushed page is
// popped.
const QString kCentre = QStringLiteral("/training-center");

// The visitor tests read and remove the value under this key; the signed-in tests expect no value
// there at all.
QString hasSeenKey()
{
    return QString::fromLatin1(cache_keys::hasSeenTrialDialog);
}

// The lines a label's font wraps its text to in the label's width.
int wrappedLines(const QLabel& label)
{
    const QFontMetrics metrics(label.font());
    // The box is given a height of 1 << 20 so that only the width limits the text and no line is
    // lost to a height limit.
    const QRect box =
        metrics.boundingRect(QRect(0, 0, label.contentsRect().width(), 1 << 20), Qt::TextWordWrap, label.text());
    // Rounded because the box's height need not be an exact multiple of the line spacing: 59 at a
    // spacing of 20 still counts as 3 lines.
    return qRound(static_cast<double>(box.height()) / metrics.lineSpacing());
}

// A label whose lines are 1.5 times its font size high: as tall as its lines,
// its last line drawn in the last of them.
void expectLinesOneAndAHalfHigh(QLabel& label)
{
    const int lines = wrappedLines(label);
    // pixelSize() is -1 for a font set in points, so this check only works for labels whose font
    // size is set in pixels.
    const double line = 1.5 * label.font().pixelSize();
    // Rounded up to whole pixels: three lines at a font size of 13 are 3 * 19.5 = 58.5, so the
    // label must be 59 high.
    const int height = static_cast<int>(std::ceil(lines * line));
    // The height is polled because it settles only once the layout has handled the new text or
    // size.
    EXPECT_TRUE(testing::waitUntil([&] { return label.height() == height; }, 2000))
        << lines << " lines " << label.height() << " high instead of " << height;
    const QImage image = label.grab().toImage();
    // The corner pixel stands for the background, so the text must not reach into the top left
    // corner.
    const QColor ground = image.pixelColor(0, 0);
    // Ends as the last row with a pixel unlike the ground. A blank label leaves it at -1, which
    // fails the lower bound below.
    int lowest = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != ground) {
                lowest = y;
                break;
            }
        }
    }
    // The lowest ink must lie inside the last line's own band. With three lines of 19.5 that is
    // below 39 and above 58.5, so text packed at the top of a tall enough label fails.
    EXPECT_GT(lowest, (lines - 1) * line);
    EXPECT_LT(lowest, lines * line);
}

// The centre as a signed-in trader sees it. Request counts in these tests are running totals, so
// each further reload is awaited with the next higher number.
class TrainingCenterTest : public testing::TrainingPageFixture {
protected:
    TrainingCenterPage* openCentre()
    {
        // A wrong page type gives null and a recorded failure, but the test goes on, so a test
        // that uses the pointer has to check it first.
        auto* page = qobject_cast<TrainingCenterPage*>(go(kCentre));
        EXPECT_NE(page, nullptr);
        return page;
    }
    // Both reloads of one full view have been answered.
    void waitForReload(int count)
    {
        // `count` is the total for each of the two paths since the test began, not the number of
        // new requests. An ASSERT here ends only this helper, not the test that called it.
        ASSERT_TRUE(waitForRequest(kProfile, count));
        ASSERT_TRUE(waitForRequest(kHistory, count));
        // A request that has reached the double says nothing about its reply, so the state's two
        // loading flags must be down as well before figures or rows are read.
        ASSERT_TRUE(waitUntil([&] {
            const auto& state = root_->read(learnStatisticsProvider);
            return !state.isLoading && !state.isRecentLoading;
        }));
    }
    // The ids of the sessions the rows show, top to bottom.
    [[nodiscard]] std::vector<std::string> shownIds() const
    {
        std::vector<TrainingHistoryItem*> rows = shownRows();
        // Search order is not screen order, so the rows are sorted by y. That is relative to the
        // parent, so the rows compared must share one.
        std::sort(rows.begin(), rows.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
        std::vector<std::string> ids;
        for (const TrainingHistoryItem* row : rows) {
            // A row without a session keeps its place in the list under a marker, so it shows up
            // as a difference instead of being dropped.
            ids.push_back(row->session() != nullptr ? row->session()->id() : "<none>");
        }
        return ids;
    }
    [[nodiscard]] std::vector<TrainingHistoryItem*> shownRows() const
    {
        std::vector<TrainingHistoryItem*> rows;
        for (auto* row : app->findChildren<TrainingHistoryItem*>()) {
            // isVisible() is also false when a parent is hidden, so rows on a page that isn't
            // showing are left out.
            if (row->isVisible()) {
                rows.push_back(row);
            }
        }
        return rows;
    }
};

// The centre without a sign-in, where the welcome dialog may open. The helpers look at the dialog
// in the overlay and at its stored flag separately, as the two change at different times.
class VisitorCenterTest : public testing::SignedOutTrainingPageFixture {
protected:
    [[nodiscard]] toolkit::OverlayDialog* welcome() const { return app->overlay()->dialog(QStringLiteral("trainingWelcome")); }
    // A dialog on its way out can still be found in the overlay, so one that is closing doesn't
    // count as shown.
    [[nodiscard]] bool welcomeShown() const { return welcome() != nullptr && !welcome()->isClosing(); }
    // An empty optional means that nothing was stored, which is different from a stored false.
    [[nodiscard]] std::optional<bool> storedFlag() const { return CacheUtil::instance().get<bool>(hasSeenKey()); }
    void closeWelcome()
    {
        ASSERT_TRUE(welcomeShown());
        ASSERT_TRUE(click(QStringLiteral("lookAroundButton")));
        // Waits until the overlay has let go of the dialog, not just until it starts closing, so
        // that a later lookup can't find the old one.
        ASSERT_TRUE(waitUntil([&] { return welcome() == nullptr; }));
    }
};

TEST_F(TrainingCenterTest, ShowsTheTradersFiguresAndRecentSessions)
{
    openCentre();
    waitForReload(1);
    const auto& state = root_->read(learnStatisticsProvider);
    // The expected texts come from the same function applied to the loaded profile, so this test
    // checks that the header shows the state. The literal figures are checked in the next test.
    const CentreHeaderFigures figures = centreHeaderFigures(state.profileModel);
    EXPECT_EQ(textOf(QStringLiteral("headerReturnRate")), figures.returnRate);
    EXPECT_EQ(textOf(QStringLiteral("headerTotalProfit")), figures.totalProfit);
    EXPECT_EQ(textOf(QStringLiteral("headerWinRate")), figures.winRate);
    EXPECT_EQ(textOf(QStringLiteral("headerTotalSessions")), QString::number(state.profileModel.totalSessions()));
    ASSERT_FALSE(state.recentTraining.empty());
    // The rows are compared with the state and not with a fixed number, so the double's seeded
    // sessions may change without breaking this.
    EXPECT_EQ(shownRows().size(), state.recentTraining.size());
    EXPECT_EQ(find(QStringLiteral("noTrainingRecords")), nullptr);
    // The seeded notice of the double.
    EXPECT_EQ(textOf(QStringLiteral("noticeTitle")), "The new season is open");
    EXPECT_EQ(find(QStringLiteral("trialPlayButton")), nullptr);
    EXPECT_NE(find(QStringLiteral("searchButton")), nullptr);
}

TEST_F(TrainingCenterTest, HeaderColoursFollowTheReturnRate)
{
    struct Case {
        Json profile;
        const char* rate;
        const char* profit;
        const char* winRate;
        QColor color;
    };
    // The rate is the unit value's distance from 1: 0.95 gives -5.00%. A unit value of 0 gives
    // +0.00% and not -100%, and wins without sessions give 0.0% rather than a division by zero.
    // Zero has the gain colour.
    const Case cases[] = {
        {{{"total_unit_value", 0.0}}, "+0.00%", "+0.00", "0.0%", training_colors::gain},
        {{{"total_unit_value", 0.95}, {"total_profit_amount", -50.0}}, "-5.00%", "-50.00", "0.0%", training_colors::loss},
        {{{"total_sessions", 0}, {"total_win_sessions", 2}}, "+0.00%", "+0.00", "0.0%", training_colors::gain},
    };
    openCentre();
    waitForReload(1);
    int reloads = 1;
    for (const Case& c : cases) {
        // The reply is scripted before the centre is left, so that the reload on the way back is
        // the one that gets it.
        SCOPED_TRACE(c.profile.dump());
        script(kProfile, testing::profileJson(c.profile));
        // Another tab and back: a new full view reloads.
        router().goBranch(1);
        router().goBranch(0);
        // The first load was number 1, so the first case waits for 2, the second for 3 and the
        // third for 4.
        waitForReload(++reloads);
        EXPECT_EQ(textOf(QStringLiteral("headerReturnRate")), c.rate);
        EXPECT_EQ(textOf(QStringLiteral("headerTotalProfit")), c.profit);
        EXPECT_EQ(textOf(QStringLiteral("headerWinRate")), c.winRate);
        EXPECT_EQ(colorOf(QStringLiteral("headerReturnRate")), c.color);
        EXPECT_EQ(colorOf(QStringLiteral("headerTotalProfit")), c.color);
    }
}

TEST_F(TrainingCenterTest, NoticeFollowsTheConfiguration)
{
    struct Case {
        const char* value;
        const char* title; // "" for no card
        const char* content;
    };
    // A card needs an object with a non-empty title; the content may be missing and is then empty.
    // A list or a bare string is valid JSON but gives no card.
    const Case cases[] = {
        {R"({"title": "Maintenance", "content": "Back at noon."})", "Maintenance", "Back at noon."},
        {R"({"title": "", "content": "Back at noon."})", "", ""},
        {R"({"title": "Maintenance"})", "Maintenance", ""},
        {R"(["Maintenance"])", "", ""},
        {R"("Maintenance")", "", ""},
    };
    openCentre();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        double_.state().setConfig(QStringLiteral("index_notice"), QString::fromLatin1(c.value));
        // The configuration is read again from the double and awaited, as changing it there
        // doesn't reach the running app by itself.
        QCoro::waitFor(root_->notifier(systemConfigProvider)->initConfigs());
        QCoreApplication::processEvents();
        if (QString::fromLatin1(c.title).isEmpty()) {
            EXPECT_EQ(find(QStringLiteral("noticeCard")), nullptr);
        } else {
            EXPECT_EQ(textOf(QStringLiteral("noticeTitle")), c.title);
            EXPECT_EQ(find<QLabel>(QStringLiteral("noticeTitle"))->text(), c.title);
            // findChild also returns hidden widgets, so the content label can be checked even
            // where it has no text to show.
            auto* content = app->findChild<QLabel*>(QStringLiteral("noticeContent"));
            ASSERT_NE(content, nullptr);
            EXPECT_EQ(content->text(), c.content);
        }
    }
}

TEST_F(TrainingCenterTest, NoticeContentLinesAreOneAndAHalfTheirFontHigh)
{
    openCentre();
    // In the raw string, \n stays a backslash and an n, so it is the JSON parser that turns it
    // into a line break.
    double_.state().setConfig(
        QStringLiteral("index_notice"),
        QStringLiteral(R"({"title": "Maintenance", "content": "Back at noon.\nMarkets open.\nSee you."})"));
    QCoro::waitFor(root_->notifier(systemConfigProvider)->initConfigs());
    auto* content = find<QLabel>(QStringLiteral("noticeContent"));
    ASSERT_NE(content, nullptr);
    // The label already exists with the seeded notice, so finding it isn't enough: the new text
    // must have arrived before anything is measured.
    ASSERT_TRUE(waitUntil([&] { return content->text().contains(QStringLiteral("See you.")); }));
    QCoreApplication::processEvents();
    // Exactly three lines means that none of the short lines wrapped, so the expected height rests
    // on the breaks in the text alone.
    ASSERT_EQ(wrappedLines(*content), 3);
    expectLinesOneAndAHalfHigh(*content);
}

TEST_F(TrainingCenterTest, WindowWiderThan900ShowsThreeColumns)
{
    TrainingCenterPage* page = openCentre();
    ASSERT_NE(page, nullptr);
    // 900 and 901 are the two sides of the limit. The last width goes back to a narrow window, so
    // the grid must also drop its third column again.
    for (const auto& [width, columns] : {std::pair{900, 2}, std::pair{901, 3}, std::pair{393, 2}}) {
        app->resize(width, 852);
        QCoreApplication::processEvents();
        EXPECT_EQ(page->cardColumns(), columns) << width;
        auto* grid = find(QStringLiteral("dailyGrid"));
        ASSERT_NE(grid, nullptr);
        auto* first = find(QStringLiteral("randomCard"));
        auto* second = find(QStringLiteral("customCard"));
        auto* fourth = find(QStringLiteral("limitDownCard"));
        ASSERT_TRUE(first && second && fourth);
        // Cards of one row side by side, the next row below.
        EXPECT_EQ(first->y(), second->y());
        // The limit-down card is the fourth, so it is in the second row with either number of
        // columns, and the comparison must hold for each width.
        EXPECT_EQ(fourth->y() > first->y(), columns == 2 || columns == 3);
        // With three columns the fourth card starts the second row under the first one. With two
        // columns it is the second in that row, so its x differs.
        EXPECT_EQ(fourth->x() == first->x(), columns == 3);
        const double aspect = static_cast<double>(first->width()) / first->height();
        // The tolerance leaves room for card sizes being whole pixels.
        EXPECT_NEAR(aspect, columns == 3 ? 2.5 : 1.8, 0.05) << width;
    }
}

TEST_F(TrainingCenterTest, CardsAreSixteenApartBothWaysWhateverTheWindow)
{
    ASSERT_NE(openCentre(), nullptr);
    // The sizes change width and height separately, so a gap that grew with either side of the
    // window would show.
    for (const QSize window : {QSize(393, 852), QSize(1200, 852), QSize(600, 700), QSize(1200, 1000)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(window.width()).arg(window.height()).toStdString());
        app->resize(window);
        QCoreApplication::processEvents();
        auto* first = find(QStringLiteral("randomCard"));
        auto* beside = find(QStringLiteral("customCard"));
        // The first card of the second row.
        auto* below = find(window.width() > 900 ? QStringLiteral("limitDownCard") : QStringLiteral("limitUpCard"));
        ASSERT_TRUE(first && beside && below);
        // QRect::right() is the last pixel inside the card, hence the further 1. A card at x 16
        // and 100 wide has its right at 115; with the next at 132 the gap is 132 - 115 - 1 = 16.
        EXPECT_EQ(beside->x() - first->geometry().right() - 1, 16);
        EXPECT_EQ(below->x(), first->x());
        EXPECT_EQ(below->y() - first->geometry().bottom() - 1, 16);
    }
}

// Each round opens the centre again, clicks one card, and follows it through the start request to
// the location that the reply leads to.
TEST_F(TrainingCenterTest, StartCardsStartTheirKindAndOpenTheTrainingPage)
{
    struct Case {
        const char* card;
        TrainType kind;
    };
    const Case cases[] = {
        {"randomCard", TrainType::random},
        {"limitUpCard", TrainType::limitUp},
        {"limitDownCard", TrainType::limitDown},
        {"breakoutCard", TrainType::breakout},
        {"minRandomCard", TrainType::minRandom},
        {"minThreeDayRandomCard", TrainType::minThreeDayRandom},
    };
    const auto missing = whileMissing({"/kline-train/:type"});
    int starts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        openCentre();
        ASSERT_TRUE(click(QString::fromLatin1(c.card)));
        // The count rises by one a round, so the request looked at next is this card's and not an
        // earlier one's.
        ASSERT_TRUE(waitForRequest(kStart, ++starts));
        EXPECT_EQ(double_.lastRequestTo(kStart)->queryValue(QStringLiteral("train_type")),
                  QString::fromUtf8(c.kind.value().data(), static_cast<qsizetype>(c.kind.value().size())));
        // Only the start of the location is fixed. What follows "t=" is left open, so the
        // comparison stops there.
        const QString prefix = QStringLiteral("/kline-train/%1?t=")
                                   .arg(QString::fromUtf8(c.kind.value().data(), static_cast<qsizetype>(c.kind.value().size())));
        // The location is awaited because the request having arrived doesn't mean that its reply
        // has been handled.
        ASSERT_TRUE(waitUntil([&] { return router().location().startsWith(prefix); })) << router().location().toStdString();
    }
}

// These cards and links only navigate. The location is read right after the click, with no wait,
// because no reply comes in between.
TEST_F(TrainingCenterTest, OtherCardsAndLinksPushTheirLocations)
{
    struct Case {
        const char* widget;
        QString location;
    };
    const Case cases[] = {
        {"customCard", QStringLiteral("/target-train-config/custom")},
        {"minTargetCard", QStringLiteral("/target-train-config/min_target")},
        {"minThreeDayTargetCard", QStringLiteral("/target-train-config/three_min_target")},
        {"strategiesCard", QStringLiteral("/all-strategies")},
        {"statsHeader", QStringLiteral("/training-statistics")},
        {"statisticalAnalysisLink", QStringLiteral("/training-statistics")},
        {"searchButton", QStringLiteral("/search")},
    };
    const auto missing = whileMissing({"/target-train-config/:type", "/all-strategies", "/search"});
    openCentre();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        ASSERT_TRUE(click(QString::fromLatin1(c.widget)));
        EXPECT_EQ(router().location(), c.location);
        // Being able to pop shows that the location was pushed on top of the centre and didn't
        // replace it.
        EXPECT_TRUE(router().canPop());
        router().pop();
        QCoreApplication::processEvents();
        // The next round clicks a widget of the centre, so the test can't go on from anywhere
        // else.
        ASSERT_EQ(router().location(), kCentre);
    }
    // The cards for a chosen target lead to their configuration page first, so none of them may
    // have started a session.
    EXPECT_EQ(requestCount(kStart), 0);
}

TEST_F(TrainingCenterTest, EachFullViewReloadsProfileAndHistory)
{
    openCentre();
    waitForReload(1);
    EXPECT_EQ(double_.lastRequestTo(kHistory)->queryValue(QStringLiteral("page")), "1");
    // Back from a pushed page.
    const auto missing = whileMissing({"/search"});
    push(QStringLiteral("/search"));
    QCoreApplication::processEvents();
    // Covering the centre is not a view of it: the count may rise only once the pushed page is
    // popped.
    EXPECT_EQ(requestCount(kProfile), 1);
    router().pop();
    waitForReload(2);
    // Back to the tab.
    router().goBranch(1);
    QCoreApplication::processEvents();
    // The same holds for tabs: leaving sends nothing, coming back does.
    EXPECT_EQ(requestCount(kProfile), 2);
    router().goBranch(0);
    waitForReload(3);
    EXPECT_EQ(double_.lastRequestTo(kHistory)->queryValue(QStringLiteral("page")), "1");
}

// Recent Training is the centre's own first page of the whole history: the
// history page's filtered rows and further pages never show there, not when
// the centre is shown again, nor when its reload fails.
TEST_F(TrainingCenterTest, RecentTrainingNeverShowsTheHistoryPagesRows)
{
    openCentre();
    waitForReload(1);
    ASSERT_TRUE(waitUntil([&] { return !shownRows().empty(); }));
    // Taken before the history page is opened, as the rows that the centre must still show at the
    // end.
    const std::vector<std::string> own = shownIds();

    // The history page, filtered by a kind: one session of its own.
    push(QStringLiteral("/training-history"));
    ASSERT_TRUE(waitForRequest(kHistory, 2));
    // The history page's first load has to be over before the filtered reply is scripted.
    // Otherwise that load could take the reply meant for the filter.
    ASSERT_TRUE(waitUntil([&] { return !root_->read(learnStatisticsProvider).isHistoryLoading; }));
    script(kHistory, testing::pageJson({testing::sessionJson({{"id", "filtered-1"}})}, 1, 1));
    auto* kind = find<QComboBox>(QStringLiteral("historyKind"));
    ASSERT_NE(kind, nullptr);
    kind->setCurrentIndex(1);
    // Qt emits activated only when the user makes the choice, and setCurrentIndex() doesn't count
    // as one, so the signal is sent by hand.
    emit kind->activated(1);
    ASSERT_TRUE(waitForRequest(kHistory, 3));
    // The filtered row must really be in the shared state by now, or the comparison after going
    // back would prove nothing.
    ASSERT_TRUE(waitUntil([&] {
        const auto& rows = root_->read(learnStatisticsProvider).trainingHistory.items();
        return rows.size() == 1 && rows.front().id() == "filtered-1";
    }));

    // Back on the centre, whose reload fails: its own rows stay.
    double_.addFault("GET", kHistory, Fault::withStatus(503, "down"));
    router().pop();
    // waitForReload() doesn't fit here: it expects one count for both paths, and the history page
    // has added history requests of its own. The fourth is the centre's reload, answered with the
    // 503.
    ASSERT_TRUE(waitForRequest(kHistory, 4));
    ASSERT_TRUE(waitUntil([&] { return !root_->read(learnStatisticsProvider).isRecentLoading; }));
    QCoreApplication::processEvents();
    // After the failed reload the rows must be neither emptied nor replaced by "filtered-1", which
    // the history list still held when the page was left.
    EXPECT_EQ(shownIds(), own);
    // And once a reload comes through, its rows are the first page, unfiltered.
    router().goBranch(1);
    QCoreApplication::processEvents();
    router().goBranch(0);
    ASSERT_TRUE(waitForRequest(kHistory, 5));
    ASSERT_TRUE(waitUntil([&] { return !root_->read(learnStatisticsProvider).isRecentLoading; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownIds(), own);
    // The centre's own request must not carry over the kind that was chosen on the history page.
    EXPECT_FALSE(double_.lastRequestTo(kHistory)->hasQuery(QStringLiteral("train_type")));
}

TEST_F(TrainingCenterTest, RecentSessionRowsShowTheirResultsAndOpenTheReview)
{
    // The amount is the final total less the principal: 561.70 - 500 = 61.70 and 475 - 500 =
    // -25.00. The third session has no final total and an unknown kind. The first id holds a
    // space, a plus and a slash for the location check at the end.
    const std::vector<Json> sessions{
        testing::sessionJson({{"id", "a b+c/1"}, {"profit_rate", 0.1234}, {"principal", 500.0}, {"final_total_assets", 561.70}}),
        testing::sessionJson({{"id", "s2"}, {"profit_rate", -0.05}, {"principal", 500.0}, {"final_total_assets", 475.0}}),
        testing::sessionJson({{"id", "s3"}, {"principal", 500.0}, {"train_type", "unknown_kind"}}),
    };
    script(kHistory, testing::pageJson(sessions, 1, 3));
    // Wide enough for whole titles.
    app->resize(1200, 852);
    openCentre();
    waitForReload(1);
    const auto rows = shownRows();
    // Stops the test here if a row is missing, since the rows are taken by index from now on.
    ASSERT_EQ(rows.size(), 3u);
    // What a row paints once laid out: its texts, each in its colour.
    ASSERT_TRUE(waitUntil([&] { return testing::paintedTexts(rows[2]).size() == 5; }));
    // A map keeps one entry for each text, the first painted, so equal texts fall together. That
    // is enough for colours but not for counting.
    const auto painted = [](QWidget* row) {
        std::map<QString, QColor> texts;
        for (const testing::PaintedText& text : testing::paintedTextPlaces(row)) {
            texts.emplace(text.text, text.colour);
        }
        return texts;
    };
    const auto first = painted(rows[0]);
    EXPECT_TRUE(first.contains("Harbor Steel (600101.VX)"));
    // map::at() throws for a text that wasn't painted, so its presence is asserted first.
    ASSERT_TRUE(first.contains("+12.34%") && first.contains("+61.70"));
    EXPECT_EQ(first.at("+12.34%"), training_colors::gain);
    EXPECT_EQ(first.at("+61.70"), training_colors::gain);
    const auto second = painted(rows[1]);
    ASSERT_TRUE(second.contains("-5.00%") && second.contains("-25.00"));
    EXPECT_EQ(second.at("-5.00%"), training_colors::loss);
    EXPECT_EQ(second.at("-25.00"), training_colors::loss);
    // Without a final total: "--" (rate and amount) in grey, as the time and the kind.
    const auto third = painted(rows[2]);
    ASSERT_TRUE(third.contains("--"));
    EXPECT_EQ(third.at("--"), QColor(0xFF9E9E9Eu));
    // An unknown kind is shown with the label of the random kind.
    EXPECT_EQ(third.at(TrainType(TrainType::random).label()), QColor(0xFF9E9E9Eu));
    // Counted in the full list, because the map holds "--" only once although rate and amount both
    // show it.
    EXPECT_EQ(testing::paintedTexts(rows[2]).count(QStringLiteral("--")), 2);
    EXPECT_TRUE(third.contains(TrainType(TrainType::random).label()));
    // The expected time is converted from UTC in the same way, so the test holds in any time zone.
    // At UTC+8 the row reads 2024-03-06 07:30, on the next day.
    const QDateTime local = QDateTime(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC).toLocalTime();
    EXPECT_TRUE(third.contains(S::current().trainingTime() + QStringLiteral(": ") +
                               local.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));

    const auto missing = whileMissing({"/traning-review"});
    ASSERT_TRUE(click(rows[0]));
    // The id is percent-encoded: space as %20, plus as %2B, slash as %2F. A bare plus in a query
    // may be read back as a space and would then name another session.
    EXPECT_EQ(router().location(), "/traning-review?sessionId=a%20b%2Bc%2F1");
    EXPECT_EQ(router().location(), AppLocations::trainingReview(QStringLiteral("a b+c/1")));
    // The review's own load ends before the test does.
    EXPECT_TRUE(waitUntil([&] {
        return find(QStringLiteral("reviewFrame")) != nullptr || find(QStringLiteral("pageFailure")) != nullptr;
    }));
}

TEST_F(TrainingCenterTest, EmptyHistoryShowsTheEmptyState)
{
    script(kHistory, testing::pageJson({}, 1, 0));
    openCentre();
    waitForReload(1);
    EXPECT_TRUE(shownRows().empty());
    QWidget* empty = find(QStringLiteral("noTrainingRecords"));
    ASSERT_NE(empty, nullptr);
    // The state is grabbed as an image below, so it needs a real height first.
    ASSERT_TRUE(waitUntil([&] { return empty->isVisible() && empty->height() > 0; }));

    // The history icon is light grey (grey 300), lighter than the text's
    // grey 500, in both themes: each one's ink is its pixel furthest from
    // the ground, the icon the first band of inked rows, the text the last.
    const struct {
        ThemeMode mode;
        const char* name;
    } themes[] = {{ThemeMode::light, "light"}, {ThemeMode::dark, "dark"}};
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme.name);
        {
            // The old colours' fade over the window runs to its end.
            testing::ManualAnimationDriver time;
            // The theme changes while the manual driver exists, so the fade runs on its time and
            // the next line can take it to the end without waiting.
            root_->notifier(themeModeProvider)->set(theme.mode);
            time.advanceBy(MyApp::kThemeAnimation.count());
            // Objects given to deleteLater() are deleted here, so nothing left from the fade is
            // around when the image is taken.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QCoreApplication::processEvents();
        // On its ground: the rendered widget, wherever the page has scrolled.
        const QImage shot = empty->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor ground = shot.pixelColor(0, 0);
        // The distance is the sum of the three channel differences. On white, grey 300 (224 a
        // channel) is 3 * 31 = 93 away.
        const auto away = [&](const QColor& c) {
            return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                std::abs(c.blue() - ground.blue());
        };
        std::vector<QColor> inks; // the ink of each band of inked rows
        bool inBand = false;
        for (int y = 0; y < shot.height(); ++y) {
            // Starts at the ground with a distance of 0, so a row without ink stays at 0. Smoothed
            // edges lie between ink and ground, so the furthest pixel is the one nearest the full
            // colour.
            QColor ink = ground;
            for (int x = 0; x < shot.width(); ++x) {
                if (away(shot.pixelColor(x, y)) > away(ink)) {
                    ink = shot.pixelColor(x, y);
                }
            }
            // Differences of up to 24 over the three channels count as ground, so that faint edge
            // rows neither open a band nor join two.
            const bool inked = away(ink) > 24;
            // The first inked row after a blank one opens a band; further rows only replace the
            // band's ink when theirs is stronger.
            if (inked && !inBand) {
                inks.push_back(ink);
            } else if (inked && away(ink) > away(inks.back())) {
                inks.back() = ink;
            }
            inBand = inked;
        }
        // Icon and text need a band each. More are allowed, since only the first and the last are
        // used.
        ASSERT_GE(inks.size(), 2u);
        const QColor icon = inks.front();
        const QColor text = inks.back();
        EXPECT_GT(icon.lightness(), text.lightness()) << icon.name().toStdString() << " over " << text.name().toStdString();
        // For a grey, the lightness is the channel value itself: about 224 for the icon here and
        // 158 for the text below.
        EXPECT_NEAR(icon.lightness(), QColor(0xFFE0E0E0u).lightness(), 6) << icon.name().toStdString();
        EXPECT_NEAR(text.lightness(), QColor(0xFF9E9E9Eu).lightness(), 6) << text.name().toStdString();
    }
    root_->notifier(themeModeProvider)->set(ThemeMode::light);
}

TEST_F(TrainingCenterTest, SignedInUserNeverSeesTheWelcome)
{
    openCentre();
    waitForReload(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(app->overlay()->dialog(QStringLiteral("trainingWelcome")), nullptr);
    // Being signed in must not mark the welcome as seen either, so the flag stays without a value.
    EXPECT_FALSE(CacheUtil::instance().get<bool>(hasSeenKey()).has_value());
}

TEST_F(TrainingCenterTest, StartingOnTheCentreWaitsForTheSignInRestore)
{
    // A new run that opens on the centre while the stored sign-in is restored.
    root_->reset(authProvider);
    restartApp(kCentre);
    ASSERT_NE(qobject_cast<TrainingCenterPage*>(currentPage()), nullptr);
    // Until the restore ends the status is not yet authenticated. The centre must not take that
    // for a visitor and open the welcome.
    ASSERT_TRUE(waitUntil([&] { return root_->read(authProvider).status == AuthStatus::authenticated; }));
    waitForReload(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(app->overlay()->dialog(QStringLiteral("trainingWelcome")), nullptr);
    // The flag is stored as soon as the welcome opens, so its absence also rules out one that
    // opened and closed again during the restore.
    EXPECT_FALSE(CacheUtil::instance().get<bool>(hasSeenKey()).has_value());
}

TEST_F(TrainingCenterTest, ARenameOnItsWayKeepsTheUserSignedIn)
{
    // The rename's reply and the user reload the centre asks for are withheld:
    // the state loads while the session stays.
    const QString me = QStringLiteral("/api/v1/app/me");
    double_.addFault("PUT", me, Fault::held());
    double_.addFault("GET", me, Fault::held());
    // The task is kept and not awaited: its reply is withheld, so waiting here would never end.
    auto rename = root_->notifier(authProvider)->updateUser(QStringLiteral("Chart Fan"));
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
    // This is the state that the test is about: loading, though the user hasn't signed out.
    ASSERT_EQ(root_->read(authProvider).status, AuthStatus::loading);

    // The centre opens signed in: no visitor's trial button, its reload runs.
    openCentre();
    QCoreApplication::processEvents();
    EXPECT_EQ(find(QStringLiteral("trialPlayButton")), nullptr);
    ASSERT_TRUE(waitForRequest(kHistory, 1));
    // The second withheld reply is the user reload, so the status is still loading when the card
    // is clicked.
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 2; }));
    ASSERT_EQ(root_->read(authProvider).status, AuthStatus::loading);
    // A card starts a session rather than sending the user to sign in.
    const auto missing = whileMissing({"/kline-train/:type"});
    ASSERT_TRUE(click(QStringLiteral("randomCard")));
    ASSERT_TRUE(waitForRequest(kStart, 1));
    EXPECT_NE(router().location(), QStringLiteral("/login"));

    // Repeated until nothing is held any more, so that the rename and the user reload can both end
    // before the test does.
    while (double_.releaseHeld()) { }
    ASSERT_TRUE(waitUntil([&] { return root_->read(authProvider).signedIn(); }));
}

TEST_F(VisitorCenterTest, WelcomeShowsOncePerInstallation)
{
    ASSERT_FALSE(storedFlag().has_value());
    go(kCentre);
    ASSERT_TRUE(waitUntil([&] { return welcomeShown(); }));
    // Stored as soon as it opens.
    EXPECT_EQ(storedFlag(), true);
    // A click on the mask keeps it.
    ASSERT_TRUE(clickAt(welcome(), QPoint(3, 3)));
    // Only the dialog's own buttons close it, so the click near the window's corner must leave it
    // open.
    EXPECT_TRUE(welcomeShown());
    closeWelcome();
    EXPECT_EQ(router().location(), kCentre);

    // Neither on another view of the page nor after a restart.
    router().goBranch(1);
    router().goBranch(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(welcomeShown());
    // The restart replaces the app but not the cache, so from here on only the stored flag can
    // keep the welcome away.
    restartApp();
    go(kCentre);
    QCoreApplication::processEvents();
    EXPECT_FALSE(welcomeShown());

    // Without the flag it comes back, once.
    ASSERT_TRUE(QCoro::waitFor(CacheUtil::instance().remove(hasSeenKey())));
    // A new app has to look at the store now that the flag is gone.
    restartApp();
    go(kCentre);
    ASSERT_TRUE(waitUntil([&] { return welcomeShown(); }));
    closeWelcome();
    restartApp();
    go(kCentre);
    QCoreApplication::processEvents();
    EXPECT_FALSE(welcomeShown());
}

TEST_F(VisitorCenterTest, WelcomeReachesTheWindowsEdgesUpTo400)
{
    go(kCentre);
    ASSERT_TRUE(waitUntil([&] { return welcomeShown(); }));
    const struct {
        QSize window;
        // The width is the window's, but at most 400, and the card is centred: at 1200 it is 400
        // wide and starts at (1200 - 400) / 2 = 400; at 393 it starts at 0.
        int width;
    } cases[] = {{{393, 852}, 393}, {{1200, 1000}, 400}, {{320, 640}, 320}};
    for (const auto& [window, width] : cases) {
        SCOPED_TRACE(window.width());
        app->resize(window);
        QWidget* card = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // Looked up again on each try and kept outside the lambda, so that a failure can print
            // the last width seen, or -1 without a card.
            card = find(QStringLiteral("welcomeDialog"));
            return card != nullptr && card->width() == width &&
                card->mapTo(app.get(), QPoint()).x() == (window.width() - width) / 2;
        })) << (card != nullptr ? card->width() : -1);
        // Try Now is 48 high in every window.
        ASSERT_NE(find(QStringLiteral("tryNowButton")), nullptr);
        EXPECT_EQ(find(QStringLiteral("tryNowButton"))->height(), 48);
    }
    // And its label is painted bold.
    const std::vector<testing::PaintedText> painted = testing::paintedTextPlaces(find(QStringLiteral("tryNowButton")));
    const auto label = std::find_if(painted.begin(), painted.end(),
                                    [](const testing::PaintedText& text) { return text.text == S::current().tryNow(); });
    // The label is read through the iterator next, so the test has to stop if the text wasn't
    // painted.
    ASSERT_NE(label, painted.end());
    EXPECT_EQ(label->font.weight(), QFont::Bold);
}

TEST_F(VisitorCenterTest, WelcomeTextLinesAreOneAndAHalfTheirFontHigh)
{
    go(kCentre);
    ASSERT_TRUE(waitUntil([&] { return welcomeShown(); }));
    auto* text = find<QLabel>(QStringLiteral("welcomeDescription"));
    ASSERT_NE(text, nullptr);
    QCoreApplication::processEvents();
    // The text is translated and its wrapping depends on the font, so only a minimum is asked for.
    // Two lines are needed for the line height to show between lines.
    ASSERT_GE(wrappedLines(*text), 2);
    expectLinesOneAndAHalfHigh(*text);
}

// The texts called grey are the toolkit's grey in either theme: the
// header's labels, the welcome's text and its quiet choice.
TEST_F(VisitorCenterTest, GreyTextsAreTheToolkitsGrey)
{
    go(kCentre);
    ASSERT_TRUE(waitUntil([&] { return welcomeShown(); }));
    for (const char* name : {"headerReturnRateLabel", "headerWinRateLabel", "welcomeDescription"}) {
        SCOPED_TRACE(name);
        QWidget* text = find(QString::fromLatin1(name));
        ASSERT_NE(text, nullptr);
        // Compared with a fixed value and not with the theme's palette, so a grey that merely
        // follows the theme would fail.
        EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(0xFF9E9E9Eu));
    }
    QWidget* later = find(QStringLiteral("lookAroundButton"));
    ASSERT_NE(later, nullptr);
    // This button's colour is in the palette's Link role, unlike the labels above, which use
    // WindowText.
    EXPECT_EQ(later->palette().color(QPalette::Link), QColor(0xFF9E9E9Eu));
}

TEST_F(VisitorCenterTest, TryNowOpensTheGuestTrial)
{
    go(kCentre);
    ASSERT_TRUE(waitUntil([&] { return welcomeShown(); }));
    const auto missing = whileMissing({"/try-kline-train"});
    ASSERT_TRUE(click(QStringLiteral("tryNowButton")));
    EXPECT_EQ(router().location(), "/try-kline-train?type=random");
    // Nothing to pop means that the trial took the centre's place instead of being pushed on top
    // of it.
    EXPECT_FALSE(router().canPop());
    EXPECT_TRUE(waitUntil([&] { return welcome() == nullptr; }));
}

TEST_F(VisitorCenterTest, VisitorGetsTheTrialButtonNoReloadsAndSignInForCards)
{
    go(kCentre);
    ASSERT_TRUE(waitUntil([&] { return welcomeShown(); }));
    closeWelcome();
    // For a signed-in user, this trip to another tab and back would reload. Here both counts must
    // still be 0 afterwards.
    router().goBranch(1);
    router().goBranch(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(requestCount(kProfile), 0);
    EXPECT_EQ(requestCount(kHistory), 0);
    // Without a profile the header falls back to zero figures rather than staying empty.
    EXPECT_EQ(textOf(QStringLiteral("headerReturnRate")), "+0.00%");
    EXPECT_NE(find(QStringLiteral("noTrainingRecords")), nullptr);

    {
        const auto missing = whileMissing({"/try-kline-train"});
        ASSERT_TRUE(click(QStringLiteral("trialPlayButton")));
    }
    EXPECT_EQ(router().location(), "/try-kline-train?type=random");
    go(kCentre);
    ASSERT_TRUE(click(QStringLiteral("randomCard")));
    // A visitor's click on a start card leads to the sign-in, and the count below shows that no
    // session was asked for on the way.
    EXPECT_TRUE(waitUntil([&] { return router().location() == "/login"; }));
    EXPECT_EQ(requestCount(kStart), 0);
}

} // namespace
} // namespace veldrun
