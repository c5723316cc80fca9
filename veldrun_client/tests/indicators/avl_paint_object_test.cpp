/*
 * Checks a line indicator whose value per candle is traded amount divided by volume, from the bare
 * calculation up to painted pixels. The fixture's show() loads candles into a fake chart, has the
 * indicator create its paint object and pins the value range, so expected coordinates can be
 * worked out by hand. The position tests then compare linePoints() with slot arithmetic, the text
 * tests read tipsText(), and the painting tests draw into a transparent image and inspect its
 * pixels. Chart and indicator are shared by the steps of one test, so a changed pan offset or a
 * replaced indicator has to be in place before show() runs.
 */
#include "veldrun_client/src/indicators/avl_paint_object.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/tests/support/fake_paint_controller.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace veldrun {
namespace {

using lumo_kline::BagNum;
using lumo_kline::CandleModel;
using lumo_kline::CandlePtr;
using lumo_kline::Decimal;

// A candle with the given volume and traded amount (none: no amount).
CandlePtr avlCandle(const std::string& volume, const std::optional<std::string>& amount, std::int64_t ts = 0)
{
    // All four prices are 10, so a result such as 12.3 or 15 can come only from amount and volume,
    // not from a price. Candles in one list share the default timestamp; the tests tell them apart
    // by index.
    return CandleModel::create({
        .ts = ts,
        .o = Decimal::parse("10"),
        .h = Decimal::parse("10"),
        .l = Decimal::parse("10"),
        .c = Decimal::parse("10"),
        .v = Decimal::parse(volume),
        .vc = amount ? std::optional<Decimal>(Decimal::parse(*amount)) : std::nullopt,
    });
}

// Without a precision the tips fall back on the precision of the chart's request. The left padding
// of 8 is the width that the tips size is later compared with.
AVLIndicator::Fields avlFields(std::optional<int> precision = std::nullopt)
{
    lumo_kline::TipsConfig tips;
    tips.label = "AVL";
    tips.precision = precision;
    return AVLIndicator::Fields{.height = 300, .padding = {}, .line = {}, .tips = tips, .tipsPadding = {8, 0, 0, 0}};
}

TEST(AvlValue, AmountOverVolumeOrNothing)
{
    // 123 / 10 = 12.3. A volume of zero and a missing amount both give no value rather than zero
    // or infinity.
    EXPECT_DOUBLE_EQ(*avlValue(*avlCandle("10", "123")), 12.3);
    EXPECT_FALSE(avlValue(*avlCandle("0", "123")).has_value());
    EXPECT_FALSE(avlValue(*avlCandle("10", std::nullopt)).has_value());
    // Views already turned into doubles by the chart's store.
    const CandlePtr prepared = avlCandle("4", "10");
    prepared->initBasicData();
    EXPECT_DOUBLE_EQ(*avlValue(*prepared), 2.5);
    // Confirms that the candle really held doubles, so the 10 / 4 = 2.5 above went through that
    // representation and not the decimal one.
    EXPECT_TRUE(prepared->vol().isDouble());
}

// The AVL paint object on a fake chart: main rectangle 0..400 × 0..300,
// slots 10 wide, value range [10, 20].
class AvlPaintObjectTest : public ::testing::Test {
protected:
    void SetUp() override { chart.actualWidth = 10; }

    // Sets up a fresh data set and returns the paint object owned by the current indicator. Candle
    // 0 is the rightmost one, and end is exclusive. The reference belongs to the indicator, so
    // replacing that member calls for another show() before the box is used again.
    AVLPaintObject& show(const lumo_kline::CandleList& candles, int start, int end, int precision = 2)
    {
        chart.data = std::make_shared<lumo_kline::KlineData>(
            lumo_kline::CandleReq{.instId = "AAA", .bar = "1m", .precision = precision}, candles);
        chart.data->setStart(start);
        chart.data->setEnd(end);
        indicator->ensurePaintObject(chart);
        // The cast is unchecked and relies on the indicator creating this very type;
        // ensurePaintObject() has to come first so that there is an object to refer to.
        auto& box = static_cast<AVLPaintObject&>(*indicator->paintObject());
        // The maximum is passed first, then the minimum. The range is set by hand here because the
        // indicator contributes none.
        box.setMinMax(std::make_shared<lumo_kline::MinMax>(BagNum::fromNum(20), BagNum::fromNum(10)));
        return box;
    }

