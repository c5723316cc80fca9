// Every page that loads again when the user comes back to it (a page opened
// from it closed, its shell tab taken again), and the pages others open,
// scrolled to their end, with the service answering late: while the reload
// is on its way nothing shown goes, no empty view or spinner takes its place,
// and the scroll stays where the user left it; once the reply is in it is
// still there.
#include "testing/service_double/src/fault.h"
#include "testing/service_double/src/service_state.h"
#include "testing/test_main/expect_qt_warning.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/pages/strategy/strategy_lab_page.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

class PageReturnsTest;

// How the user comes back to the page.
enum class Return {
    openedAndBack, // a page opened from it, then Back
    tabAgain,      // another tab of the shell, then its own again
};

// How late the service answers the reload.
enum class Late {
    held,    // each reply held until the test lets it go
    delayed, // each reply 600 ms late
};

struct ReturningPage {
    const char* name;
    // The narrow window the page scrolls in; the wide one is as high.
    QSize window;
    // Gives the demo trader rows enough to scroll.
    std::function<void(ServiceState&)> seed;
    // Opens the page; its shell tab, for a tab's page.
    std::function<void(PageReturnsTest&)> open;
    int branch = -1;
    // Opens a page from it (the app's own route).
    std::function<void(PageReturnsTest&)> openFromIt;
    // A Qt warning that page gives (a picture it cannot load).
    const char* opensWithWarning = nullptr;
    // The requests its reload makes; none for a page that does not reload.
    std::vector<QString> reloads;
    // What must not show while a reload is on its way.
    std::vector<QString> empties;
};

struct ReturnCase {
    ReturningPage page;
    Return how;
    Late late;
    // The wide layout, 1200 logical pixels wide.
    bool wide = false;
};

void PrintTo(const ReturnCase& c, std::ostream* out)
{
    *out << c.page.name;
}

class PageReturnsTest : public testing::PageFixture, public ::testing::WithParamInterface<ReturnCase> {
public:
    using PageFixture::push;
    using PageFixture::click;
    using PageFixture::router;

    // Every reply the app waits for is in and taken.
    static bool quiet()
    {
        return allRepliesIn() && waitUntil([] { return httpClient().awaitedReplies() == 0; });
    }

    // The page's scroll bar: that of its tallest scroll area that scrolls.
    [[nodiscard]] QScrollBar* pageScroll() const
    {
        QAbstractScrollArea* tallest = nullptr;
        for (QAbstractScrollArea* area : currentPage()->findChildren<QAbstractScrollArea*>()) {
            if (area->isVisible() && area->verticalScrollBar()->maximum() > 0 &&
                (tallest == nullptr || area->height() > tallest->height())) {
                tallest = area;
            }
        }
        return tallest != nullptr ? tallest->verticalScrollBar() : nullptr;
    }

    // The names of `empties` shown now, and a spinner.
    [[nodiscard]] std::vector<std::string> shownEmpties(const std::vector<QString>& empties) const
    {
        std::vector<std::string> shown;
        std::vector<QString> names = empties;
        names.push_back(QStringLiteral("pageLoading"));
        for (const QString& name : names) {
            if (find(name) != nullptr) {
                shown.push_back(name.toStdString());
            }
        }
        return shown;
    }

    // How many of the page's widgets show: what the user sees.
    [[nodiscard]] int shownWidgets() const
    {
        int count = 0;
        for (const QWidget* widget : currentPage()->findChildren<QWidget*>()) {
            count += widget->isVisible() ? 1 : 0;
        }
        return count;
    }
};

