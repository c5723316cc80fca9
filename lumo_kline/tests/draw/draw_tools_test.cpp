/*
 * Checks each drawing tool in isolation: what it hits, what it paints and how its points move.
 * Finished drawings come from placedDrawing with fixed pixel positions, while those still being
 * placed come from a manager and are fed through addPointer. Painting goes to a recording device,
 * whose operations are reduced to label texts and stroked point lists, and one test reads real
 * pixels instead. The fake context supplies the chart area and the price scale, where y 100, 150
 * and 200 stand for 150, 125 and 100.
 */
#include "lumo_kline/src/draw_objects/horizontal_trend_line_draw_object.h"
#include "lumo_kline/src/framework/draw/draw_object.h"
#include "lumo_kline/src/utils/vector_util.h"

#include "lumo_kline/tests/support/fake_draw_context.h"
#include "lumo_kline/tests/support/qt_printers.h"
#include "lumo_kline/tests/support/recording_paint_device.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::FakeDrawContext;
using testing::fakeDrawConfig;
using testing::PaintOp;
using testing::placedDrawing;
using testing::RecordingPaintDevice;

// Paints the finished drawing on a recording device.
std::unique_ptr<RecordingPaintDevice> drawToolRecord(DrawObject& object, const FakeDrawContext& context)
{
    auto device = std::make_unique<RecordingPaintDevice>(QSize(400, 320));
    QPainter painter(device.get());
    object.draw(context, painter);
    // Ended explicitly so that the recording is complete when the device is returned.
    painter.end();
    return device;
}

// Stroked paths in device coordinates, as point lists.
std::vector<std::vector<QPointF>> drawToolStrokes(const std::unique_ptr<RecordingPaintDevice>& device)
{
    std::vector<std::vector<QPointF>> out;
    for (const auto& op : device->calls()) {
        // Lines and outline paths are treated alike, so a test need not know which call a tool
        // uses. Filled shapes, such as level bands, are dropped.
        if ((op.kind != PaintOp::Kind::path && op.kind != PaintOp::Kind::line) || !op.stroked() || op.filled()) {
            continue;
        }
        // A path with several subpaths gives one entry for each, so the counts in the tests are of
        // separate strokes, not of paint calls.
        for (const QPolygonF& polygon : op.path.toSubpathPolygons()) {
            out.emplace_back(polygon.begin(), polygon.end());
        }
    }
    return out;
}