    lumo_kline::testing::FakePaintController chart;
    std::shared_ptr<AVLIndicator> indicator = std::make_shared<AVLIndicator>(avlFields());
};

TEST_F(AvlPaintObjectTest, AddsNoRangeOfItsOwn)
{
    AVLPaintObject& box = show({avlCandle("10", "150")}, 0, 1);
    // The candle has a valid value of 15, so the empty result is not due to missing data.
    EXPECT_FALSE(box.initState(0, 1).has_value());
}

TEST_F(AvlPaintObjectTest, PointsLieOnEachCandlesRightEdgeAtAnyPanOffset)
{
    for (const double offset : {-25.0, 0.0, 37.5}) {
        SCOPED_TRACE(offset);
        chart.dxOffset = offset;
        AVLPaintObject& box = show({avlCandle("10", "150"), avlCandle("10", "120"), avlCandle("10", "180")}, 0, 3);
        const auto points = box.linePoints();
        ASSERT_EQ(points.size(), 3U);
        for (int i = 0; i < 3; ++i) {
            // Candle i's centre is half a slot left of its right edge.
            const double centre = box.chartRect().right() + offset - (i + 0.5) * chart.actualWidth;
            // With offset 37.5, candle 1 has its centre at 400 + 37.5 - 15 = 422.5 and its point
            // at 427.5. With offset 0 the three points lie at 400, 390 and 380.
            EXPECT_DOUBLE_EQ(points[static_cast<std::size_t>(i)].x(), centre + chart.actualWidth / 2);
        }
        // 150 / 10 = 15, which lies inside the pinned range and so is not moved to a border.
        EXPECT_DOUBLE_EQ(points[0].y(), box.valueToDy(BagNum::fromNum(15)));
    }
}

TEST_F(AvlPaintObjectTest, ZeroVolumeCandlesAreSkippedAndOneCandlePastTheEndIsIncluded)
{
    AVLPaintObject& box = show({avlCandle("10", "150"), avlCandle("0", "0"), avlCandle("10", "120"),
                                avlCandle("10", "110"), avlCandle("10", "130")},
                               0, 3);
    const auto points = box.linePoints();
    // Candles 0, 2 and 3 (one past the visible end); 1 has no volume, 4 lies beyond.
    ASSERT_EQ(points.size(), 3U);
    // A right edge is 400 - 10 * index, so indexes 0, 2 and 3 give 400, 380 and 370. The skipped
    // candle still takes up its slot: the later points do not move right to close the gap.
    EXPECT_DOUBLE_EQ(points[0].x(), 400);
    EXPECT_DOUBLE_EQ(points[1].x(), 380);
    EXPECT_DOUBLE_EQ(points[2].x(), 370);

    // The end is the list's last candle: nothing past it.
    EXPECT_EQ(show({avlCandle("10", "150"), avlCandle("10", "120")}, 0, 2).linePoints().size(), 2U);
    // Nothing to paint.
    EXPECT_TRUE(show({}, 0, 0).linePoints().empty());
}

TEST_F(AvlPaintObjectTest, ValuesOutsideTheRangeAreDrawnOnTheBorders)
{
    // The values are 300 / 10 = 30, above the maximum of 20, and 50 / 10 = 5, below the minimum of
    // 10.
    AVLPaintObject& box = show({avlCandle("10", "300"), avlCandle("10", "50")}, 0, 2);
    const auto points = box.linePoints();
    ASSERT_EQ(points.size(), 2U);
    EXPECT_DOUBLE_EQ(points[0].y(), box.chartRect().top());
    EXPECT_DOUBLE_EQ(points[1].y(), box.chartRect().bottom());
}

TEST_F(AvlPaintObjectTest, TipsShowTheCandlesValueWithTheRequestsPrecision)
{
    AVLPaintObject& box = show({avlCandle("10", "123"), avlCandle("10", "120"), avlCandle("0", "0")}, 0, 3);
    EXPECT_EQ(box.tipsText(*chart.data->getCandle(0)), QStringLiteral("AVL12.3"));
    EXPECT_EQ(box.tipsText(*chart.data->getCandle(1)), QStringLiteral("AVL12"));
    // A candle without a value gives no text at all, not even the bare label.
    EXPECT_FALSE(box.tipsText(*chart.data->getCandle(2)).has_value());

    // The tips' own precision wins over the request's.
    indicator = std::make_shared<AVLIndicator>(avlFields(3));
    AVLPaintObject& own = show({avlCandle("3", "37")}, 0, 1, 1);
    EXPECT_EQ(own.tipsText(*chart.data->getCandle(0)), QStringLiteral("AVL12.333"));
}

TEST_F(AvlPaintObjectTest, TipsTextIsTheLabelThenTheNumberWithTrailingZerosCut)
{
    struct Case {
        const char* amount;
        const char* volume;
        int precision;
        const char* text;
    };
    // 12.345 at two decimals rounds up to 12.35, and 1234567.5 shows that large numbers get
    // neither grouping nor an exponent.
    const Case cases[] = {
        {"123", "10", 2, "AVL12.3"},
        {"120", "10", 2, "AVL12"},
        {"12.345", "1", 2, "AVL12.35"},
        {"1234567.5", "1", 2, "AVL1234567.5"},
        {"0.1234", "1", 4, "AVL0.1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AVLPaintObject& box = show({avlCandle(c.volume, c.amount)}, 0, 1, c.precision);
        EXPECT_EQ(box.tipsText(*chart.data->getCandle(0)), QString::fromLatin1(c.text));
    }
}

TEST_F(AvlPaintObjectTest, PaintTipsDrawsOnlyForACandleWithVolume)
{
    AVLPaintObject& box = show({avlCandle("10", "123"), avlCandle("0", "0")}, 0, 2);
    QImage image(400, 40, QImage::Format_ARGB32);
    const QRectF rect(0, 0, 400, 20);
    // Counts the pixels that are not fully transparent. This works because the image has an alpha
    // channel and is cleared to transparent before painting.
    const auto drawnPixels = [&image] {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
            }
        }
        return count;
    };

    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        EXPECT_FALSE(box.paintTips(painter, chart.data->getCandle(1), rect, std::nullopt).has_value());
        // Neither a candle nor a position.
        EXPECT_FALSE(box.paintTips(painter, nullptr, rect, std::nullopt).has_value());
        // A position over the zero-volume candle (index 1: x in (380, 390]).
        EXPECT_FALSE(box.paintTips(painter, nullptr, rect, QPointF(385, 10)).has_value());
    }
    EXPECT_EQ(drawnPixels(), 0);

    std::optional<QSizeF> size;
    {
        QPainter painter(&image);
        // No candle is passed, so the position selects it: x = 395 falls in candle 0's slot, (390,
        // 400], and that candle has volume.
        size = box.paintTips(painter, nullptr, rect, QPointF(395, 10));
    }
    ASSERT_TRUE(size.has_value());
    EXPECT_GT(size->width(), 8); // the left padding and the text
    EXPECT_GT(drawnPixels(), 0);
}

