/*
 * Checks how paths are cut into dashes and how lines reach the painter. The first tests call
 * dashPath directly with a CircularIntervalList, which hands out the pattern's lengths in turn and
 * keeps its position between calls. The fixture tests then draw onto a recording device and look
 * at the path, pen and brush that arrive there. Small helpers reduce a path to point lists or
 * number pairs, so that a dash pattern can be written down as plain intervals.
 */
#include "lumo_kline/src/render/draw_path.h"

#include "lumo_kline/src/chart_part_config/line_config.h"
#include "lumo_kline/tests/support/qt_printers.h"
#include "lumo_kline/tests/support/recording_paint_device.h"

#include <QPainter>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::PaintOp;
using testing::RecordingPaintDevice;

QPainterPath line(QPointF from, QPointF to)
{
    QPainterPath path;
    path.moveTo(from);
    path.lineTo(to);
    return path;
}

// The sub-paths of a path as point lists.
std::vector<std::vector<QPointF>> pieces(const QPainterPath& path)
{
    std::vector<std::vector<QPointF>> out;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        out.emplace_back(polygon.begin(), polygon.end());
    }
    return out;
}

// Horizontal pieces of a line along y = 0 as [from, to] pairs.
std::vector<std::pair<double, double>> spans(const QPainterPath& path)
{
    // Keeps just the first and last x of each piece, so a bend in between goes unnoticed; tests
    // that care about corners compare the full point lists instead.
    std::vector<std::pair<double, double>> out;
    for (const auto& piece : pieces(path)) {
        out.emplace_back(piece.front().x(), piece.back().x());
    }
    return out;
}

using Spans = std::vector<std::pair<double, double>>;

