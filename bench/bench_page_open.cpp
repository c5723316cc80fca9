// How fast each data page opens: the in-process app, signed in as the demo
// trader against the in-process service double, pushes one page and reports
//   first_paint_ms    push -> the end of the first paint pass that drew the page
//   first_request_ms  push -> the first request of the page reaching the double
//   main_cpu_before_request_ms  the main thread's processor time over the same
//                     span (the rest it waited: for the loop, or blocked)
//   data_shown_ms     push -> the end of the first paint pass after the page's
//                     first load is over: every request it sends on opening
//                     answered, none in flight, no short page timer pending
//   reply_to_data_ms  a reply of that load in -> the end of the next paint
//                     pass of the page (or data shown, when none is due);
//                     the longest: what the page spends, and waits, before
//                     it paints what came
//   main_cpu_to_data_ms  the main thread's processor time from the push to
//                     data shown (steadier than the times on a busy machine)
// (manual time = data shown; the counters are medians over the opens). Each iteration starts a fresh app and state
// scope, so nothing is cached. The wait is a blocking event loop, which
// wakes for every reply (no polling sleeps). A first unmeasured open of each
// page finds the requests it sends on opening.
//
// BENCH_PAGE_ITERATIONS sets the opens per page (7); BENCH_PAGE_DEBUG=1
// prints each open's times and requests, every dispatch over 0.3 ms
// (BENCH_PAGE_TRACE_US sets another bound, in microseconds) with its start,
// and the widgets that took the most time to paint, lay out or polish.

#include "testing/service_double/src/recorded_request.h"
#include "testing/service_double/src/service_double.h"
#include "testing/service_double/src/service_state.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/app/my_app.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/local_provider.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/tests/support/memory_secret_store.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// One-shot page timers up to this long count as part of a first load.
constexpr auto kShortTimer = 500ms;
// Time for a first load to settle when finding its requests.
constexpr int kDiscoveryMs = 1500;
constexpr int kTimeoutMs = 5000;

// The system clock, counting the short one-shot timers still pending.
class CountingClock : public toolkit::PageClock {
public:
    [[nodiscard]] QDateTime now() const override { return toolkit::PageClock::system().now(); }
    [[nodiscard]] std::unique_ptr<toolkit::PageTimer> startPeriodic(std::chrono::milliseconds interval,
                                                                    std::function<void()> tick) override
    {
        return toolkit::PageClock::system().startPeriodic(interval, std::move(tick));
    }
    [[nodiscard]] std::unique_ptr<toolkit::PageTimer> startOnce(std::chrono::milliseconds delay,
                                                                std::function<void()> fire) override
    {
        if (delay > kShortTimer) {
            return toolkit::PageClock::system().startOnce(delay, std::move(fire));
        }
        auto pending = std::make_shared<bool>(true);
        ++*pendingCount_;
        auto inner =
            toolkit::PageClock::system().startOnce(delay, [pending, count = pendingCount_, fire = std::move(fire)] {
                if (*pending) {
                    *pending = false;
                    --*count;
                }
                fire();
            });
        return std::make_unique<Timer>(std::move(inner), pending, pendingCount_);
    }

    [[nodiscard]] int pending() const { return *pendingCount_; }

private:
    class Timer : public toolkit::PageTimer {
    public:
        Timer(std::unique_ptr<toolkit::PageTimer> inner, std::shared_ptr<bool> pending, std::shared_ptr<int> count)
            : inner_(std::move(inner)),
              pending_(std::move(pending)),
              count_(std::move(count))
        {
        }
        ~Timer() override { Timer::stop(); }
        void stop() override
        {
            inner_->stop();
            if (*pending_) {
                *pending_ = false;
                --*count_;
            }
        }
        [[nodiscard]] bool isActive() const override { return inner_->isActive(); }

    private:
        std::unique_ptr<toolkit::PageTimer> inner_;
        std::shared_ptr<bool> pending_;
        std::shared_ptr<int> count_;
    };

    std::shared_ptr<int> pendingCount_ = std::make_shared<int>(0);
};