// Main chart (0, 0)-(400, 300); hit distance t = 10.
TEST(DrawToolsTest, HitTestTable)
{
    // Most cases come in pairs on both sides of a limit, which is inclusive: 110 is hit from a
    // line at y 100, 110.5 is not. For the line of no length the probe is 6 and 8 px off, a
    // distance of exactly 10. Rectangle, retracement and fan have no tolerance around their area,
    // and neither has the expansion's p2-p3 box: (200, 160) is 10 px below it and misses. Lines
    // whose level lies outside the chart are not hit even by a probe right on them.
    const struct {
        const char* name;
        DrawType type;
        std::vector<QPointF> points;
        QPointF probe;
        // True while the drawing is being dragged. For the cross line this widens the reach to 10
        // t, so with its level at y 100 a probe at y 200 still counts.
        bool isMove;
        bool expected;
    } cases[] = {
        { "trend line at t", DrawType::trendLine, { { 100, 100 }, { 200, 100 } }, { 150, 110 }, false, true },
        { "trend line beyond t", DrawType::trendLine, { { 100, 100 }, { 200, 100 } }, { 150, 110.5 }, false, false },
        { "trend line past its end", DrawType::trendLine, { { 100, 100 }, { 200, 100 } }, { 215, 100 }, false, false },
        { "trend line of no length", DrawType::trendLine, { { 100, 100 }, { 100, 100 } }, { 106, 108 }, false, true },
        { "arrow at t", DrawType::arrowLine, { { 100, 100 }, { 200, 100 } }, { 150, 90 }, false, true },
        { "arrow beyond t", DrawType::arrowLine, { { 100, 100 }, { 200, 100 } }, { 150, 89.5 }, false, false },
        { "trend angle at t", DrawType::trendAngle, { { 100, 100 }, { 200, 100 } }, { 150, 110 }, false, true },
        { "horizontal trend line beyond t", DrawType::horizontalTrendLine, { { 100, 100 }, { 200, 100 } },
            { 150, 110.5 }, false, false },
        { "extended line beyond p2 at t", DrawType::extendedTrendLine, { { 100, 100 }, { 200, 100 } }, { 350, 110 },
            false, true },
        { "extended line before p1 beyond t", DrawType::extendedTrendLine, { { 100, 100 }, { 200, 100 } },
            { 20, 110.5 }, false, false },
        { "ray ahead at t", DrawType::rayLine, { { 100, 100 }, { 200, 100 } }, { 350, 110 }, false, true },
        { "ray behind its start", DrawType::rayLine, { { 100, 100 }, { 200, 100 } }, { 50, 100 }, false, false },
        { "horizontal ray behind within t of p1", DrawType::horizontalRayLine, { { 100, 100 }, { 200, 100 } },
            { 94, 100 }, false, true },
        { "horizontal line at t", DrawType::horizontalLine, { { 50, 100 } }, { 300, 110 }, false, true },
        { "horizontal line beyond t", DrawType::horizontalLine, { { 50, 100 } }, { 300, 110.5 }, false, false },
        { "horizontal line above the chart", DrawType::horizontalLine, { { 50, -5 } }, { 50, -5 }, false, false },
        { "vertical line at t", DrawType::verticalLine, { { 100, 50 } }, { 110, 250 }, false, true },
        { "vertical line beyond t", DrawType::verticalLine, { { 100, 50 } }, { 110.5, 250 }, false, false },
        { "vertical line right of the chart", DrawType::verticalLine, { { 401, 50 } }, { 401, 50 }, false, false },
        { "cross left of the chart, y inside", DrawType::crossLine, { { -20, 100 } }, { 300, 110 }, false, true },
        { "cross beyond t", DrawType::crossLine, { { -20, 100 } }, { 300, 150 }, false, false },
        { "cross moving: 10 t", DrawType::crossLine, { { -20, 100 } }, { 300, 200 }, true, true },
        { "cross moving beyond 10 t", DrawType::crossLine, { { -20, 100 } }, { 300, 200.5 }, true, false },
        { "cross outside on both axes", DrawType::crossLine, { { -20, -20 } }, { -20, -20 }, false, false },
        { "price line ahead at t", DrawType::priceLine, { { 100, 100 } }, { 300, 110 }, false, true },
        { "price line behind", DrawType::priceLine, { { 100, 100 } }, { 50, 100 }, false, false },
        { "price line on the right edge", DrawType::priceLine, { { 400, 100 } }, { 400, 105 }, false, true },
        { "price line outside", DrawType::priceLine, { { 410, 100 } }, { 410, 100 }, false, false },
        { "rectangle corner", DrawType::rectangle, { { 200, 200 }, { 100, 100 } }, { 100, 100 }, false, true },
        { "rectangle inside", DrawType::rectangle, { { 100, 100 }, { 200, 200 } }, { 150, 150 }, false, true },
        { "rectangle no tolerance", DrawType::rectangle, { { 100, 100 }, { 200, 200 } }, { 99.5, 150 }, false,
            false },
        { "retracement edge", DrawType::fibRetracement, { { 100, 100 }, { 200, 200 } }, { 200, 150 }, false, true },
        { "retracement outside", DrawType::fibRetracement, { { 100, 100 }, { 200, 200 } }, { 200.5, 150 }, false,
            false },
        { "fan inside", DrawType::fibFans, { { 100, 200 }, { 200, 100 } }, { 150, 150 }, false, true },
        { "fan outside", DrawType::fibFans, { { 100, 200 }, { 200, 100 } }, { 150, 99 }, false, false },
        { "expansion near its first leg", DrawType::fibExpansion, { { 100, 200 }, { 150, 100 }, { 300, 150 } },
            { 110, 180 }, false, true },
        { "expansion in the p2-p3 box", DrawType::fibExpansion, { { 100, 200 }, { 150, 100 }, { 300, 150 } },
            { 200, 125 }, false, true },
        { "expansion elsewhere", DrawType::fibExpansion, { { 100, 200 }, { 150, 100 }, { 300, 150 } }, { 200, 160 },
            false, false },
        { "channel inside", DrawType::parallelChannel, { { 100, 100 }, { 200, 100 }, { 150, 150 } }, { 150, 125 },
            false, true },
        { "channel within t outside a long side", DrawType::parallelChannel,
            { { 100, 100 }, { 200, 100 }, { 150, 150 } }, { 150, 90 }, false, true },
        { "channel beyond t outside a long side", DrawType::parallelChannel,
            { { 100, 100 }, { 200, 100 }, { 150, 150 } }, { 150, 89.5 }, false, false },
        { "channel within t beyond a short side", DrawType::parallelChannel,
            { { 100, 100 }, { 200, 100 }, { 150, 150 } }, { 210, 125 }, false, true },
        { "channel beyond t past a short side", DrawType::parallelChannel,
            { { 100, 100 }, { 200, 100 }, { 150, 150 } }, { 210.5, 125 }, false, false },
    };
    FakeDrawContext context;
    for (const auto& c : cases) {
        // Names the failing row, since the expectation itself reports only true or false.
        SCOPED_TRACE(c.name);
        const auto object = placedDrawing(c.type, c.points);
        EXPECT_EQ(object->hitTest(context, c.probe, c.isMove), c.expected);
    }
}