std::vector<ReturningPage> returningPages()
{
    const QString trader = ServiceState::traderEmail();
    const auto pushStock = [](PageReturnsTest& t) { t.push(AppLocations::stockDetail(QStringLiteral("600101.VX"))); };
    return {
        {.name = "strategy lab",
         .window = {393, 852},
         .open = [](PageReturnsTest& t) { t.router().goBranch(1); },
         .branch = 1,
         // The last signal's stock, as a tap on its card opens it.
         .openFromIt =
             [](PageReturnsTest& t) {
                 auto* lab = qobject_cast<StrategyLabPage*>(t.router().currentPage());
                 ASSERT_NE(lab, nullptr);
                 ASSERT_FALSE(lab->signalCards().empty());
                 ASSERT_TRUE(t.click(lab->signalCards().back()));
             },
         .reloads = {QStringLiteral("/api/v1/strategy/list"), QStringLiteral("/api/v1/signals/recent")},
         .empties = {QStringLiteral("noStrategyData"), QStringLiteral("pageFailure")}},
        {.name = "training centre",
         .window = {393, 852},
         .seed = [trader](ServiceState& state) { state.addFinishedSessions(trader, 8); },
         .open = [](PageReturnsTest& t) { t.router().goBranch(0); },
         .branch = 0,
         .openFromIt = [](PageReturnsTest& t) { t.push(AppLocations::trainingStatistics); },
         .reloads = {QStringLiteral("/api/v1/training/profile"), QStringLiteral("/api/v1/training/history")},
         .empties = {QStringLiteral("noTrainingRecords"), QStringLiteral("pageFailure")}},
        {.name = "watchlist",
         .window = {393, 852},
         .seed = [trader](ServiceState& state) { state.addWatchlistEntries(trader, 12); },
         .open = [](PageReturnsTest& t) { t.router().goBranch(3); },
         .branch = 3,
         .openFromIt = pushStock,
         .reloads = {QStringLiteral("/api/v1/watchlist/list")},
         .empties = {QStringLiteral("noWatchlistView"), QStringLiteral("pageFailure")}},
        {.name = "pk lobby",
         .window = {393, 560},
         .open = [](PageReturnsTest& t) { t.router().goBranch(2); },
         .branch = 2,
         .openFromIt = [](PageReturnsTest& t) { t.push(AppLocations::pkHistory); },
         .opensWithWarning = "picture not loaded",
         .reloads = {QStringLiteral("/api/v1/pk/config"), QStringLiteral("/api/v1/pk/private/my-active")},
         .empties = {QStringLiteral("pkSeasonPreparing"), QStringLiteral("pageFailure")}},
        {.name = "personal center",
         .window = {393, 560},
         .open = [](PageReturnsTest& t) { t.router().goBranch(4); },
         .branch = 4,
         .openFromIt = [](PageReturnsTest& t) { t.push(AppLocations::about); },
         .reloads = {QStringLiteral("/api/v1/app/me")},
         .empties = {QStringLiteral("profileSignedOut")}},
        // Pages others open: nothing reloads on the way back.
        {.name = "all signals",
         .window = {393, 852},
         .open = [](PageReturnsTest& t) { t.push(AppLocations::allSignals); },
         .openFromIt = pushStock,
         .empties = {QStringLiteral("noSignalData"), QStringLiteral("pageFailure")}},
        {.name = "all strategies",
         .window = {393, 400},
         .open = [](PageReturnsTest& t) { t.push(AppLocations::allStrategies); },
         .openFromIt =
             [](PageReturnsTest& t) { t.push(AppLocations::strategyDetail(QStringLiteral("1"), QStringLiteral("x"))); },
         .empties = {QStringLiteral("pageFailure")}},
        {.name = "training history",
         .window = {393, 852},
         .seed = [trader](ServiceState& state) { state.addFinishedSessions(trader, 12); },
         .open = [](PageReturnsTest& t) { t.push(AppLocations::trainingHistory); },
         .openFromIt = [](PageReturnsTest& t) { t.push(AppLocations::search); },
         .empties = {QStringLiteral("noTrainingRecords"), QStringLiteral("pageFailure")}},
    };
}