// Tells the bench after each event the loop dispatched, and whether it was
// a paint pass that drew the watched page.
class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        // The network's own thread delivers its events here too.
        if (QThread::currentThread() != thread()) {
            return QApplication::notify(receiver, event);
        }
        if (depth_ == 0) {
            dispatchStart_.start();
        }
        ++depth_;
        if (event->type() == QEvent::Paint && watched_ != nullptr) {
            auto* widget = qobject_cast<QWidget*>(receiver);
            if (widget != nullptr && (widget == watched_ || watched_->isAncestorOf(widget))) {
                pagePainted_ = true;
            }
        }
        // Read before the dispatch, which may delete the receiver.
        const int type = int(event->type());
        QElapsedTimer self;
        QString receiverName;
        if (traceDispatches) {
            self.start();
            receiverName = QString::fromLatin1(receiver->metaObject()->className()) + QLatin1Char(' ') +
                receiver->objectName();
        }
        const bool result = QApplication::notify(receiver, event);
        if (traceDispatches && (type == QEvent::Paint || type == QEvent::Polish || type == QEvent::LayoutRequest ||
                                type == QEvent::Show)) {
            spentByKind[QString::number(type) + QLatin1Char(' ') + (std::getenv("BENCH_PAGE_BY_NAME") != nullptr ? receiverName : receiverName.section(QLatin1Char(' '), 0, 0))] +=
                self.nsecsElapsed();
        }
        if (--depth_ == 0) {
            const qint64 spent = dispatchStart_.nsecsElapsed();
            if (traceDispatches && spent > traceAboveNs) {
                std::fprintf(stderr, "  at %.1f: %.2f ms: event %d to %s\n",
                             static_cast<double>(sincePush.nsecsElapsed() - spent) / 1e6, spent / 1e6, type,
                             qPrintable(receiverName));
            }
        }
        if (depth_ == 0 && onDispatched) {
            const bool painted = pagePainted_;
            pagePainted_ = false;
            onDispatched(painted);
        }
        return result;
    }

    // How long the dispatch that just ended took.
    [[nodiscard]] double dispatchMs() const { return static_cast<double>(dispatchStart_.nsecsElapsed()) / 1e6; }

    void watch(QWidget* page)
    {
        watched_ = page;
        pagePainted_ = false;
    }

    // After each event dispatched from the loop; `painted`: it was a paint
    // pass that drew the watched page.
    std::function<void(bool painted)> onDispatched;
    bool traceDispatches = false;
    // The dispatches traced: those longer than this.
    qint64 traceAboveNs = 300'000;
    QElapsedTimer sincePush;
    std::map<QString, qint64> spentByKind;

private:
    QElapsedTimer dispatchStart_;
    QWidget* watched_ = nullptr;
    int depth_ = 0;
    bool pagePainted_ = false;
};

struct PageCase {
    const char* name;
    // The location; shell tabs are gone to from another tab, other pages
    // pushed over the profile tab.
    QString location;
    bool shellTab = false;
};

struct Opening {
    double firstPaintMs = -1;
    double firstRequestMs = -1;
    double dataShownMs = -1;
    // The last reply of the first load in (every request sent, none in
    // flight), page timers aside.
    double repliesInMs = -1;
    // The longest time from a reply of the first load landing to the end of
    // the next paint pass of the page (or data shown, when none was due).
    double replyToDataMs = 0;
    // The main thread's processor time between the push and the first
    // request.
    double cpuBeforeRequestMs = -1;
    // The main thread's processor time between the push and data shown.
    double cpuToDataMs = -1;
    std::vector<QString> requests;
};

service_double::ServiceDouble& service()
{
    static service_double::ServiceDouble* instance = [] {
        auto* s = new service_double::ServiceDouble;
        if (!s->start()) {
            std::fprintf(stderr, "cannot start the service double\n");
            std::exit(1);
        }
        return s;
    }();
    return *instance;
}

// Processor time of the calling thread.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool anyReplyInFlight(const veldrun::HttpClient& client)
{
    for (const QNetworkReply* reply : client.findChildren<QNetworkReply*>()) {
        if (!reply->isFinished()) {
            return true;
        }
    }
    return false;
}

