/*
 * Builds chart sessions the way a page would and ends them in different orders, to check that the
 * configuration is stored exactly once and while the host still exists. A logging host records its
 * saves and its own end in a HostLog, which must be declared before the session and is read after
 * the session is gone. The remaining tests cover a second view, a null host, the display flags and
 * the newest candle.
 */
#include "lumo_kline/src/session/chart_session.h"

#include "lumo_kline/src/chart_config/indicators_config.h"
#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/indicators/candle_indicator.h"
#include "lumo_kline/tests/support/candle_fixtures.h"
#include "lumo_kline/tests/support/controller_fixture.h"
#include "lumo_kline/tests/support/test_kline_host.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lumo_kline {
namespace {

using testing::ControllerFixture;
using testing::TestKlineHost;

// What a host saw, kept outside it so it can be read after the host is gone.
struct HostLog {
    bool alive = true;
    int saves = 0;
    int savesWhileDead = 0;
};

// Keeps only a reference to the log, so the log must outlive the host. The destructor marks the
// end there, which lets a test tell afterwards whether the host was destroyed and whether a save
// came too late.
class LoggingHost : public TestKlineHost {
public:
    explicit LoggingHost(HostLog& log) : m_log(log) {}
    ~LoggingHost() override { m_log.alive = false; }

