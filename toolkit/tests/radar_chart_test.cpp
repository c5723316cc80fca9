// Where a radar chart's rings and turned titles go.
#include "toolkit/src/radar_chart.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace toolkit {
namespace {

// The titles turned to their axes stay in the view and clear of the rings,
// in a narrow view, a wide one and a low one.
TEST(RadarLayoutTest, TitlesStayInTheViewOutsideTheRings)
{
    QFont font;
    font.setPixelSize(11);
    const QFontMetricsF metrics(font);
    const QStringList titles{QStringLiteral("Profitability"), QStringLiteral("Timing"), QStringLiteral("Win Rate"),
                             QStringLiteral("Risk Control"), QStringLiteral("Activity")};
    for (const QSizeF size : {QSizeF(321, 220), QSizeF(180, 220), QSizeF(1000, 220), QSizeF(321, 120)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const RadarLayout layout = radarLayout(size, titles, metrics, 6);
        EXPECT_GT(layout.radius, 10);
        EXPECT_LE(layout.radius, std::min(size.width(), size.height()) / 2);
        ASSERT_EQ(layout.titles.size(), 5u);
        for (const RadarTitle& title : layout.titles) {
            SCOPED_TRACE(title.text.toStdString());
            for (const QPointF corner : title.corners()) {
                EXPECT_GE(corner.x(), -0.5);
                EXPECT_LE(corner.x(), size.width() + 0.5);
                EXPECT_GE(corner.y(), -0.5);
                EXPECT_LE(corner.y(), size.height() + 0.5);
                EXPECT_GE(std::hypot(corner.x() - layout.centre.x(), corner.y() - layout.centre.y()),
                          layout.radius + 5);
            }
        }
    }
}

// With fewer values than axes the missing ones sit at the centre; with none
// above 0 every corner does.
TEST(RadarChartTest, CornersOfMissingAndEmptyValues)
{
    RadarChart chart;
    chart.resize(300, 220);
    chart.setTitles({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    chart.setValues({2.0});
    const RadarLayout layout = chart.currentLayout();
    QPolygonF corners = chart.corners();
    ASSERT_EQ(corners.size(), 3);
    EXPECT_NEAR(layout.centre.y() - corners[0].y(), layout.radius / 1.1, 1e-6);
    EXPECT_EQ(corners[1], layout.centre);
    EXPECT_EQ(corners[2], layout.centre);
    chart.setValues({0.0, -1.0, 0.0});
    for (const QPointF corner : chart.corners()) {
        EXPECT_EQ(corner, layout.centre);
    }
}

} // namespace
} // namespace toolkit
