/*
 * Checks how a draw binding pulls an offset onto a candle and how it recognises a drawing whose
 * points sit that way. Each test builds a fake context, hands it to a DrawBinding and calls the
 * binding directly. The binding keeps working on the context it was given, so a test can change a
 * field of the context between two calls and see the next answer change.
 */
#include "lumo_kline/src/kline_controller/draw_binding.h"

#include "lumo_kline/tests/support/fake_draw_context.h"
#include "lumo_kline/tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumo_kline {
namespace {

using testing::FakeDrawContext;
using testing::placedDrawing;

// Candles of the fake context: open 100 (y 200), close 110 (y 180), high 120
// (y 160), low 90 (y 220); slot 0 spans x 390..400 with its centre at 395.
TEST(MagneticSnapTest, SnapsToTheSlotCentreAndTheNearestPriceLevel)
{
    // Prices map at 2 px per unit here, so weak mode's 10 px reach beyond the high or low is 5
    // price units. The x coordinate goes to the slot centre in weak and strong mode even where y
    // finds no level and is kept.
    const struct {
        const char* name;
        MagnetMode mode;
        QPointF offset;
        QPointF expected;
    } cases[] = {
        { "normal mode leaves the offset", MagnetMode::normal, { 397, 150 }, { 397, 150 } },
        { "weak: 10 px above the high snaps", MagnetMode::weak, { 397, 150 }, { 395, 160 } },
        { "weak: 10.5 px above the high does not", MagnetMode::weak, { 397, 149.5 }, { 395, 149.5 } },
        { "strong: 10.5 px above the high snaps", MagnetMode::strong, { 397, 149.5 }, { 395, 160 } },
        { "strong: far above the high snaps", MagnetMode::strong, { 397, 20 }, { 395, 160 } },
        { "weak: 10 px below the low snaps", MagnetMode::weak, { 391, 230 }, { 395, 220 } },
        { "weak: 10.5 px below the low does not", MagnetMode::weak, { 391, 230.5 }, { 395, 230.5 } },
        { "a price exactly at the high stays", MagnetMode::weak, { 397, 160 }, { 395, 160 } },
        { "halfway between body top and high: the high", MagnetMode::weak, { 397, 170 }, { 395, 160 } },
        { "in the body near its bottom: the open", MagnetMode::weak, { 397, 196 }, { 395, 200 } },
        { "between low and body: the nearer low", MagnetMode::strong, { 397, 212 }, { 395, 220 } },
        { "an older candle's slot", MagnetMode::strong, { 383, 196 }, { 385, 200 } },
        { "the empty slot right of the newest: centre, y kept", MagnetMode::strong, { 407, 150 }, { 405, 150 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDrawContext context;
        DrawBinding binding(context);
        binding.setDrawMagnetMode(c.mode);
        EXPECT_EQ(binding.magneticSnap(c.offset), c.expected);
    }
}

TEST(MagneticSnapTest, FallingCandleAndMissingMainChart)
{
    // Open 110, close 100: the body still runs from 100 to 110.
    FakeDrawContext context({ testing::makeCandle(testing::kFakeNewestTs, "110", "120", "90", "100") });
    DrawBinding binding(context);
    binding.setDrawMagnetMode(MagnetMode::strong);
    // y 184 is 16 px above price 100, which gives 108: 2 from the close side at 110 and 8 from
    // 100.
    EXPECT_EQ(binding.magneticSnap({ 392, 184 }), QPointF(395, 180)); // 108 -> 110
    EXPECT_EQ(binding.magneticSnap({ 392, 190 }), QPointF(395, 180)); // 105: tie -> upper

    context.hasMainChart = false;
    // Without a main chart there is no slot to centre on, so x stays at 392 as well, although
    // strong mode is still set.
    EXPECT_EQ(binding.magneticSnap({ 392, 184 }), QPointF(392, 184));
}

TEST(MagneticSnapTest, MagneticDrawingHasEveryPointEquallyFarFromItsCentre)
{
    FakeDrawContext context;
    DrawBinding binding(context);
    const struct {
        const char* name;
        std::vector<QPointF> points;
        bool expected;
    } cases[] = {
        { "on candle centres", { { 395, 10 }, { 355, 90 } }, true },
        { "all shifted by 3", { { 398, 10 }, { 358, 90 } }, true },
        { "shifted by 3 and by 4", { { 398, 10 }, { 359, 90 } }, false },
    };
    // The distance is taken per point from its own slot centre: 398 and 358 are both 3 past 395
    // and 355, while 359 is 4 past 355 and breaks the match.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(binding.isMagneticDrawObject(*placedDrawing(DrawType::trendLine, c.points)), c.expected);
    }
    // A trend line with a single placed point is refused, although that point lies exactly on a
    // centre.
    EXPECT_FALSE(binding.isMagneticDrawObject(*placedDrawing(DrawType::trendLine, { { 395, 10 } })))
        << "an empty point";
    context.hasMainChart = false;
    // These points gave true above, so the missing main chart alone turns the answer to false.
    EXPECT_FALSE(binding.isMagneticDrawObject(*placedDrawing(DrawType::trendLine, { { 395, 10 }, { 355, 90 } })));
}

} // namespace
} // namespace lumo_kline