    void saveLumoKlineConfig(LumoKlineConfig& config) override
    {
        // Counts every save, late ones included, and then passes it on so that the base host
        // behaves as usual.
        ++m_log.saves;
        if (!m_log.alive) {
            ++m_log.savesWhileDead;
        }
        TestKlineHost::saveLumoKlineConfig(config);
    }

private:
    HostLog& m_log;
};

// The session's chart shown with candles, as a page would have it.
void chartSessionShow(ChartSession& session, QWidget* parent)
{
    LumoKlineWidget* view = session.createWidget(new QWidget, nullptr, {}, parent);
    view->resize(400, 300);
    // With a parent, the window that holds it has to be shown; without one, the view is a window
    // itself.
    QWidget* top = parent ? parent->window() : view;
    top->show();
    (void)QTest::qWaitForWindowExposed(top);
    const CandleReq req = ControllerFixture::req();
    session.chart().switchKlineData(req);
    // The first of the 50 candles lies 49 minutes before the newest timestamp, so the last one
    // falls exactly on it. They are generated oldest first and handed over newest first.
    const auto fields = testing::randomWalkFields(
        50, 7, ControllerFixture::kNewestTs - 49 * ControllerFixture::kMinuteMs, ControllerFixture::kMinuteMs);
    session.chart().updateKlineData(req, testing::newestFirst(fields, 0, fields.size()));
    // Lets pending events run, so that the teardown starts from a chart that has been laid out and
    // has its data.
    QApplication::processEvents();
}

// A page whose members are the session and the frame its chart sits in.
struct SessionThenFrame {
    // The frame is declared after the session but already exists here: all members are initialised
    // before the constructor body runs.
    explicit SessionThenFrame(HostLog& log) : session(std::make_unique<LoggingHost>(log))
    {
        chartSessionShow(session, frame.get());
    }
    ChartSession session;
    std::unique_ptr<QWidget> frame = std::make_unique<QWidget>();
};

// The reverse order: the session ends while the frame and the view in it are still there.
struct FrameThenSession {
    explicit FrameThenSession(HostLog& log) : session(std::make_unique<LoggingHost>(log))
    {
        chartSessionShow(session, frame.get());
    }
    std::unique_ptr<QWidget> frame = std::make_unique<QWidget>();
    ChartSession session;
};

// A page widget holding the session, its chart one of its children.
class SessionPage : public QWidget {
public:
    explicit SessionPage(HostLog& log, QWidget* parent = nullptr)
        : QWidget(parent)
        , session(std::make_unique<LoggingHost>(log))
    {
        chartSessionShow(session, this);
    }
    // As a member, the session ends before the QWidget base class deletes the page's children, the
    // view among them.
    ChartSession session;
};

TEST(ChartSessionTest, EveryTeardownOrderStoresTheConfigurationOnceThroughALiveHost)
{
    const struct {
        const char* name;
        std::function<void(HostLog&)> run;
    } cases[] = {
        // Members end last to first: the frame (and the view in it) goes first.
        { "frame member ends first", [](HostLog& log) { SessionThenFrame page(log); } },
        { "session member ends first", [](HostLog& log) { FrameThenSession page(log); } },
        { "page widget holds the session", [](HostLog& log) { SessionPage page(log); } },
        { "page deleted through its parent",
            [](HostLog& log) {
                QWidget window;
                // Not a leak: `window` owns the page as its child and deletes it at the end of the
                // scope.
                new SessionPage(log, &window);
            } },
        { "no view made", [](HostLog& log) { ChartSession session(std::make_unique<LoggingHost>(log)); } },
        { "closed early",
            [](HostLog& log) {
                FrameThenSession page(log);
                // Closing stores the configuration and gives up the view at once. The second close
                // and the destructor must add no further save, which the count after the run
                // checks.
                page.session.close();
                EXPECT_EQ(page.session.widget(), nullptr);
                EXPECT_EQ(log.saves, 1);
                page.session.close();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log per case, declared outside `run`, so it can still be read once the session
        // and its host are gone.
        HostLog log;
        c.run(log);
        EXPECT_FALSE(log.alive);
        EXPECT_EQ(log.savesWhileDead, 0);
        EXPECT_EQ(log.saves, 1);
    }
}

TEST(ChartSessionTest, OneViewPerSessionAndAHostIsNeeded)
{
    HostLog log;
    FrameThenSession page(log);
    // The page's constructor has already made a view, so this is the second request.
    EXPECT_THROW(page.session.createWidget(nullptr, nullptr, {}, nullptr), std::logic_error);
    // A missing host is refused on construction, before there is a session that would have nowhere
    // to store its configuration.
    EXPECT_THROW(ChartSession(nullptr), std::invalid_argument);
}

TEST(KlineChartTest, DisplayTogglesChangeOneFlagAndTheNewestCandleIsTheFirst)
{
    HostLog log;
    ChartSession session(std::make_unique<LoggingHost>(log));
    KlineChart& chart = session.chart();
    EXPECT_EQ(chart.newestCandle(), nullptr);

    const CandleStyle style = chart.indicatorsConfig().candle()->fields().candleStyle;
    // The flags are read first and then inverted, so the test doesn't depend on their defaults.
    // After each change the other flag is checked too.
    const bool latest = chart.isShowLatestPrice();
    const bool ticks = chart.isShowYAxisTick();
    chart.setShowLatestPrice(!latest);
    EXPECT_EQ(chart.isShowLatestPrice(), !latest);
    EXPECT_EQ(chart.isShowYAxisTick(), ticks);
    chart.setShowYAxisTick(!ticks);
    EXPECT_EQ(chart.isShowYAxisTick(), !ticks);
    EXPECT_EQ(chart.isShowLatestPrice(), !latest);
    // The rest of the candle record is kept.
    EXPECT_EQ(chart.indicatorsConfig().candle()->fields().candleStyle, style);

    const CandleReq req = ControllerFixture::req();
    // Selects the request before its candles arrive, in the same order as chartSessionShow.
    chart.switchKlineData(req);
    const auto fields = testing::randomWalkFields(5, 7, ControllerFixture::kNewestTs - 4 * ControllerFixture::kMinuteMs,
        ControllerFixture::kMinuteMs);
    chart.updateKlineData(req, testing::newestFirst(fields, 0, fields.size()));
    // Stops the test on null, as the next line dereferences the candle.
    ASSERT_NE(chart.newestCandle(), nullptr);
    EXPECT_EQ(chart.newestCandle()->ts, ControllerFixture::kNewestTs);
    // Neither the toggles nor new data store the configuration; in this test the session is still
    // open.
    EXPECT_EQ(log.saves, 0);
}

} // namespace
} // namespace lumo_kline