// Opens the page in a fresh app. `expected` are the paths its first load
// requests (none: find them, waiting kDiscoveryMs).
Opening open(const PageCase& page, const std::set<QString>* expected)
{
    auto* app = static_cast<BenchApplication*>(QCoreApplication::instance());
    service_double::ServiceDouble& double_ = service();
    Opening result;

    QTemporaryDir preferences;
    QCoro::waitFor(veldrun::CacheUtil::init({preferences.filePath(QStringLiteral("preferences.ini")),
                                             std::make_shared<veldrun::testing::MemorySecretStore>()}));
    const QString token = double_.state().issueToken(service_double::ServiceState::traderEmail());
    QCoro::waitFor(veldrun::CacheUtil::instance().setString(veldrun::cache_keys::authToken, token));

    toolkit::Scope scope;
    scope.overrideValue(veldrun::localProvider, std::optional<toolkit::Locale>(toolkit::Locale(QStringLiteral("en"))));
    scope.overrideValue(veldrun::themeModeProvider, veldrun::ThemeMode::light);
    auto clock = std::make_shared<CountingClock>();
    veldrun::AppWiring wiring = veldrun::AppWiring::defaults();
    wiring.apiBaseUrl = double_.baseUrl();
    wiring.clock = clock;
    wiring.startRoute = page.location == QLatin1String("/profile") ? QStringLiteral("/pk") : QStringLiteral("/profile");
    {
        veldrun::MyApp window(scope, wiring);
        window.resize(393, 852);
        window.show();

        // Started and signed in, with nothing in flight.
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            const bool ready = window.firstFrameShown() && !scope.read(veldrun::systemConfigProvider).configs.empty() &&
                scope.read(veldrun::authProvider).status == veldrun::AuthStatus::authenticated &&
                !anyReplyInFlight(veldrun::httpClient());
            if (ready) {
                loop.quit();
            }
        });
        poll.start();
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        poll.stop();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }

        const std::size_t logStart = double_.requests().size();
        double cpuAtPush = 0;
        double pushMs = 0;
        std::set<QString> seen;
        QElapsedTimer since;
        QEventLoop wait;
        const auto elapsedMs = [&] { return static_cast<double>(since.nsecsElapsed()) / 1e6; };
        const auto repliesIn = [&] {
            if (expected == nullptr || anyReplyInFlight(veldrun::httpClient())) {
                return false;
            }
            for (const QString& path : *expected) {
                if (seen.count(path) == 0) {
                    return false;
                }
            }
            return true;
        };
        const auto loadOver = [&] { return repliesIn() && clock->pending() == 0; };
        std::set<QNetworkReply*> hooked;
        // Replies landed whose data no paint pass has shown yet.
        std::vector<double> landed;
        const auto shownAt = [&](double at) {
            for (const double in : landed) {
                result.replyToDataMs = std::max(result.replyToDataMs, at - in);
            }
            landed.clear();
        };
        const QMetaObject::Connection recorded = QObject::connect(
            &double_, &service_double::ServiceDouble::requestRecorded, &wait, [&](const QString& path) {
                if (result.firstRequestMs < 0) {
                    result.firstRequestMs = elapsedMs();
                    result.cpuBeforeRequestMs = threadCpuMs() - cpuAtPush;
                }
                seen.insert(path);
                // The replies on their way: when each lands.
                for (QNetworkReply* reply : veldrun::httpClient().findChildren<QNetworkReply*>()) {
                    if (!reply->isFinished() && hooked.insert(reply).second) {
                        QObject::connect(reply, &QNetworkReply::finished, &wait, [&] {
                            // From the start of the dispatch that took it in.
                            landed.push_back(elapsedMs() - app->dispatchMs());
                        });
                    }
                }
            });
        // Once the load is over (and stays over), the data shows with the
        // next paint pass of the page, or already shows when none is due
        // (posted updates run before a zero timer).
        std::optional<double> overAt;
        double cpuAtOver = 0;
        app->onDispatched = [&](bool painted) {
            if (painted && result.firstPaintMs < 0) {
                result.firstPaintMs = elapsedMs();
            }
            if (result.dataShownMs >= 0) {
                return;
            }
            if (painted) {
                shownAt(elapsedMs());
            }
            if (!repliesIn()) {
                result.repliesInMs = -1;
            } else if (result.repliesInMs < 0) {
                // From the start of the dispatch that took the last reply in.
                result.repliesInMs = elapsedMs() - app->dispatchMs();
            }
            if (result.firstPaintMs < 0 || !loadOver()) {
                overAt.reset();
                return;
            }
            if (overAt && painted) {
                result.dataShownMs = elapsedMs();
                shownAt(result.dataShownMs);
                result.cpuToDataMs = threadCpuMs() - cpuAtPush;
                wait.quit();
                return;
            }
            if (!overAt) {
                overAt = elapsedMs();
                cpuAtOver = threadCpuMs();
                QTimer::singleShot(0, &wait, [&, at = *overAt] {
                    if (result.dataShownMs < 0 && overAt == at && loadOver()) {
                        result.dataShownMs = at;
                        shownAt(at);
                        result.cpuToDataMs = cpuAtOver - cpuAtPush;
                        wait.quit();
                    }
                });
            }
        };

        since.start();
        cpuAtPush = threadCpuMs();
        if (page.shellTab) {
            window.router()->go(page.location);
        } else {
            window.router()->push(page.location);
        }
        pushMs = elapsedMs();
        app->watch(window.router()->currentPage());
        if (std::getenv("BENCH_PAGE_DEBUG") != nullptr) {
            std::fprintf(stderr, "%s: pushed in %.2f ms\n", page.name, pushMs);
            app->traceDispatches = true;
            if (const char* above = std::getenv("BENCH_PAGE_TRACE_US")) {
                app->traceAboveNs = std::atoll(above) * 1000;
            }
            app->sincePush = since;
        }
        QTimer::singleShot(expected == nullptr ? kDiscoveryMs : kTimeoutMs, &wait, &QEventLoop::quit);
        wait.exec();

        if (expected != nullptr && result.dataShownMs < 0 && std::getenv("BENCH_PAGE_DEBUG") != nullptr) {
            std::fprintf(stderr, "%s: in flight %d, page timers %d, first paint %.1f, over %.1f, missing:", page.name,
                         int(anyReplyInFlight(veldrun::httpClient())), clock->pending(), result.firstPaintMs,
                         overAt.value_or(-1));
            for (const QString& path : *expected) {
                if (seen.count(path) == 0) {
                    std::fprintf(stderr, " %s", qPrintable(path));
                }
            }
            std::fprintf(stderr, "\n");
        }
        if (std::getenv("BENCH_PAGE_DEBUG") != nullptr) {
            std::fprintf(stderr,
                         "%s: first paint %.1f, first request %.1f, replies in %.1f, data shown %.1f, reply to "
                         "data %.1f;",
                         page.name, result.firstPaintMs, result.firstRequestMs, result.repliesInMs,
                         result.dataShownMs, result.replyToDataMs);
            for (std::size_t i = logStart; i < double_.requests().size(); ++i) {
                std::fprintf(stderr, " %s", qPrintable(double_.requests()[i].path));
            }
            std::fprintf(stderr, "\n");
        }
        app->onDispatched = nullptr;
        if (app->traceDispatches) {
            std::vector<std::pair<qint64, QString>> top;
            for (const auto& [key, ns] : app->spentByKind) {
                top.emplace_back(ns, key);
            }
            std::sort(top.rbegin(), top.rend());
            for (std::size_t i = 0; i < top.size() && i < 12; ++i) {
                std::fprintf(stderr, "    %.2f ms %s\n", top[i].first / 1e6, qPrintable(top[i].second));
            }
            app->spentByKind.clear();
        }
        app->traceDispatches = false;
        app->watch(nullptr);
        QObject::disconnect(recorded);
        for (std::size_t i = logStart; i < double_.requests().size(); ++i) {
            result.requests.push_back(double_.requests()[i].path);
        }
    }
    veldrun::disposeHttpClient();
    return result;
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_PageOpen(benchmark::State& state, const PageCase& page)
{
    const Opening discovery = open(page, nullptr);
    const std::set<QString> expected(discovery.requests.begin(), discovery.requests.end());
    std::vector<double> paint;
    std::vector<double> request;
    std::vector<double> busy;
    std::vector<double> shown;
    std::vector<double> afterReply;
    std::vector<double> cpu;
    int missed = 0;
    for (auto _ : state) {
        const Opening opening = open(page, &expected);
        if (opening.dataShownMs < 0) {
            ++missed;
            state.SetIterationTime(kTimeoutMs / 1000.0);
            continue;
        }
        paint.push_back(opening.firstPaintMs);
        request.push_back(opening.firstRequestMs);
        busy.push_back(opening.cpuBeforeRequestMs);
        shown.push_back(opening.dataShownMs);
        afterReply.push_back(opening.replyToDataMs);
        cpu.push_back(opening.cpuToDataMs);
        state.SetIterationTime(opening.dataShownMs / 1000.0);
    }
    state.counters["first_paint_ms"] = median(paint);
    state.counters["first_request_ms"] = expected.empty() ? 0 : median(request);
    state.counters["main_cpu_before_request_ms"] = expected.empty() ? 0 : median(busy);
    state.counters["data_shown_ms"] = median(shown);
    state.counters["reply_to_data_ms"] = expected.empty() ? 0 : median(afterReply);
    state.counters["main_cpu_to_data_ms"] = median(cpu);
    state.counters["requests"] = static_cast<double>(expected.size());
    if (missed > 0) {
        state.SkipWithError("the first load did not end within the time-out");
    }
}