TEST_F(AvlPaintObjectTest, PaintChartDrawsTheLine)
{
    lumo_kline::LineConfig::Fields line;
    line.paint = lumo_kline::PaintConfig(lumo_kline::PaintConfig::Fields{.color = Qt::red, .strokeWidth = 2});
    // As in the tips test, the indicator is swapped before show(), so the paint object uses the
    // red line.
    indicator = std::make_shared<AVLIndicator>(AVLIndicator::Fields{.height = 300, .line = lumo_kline::LineConfig(line)});
    AVLPaintObject& box = show({avlCandle("10", "150"), avlCandle("10", "120"), avlCandle("10", "180")}, 0, 3);
    // The image has the size of the chart rectangle, which lets line points serve directly as
    // pixel positions.
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        box.paintChart(painter);
    }
    const auto points = box.linePoints();
    ASSERT_EQ(points.size(), 3U);
    // Points 1 and 2 lie at x = 390 and 380, so this samples x = 385, between two candles. A
    // painter that marked just the points would leave it transparent.
    const QColor mid = image.pixelColor(((points[1] + points[2]) / 2).toPoint());
    EXPECT_GT(mid.alpha(), 0);
    EXPECT_EQ(mid.red(), 255);
    EXPECT_EQ(mid.green(), 0);
}

} // namespace
} // namespace veldrun
