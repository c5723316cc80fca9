/*
 * Checks the geometry and sequence helpers against values that can be worked out by hand. Most
 * tests walk a table of inputs and expected results, and print the input on failure so that the
 * failing row can be found. Point lists go through one shared comparison helper. The tests share
 * no state and can run in any order.
 */
#include "lumo_kline/src/utils/collections_ext.h"
#include "lumo_kline/src/utils/geometry_ext.h"
#include "lumo_kline/src/utils/vector_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

// The size is asserted first because the loop indexes both vectors by the length of `actual`. A
// failed ASSERT leaves this helper only; the calling test carries on.
void expectPoints(const std::vector<QPointF>& actual, const std::vector<QPointF>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_DOUBLE_EQ(actual[i].x(), expected[i].x()) << "point " << i;
        EXPECT_DOUBLE_EQ(actual[i].y(), expected[i].y()) << "point " << i;
    }
}

TEST(GeometryTest, PointToSegmentAndRayDistances)
{
    const QPointF a(0, 0);
    const QPointF b(10, 0);
    struct Case {
        QPointF p;
        double segment;
        double ray;
    };
    // The line runs along the x axis from 0 to 10. At (-3, 4) the nearest point is a, so the
    // distance is hypot(3, 4) = 5. At (13, 4) the segment ends 3 short, again giving 5, while the
    // ray goes on below the point and leaves only the height, 4.
    const std::vector<Case> cases = {
        {{5, 5}, 5, 5},
        {{-3, 4}, 5, 5},   // behind the start: distance to a for both
        {{13, 4}, 5, 4},   // past the end: to b for the segment, to the line for the ray
        {{20, 4}, std::hypot(10, 4), 4},
        {{7, 0}, 0, 0},    // on the segment
        {{0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(distancePointToLineSegment(c.p, a, b), c.segment, 1e-9) << c.p.x() << "," << c.p.y();
        EXPECT_NEAR(distancePointToRayLine(c.p, a, b), c.ray, 1e-9) << c.p.x() << "," << c.p.y();
    }
}

TEST(GeometryTest, ReflectPointsOnRectFollowsTheLineFromP1)
{
    const QRectF rect(0, 0, 100, 50);
    struct Case {
        QPointF p1;
        QPointF p2;
        std::vector<QPointF> expected;
    };
    // Points inside the rect are kept and the exit point is appended. On the diagonal, y reaches
    // 50 at x = 50, long before x reaches 100, so the bottom edge wins. With both points outside,
    // neither is kept: the list holds the entry and exit points.
    const std::vector<Case> cases = {
        {{10, 10}, {20, 10}, {{10, 10}, {20, 10}, {100, 10}}},  // rightwards: right edge only
        {{20, 10}, {10, 10}, {{20, 10}, {10, 10}, {0, 10}}},    // leftwards: left edge only
        {{10, 10}, {10, 20}, {{10, 10}, {10, 20}, {10, 50}}},   // vertical downwards: bottom
        {{10, 20}, {10, 10}, {{10, 20}, {10, 10}, {10, 0}}},    // vertical upwards: top
        {{10, 10}, {20, 20}, {{10, 10}, {20, 20}, {50, 50}}},   // diagonal meets the bottom
        {{-10, 10}, {-5, 10}, {{0, 10}, {100, 10}}},            // both outside, to the right
    };
    for (const auto& c : cases) {
        // Names the row, since a failure inside expectPoints is reported at the helper's own
        // lines.
        SCOPED_TRACE(std::to_string(c.p1.x()) + "," + std::to_string(c.p1.y()) + " -> " + std::to_string(c.p2.x()) + ","
            + std::to_string(c.p2.y()));
        expectPoints(reflectPointsOnRect(c.p1, c.p2, rect), c.expected);
    }
}

TEST(GeometryTest, ChannelParallelogramAndContainment)
{
    const auto g = Parallelogram::fromChannelPoint({0, 0}, {10, 10}, {0, 5});
    expectPoints({g.p1, g.p2, g.p3, g.p4}, {{0, 0}, {10, 10}, {10, 15}, {0, 5}});
    EXPECT_EQ(g.bounds(), QRectF(QPointF(0, 0), QPointF(10, 15)));
    // The middle line joins the midpoints of the two short sides, starting at the p2-p3 side: (10,
    // (10 + 15) / 2) = (10, 12.5).
    const auto middle = g.middleLine();
    expectPoints({middle[0], middle[1]}, {{10, 12.5}, {0, 2.5}});

    struct Case {
        QPointF p;
        double tolerance;
        bool inside;
    };
    // At x = 5 the shape covers y from 5 to 10, so (5, 12) lies outside but within a tolerance of
    // 4. (11, 12) is 1 to the right of the edge at x = 10, which a tolerance of 2 covers.
    const std::vector<Case> cases = {
        {{5, 7}, 0, true},
        {{5, 12}, 0, false},
        {{5, 12}, 4, true},
        {{5, 30}, 4, false},
        {{0, 0}, 0, true}, // a corner
        {{11, 12}, 0, false},
        {{11, 12}, 2, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(g.include(c.p, c.tolerance), c.inside) << c.p.x() << "," << c.p.y() << " tol " << c.tolerance;
    }

    // Same x: slope 0 and p3 == p4.
    const auto flat = genParalleChannelByLine({3, 9}, {4, 0}, {4, 10});
    // Both base points have x = 4, so a real slope would divide by zero. With slope 0 the parallel
    // through (3, 9) stays at y = 9, and both corners land on (4, 9).
    EXPECT_EQ(flat.p3, flat.p4);
    EXPECT_EQ(flat.p3, QPointF(4, 9));
}

TEST(GeometryTest, OffsetAndRectHelpers)
{
    EXPECT_EQ(normalized({3, 4}), QPointF(0.6, 0.8));
    EXPECT_EQ(normalized({0, 0}), QPointF(0, 0));
    // Two equal points define no line, so the result is NaN. A test such as `distance < limit` is
    // then false.
    EXPECT_TRUE(std::isnan(distanceToLine({1, 1}, {2, 2}, {2, 2})));
    EXPECT_DOUBLE_EQ(distanceToLine({0, 5}, {0, 0}, {10, 0}), 5);
    EXPECT_EQ(slope({0, 5}), 0);
    EXPECT_DOUBLE_EQ(angleToSigned({1, 0}, {0, 1}), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(angleToSigned({1, 0}, {0, -1}), -std::numbers::pi / 2);
    EXPECT_EQ(angleToSigned({2, 3}, {2, 3}), 0);
    const QPointF r = rotateVector({1, 0}, std::numbers::pi / 2);
    EXPECT_NEAR(r.x(), 0, 1e-12);
    EXPECT_NEAR(r.y(), 1, 1e-12);

    const QRectF rect(QPointF(0, 10), QPointF(100, 50));
    EXPECT_EQ(clamp({-5, 70}, rect), QPointF(0, 50));
    EXPECT_TRUE(include(rect, {100, 50}));
    EXPECT_FALSE(include(rect, {100.5, 50}));
    // Only the top moves and the bottom stays at 50. A shift of 100 exceeds the height of 40, so
    // the top stops at the bottom and the height becomes 0, not negative.
    EXPECT_EQ(shiftYAxis(rect, 5), QRectF(QPointF(0, 15), QPointF(100, 50)));
    const QRectF flat = shiftYAxis(rect, 100);
    EXPECT_EQ(flat.top(), 50);
    EXPECT_EQ(flat.height(), 0);
    EXPECT_TRUE(nonzero(QSizeF(0, 1)));
    EXPECT_FALSE(nonzero(QSizeF(0, 0)));
}

TEST(GeometryTest, SequenceHelpers)
{
    const std::list<int> one = {7};
    EXPECT_EQ(secondOrNull(one), std::nullopt);
    const std::vector<int> three = {1, 2, 3};
    EXPECT_EQ(secondOrNull(three), 2);
    EXPECT_EQ(thirdOrNull(three), 3);
    // Presence counts, not the value: a stored 0 is valid data, while an empty list or one of
    // empty optionals is not.
    EXPECT_FALSE(hasValidData(std::vector<std::optional<int>> {std::nullopt, std::nullopt}));
    EXPECT_FALSE(hasValidData(std::vector<std::optional<int>> {}));
    EXPECT_TRUE(hasValidData(std::vector<std::optional<int>> {std::nullopt, 0}));
    EXPECT_EQ(mapIndexed(three, [](std::size_t i, int v) { return static_cast<int>(i) * 10 + v; }),
        (std::vector<int> {1, 12, 23}));
}

} // namespace
} // namespace lumo_kline
