// Design lengths follow the window: a page built in one window keeps drawing
// its pieces at the window's scale as the window turns from the narrow shell
// to the wide one and to a short narrow one.
#include "testing/service_double/src/fault.h"
#include "testing/service_double/src/service_state.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/core/page_metrics.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QCoreApplication>
#include <QFont>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>

namespace veldrun {
namespace {

using namespace std::chrono_literals;

// What a piece shows, and what it shows at the window's scale.
struct Measure {
    std::function<int(const QWidget&)> shown;
    std::function<int(const PageMetrics&)> expected;
};

Measure height(double design)
{
    return {[](const QWidget& w) { return w.height(); }, [design](const PageMetrics& m) { return m.hi(design); }};
}

// A font of a design size, scaled as a radius.
Measure fontSize(double design)
{
    return {[](const QWidget& w) { return w.font().pixelSize(); },
            [design](const PageMetrics& m) { return std::max(1, m.ri(design)); }};
}

// An avatar of a design diameter, scaled as a radius.
Measure avatar(double design)
{
    return {[](const QWidget& w) { return w.width(); },
            [design](const PageMetrics& m) { return static_cast<int>(std::ceil(m.r(design))); }};
}

Measure letterSpacing(double design)
{
    return {[](const QWidget& w) { return qRound(w.font().letterSpacing()); },
            [design](const PageMetrics& m) { return qRound(m.r(design)); }};
}

Measure radiusHeight(double design)
{
    return {[](const QWidget& w) { return w.height(); }, [design](const PageMetrics& m) { return m.ri(design); }};
}

struct Row {
    const char* what;
    QString location;
    const char* piece;
    Measure measure;
    // What the double answers first, when it matters.
    std::function<void(service_double::ServiceDouble&)> prepare;
};

// Players without pictures (the seeded addresses do not resolve).
void playersWithoutPictures(service_double::ServiceDouble& service)
{
    service.addFault("GET", QStringLiteral("/api/v1/pk/rankings"), service_double::Fault::rawBody(R"([
      {"rank": 1, "user_id": "u1", "nickname": "Ada", "avatar": "", "rank_score": 50, "rank_level": "gold",
       "match_count": 4, "win_count": 2, "win_rate": 0.5}
    ])"));
}

class PageScaleTest : public testing::PageFixture {
protected:
    // Lets posted layout requests run until `piece` shows `expected`.
    bool settlesTo(QWidget* piece, const Measure& measure, int& shown, int& expected)
    {
        const bool settled = waitUntil(
            [&] {
                shown = measure.shown(*piece);
                expected = measure.expected(PageMetrics());
                return shown == expected;
            },
            1000);
        return settled;
    }
};

TEST_F(PageScaleTest, PiecesFollowTheWindowAcrossTheShells)
{
    const QString stock = AppLocations::stockDetail(double_.state().stockCodes().front());
    const Row rows[] = {
        {"setting bar", stock, "settingBarRow", height(32)},
        {"setting bar title", stock, "settingBarTitle", fontSize(11)},
        {"quote header price", stock, "quoteClose", fontSize(28)},
        {"quote header figure", stock, "quoteFigureValue1", fontSize(12)},
        {"leaderboard avatar", AppLocations::pkLeaderboard, "rankAvatar", avatar(40), playersWithoutPictures},
        {"invite code spacing", AppLocations::shareReferral, "inviteCodeText", letterSpacing(6)},
        {"ticket form input", AppLocations::submitTicket, "ticketTitle", fontSize(15)},
        {"history filter", AppLocations::trainingHistory, "historySearch", fontSize(14)},
        {"signal tabs", AppLocations::allSignals, "tabStrip", radiusHeight(46)},
    };
    // Built in the narrow shell, then wide and taller, then narrow and short.
    const QSize windows[] = {{1200, 1000}, {600, 700}, {393, 852}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        app->resize(393, 852);
        go(AppLocations::home);
        if (row.prepare) {
            row.prepare(double_);
        }
        push(row.location);
        clock->advance(200ms);
        QWidget* piece = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (piece = find(QString::fromLatin1(row.piece))) != nullptr; }, 5000))
            << row.piece << " does not show";
        for (const QSize& window : windows) {
            app->resize(window);
            int shown = 0;
            int expected = 0;
            EXPECT_TRUE(settlesTo(piece, row.measure, shown, expected))
                << window.width() << "x" << window.height() << ": " << shown << " instead of " << expected;
        }
    }
}

} // namespace
} // namespace veldrun
