/*
 * Drives a controller through construction, initState and dispose against a recording host and
 * checks what each stage leaves behind. The host's load count and stored keys make persistence
 * visible. Other state is read through the controller's notifiers, which stay readable after
 * dispose; that is how late calls are shown to have no effect.
 */
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"

#include "lumo_kline/tests/support/candle_fixtures.h"
#include "lumo_kline/tests/support/recording_kline_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::RecordingKlineHost;

TEST(LumoKlineControllerLifecycleTest, ChainsRunInnermostBindingFirst)
{
    RecordingKlineHost host;
    std::vector<std::string> steps;
    // The host and steps are declared before the controller, so both are still alive while it is
    // destroyed and the callback keeps a valid reference.
    LumoKlineController controller(host, nullptr, [&](std::string_view step) { steps.emplace_back(step); });
    EXPECT_EQ(steps,
        (std::vector<std::string>{ "base.init", "state.init", "grid.init", "chart.init", "cross.init", "draw.init" }));

    steps.clear();
    controller.initState();
    // Setting joins here although it reported nothing in the constructor chain, and dispose below
    // runs in this same order, not in reverse.
    EXPECT_EQ(steps,
        (std::vector<std::string>{ "base.initState", "setting.initState", "state.initState", "grid.initState",
            "chart.initState", "cross.initState", "draw.initState" }));

    steps.clear();
    controller.dispose();
    EXPECT_EQ(steps,
        (std::vector<std::string>{ "base.dispose", "setting.dispose", "state.dispose", "grid.dispose", "chart.dispose",
            "cross.dispose", "draw.dispose" }));
}

TEST(LumoKlineControllerLifecycleTest, FreshControllerShowsNothingAndHasNotLoadedItsConfiguration)
{
    RecordingKlineHost host;
    LumoKlineController controller(host);

    EXPECT_EQ(host.loads, 0);
    EXPECT_TRUE(controller.klineDataCache().isEmpty());
    EXPECT_TRUE(controller.curKlineData().isEmpty());
    EXPECT_EQ(controller.candleRequestNotifier().value(), controller.curKlineData().req());
    EXPECT_EQ(controller.paintDxOffset(), 0);
    EXPECT_FALSE(controller.isCrossing());
    EXPECT_EQ(controller.repaintGridNotifier().value(), 0);
    EXPECT_EQ(controller.repaintChartNotifier().value(), 0);
    EXPECT_EQ(controller.repaintCrossNotifier().value(), 0);
    EXPECT_EQ(controller.drawBinding().drawRepaintCounter().value(), 0);
    EXPECT_EQ(controller.canvasRectNotifier().value(), QRectF(0, 0, 20, 20));
    EXPECT_NE(controller.drawBinding().drawObjectManager(), nullptr);
}

TEST(LumoKlineControllerLifecycleTest, InitStateLoadsTheConfigurationSizesTheChartAndStartsTheTick)
{
    RecordingKlineHost host;
    host.mainSize = QSizeF(400, 300);
    LumoKlineController controller(host);
    controller.initState();

    EXPECT_EQ(host.loads, 1);
    EXPECT_EQ(controller.mainRect(), QRectF(0, 0, 400, 300));
    EXPECT_EQ(controller.canvasRectNotifier().value(), controller.canvasRect());
    EXPECT_TRUE(controller.isCountDownTimerRunning());
    // A lower bound, so the number of repaints marked during initState is left open.
    EXPECT_GT(controller.repaintChartNotifier().value(), 0);
}

TEST(LumoKlineControllerLifecycleTest, DisposeStoresFirstAndTwiceWithoutRaising)
{
    RecordingKlineHost host;
    LumoKlineController controller(host);
    controller.initState();
    bool notifiersLiveAtFirstStore = false;
    host.onSave = [&] {
        // The hook has to run before the host records the key: storedKeys is empty only during the
        // first store, so the flag reflects that moment and the second dispose cannot overwrite
        // it.
        if (host.storedKeys.empty()) {
            notifiersLiveAtFirstStore = !controller.repaintChartNotifier().isDisposed()
                && !controller.candleRequestNotifier().isDisposed();
        }
    };

    controller.dispose();
    EXPECT_TRUE(notifiersLiveAtFirstStore);
    EXPECT_FALSE(controller.isCountDownTimerRunning());
    EXPECT_NO_THROW(controller.dispose());
    // The second dispose stores again under the same key, hence two equal entries.
    EXPECT_EQ(host.storedKeys, (std::vector<QString>{ "lumo_kline_config_key-light", "lumo_kline_config_key-light" }));

    // Late calls change no observable value.
    const int chart = controller.repaintChartNotifier().value();
    const CandleReq shown = controller.candleRequestNotifier().value();
    const CandleReq req{ .instId = "A", .bar = "1m" };
    controller.markRepaintChart(true);
    controller.switchKlineData(req);
    controller.updateKlineData(req, testing::candlesAt({ 180000, 120000, 60000 }));
    EXPECT_EQ(controller.repaintChartNotifier().value(), chart);
    EXPECT_EQ(controller.candleRequestNotifier().value(), shown);
}

TEST(LumoKlineControllerLifecycleTest, DisposeSurvivesAFailingStore)
{
    RecordingKlineHost host;
    LumoKlineController controller(host);
    host.onSave = [] { throw std::runtime_error("disk full"); };
    // initState was not called here, so dispose must also cope with a controller that was only
    // constructed. The exception from the store has to be caught inside dispose and the teardown
    // still completed, which the disposed notifier shows.
    EXPECT_NO_THROW(controller.dispose());
    EXPECT_TRUE(controller.repaintChartNotifier().isDisposed());
}

} // namespace
} // namespace lumo_kline
