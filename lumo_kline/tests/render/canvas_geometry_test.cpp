/*
 * Checks the path geometry helpers and the Paint type against hand-computed numbers. The geometry
 * tests probe a path's elements, bounding box and contains(); the paint test reads back a QPen and
 * the state that applyTo leaves on a QPainter. As in Qt, y grows downwards, which is why growing
 * angles turn clockwise on screen.
 */
#include "lumo_kline/src/render/canvas_geometry.h"

#include "lumo_kline/src/render/paint.h"
#include "lumo_kline/tests/support/qt_printers.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <numbers>

namespace lumo_kline {
namespace {

constexpr double pi = std::numbers::pi;

TEST(CanvasGeometryTest, RectContainsExcludesRightAndBottomEdges)
{
    const QRectF rect(10, 20, 30, 40);
    const struct {
        QPointF point;
        bool inside;
    } cases[] = {
        { { 10, 20 }, true }, { { 39.99, 59.99 }, true }, { { 40, 30 }, false }, { { 20, 60 }, false },
        { { 9.99, 30 }, false }, { { 20, 19.99 }, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rectContains(rect, c.point), c.inside) << c.point.x() << ", " << c.point.y();
    }
}

TEST(CanvasGeometryTest, ArcsSweepClockwiseOnScreen)
{
    const QRectF circle(-10, -10, 20, 20);
    QPainterPath quarter;
    addArc(quarter, circle, 0, pi / 2, true);
    // From three o'clock down to six o'clock.
    EXPECT_NEAR(quarter.elementAt(0).x, 10, 1e-9);
    EXPECT_NEAR(quarter.elementAt(0).y, 0, 1e-9);
    EXPECT_NEAR(quarter.currentPosition().x(), 0, 1e-9);
    EXPECT_NEAR(quarter.currentPosition().y(), 10, 1e-9);
    // The end points alone would also fit the long way round, but that arc has its midpoint above
    // the centre, at negative y.
    EXPECT_GT(quarter.pointAtPercent(0.5).y(), 0);

    QPainterPath joined;
    joined.moveTo(0, 0);
    // Starts at the top, (0, -10), and sweeps back a quarter to (-10, 0). Without the last
    // argument the arc is joined to the current point by a line.
    addArc(joined, circle, -pi / 2, -pi / 2);
    EXPECT_NEAR(joined.currentPosition().x(), -10, 1e-9);
    EXPECT_NEAR(joined.currentPosition().y(), 0, 1e-9);
    EXPECT_EQ(joined.elementAt(1).type, QPainterPath::LineToElement);
}

TEST(CanvasGeometryTest, RoundedRectCorners)
{
    const QRectF rect(0, 0, 40, 20);
    const QPainterPath square = roundedRectPath(rect, BorderRadius{});
    EXPECT_TRUE(square.contains(QPointF(0.2, 0.2)));

    const QPainterPath round = roundedRectPath(rect, BorderRadius{ Radius::circular(5), {}, {}, { 10, 4 } });
    EXPECT_EQ(round.boundingRect(), rect);
    EXPECT_FALSE(round.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(round.contains(QPointF(39.5, 0.5)));
    EXPECT_FALSE(round.contains(QPointF(39.5, 19.5)));
    EXPECT_TRUE(round.contains(QPointF(0.5, 19.5)));

    // Radii larger than the box shrink together into a stadium.
    const QPainterPath stadium = roundedRectPath(rect, BorderRadius::all(Radius::circular(30)));
    // Two radii of 30 need 60 of the 20 px height, so they scale by a third to 10, half the
    // height.
    EXPECT_EQ(stadium.boundingRect(), rect);
    EXPECT_TRUE(stadium.contains(QPointF(20, 10)));
    EXPECT_FALSE(stadium.contains(QPointF(1, 1)));
}

TEST(PaintTest, PenAndPainterSetup)
{
    Paint stroke = Paint::stroke(Qt::red, 2);
    const QPen pen = stroke.pen();
    // QPen on its own defaults to a square cap, a bevel join and a miter limit of 2, so pen() has
    // to set all three.
    EXPECT_EQ(pen.capStyle(), Qt::FlatCap);
    EXPECT_EQ(pen.joinStyle(), Qt::MiterJoin);
    EXPECT_EQ(pen.miterLimit(), 4);
    EXPECT_EQ(pen.widthF(), 2);

    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter painter(&image);
    stroke.blendMode = BlendMode::screen;
    stroke.isAntiAlias = false;
    stroke.applyTo(painter);
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush);
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_Screen);
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));

    // The same painter is reused, so the fill has to replace the pen and the antialiasing hint
    // left by the stroke.
    Paint::fill(Qt::blue).applyTo(painter);
    EXPECT_EQ(painter.pen().style(), Qt::NoPen);
    EXPECT_EQ(painter.brush().color(), QColor(Qt::blue));
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
}

} // namespace
} // namespace lumo_kline