std::vector<PageCase> pages()
{
    service_double::ServiceState& s = service().state();
    const QString trader = service_double::ServiceState::traderEmail();
    if (s.sessionsOf(trader).size() < 5) {
        s.addFinishedSessions(trader, 5);
    }
    QString finished;
    for (const auto& session : s.sessionsOf(trader)) {
        if (session.status == QStringLiteral("finished")) {
            finished = session.id;
        }
    }
    return {
        {"training_center", QStringLiteral("/training-center"), true},
        {"strategy_lab", QStringLiteral("/home"), true},
        {"pk_lobby", QStringLiteral("/pk"), true},
        {"watchlist", QStringLiteral("/watchlist"), true},
        {"profile", QStringLiteral("/profile"), true},
        {"training_statistics", QStringLiteral("/training-statistics")},
        {"training_history", QStringLiteral("/training-history")},
        {"training_review", QStringLiteral("/traning-review?sessionId=") + finished},
        {"stock_detail", QStringLiteral("/stock-detail?code=600103.VX")},
        {"strategy_detail", QStringLiteral("/strategy-detail?id=st-breakout&name=Volume%20Breakout")},
        {"all_strategies", QStringLiteral("/all-strategies")},
        {"all_signals", QStringLiteral("/all-signals")},
        {"pk_leaderboard", QStringLiteral("/pk-leaderboard")},
        {"pk_history", QStringLiteral("/pk-history")},
        {"tickets", QStringLiteral("/tickets")},
        {"invited_users", QStringLiteral("/invited_users")},
        {"share_referral", QStringLiteral("/share_referral")},
        {"target_train_config", QStringLiteral("/target-train-config/custom")},
    };
}

} // namespace

// Only faults are printed: not the app's debug lines nor the offscreen
// platform's notes.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || message.contains(QLatin1String("propagateSizeHints"))) {
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    qInstallMessageHandler(quietMessages);
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    static const std::vector<PageCase> cases = pages();
    for (const PageCase& page : cases) {
        benchmark::RegisterBenchmark((std::string("BM_PageOpen/") + page.name).c_str(), BM_PageOpen, page)
            ->UseManualTime()
            ->Iterations(std::getenv("BENCH_PAGE_ITERATIONS") ? std::atoi(std::getenv("BENCH_PAGE_ITERATIONS")) : 7)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