std::vector<ReturnCase> returnCases()
{
    std::vector<ReturnCase> cases;
    for (const ReturningPage& page : returningPages()) {
        cases.push_back({page, Return::openedAndBack, Late::held});
        if (page.branch >= 0) {
            cases.push_back({page, Return::tabAgain, Late::held});
        }
        cases.push_back({page, Return::openedAndBack, Late::held, true});
    }
    cases.push_back({returningPages().front(), Return::openedAndBack, Late::delayed});
    return cases;
}

TEST_P(PageReturnsTest, AReturnKeepsWhatShowsAndTheScroll)
{
    const ReturnCase& c = GetParam();
    if (c.page.seed) {
        c.page.seed(double_.state());
    }
    app->resize(c.wide ? QSize(1200, c.page.window.height()) : c.page.window);
    c.page.open(*this);
    ASSERT_TRUE(quiet());
    settleLayout(app.get());

    // Scrolled to the end, as far as the rows go.
    QScrollBar* bar = pageScroll();
    ASSERT_NE(bar, nullptr) << "the page scrolls";
    ASSERT_TRUE(waitUntil([&] {
        bar->setValue(bar->maximum());
        return quiet();
    }));
    settleLayout(app.get());
    bar->setValue(bar->maximum());
    settleLayout(app.get());
    const int end = bar->value();
    ASSERT_GT(end, 0);
    ASSERT_EQ(end, bar->maximum());
    const int widgets = shownWidgets();

    // Away, and the late replies scripted before the way back.
    if (c.how == Return::openedAndBack) {
        std::unique_ptr<testing::ExpectQtWarning> warning;
        if (c.page.opensWithWarning != nullptr) {
            warning = std::make_unique<testing::ExpectQtWarning>(QString::fromLatin1(c.page.opensWithWarning));
        }
        c.page.openFromIt(*this);
        if (warning) {
            ASSERT_TRUE(waitUntil([&] { return warning->count() > 0; }));
        }
    } else {
        router().goBranch(c.page.branch == 1 ? 0 : 1);
    }
    ASSERT_TRUE(quiet());
    double_.clearRequests();
    for (const QString& path : c.page.reloads) {
        double_.addFault("GET", path, c.late == Late::held ? Fault::held() : Fault::delayed(600));
    }
    if (c.how == Return::openedAndBack) {
        router().pop();
    } else {
        router().goBranch(c.page.branch);
    }

    // On its way: the page as it was.
    for (const QString& path : c.page.reloads) {
        ASSERT_TRUE(waitForRequest(path)) << path.toStdString();
    }
    if (c.late == Late::held) {
        ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == static_cast<int>(c.page.reloads.size()); }));
    }
    settleLayout(app.get());
    // A late reply may have landed meanwhile on a busy machine; a held one
    // cannot.
    const bool onItsWay = c.page.reloads.empty() || httpClient().awaitedReplies() > 0;
    if (c.late == Late::held) {
        ASSERT_TRUE(onItsWay);
    }
    if (onItsWay) {
        EXPECT_EQ(bar->value(), end) << "on its way";
        EXPECT_EQ(shownEmpties(c.page.empties), std::vector<std::string>{}) << "on its way";
        EXPECT_EQ(shownWidgets(), widgets) << "on its way";
    }

    // In: the same.
    while (double_.releaseHeld()) {
    }
    ASSERT_TRUE(quiet());
    settleLayout(app.get());
    EXPECT_EQ(bar->value(), end) << "once in";
    EXPECT_EQ(shownEmpties(c.page.empties), std::vector<std::string>{}) << "once in";
}

INSTANTIATE_TEST_SUITE_P(Pages, PageReturnsTest, ::testing::ValuesIn(returnCases()),
                         [](const ::testing::TestParamInfo<ReturnCase>& info) {
                             std::string name = info.param.page.name;
                             name += info.param.how == Return::openedAndBack ? " opened and back" : " tab again";
                             name += info.param.late == Late::held ? " held" : " delayed";
                             name += info.param.wide ? " wide" : "";
                             for (char& ch : name) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

} // namespace
} // namespace veldrun
