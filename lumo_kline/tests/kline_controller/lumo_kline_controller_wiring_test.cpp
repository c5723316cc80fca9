/*
 * Checks the links between the controller and its collaborators: indicator precomputation, the
 * logger and the drawing manager. The tests feed candle pages or switch instruments, then read the
 * results from the candles, the logged lines or the manager's current key.
 */
#include "lumo_kline/tests/support/controller_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lumo_kline {
namespace {

using testing::ControllerFixture;

// Keeps debug and info messages in one list, so a search finds a line whichever level it was
// logged at; isDebug answers with the value given at construction.
class WiringLogger : public ILogger {
public:
    explicit WiringLogger(bool debug) : m_debug(debug) {}
    bool isDebug() const override { return m_debug; }
    void logd(const QString& message) override { lines.push_back(message); }
    void logi(const QString& message) override { lines.push_back(message); }

    bool hasLineStartingWith(const QString& prefix) const
    {
        for (const auto& line : lines) {
            if (line.startsWith(prefix)) {
                return true;
            }
        }
        return false;
    }

    std::vector<QString> lines;

private:
    bool m_debug;
};

TEST(LumoKlineControllerWiringTest, OpenIndicatorsArePrecomputedWithEachPage)
{
    ControllerFixture f;
    f.show(50, "AAA");
    EXPECT_TRUE(f.chart->curKlineData().getCandle(0)->maList.empty());

    f.chart->addIndicatorInMain(IndicatorType::ma);
    // A different instrument gives a fresh page, computed after ma was opened; the first page was
    // computed without it and left maList empty.
    f.show(50, "BBB");
    EXPECT_FALSE(f.chart->curKlineData().getCandle(0)->maList.empty());
}

TEST(LumoKlineControllerWiringTest, PrecomputeTimingGoesToADebugLoggerOnly)
{
    for (const bool debug : { true, false }) {
        SCOPED_TRACE(debug);
        testing::RecordingKlineHost host;
        auto logger = std::make_shared<WiringLogger>(debug);
        LumoKlineController chart(host, logger);
        chart.initState();
        chart.switchKlineData(ControllerFixture::req());
        chart.updateKlineData(ControllerFixture::req(), ControllerFixture::candles(10));
        for (const char* prefix :
            { "PrecomputeKlineData Begin:", "PrecomputeKlineData End:", "PrecomputeKlineData spent:" }) {
            // Comparing with debug tests both directions: the prefix must appear for a debug
            // logger and be absent otherwise.
            EXPECT_EQ(logger->hasLineStartingWith(QString::fromLatin1(prefix)), debug) << prefix;
        }
    }
}

TEST(LumoKlineControllerWiringTest, DrawingsFollowTheShownInstrument)
{
    ControllerFixture f;
    f.show(50, "AAA");
    const OverlayDrawObjectManager* manager = f.chart->drawBinding().drawObjectManager();
    EXPECT_EQ(manager->currentKey(), "AAA");
    // The switch alone moves the drawings; no candles for BBB have been supplied yet.
    f.chart->switchKlineData(ControllerFixture::req("BBB"));
    EXPECT_EQ(manager->currentKey(), "BBB");

    // Nothing to repaint on the drawing layer without drawings.
    const int drawCount = f.chart->drawBinding().drawRepaintCounter().value();
    f.chart->markRepaintDraw();
    EXPECT_EQ(f.chart->drawBinding().drawRepaintCounter().value(), drawCount);
}

} // namespace
} // namespace lumo_kline