// Goes through every supported tool, so a newly registered one is covered too. No point is set,
// and neither hit testing nor painting may rely on one being there.
TEST(DrawToolsTest, IncompleteDrawingsAreNeitherHitNorPainted)
{
    FakeDrawContext context;
    const OverlayDrawObjectManager factory(nullptr, nullptr, builtInDrawObjectRegistry());
    for (const auto* type : factory.supportDrawTypes()) {
        SCOPED_TRACE(std::string(type->id()));
        const DrawObjectPtr object = factory.createDrawObject(fakeDrawConfig(), *type);
        // Asked as a move, which is the more generous form of the test for the cross line.
        EXPECT_FALSE(object->hitTest(context, { 100, 100 }, true));
        EXPECT_TRUE(drawToolRecord(*object, context)->ops().empty());
    }
}

TEST(DrawToolsTest, TrendAngleLabelsTheAngleAgainstTheHorizontal)
{
    // Screen y grows downwards, so the sign is turned round for the label: a p2 100 px right of
    // and 100 px above p1 reads 45.00°, and the same distance below reads -45.00°.
    FakeDrawContext context;
    const struct {
        QPointF p2;
        QString label;
    } cases[] = {
        { { 200, 100 }, "45.00°" },
        { { 200, 300 }, "-45.00°" },
        { { 130, 200 }, "0.00°" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        const auto object = placedDrawing(DrawType::trendAngle, { { 100, 200 }, c.p2 });
        const auto device = drawToolRecord(*object, context);
        EXPECT_EQ(device->texts(), QStringList{ c.label });
        // The baseline is never shorter than angleBaseLineMinLen (80).
        const auto strokes = drawToolStrokes(device);
        // The largest x over all strokes. In the last case the line itself ends at x 130, so only
        // the baseline can reach 100 + 80 = 180; the small margin absorbs rounding.
        const double right = std::accumulate(strokes.begin(), strokes.end(), 0.0, [](double acc, const auto& s) {
            return std::max(acc, std::max_element(s.begin(), s.end(), [](QPointF a, QPointF b) {
                return a.x() < b.x();
            })->x());
        });
        EXPECT_GE(right, 180 - 1e-9);
    }
}

// Looks at pixels, because the direction in which an arc turns is easiest to see in the finished
// image.
TEST(DrawToolsTest, TrendAngleArcTurnsTowardsARisingLineOnScreen)
{
    FakeDrawContext context;
    DrawConfig::Fields fields;
    fields.drawParams = DrawParams(DrawParams::Fields{ .angleRadSize = QSizeF(60, 60) });
    const auto object = placedDrawing(DrawType::trendAngle, { { 100, 150 }, { 300, 50 } }, fakeDrawConfig(fields));
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        object->draw(context, painter);
    }
    // The arc (radius 30 around p1) runs from the baseline up to the line:
    // painted above p1 at 30 px, nothing below it.
    const auto paintedNear = [&](double angle) {
        const int x = static_cast<int>(std::lround(100 + 30 * std::cos(angle)));
        const int y = static_cast<int>(std::lround(150 + 30 * std::sin(angle)));
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (image.pixelColor(x + dx, y + dy) != QColor(Qt::white)) {
                    return true;
                }
            }
        }
        return false;
    };
    // The line rises 100 over 200, about 26.6 degrees, and half of that is probed: pixel (129,
    // 143). The baseline at y 150 and the line near y 135 are both too far away to be mistaken for
    // the arc.
    EXPECT_TRUE(paintedNear(-std::atan2(100.0, 200.0) / 2)) << "between the baseline and the rising line";
    EXPECT_FALSE(paintedNear(std::atan2(100.0, 200.0) / 2)) << "mirrored below the baseline";
}