TEST(DashPathTest, WalksThePatternAlongTheLine)
{
    // Entries alternate between drawn and skipped. With the odd pattern 2, 1, 3 the roles swap on
    // the second pass: draw 0 to 2, skip 1, draw 3 to 6, skip 2, draw 8 to 9, skip 3, draw 12 to
    // 14, skip 1, draw 15 to 18.
    const struct {
        const char* name;
        std::vector<double> pattern;
        double length;
        Spans expected;
    } cases[] = {
        { "default pattern on 16 px", kDefaultDashPattern, 16, { { 0, 5 }, { 8, 13 } } },
        { "last piece cut at the end", { 5, 3 }, 10, { { 0, 5 }, { 8, 10 } } },
        { "odd pattern swaps roles", { 2, 1, 3 }, 20, { { 0, 2 }, { 3, 6 }, { 8, 9 }, { 12, 14 }, { 15, 18 } } },
        { "longer than the line", { 50, 1 }, 16, { { 0, 16 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, because a used one would go on from where the last walk
        // stopped.
        CircularIntervalList<double> intervals(c.pattern);
        EXPECT_EQ(spans(dashPath(line({ 0, 0 }, { c.length, 0 }), intervals)), c.expected);
    }
}

TEST(DashPathTest, PatternContinuesAcrossContoursAndCorners)
{
    QPainterPath twoLines = line({ 0, 0 }, { 5, 0 });
    twoLines.moveTo(0, 10);
    twoLines.lineTo(10, 10);
    CircularIntervalList<double> intervals({ 4, 1, 2, 1 });
    const auto parts = pieces(dashPath(twoLines, intervals));
    ASSERT_EQ(parts.size(), 4u);
    // First contour: draw 4, skip 1. The second goes on with 2: a drawn one.
    EXPECT_EQ(parts[0].back(), QPointF(4, 0));
    EXPECT_EQ(parts[1].front(), QPointF(0, 10));
    EXPECT_EQ(parts[1].back(), QPointF(2, 10));
    // Then skip 1, wrap round to the drawn 4 from 3 to 7, skip 1 and draw the 2 from 8 to the end
    // at 10.
    EXPECT_EQ(parts[2].front(), QPointF(3, 10));
    EXPECT_EQ(parts[2].back(), QPointF(7, 10));
    EXPECT_EQ(parts[3].front(), QPointF(8, 10));

    QPainterPath square;
    square.addRect(0, 0, 10, 10);
    CircularIntervalList<double> turn({ 12, 30 });
    // The dash of 12 takes the top edge of 10 and 2 of the next side, staying one piece with the
    // corner point in it. The gap of 30 outlasts the remaining 28 of the outline.
    const auto corner = pieces(dashPath(square, turn));
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_EQ(corner[0], (std::vector<QPointF>{ { 0, 0 }, { 10, 0 }, { 10, 2 } }));
}

TEST(DashPathTest, UnusablePatternsLeaveThePathWhole)
{
    const QPainterPath path = line({ 0, 0 }, { 100, 0 });
    // A sum of zero would make no progress, a negative entry would step backwards, and 1e-6 would
    // cut 100 px into 100 million intervals. In all three cases the path comes back unchanged.
    for (const std::vector<double>& pattern : std::vector<std::vector<double>>{ { 0, 0 }, { 3, -1 }, { 1e-6, 1e-6 } }) {
        CircularIntervalList<double> intervals(pattern);
        EXPECT_EQ(dashPath(path, intervals), path);
    }
    EXPECT_FALSE(isValidDashPattern(std::vector<double>{}));
    // One positive length is enough, since wrapping round makes it serve as dash and gap in turn.
    EXPECT_TRUE(isValidDashPattern(std::vector<double>{ 0.5 }));
}

TEST(CircularIntervalListTest, WrapsAround)
{
    CircularIntervalList<double> list({ 1, 2, 3 });
    std::vector<double> taken;
    for (int i = 0; i < 7; ++i) {
        taken.push_back(list.next());
    }
    EXPECT_EQ(taken, (std::vector<double>{ 1, 2, 3, 1, 2, 3, 1 }));
}

// Fixture for tests that draw lines. GoogleTest builds a new one for each test, so the device
// starts empty, but within a test the operations pile up until device.clear().
class DrawLineTest : public ::testing::Test {
protected:
    // Paths and lines, the lines of one call as one path.
    std::vector<PaintOp> paths() const
    {
        std::vector<PaintOp> out;
        // One pass over both kinds keeps them in drawing order, so an index in the result matches
        // the order of the draw calls.
        for (const PaintOp& op : device.calls()) {
            if (op.kind == PaintOp::Kind::path || op.kind == PaintOp::Kind::line) {
                out.push_back(op);
            }
        }
        return out;
    }

    RecordingPaintDevice device;
};

TEST_F(DrawLineTest, LineTypes)
{
    const QPainterPath path = line({ 0, 0 }, { 10, 0 });
    {
        QPainter painter(&device);
        drawLineType(painter, LineType::solid, path, Paint::stroke(Qt::red, 1));
        drawLineType(painter, LineType::dashed, path, Paint::stroke(Qt::red, 1), std::vector<double>{ 2, 2 });
        drawLineType(painter, LineType::dotted, path, Paint::stroke(Qt::red, 1.5), std::vector<double>{ 9, 9 });
        drawLineType(painter, LineType::dashed, path, Paint::stroke(Qt::red, 1), std::vector<double>{});
    }
    const auto ops = paths();
    ASSERT_EQ(ops.size(), 4u);

    EXPECT_EQ(ops[0].path, path);
    EXPECT_EQ(ops[0].pen.capStyle(), Qt::FlatCap);
    EXPECT_EQ(ops[0].pen.joinStyle(), Qt::MiterJoin);
    EXPECT_EQ(ops[0].pen.style(), Qt::SolidLine);
    EXPECT_EQ(ops[0].brush.style(), Qt::NoBrush);

    EXPECT_EQ(spans(ops[1].path), (Spans{ { 0, 2 }, { 4, 6 }, { 8, 10 } }));
    // The pen stays solid because the gaps are cut into the path itself, not left to a dash
    // pattern of the pen.
    EXPECT_EQ(ops[1].pen.style(), Qt::SolidLine);

    // Dots: 1 long, 2 × 1.5 apart, round capped; the given dashes are ignored.
    EXPECT_EQ(spans(ops[2].path), (Spans{ { 0, 1 }, { 4, 5 }, { 8, 9 } }));
    // Round caps add half the width, 0.75, at both ends: a 1 px piece shows as 2.5 px long, with
    // 1.5 px clear before the next.
    EXPECT_EQ(ops[2].pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(ops[2].pen.joinStyle(), Qt::RoundJoin);
    EXPECT_TRUE(ops[2].antialiased);

    // An empty pattern draws solid.
    EXPECT_EQ(ops[3].path, path);
}

TEST_F(DrawLineTest, StraightLinesDashLikePathsAndTooFineDashesDrawSolid)
{
    // A straight line and the same line as a two-segment path get the same dashes.
    const QPainterPath straight = line({ 0, 5 }, { 0, 17 });
    QPainterPath bent(QPointF(0, 5));
    bent.lineTo(0, 11);
    bent.lineTo(0, 17);
    const QPainterPath longLine = line({ 0, 0 }, { 1000, 0 });
    // Two separate lines (a crosshair): the pattern carries on into the second.
    QPainterPath cross = line({ 0, 40 }, { 7, 40 });
    cross.moveTo(3, 30);
    cross.lineTo(3, 36);
    {
        QPainter painter(&device);
        drawLineType(painter, LineType::dashed, cross, Paint::stroke(Qt::red, 1), std::vector<double>{ 3, 2 });
    }
    // The expected pieces come from dashPath over the whole cross, with a list at its start
    // position. Drawing the two lines by separate calls must give the same dashes.
    CircularIntervalList<double> intervals(std::vector<double>{ 3, 2 });
    // One call per line.
    ASSERT_EQ(paths().size(), 2u);
    QList<QPolygonF> drawn;
    for (const auto& op : paths()) {
        drawn.append(op.path.toSubpathPolygons());
    }
    EXPECT_EQ(drawn, dashPath(cross, intervals).toSubpathPolygons());
    // Without this, paths() below would still return the two lines of the cross.
    device.clear();
    {
        QPainter painter(&device);
        drawLineType(painter, LineType::dashed, straight, Paint::stroke(Qt::red, 1), std::vector<double>{ 3, 2 });
        drawLineType(painter, LineType::dashed, bent, Paint::stroke(Qt::red, 1), std::vector<double>{ 3, 2 });
        // A pattern of 0.001 over 1000 px would mean a million intervals, so the line is drawn
        // whole.
        drawLineType(painter, LineType::dashed, longLine, Paint::stroke(Qt::red, 1), std::vector<double>{ 1e-3 });
    }
    const auto ops = paths();
    ASSERT_EQ(ops.size(), 3u);
    // The same idea as spans(), but for vertical lines, whose x does not change.
    const auto ys = [](const QPainterPath& path) {
        std::vector<std::pair<double, double>> out;
        for (const QPolygonF& piece : path.toSubpathPolygons()) {
            out.emplace_back(piece.front().y(), piece.back().y());
        }
        return out;
    };
    // The line runs 12 px from y = 5: draw 3, skip 2, draw 3, skip 2, and the last dash is cut to
    // 2. The joint at 11 falls inside the second dash and must not split it.
    const std::vector<std::pair<double, double>> expected{ { 5, 8 }, { 10, 13 }, { 15, 17 } };
    EXPECT_EQ(ys(ops[0].path), expected);
    EXPECT_EQ(ys(ops[1].path), expected);
    EXPECT_EQ(ops[2].path, longLine);
}

TEST_F(DrawLineTest, ByConfigUsesTheConfigsPaintAndDashes)
{
    const LineConfig config = LineConfig::fromJson(Json::parse(
        R"({"type":"dashed","dashes":[3,1],"paint":{"color":"0xff0000ff","strokeWidth":2,"blendMode":"multiply"}})"));
    {
        QPainter painter(&device);
        drawLineByConfig(painter, line({ 0, 0 }, { 8, 0 }), config);
        drawLineByConfig(painter, line({ 0, 0 }, { 8, 0 }), LineConfig());
    }
    const auto ops = paths();
    ASSERT_EQ(ops.size(), 2u);
    // The second gap ends exactly at 8, the end of the line, so no third piece appears.
    EXPECT_EQ(spans(ops[0].path), (Spans{ { 0, 3 }, { 4, 7 } }));
    EXPECT_EQ(ops[0].pen.color(), QColor(Qt::blue));
    EXPECT_EQ(ops[0].pen.widthF(), 2);
    EXPECT_EQ(ops[0].compositionMode, QPainter::CompositionMode_Multiply);
    EXPECT_EQ(ops[1].pen.widthF(), 0.5);
    EXPECT_EQ(ops[1].pen.color().alpha(), 0);
}

TEST_F(DrawLineTest, FillPaintFillsThePath)
{
    QPainterPath triangle = line({ 0, 0 }, { 10, 0 });
    triangle.lineTo(0, 10);
    triangle.closeSubpath();
    {
        QPainter painter(&device);
        drawPath(painter, triangle, Paint::fill(Qt::green));
    }
    // at() throws if nothing was recorded, where an index would read past the end.
    const PaintOp op = paths().at(0);
    EXPECT_TRUE(op.filled());
    EXPECT_FALSE(op.stroked());
    EXPECT_EQ(op.brush.color(), QColor(Qt::green));
}

} // namespace
} // namespace lumo_kline
