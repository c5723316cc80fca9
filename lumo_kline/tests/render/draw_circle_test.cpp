/*
 * Records what the circle helpers paint and compares the ellipses. RecordingPaintDevice keeps the
 * operations in call order, so the tests can tell the ring, drawn first, from the disc on top of
 * it. They cover when a ring appears and which centres are skipped.
 */
#include "lumo_kline/src/render/draw_circle.h"

#include "lumo_kline/src/chart_part_config/point_config.h"
#include "lumo_kline/tests/support/qt_printers.h"
#include "lumo_kline/tests/support/recording_paint_device.h"

#include <QPainter>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <limits>

namespace lumo_kline {
namespace {

using testing::PaintOp;
using testing::RecordingPaintDevice;

TEST(DrawCircleTest, RingOnlyWhenWideAndVisible)
{
    const struct {
        const char* name;
        std::optional<double> borderWidth;
        std::optional<QColor> borderColor;
        bool ring;
    } cases[] = {
        { "no border", std::nullopt, std::nullopt, false },
        { "width without colour", 2.0, std::nullopt, false },
        { "transparent colour", 2.0, QColor(255, 0, 0, 0), false },
        { "zero width", 0.0, QColor(Qt::red), false },
        { "ring", 2.0, QColor(Qt::red), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPaintDevice device;
        {
            // The inner block ends the painter before the recorded operations are read and before
            // the device goes away.
            QPainter painter(&device);
            drawBorderCircle(painter, { 20, 30 }, 3, Paint::fill(Qt::blue), c.borderWidth, c.borderColor);
        }
        const auto ops = device.ops(PaintOp::Kind::ellipse);
        ASSERT_EQ(ops.size(), c.ring ? 2u : 1u);
        const PaintOp& disc = ops.back();
        EXPECT_EQ(disc.rect, QRectF(17, 27, 6, 6));
        EXPECT_TRUE(disc.filled());
        EXPECT_FALSE(disc.stroked());
        if (c.ring) {
            // Radius + width / 2: the ring lies just outside the disc, drawn first.
            EXPECT_EQ(ops[0].rect, QRectF(16, 26, 8, 8));
            // Radius 3 and width 2 put the stroke's centre line at 4, so it covers 3 to 5 and
            // meets the disc without overlapping it.
            EXPECT_EQ(ops[0].pen.widthF(), 2);
            EXPECT_EQ(ops[0].pen.color(), QColor(Qt::red));
            EXPECT_FALSE(ops[0].filled());
        }
    }
}

TEST(DrawCircleTest, PointConfigAndInfinitePositions)
{
    const PointConfig point = PointConfig::fromJson(
        Json::parse(R"({"radius":4,"width":1,"color":"0xff00ff00","borderWidth":2,"borderColor":"0xffff0000"})"));
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        drawCirclePoint(painter, { 10, 10 }, point);
        const double inf = std::numeric_limits<double>::infinity();
        drawCirclePoint(painter, { inf, 10 }, point);
        drawCirclePoint(painter, { 10, -inf }, point);
        drawCirclePoint(painter, { std::nan(""), 10 }, point);
    }
    const auto ops = device.ops(PaintOp::Kind::ellipse);
    // Four calls give two ellipses, the ring and the disc of the one finite centre. An infinite or
    // NaN coordinate draws nothing.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].rect, QRectF(5, 5, 10, 10));
    EXPECT_EQ(ops[1].rect, QRectF(6, 6, 8, 8));
    // Colours are read alpha first, so 0xff00ff00 is opaque green.
    EXPECT_EQ(ops[1].brush.color(), QColor(Qt::green));
}

} // namespace
} // namespace lumo_kline