// The angle is held back while the pointer is near p1. The box extends 25 px to each side, so a
// pointer 20 px right and 10 px up is still inside it.
TEST(DrawToolsTest, TrendAngleWhilePlacedShowsTheAngleOnceOutsideTheArcBox)
{
    FakeDrawContext context;
    OverlayDrawObjectManager factory(nullptr, nullptr, builtInDrawObjectRegistry());
    const auto object = factory.createDrawObject(fakeDrawConfig(), drawTypeOf(DrawType::trendAngle));
    object->addPointer(Point::pointer(0, { 100, 200 }));
    const auto labelsAt = [&](QPointF pointer) {
        // Moves the same floating point in place, then paints with drawing(), the call for a
        // drawing that is still being placed.
        object->pointer()->offset = pointer;
        RecordingPaintDevice device(QSize(400, 320));
        QPainter painter(&device);
        object->drawing(context, painter);
        painter.end();
        return device.texts();
    };
    EXPECT_TRUE(labelsAt({ 120, 190 }).isEmpty()) << "inside the 50 x 50 box around p1";
    EXPECT_EQ(labelsAt({ 200, 100 }), QStringList{ "45.00°" });
}

TEST(DrawToolsTest, ArrowHeadOnlyWhileTheTipIsInsideTheChart)
{
    FakeDrawContext context;
    const struct {
        const char* name;
        QPointF tip;
        // Three strokes are the shaft and the two sides of the head; one is the shaft alone. A tip
        // exactly on the right or bottom edge counts as outside.
        std::size_t strokes;
    } cases[] = {
        { "inside", { 200, 100 }, 3 },
        { "on the right edge", { 400, 100 }, 1 },
        { "on the bottom edge", { 200, 300 }, 1 },
        { "beyond", { 450, 100 }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto object = placedDrawing(DrawType::arrowLine, { { 100, 100 }, c.tip });
        const auto strokes = drawToolStrokes(drawToolRecord(*object, context));
        ASSERT_EQ(strokes.size(), c.strokes);
        // Starts at 1 because the first stroke is the shaft; without a head the loop does not run.
        for (std::size_t i = 1; i < strokes.size(); ++i) {
            const QPointF head = strokes[i].back() - strokes[i].front();
            EXPECT_EQ(strokes[i].front(), c.tip);
            EXPECT_NEAR(std::hypot(head.x(), head.y()), 16, 1e-9);
            // The shaft points right, so each side of the head runs back from the tip at 180 - 30
            // = 150 degrees, one above and one below; the absolute value covers both.
            EXPECT_NEAR(std::abs(std::atan2(head.y(), head.x())), std::numbers::pi - std::numbers::pi / 6, 1e-9);
        }
    }
}

TEST(DrawToolsTest, ExtendedLineReachesBothEdgesAndTheRayOne)
{
    FakeDrawContext context;
    // Gives the smallest and largest x among the strokes of a level line through x 100 and 200. At
    // least one stroke is required, since the results of the search are dereferenced.
    const auto xs = [&](DrawType type) {
        const auto strokes = drawToolStrokes(drawToolRecord(*placedDrawing(type, { { 100, 100 }, { 200, 100 } }), context));
        std::vector<double> out;
        for (const auto& s : strokes) {
            for (const auto& p : s) {
                out.push_back(p.x());
            }
        }
        return std::pair(*std::min_element(out.begin(), out.end()), *std::max_element(out.begin(), out.end()));
    };
    EXPECT_EQ(xs(DrawType::extendedTrendLine), std::pair(0.0, 400.0));
    // The ray starts at its first point and runs through the second to the right edge, so only the
    // far end differs from the line itself.
    EXPECT_EQ(xs(DrawType::rayLine), std::pair(100.0, 400.0));
    EXPECT_EQ(xs(DrawType::horizontalRayLine), std::pair(100.0, 400.0));
    EXPECT_EQ(xs(DrawType::trendLine), std::pair(100.0, 200.0));
}

TEST(DrawToolsTest, PriceLineIsLabelledWithThePriceAtItsLevel)
{
    FakeDrawContext context;
    // y 150 is the price 125 at the request's two decimals.
    const auto inside = placedDrawing(DrawType::priceLine, { { 300, 150 } });
    const auto device = drawToolRecord(*inside, context);
    EXPECT_EQ(device->texts(), QStringList{ "125.00" });
    EXPECT_EQ(drawToolStrokes(device), (std::vector<std::vector<QPointF>>{ { { 300, 150 }, { 400, 150 } } }));
    const auto label = device->ops(PaintOp::Kind::text);
    EXPECT_GE(label[0].rect.left(), 300) << "right of p1";
    EXPECT_LT(label[0].origin.y(), 150) << "above the line";

    // On the right edge: a line of no length, still labelled.
    const auto onEdge = placedDrawing(DrawType::priceLine, { { 400, 150 } });
    EXPECT_EQ(drawToolRecord(*onEdge, context)->texts(), QStringList{ "125.00" });

    // One pixel below the chart, which ends at y 300: neither line nor label is painted.
    const auto outside = placedDrawing(DrawType::priceLine, { { 400, 301 } });
    EXPECT_TRUE(drawToolRecord(*outside, context)->ops().empty());
}

// The level belongs to the first point. Dragging the second changes only its x, from 200 to 250,
// while dragging the first to y 140 takes the second along to y 140 and leaves its x at 250.
TEST(DrawToolsTest, HorizontalFiguresKeepTheFirstPointsLevel)
{
    const auto object = placedDrawing(DrawType::horizontalTrendLine, { { 100, 100 }, { 200, 100 } });
    auto& points = object->overlay().points();
    object->onUpdateDrawPoint(*points[1], { 250, 180 });
    EXPECT_EQ(points[1]->offset, QPointF(250, 100)) << "the second point moves along the level";
    object->onUpdateDrawPoint(*points[0], { 90, 140 });
    EXPECT_EQ(points[0]->offset, QPointF(90, 140)) << "the first point moves the level";
    EXPECT_EQ(points[1]->offset, QPointF(250, 140));

    // While placing, the floating second point follows the mouse horizontally.
    OverlayDrawObjectManager factory(nullptr, nullptr, builtInDrawObjectRegistry());
    const auto placing = factory.createDrawObject(fakeDrawConfig(), drawTypeOf(DrawType::horizontalRayLine));
    placing->addPointer(Point::pointer(0, { 100, 100 }));
    // The pointer was at (100, 100) after the first confirm; of the new position (300, 20) only
    // the x is taken.
    placing->onUpdateDrawPoint(*placing->pointer(), { 300, 20 });
    EXPECT_EQ(placing->pointer()->offset, QPointF(300, 100));
}

TEST(DrawToolsTest, FibonacciLevelsTakeColoursInTurnAndLabelRateAndPrice)
{
    FakeDrawContext context;
    // A retracement from a low (y 200, price 100) to a high (y 100, price 150).
    const auto object = placedDrawing(DrawType::fibRetracement, { { 100, 200 }, { 300, 100 } });
    const auto device = drawToolRecord(*object, context);
    const QStringList texts = device->texts();
    // One label per level. Rate 0 is at the second point and rate 1 at the first, so the price is
    // 150 - rate * 50: 0.236 gives 138.20, and 2.0 runs past the first point to 50.00.
    ASSERT_EQ(texts.size(), 11);
    EXPECT_EQ(texts.front(), "0.0(150.00)");
    EXPECT_EQ(texts[1], "0.236(138.20)");
    EXPECT_EQ(texts[6], "1.0(100.00)");
    EXPECT_EQ(texts.back(), "2.0(50.00)");

    const auto colors = DrawParams::defaultFibColors();
    std::vector<QColor> lineColors;
    std::size_t bands = 0;
    for (const auto& op : device->ops(PaintOp::Kind::path)) {
        if (op.filled()) {
            // Red is the drawing's own colour, used for the line between the two points; leaving
            // it out keeps just the level lines.
            ++bands;
        } else if (op.stroked() && op.pen.color() != QColor(0xFF, 0, 0)) {
            lineColors.push_back(op.pen.color());
        }
    }
    ASSERT_EQ(lineColors.size(), 11u);
    EXPECT_EQ(lineColors[0], colors[0]);
    EXPECT_EQ(lineColors[7], colors[0]) << "the eighth level reuses the first colour";
    // Eleven levels have ten gaps between neighbours, and each gap is one filled path.
    EXPECT_EQ(bands, 10u) << "no band before the first level";

    DrawConfig::Fields fields;
    // With no colours to take in turn the levels fall back to the line colour, and a background
    // opacity of 0 leaves out the bands altogether.
    fields.drawParams = DrawParams(DrawParams::Fields{ .fibColors = {}, .fibBgOpacity = 0 });
    const auto plain = placedDrawing(DrawType::fibRetracement, { { 100, 200 }, { 300, 100 } }, fakeDrawConfig(fields));
    const auto plainDevice = drawToolRecord(*plain, context);
    for (const auto& op : plainDevice->ops(PaintOp::Kind::path)) {
        EXPECT_FALSE(op.filled());
        EXPECT_EQ(op.pen.color(), QColor(0xFF, 0, 0)) << "every level in the drawing's colour";
    }
}

// The leg is worth 150 - 100 = 50. Rate 0 is the price of the third point, 125, and rate 1 adds
// the whole leg for 175; the third point's x has no influence on the prices.
TEST(DrawToolsTest, ExpansionProjectsTheFirstLegFromTheThirdPoint)
{
    FakeDrawContext context;
    // Leg from y 200 up to y 100, projected from p3 at y 150 (price 125).
    const auto object = placedDrawing(DrawType::fibExpansion, { { 100, 200 }, { 200, 100 }, { 300, 150 } });
    const QStringList texts = drawToolRecord(*object, context)->texts();
    ASSERT_EQ(texts.size(), 11);
    EXPECT_EQ(texts.front(), "0.0(125.00)");
    EXPECT_EQ(texts[6], "1.0(175.00)");
}

TEST(DrawToolsTest, FanOpeningUpLeftPutsItsLabelsOutsideTheFan)
{
    FakeDrawContext context;
    DrawConfig::Fields fields;
    fields.drawParams = DrawParams(DrawParams::Fields{ .fibFansParams = { 0, 0.5, 1 } });
    const auto object = placedDrawing(DrawType::fibFans, { { 300, 200 }, { 100, 100 } }, fakeDrawConfig(fields));
    const auto device = drawToolRecord(*object, context);
    // Each of the three rates is labelled twice, first on its row and then on its column, which is
    // why the even entries below are row labels and the odd ones column labels.
    EXPECT_EQ(device->texts(), (QStringList{ "0", "0", "0.5", "0.5", "1", "1" }));
    const auto labels = device->ops(PaintOp::Kind::text);
    // Row labels below p1's row, column labels right of p1's column.
    EXPECT_GT(labels[0].origin.y(), 200);
    // The label may touch p1's column at x 300; the margin is for rounding only.
    EXPECT_GE(labels[1].rect.left(), 300 - 1e-9);
    EXPECT_EQ(drawToolStrokes(device).size(), 6u);
}

// A vertical leg has no slope to carry over, so both ends of the parallel take the y of the third
// point, 150. Their x comes from the leg, which is 100 at both ends, and p3 and p4 coincide.
TEST(DrawToolsTest, ChannelWithAVerticalFirstLegHasAHorizontalParallel)
{
    const auto channel = Parallelogram::fromChannelPoint({ 100, 100 }, { 100, 200 }, { 150, 150 });
    EXPECT_EQ(channel.p3, QPointF(100, 150));
    EXPECT_EQ(channel.p4, QPointF(100, 150));

    const auto object = placedDrawing(DrawType::parallelChannel, { { 100, 100 }, { 200, 120 }, { 150, 160 } });
    // The bounds cover the parallel side, not just the three points. At x 150 the leg is at y 110,
    // so the third point shifts it down by 50, to (100, 150) and (200, 170); the height is
    // therefore 170 - 100 = 70.
    EXPECT_EQ(object->getTicksMarksBounds(), QRectF(100, 100, 100, 70));
}

} // namespace
} // namespace lumo_kline
