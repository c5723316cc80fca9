/*
 * Checks how a window size becomes scale factors, with 393 by 852 as the size where the factors
 * are 1.0. One test feeds a table of sizes straight to setWindowSize; the other tracks a real
 * window and counts the changed signals its resizes cause.
 */
#include "toolkit/src/screen_scale.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using toolkit::ScreenScale;

struct ScaleCase {
    QSizeF window;
    double width;
    double height;
    // The smaller of the two factors: 393 by 1704 gives width 1.0 and height 2.0, so radius 1.0.
    double radius;
};

TEST(ScreenScale, FactorsFollowTheWindowSize)
{
    const ScaleCase cases[] = {
        {{393, 852}, 1.0, 1.0, 1.0},
        // Lower than 700: heights scale as if the window were 700 high.
        {{1000, 600}, 1000.0 / 393, 700.0 / 852, 700.0 / 852},
        {{786, 1704}, 2.0, 2.0, 2.0},
        {{393, 1704}, 1.0, 2.0, 1.0},
    };
    for (const ScaleCase& c : cases) {
        ScreenScale scale;
        scale.setWindowSize(c.window);
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.window.width()).arg(c.window.height()).toStdString());
        EXPECT_DOUBLE_EQ(scale.widthFactor(), c.width);
        EXPECT_DOUBLE_EQ(scale.heightFactor(), c.height);
        EXPECT_DOUBLE_EQ(scale.radiusFactor(), c.radius);
        EXPECT_DOUBLE_EQ(scale.sp(14), 14 * c.radius);
        EXPECT_DOUBLE_EQ(scale.r(8), 8 * c.radius);
        EXPECT_DOUBLE_EQ(scale.w(10), 10 * c.width);
        EXPECT_DOUBLE_EQ(scale.h(10), 10 * c.height);
    }
}

TEST(ScreenScale, TracksResizesAndSignalsOnlyRealChanges)
{
    ScreenScale scale;
    QSignalSpy spy(&scale, &ScreenScale::changed);
    QWidget window;
    window.resize(393, 852);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    scale.track(&window);
    EXPECT_EQ(spy.count(), 0);

    window.resize(786, 1704);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(scale.sp(14), 28);

    // 600 and 650 are both below the minimum height: nothing changes.
    window.resize(786, 600);
    // Going from 1704 to 600 gives the second signal, as the height factor drops from 2.0 to
    // 700/852; 650 yields that same factor and stays silent.
    window.resize(786, 650);
    EXPECT_EQ(spy.count(), 2);

    // An empty size is ignored: the width factor stays at 786/393 = 2.0.
    scale.setWindowSize({0, 0});
    EXPECT_DOUBLE_EQ(scale.widthFactor(), 2.0);
}

} // namespace
