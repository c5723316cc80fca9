// Every page that loads data when it opens, against the service failing its
// first request five ways: the user sees the failure (its text with Retry, or
// a toast) in words they can read, the page stays (a 401: the sign-in page
// opens and leads back), and once the fault is gone Retry shows the data.
#include "testing/service_double/src/fault.h"
#include "testing/service_double/src/service_state.h"
#include "testing/test_main/expect_qt_warning.h"
#include "toolkit/src/refreshable_list.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/model/support/ticket_model.h"
#include "veldrun_client/src/network/strategy_api.h"
#include "veldrun_client/src/network/support_api.h"
#include "veldrun_client/src/pages/auth/login_page.h"
#include "veldrun_client/src/pages/stock/stock_detail_page.h"
#include "veldrun_client/src/pages/ticket/ticket_detail_page.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/pk_notifier.h"
#include "veldrun_client/src/widget/network_image_loader.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/tab_strip.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace veldrun {
namespace {
namespace page_failures {

using namespace std::chrono_literals;
using service_double::Fault;
using service_double::ServiceState;

class PageFailuresTest;

// A page, how to open it, the request whose failure it must show, and how
// to tell that it shows its data.
struct PageRow {
    const char* name;
    // Runs while the service still works (e.g. fetches what the page is opened with).
    std::function<void(PageFailuresTest&)> prepare;
    std::function<QWidget*(PageFailuresTest&)> open;
    QByteArray method;
    QString path;
    std::function<bool(PageFailuresTest&)> showsData;
    // The page is the start page: its first request fails from the start
    // (a 401 after the sign-in is restored).
    bool atStart = false;
    // The page asks the service nothing when it opens (its data is held
    // already): with the service failing it shows its data all the same.
    bool noRequest = false;
    // Its data shows a picture whose host does not resolve (a warning).
    bool unreachablePicture = false;
    // Where the page says a failure and asks to retry, when not in its
    // page-state pane.
    QString failureLabel;
    QString retryButton = QStringLiteral("pageRetry");
};

// A way the service fails; `expected` is what the user must read.
struct FaultRow {
    const char* name;
    std::function<Fault()> fault;
    int times;
    std::function<QString()> expected;
    bool signsOut = false;
};

const QString kDetail = QStringLiteral("Ledger offline, try again soon");

class PageFailuresTest : public testing::PageFixture,
                         public ::testing::WithParamInterface<std::tuple<PageRow, FaultRow>> {
public:
    static constexpr std::chrono::milliseconds kTimeout{1000};

    // The rows drive the app as the tests do.
    using PageFixture::click;
    using PageFixture::clickTab;
    using PageFixture::clock;
    using PageFixture::currentPage;
    using PageFixture::double_;
    using PageFixture::find;
    using PageFixture::go;
    using PageFixture::push;
    using PageFixture::root_;
    using PageFixture::router;
    using PageFixture::toasts;
    using PageFixture::type;
    using PageFixture::waitUntil;

    // The visible failure view's text (or the row's own failure line), or nothing.
    [[nodiscard]] std::optional<QString> failureShown() const
    {
        for (FailureView* view : app->findChildren<FailureView*>()) {
            if (view->isVisible()) {
                return view->text();
            }
        }
        const QString& label = std::get<0>(GetParam()).failureLabel;
        auto* line = label.isEmpty() ? nullptr : onPage<QLabel>(label);
        auto* retry = onPage(std::get<0>(GetParam()).retryButton);
        if (line != nullptr && retry != nullptr) {
            return line->text();
        }
        return std::nullopt;
    }

    // A visible widget of the current page named `name`.
    template <class W = QWidget>
    [[nodiscard]] W* onPage(const QString& name) const
    {
        QWidget* page = currentPage();
        if (page == nullptr) {
            return nullptr;
        }
        for (W* widget : page->findChildren<W*>(name)) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }

    // What a row's preparation keeps for its opening.
    std::optional<TicketModel> ticket;
    QString location;
    // Who the test is signed in as (and signs in as again after a 401).
    QString account = ServiceState::traderEmail();

    // Types a query into the search field `field` (opening the search page,
    // or the target set-up's picker, when it is not shown) and lets the
    // search start after `debounceMs`.
    QWidget* searchFor(const QString& field, int debounceMs)
    {
        if (find(field) == nullptr) {
            if (field == QStringLiteral("searchInput")) {
                push(QStringLiteral("/search"));
            } else {
                EXPECT_TRUE(click(find(QStringLiteral("stockTile"))));
            }
        }
        EXPECT_TRUE(type(find(field), QStringLiteral("60")));
        clock->advance(std::chrono::milliseconds(debounceMs));
        return currentPage();
    }
    // The search of `field` lists stocks (searching again after a new sign-in).
    bool searchShows(const QString& field, int debounceMs)
    {
        auto* edit = find<QLineEdit>(field);
        if (edit == nullptr || edit->text().isEmpty()) {
            searchFor(field, debounceMs);
        }
        auto* list = find<QListView>(QStringLiteral("searchResults"));
        return list != nullptr && list->model()->rowCount() > 0 && !failureShown();
    }

    // Opens the stock detail page of a seeded stock and starts its loads.
    QWidget* openStock()
    {
        QWidget* page = push(AppLocations::stockDetail(QStringLiteral("600101.VX")));
        clock->advance(100ms);
        return page;
    }
    // The stock page with one of its tabs chosen once the chart is in.
    QWidget* openStockTab(int tab)
    {
        QWidget* page = openStock();
        EXPECT_TRUE(waitUntil([&] { return stockShown(); }));
        EXPECT_TRUE(clickTab(onPage<TabStrip>(QStringLiteral("stockTabs")), tab));
        return page;
    }
    // The stock page shows its chart (its clock moved on as time passes).
    bool stockShown()
    {
        clock->advance(50ms);
        return onPage(QStringLiteral("stockFrame")) != nullptr;
    }

    // Signs in as `email`, who has invited `invited` users.
    void signInAs(const QString& email, int invited)
    {
        account = email;
        double_.state().addInvitedUsers(email, invited);
        storeToken(double_.state().issueToken(email));
        QCoro::waitFor(root_->notifier(authProvider)->initAuth());
    }

protected:
    void SetUp() override
    {
        // Each case loads the pictures it shows afresh.
        NetworkImageLoader::instance().clear();
        const auto& [page, fault] = GetParam();
        // (A 401 before the sign-in is restored ends no session: that one comes later.)
        if (page.atStart && !fault.signsOut) {
            double_.addFault(page.method, page.path, fault.fault(), fault.times);
        }
        PageFixture::SetUp();
    }

    void TearDown() override
    {
        PageFixture::TearDown();
        // The stock picker, open to the end, tells its page's coroutine that
        // it closed through the event queue: that coroutine ends here, within
        // its case.
        QCoreApplication::processEvents();
        NetworkImageLoader::instance().clear();
    }

    HttpSettings httpSettings() const override
    {
        HttpSettings shortened = settings();
        shortened.connectTimeout = kTimeout;
        shortened.sendTimeout = kTimeout;
        shortened.receiveTimeout = kTimeout;
        return shortened;
    }

    void signInAgain()
    {
        ASSERT_TRUE(type(QStringLiteral("accountInput"), account));
        ASSERT_TRUE(type(QStringLiteral("passwordInput"), ServiceState::seedPassword()));
        ASSERT_TRUE(click(QStringLiteral("loginButton")));
    }
};

// --- The pages ------------------------------------------------------------------

// The page's list shows rows.
bool listHasRows(PageFailuresTest& t, const QString& name)
{
    auto* list = t.onPage<toolkit::RefreshableList>(name);
    return list != nullptr && list->view()->model() != nullptr && list->view()->model()->rowCount() > 0 &&
        !t.failureShown();
}

QWidget* pushed(PageFailuresTest& t, const QString& location)
{
    return t.push(location);
}

std::vector<PageRow> pageRows()
{
    return {
        {"tickets",
         {},
         [](PageFailuresTest& t) { return pushed(t, QStringLiteral("/tickets")); },
         "GET",
         QStringLiteral("/api/v1/tickets/my-tickets"),
         [](PageFailuresTest& t) { return listHasRows(t, QStringLiteral("refreshableList")); }},
        {"ticket detail",
         [](PageFailuresTest& t) {
             const auto tickets = QCoro::waitFor(apiGetMyTickets());
             ASSERT_TRUE(tickets.data().has_value() && !tickets.data()->items().empty());
             t.ticket = tickets.data()->items().front();
         },
         [](PageFailuresTest& t) {
             t.router().push(QStringLiteral("/ticket-detail"), *t.ticket);
             return t.currentPage();
         },
         "GET", QStringLiteral("/api/v1/tickets/*"),
         [](PageFailuresTest& t) { return t.onPage(QStringLiteral("ticketHeader")) != nullptr; }},
        // The demo trader's invitees bring a picture that does not load: another account's have none.
        {"invited users", [](PageFailuresTest& t) { t.signInAs(ServiceState::rivalEmail(), 3); },
         [](PageFailuresTest& t) { return pushed(t, QStringLiteral("/invited_users")); }, "GET",
         QStringLiteral("/api/v1/app/invited-users"),
         [](PageFailuresTest& t) { return listHasRows(t, QStringLiteral("invitedUsersList")); }},
        {"invitation page",
         {},
         [](PageFailuresTest& t) { return pushed(t, QStringLiteral("/share_referral")); },
         "GET",
         QStringLiteral("/api/v1/app/me"),
         [](PageFailuresTest& t) {
             auto* code = t.onPage<QLabel>(QStringLiteral("inviteCodeText"));
             return code != nullptr && code->text() != QStringLiteral("------");
         },
         false,
         true},
        {"training centre",
         {},
         [](PageFailuresTest& t) { return t.go(QStringLiteral("/training-center")); },
         "GET",
         QStringLiteral("/api/v1/training/history"),
         [](PageFailuresTest& t) { return t.onPage(QStringLiteral("recentHistory")) != nullptr && !t.failureShown(); }},
        {"training statistics",
         {},
         [](PageFailuresTest& t) { return pushed(t, QStringLiteral("/training-statistics")); },
         "GET",
         QStringLiteral("/api/v1/training/season/list"),
         [](PageFailuresTest& t) {
             return t.onPage(QStringLiteral("statisticsDashboard")) != nullptr && !t.failureShown();
         }},
        {"training history",
         {},
         [](PageFailuresTest& t) { return pushed(t, QStringLiteral("/training-history")); },
         "GET",
         QStringLiteral("/api/v1/training/history"),
         [](PageFailuresTest& t) { return listHasRows(t, QStringLiteral("refreshableList")); }},
        {"review",
         [](PageFailuresTest& t) {
             const QString id = t.double_.state().addFinishedSessions(ServiceState::traderEmail(), 1).value(0);
             t.location = AppLocations::trainingReview(id);
         },
         [](PageFailuresTest& t) { return pushed(t, t.location); }, "GET", QStringLiteral("/api/v1/training/detail"),
         [](PageFailuresTest& t) { return t.onPage(QStringLiteral("reviewChart")) != nullptr && !t.failureShown(); }},
        {"PK lobby",
         {},
         [](PageFailuresTest& t) { return t.go(QStringLiteral("/pk")); },
         "GET",
         QStringLiteral("/api/v1/pk/config"),
         [](PageFailuresTest& t) { return t.onPage(QStringLiteral("pkStakeGrid")) != nullptr && !t.failureShown(); }},
        {"PK leaderboard",
         {},
         [](PageFailuresTest& t) { return pushed(t, QStringLiteral("/pk-leaderboard")); },
         "GET",
         QStringLiteral("/api/v1/pk/rankings"),
         [](PageFailuresTest& t) { return t.onPage(QStringLiteral("pkRankRow")) != nullptr && !t.failureShown(); },
         false,
         false,
         true},
        {"PK history",
         {},
         [](PageFailuresTest& t) { return pushed(t, QStringLiteral("/pk-history")); },
         "GET",
         QStringLiteral("/api/v1/pk/history"),
         [](PageFailuresTest& t) { return listHasRows(t, QStringLiteral("pkHistoryList")); },
         false,
         false,
         true},
        // The room's data is its poll: a failing poll is toasted, a working one goes on.
        {"PK waiting room",
         [](PageFailuresTest& t) {
             PKNotifier& pk = *t.root_->notifier(pkProvider);
             pk.setPollInterval(200ms);
             QCoro::waitFor(pk.loadConfig());
             ASSERT_TRUE(pk.state().config.has_value());
             const PKConfigModel& config = *pk.state().config;
             const QString code =
                 QCoro::waitFor(pk.createPrivate(config.allowedBets().front(), config.allowedDurations().front()));
             ASSERT_FALSE(code.isEmpty());
             t.location = AppLocations::pkWaiting(code);
         },
         [](PageFailuresTest& t) { return pushed(t, t.location); }, "GET", QStringLiteral("/api/v1/pk/room/*/check"),
         [](PageFailuresTest& t) {
             return t.onPage(QStringLiteral("pkRoomCode")) != nullptr && t.root_->read(pkProvider).pollError.isEmpty();
         }},
        {"watchlist",
         {},
         [](PageFailuresTest& t) { return t.go(QStringLiteral("/watchlist")); },
         "GET",
         QStringLiteral("/api/v1/watchlist/list"),
         [](PageFailuresTest& t) { return listHasRows(t, QStringLiteral("refreshableList")); }},
        // The start page: its list fails from the first request.
        {"strategy lab",
         {},
         [](PageFailuresTest& t) {
             // Back from another tab: it loads again.
             t.go(QStringLiteral("/pk"));
             return t.go(QStringLiteral("/home"));
         },
         "GET",
         QStringLiteral("/api/v1/strategy/list"),
         [](PageFailuresTest& t) { return t.onPage(QStringLiteral("strategyCard")) != nullptr && !t.failureShown(); },
         true},
        {"strategy detail",
         [](PageFailuresTest& t) {
             const auto list = QCoro::waitFor(apiGetStrategyList());
             ASSERT_TRUE(list.data().has_value() && !list.data()->empty());
             const StrategyBriefModel& first = list.data()->front();
             t.location =
                 AppLocations::strategyDetail(QString::fromStdString(first.id()), QString::fromStdString(first.name()));
         },
         [](PageFailuresTest& t) { return pushed(t, t.location); }, "GET", QStringLiteral("/api/v1/strategy/*"),
         [](PageFailuresTest& t) {
             return t.onPage(QStringLiteral("strategyDetailContent")) != nullptr && !t.failureShown();
         }},
        {"all strategies",
         {},
         [](PageFailuresTest& t) { return pushed(t, QStringLiteral("/all-strategies")); },
         "GET",
         QStringLiteral("/api/v1/strategy/list"),
         [](PageFailuresTest& t) { return listHasRows(t, QStringLiteral("refreshableList")); }},
        {"all signals",
         {},
         [](PageFailuresTest& t) { return pushed(t, QStringLiteral("/all-signals")); },
         "GET",
         QStringLiteral("/api/v1/signals/recent"),
         [](PageFailuresTest& t) { return listHasRows(t, QStringLiteral("refreshableList")); }},
        // The page starts its loads on its clock, which the test moves on.
        {"stock detail chart",
         {},
         [](PageFailuresTest& t) { return t.openStock(); },
         "GET",
         QStringLiteral("/api/v1/kline/detail"),
         [](PageFailuresTest& t) { return t.stockShown() && !t.failureShown(); }},
        {"stock detail similar patterns",
         {},
         [](PageFailuresTest& t) { return t.openStock(); },
         "POST",
         QStringLiteral("/api/v1/stockmatch/list"),
         [](PageFailuresTest& t) {
             return t.stockShown() && t.onPage(QStringLiteral("similarSection")) != nullptr && !t.failureShown();
         }},
        // The radar loads when its tab is chosen (again after signing in anew).
        {"stock detail strategy radar",
         {},
         [](PageFailuresTest& t) { return t.openStockTab(StockDetailPage::radarTab); },
         "GET",
         QStringLiteral("/api/v1/latest-signals/*"),
         [](PageFailuresTest& t) {
             if (t.stockShown() && t.onPage(QStringLiteral("radarSection")) == nullptr) {
                 t.clickTab(t.onPage<TabStrip>(QStringLiteral("stockTabs")), StockDetailPage::radarTab);
             }
             return t.onPage(QStringLiteral("radarSection")) != nullptr && !t.failureShown() &&
                 t.onPage(QStringLiteral("radarSpinner")) == nullptr;
         },
         false,
         false,
         false,
         QStringLiteral("radarMessage"),
         QStringLiteral("radarRetry")},
        {"search results",
         {},
         [](PageFailuresTest& t) { return t.searchFor(QStringLiteral("searchInput"), 500); },
         "GET",
         QStringLiteral("/api/v1/search"),
         [](PageFailuresTest& t) { return t.searchShows(QStringLiteral("searchInput"), 500); }},
        // The picker of the target set-up, over the page.
        {"stock picker",
         {},
         [](PageFailuresTest& t) {
             QWidget* page = pushed(t, QStringLiteral("/target-train-config/custom"));
             t.searchFor(QStringLiteral("pickerInput"), 300);
             return page;
         },
         "GET",
         QStringLiteral("/api/v1/search"),
         [](PageFailuresTest& t) { return t.searchShows(QStringLiteral("pickerInput"), 300); }},
        {"profile",
         {},
         [](PageFailuresTest& t) { return t.go(QStringLiteral("/profile")); },
         "GET",
         QStringLiteral("/api/v1/app/me"),
         [](PageFailuresTest& t) {
             auto* name = t.onPage<QLabel>(QStringLiteral("profileName"));
             return name != nullptr && !name->text().isEmpty();
         }},
    };
}

// --- The faults -----------------------------------------------------------------

std::vector<FaultRow> faultRows()
{
    return {
        {"500 with detail", [] { return Fault::withStatus(500, kDetail); }, -1, [] { return kDetail; }},
        {"malformed body", [] { return Fault::rawBody("{\"items\": [1, 2"); }, -1,
         [] { return S::current().malformedReply(); }},
        // The HTTP stack resends once after a drop.
        {"dropped connection", [] { return Fault::dropped(); }, -1, [] { return S::current().connectionError(); }},
        {"time-out", [] { return Fault::silence(); }, -1, [] { return S::current().responseTimeout(); }},
        {"401", [] { return Fault::withStatus(401, QStringLiteral("Could not validate credentials")); }, -1,
         [] { return S::current().signInAgain(); }, true},
    };
}

TEST_P(PageFailuresTest, TheUserIsToldTheFailureAndRetryRecovers)
{
    const auto& [row, fault] = GetParam();
    std::unique_ptr<testing::ExpectQtWarning> picture;
    if (row.unreachablePicture) {
        picture = std::make_unique<testing::ExpectQtWarning>(QStringLiteral("picture not loaded"));
    }
    // Once the data is on screen its picture fails to load, before the case ends.
    const auto pictureTried = [&] {
        return picture == nullptr || waitUntil([&] { return picture->count() > 0; }, 15000);
    };
    if (row.prepare) {
        row.prepare(*this);
        ASSERT_FALSE(HasFatalFailure());
    }
    if (!row.atStart || fault.signsOut) {
        double_.addFault(row.method, row.path, fault.fault(), fault.times);
    }
    QPointer<QWidget> page(row.open(*this));
    ASSERT_FALSE(page.isNull());
    const QString expected = fault.expected();
    const QString location = router().location();

    if (row.noRequest) {
        EXPECT_TRUE(waitUntil([&] { return row.showsData(*this); }));
        ASSERT_TRUE(allRepliesIn());
        EXPECT_EQ(currentPage(), page.data());
        EXPECT_EQ(failureShown(), std::nullopt);
        EXPECT_TRUE(toasts().isEmpty()) << toasts().join(" | ").toStdString();
        return;
    }

    if (fault.signsOut) {
        // The session ends: one message, the sign-in page, and back after signing in.
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginPage*>(currentPage()) != nullptr; }))
            << router().location().toStdString();
        EXPECT_EQ(toasts().count(expected), 1) << toasts().join(" | ").toStdString();
        double_.clearFaults();
        signInAgain();
        ASSERT_TRUE(waitUntil([&] { return router().location() == location && row.showsData(*this); }))
            << router().location().toStdString();
        EXPECT_TRUE(pictureTried());
        return;
    }

    // Within the time-out the failure shows, in the user's words.
    const auto told = [&] { return failureShown() == expected || toasts().contains(expected); };
    ASSERT_TRUE(waitUntil(told, static_cast<int>(kTimeout.count()) + 4000))
        << "shown: " << failureShown().value_or(QStringLiteral("(none)")).toStdString()
        << "; toasts: " << toasts().join(" | ").toStdString();
    EXPECT_EQ(currentPage(), page.data());
    for (const QString& text : toasts() + QStringList{failureShown().value_or(QString())}) {
        for (const char* internal : {"json", "parse", "exception", "what()"}) {
            EXPECT_FALSE(text.contains(QLatin1String(internal), Qt::CaseInsensitive)) << text.toStdString();
        }
    }

    // The service is back: Retry shows the data. A page that kept what it
    // held and said so in a toast has no Retry: it still shows its data.
    double_.clearFaults();
    if (failureShown().has_value()) {
        EXPECT_FALSE(row.showsData(*this));
        ASSERT_TRUE(click(find(row.retryButton)));
    }
    EXPECT_TRUE(waitUntil([&] { return row.showsData(*this); }));
    EXPECT_EQ(currentPage(), page.data());
    EXPECT_TRUE(pictureTried());
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<PageRow, FaultRow>>& info)
{
    std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryDataPage, PageFailuresTest,
                         ::testing::Combine(::testing::ValuesIn(pageRows()), ::testing::ValuesIn(faultRows())),
                         caseName);

} // namespace page_failures
} // namespace
} // namespace veldrun
