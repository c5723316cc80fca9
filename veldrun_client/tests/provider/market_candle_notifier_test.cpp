#include "veldrun_client/src/provider/market_candle_notifier.h"

#include "lumo_kline/tests/support/candle_fixtures.h"
#include "veldrun_client/tests/support/root_scope_fixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using lumo_kline::testing::flatCandle;

using MarketCandleNotifierTest = testing::RootScopeFixture;

TEST_F(MarketCandleNotifierTest, CrosshairHoldsTheHeaderUntilItEnds)
{
    auto watch = root_->watch(marketCandleProvider);
    MarketCandleNotifier& stream = *watch.notifier();
    EXPECT_TRUE(watch.state().loading());
    EXPECT_FALSE(stream.crossActive());

    const auto newest = flatCandle(3, "10");
    const auto crossed = flatCandle(1, "9");
    const auto stepped = flatCandle(4, "11");

    stream.emitCandle(newest);
    EXPECT_EQ(watch.state().value, newest);

    stream.emitOnCross(crossed);
    EXPECT_TRUE(stream.crossActive());
    EXPECT_EQ(watch.state().value, crossed);
    // A step while the crosshair rests on a candle is dropped.
    stream.emitCandle(stepped);
    EXPECT_EQ(watch.state().value, crossed);

    // The crosshair ends: nothing pushed, the next candle shows again.
    stream.emitOnCross(nullptr);
    EXPECT_FALSE(stream.crossActive());
    EXPECT_EQ(watch.state().value, crossed);
    stream.emitCandle(stepped);
    EXPECT_EQ(watch.state().value, stepped);

    // A page clears the flag itself before pushing after a step.
    stream.emitOnCross(crossed);
    stream.setCrossActive(false);
    stream.emitCandle(newest);
    EXPECT_EQ(watch.state().value, newest);
    // No candle is no push.
    stream.emitCandle(nullptr);
    EXPECT_EQ(watch.state().value, newest);
}

TEST_F(MarketCandleNotifierTest, ANewHolderStartsEmptyAndNotCrossing)
{
    auto watch = root_->watch(marketCandleProvider);
    watch.notifier()->emitOnCross(flatCandle(1, "9"));
    watch.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(root_->contains(marketCandleProvider));

    auto again = root_->watch(marketCandleProvider);
    EXPECT_TRUE(again.state().loading());
    EXPECT_FALSE(again.notifier()->crossActive());
}

} // namespace
} // namespace veldrun
