// The indicators' value ranges, tips lines, axis and crosshair labels, and
// the simple candles of the sub-charts.

#include "lumo_kline/src/indicators/boll_indicator.h"
#include "lumo_kline/src/indicators/boll_paint_object.h"
#include "lumo_kline/src/indicators/candle_indicator.h"
#include "lumo_kline/src/indicators/candle_paint_object.h"
#include "lumo_kline/src/indicators/kdj_indicator.h"
#include "lumo_kline/src/indicators/kdj_paint_object.h"
#include "lumo_kline/src/indicators/ma_indicator.h"
#include "lumo_kline/src/indicators/macd_indicator.h"
#include "lumo_kline/src/indicators/macd_paint_object.h"
#include "lumo_kline/src/indicators/moving_average_paint_object.h"
#include "lumo_kline/src/indicators/rsi_indicator.h"
#include "lumo_kline/src/indicators/rsi_paint_object.h"
#include "lumo_kline/src/indicators/sar_indicator.h"
#include "lumo_kline/src/indicators/sar_paint_object.h"
#include "lumo_kline/src/indicators/time_indicator.h"
#include "lumo_kline/src/indicators/time_paint_object.h"
#include "lumo_kline/src/indicators/volume_indicator.h"
#include "lumo_kline/src/indicators/volume_paint_object.h"
#include "lumo_kline/tests/support/candle_fixtures.h"
#include "lumo_kline/tests/support/fake_paint_controller.h"
#include "lumo_kline/tests/support/qt_printers.h"
#include "lumo_kline/tests/support/recording_paint_device.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::FakePaintController;
using testing::PaintOp;
using testing::RecordingPaintDevice;

// 24 x 60 x 60 x 1000 ms, the spacing of the daily candles below, which matches the "1D" bar that
// show() requests.
constexpr std::int64_t kDayMs = 86'400'000;

// The label carries its own colon and trailing space, because the expected lines show label and
// value joined with nothing between them. Without a precision the paint object settles the digits
// itself; with one, the tips win, as in 12.34567 read as 12.3457 at precision 4.
TipsConfig labelsTips(const std::string& label, std::optional<int> precision = std::nullopt)
{
    return TipsConfig{ .label = label, .precision = precision, .style = TipsConfig::defaultStyle() };
}

// The period is part of the label, so maParam(5) reads "MA5: " and an expected line shows which
// period each value was paired with.
MaParam maParam(int count, std::optional<int> precision = std::nullopt)
{
    return MaParam{ .count = count, .tips = labelsTips("MA" + std::to_string(count) + ": ", precision) };
}

// Parses from text, so a value such as 12.3456 stays an exact decimal and the rounding under test
// is not blurred by a double.
BagNum num(const char* text)
{
    return BagNum::fromDecimal(Decimal::parse(text));
}

// A chart of 400 x 300 with one sub row of 60 below it, showing `candles`
// (newest first) of a daily request with two price decimals.
class LabelsFixture : public ::testing::Test {
protected:
    // With a main chart 300 high, this puts sub row 0 at y 300..360, the span that the label
    // positions below are worked out from.
    LabelsFixture() { chart.subHeights = { 60 }; }

    // Replaces the chart's data and makes the whole list visible: start is the first index and end
    // is one past the last, so two candles give 0..2 and an empty list gives 0..0.
    void show(const CandleList& candles)
    {
        chart.data = std::make_shared<KlineData>(CandleReq{ .instId = "AAA", .bar = "1D", .precision = 2 }, candles);
        chart.data->setStart(0);
        chart.data->setEnd(static_cast<int>(candles.size()));
    }

    // The indicator's paint object, placed in `slot` with the given range.
    template <class PO, class I>
    PO& placed(I& indicator, int slot, std::optional<MinMax> range = std::nullopt)
    {
        // The paint object has to exist before it is dereferenced on the next line. The cast is
        // unchecked, so PO must be the type that this indicator creates. The returned reference is
        // reached through the indicator, which therefore has to outlive it; slot -1 means the main
        // chart and 0 the first sub row.
        indicator.ensurePaintObject(chart);
        auto& po = static_cast<PO&>(*indicator.paintObject());
        po.resetPaintBounding(slot);
        // A given range stands in for the one an initState pass would work out, which lets label
        // tests run without any candles. Tests that compute a range, or do not need one, leave it
        // out.
        if (range) {
            po.setMinMax(std::make_shared<MinMax>(*range));
        }
        return po;
    }

    QStringList texts() const { return device.texts(); }

    FakePaintController chart;
    RecordingPaintDevice device{ QSize(400, 400) };
};

// Without padding the full 60 px plot the range, so over 100..0 each pixel is worth 100/60 and the
// expected values can be worked out by hand. The two periods let a test leave one value out and
// see which label remains.
RSIIndicator rsiRow(EdgeInsets padding = {})
{
    return RSIIndicator(RSIIndicator::Fields{
        .key = IndicatorType::rsi,
        .height = 60,
        .padding = padding,
        .calcParams = { RsiParam{ .count = 6, .tips = labelsTips("RSI6: ") },
            RsiParam{ .count = 12, .tips = labelsTips("RSI12: ") } },
        .precision = 2,
    });
}

TEST_F(LabelsFixture, AxisScaleLabelsFromTopToBottom)
{
    // Ticks split the range evenly: three over 100..0 step by 50, while a single one lands
    // halfway. A flat range has no step of its own, so the value falls by 1 over the 60 px of the
    // row: 30 px down gives 5 - 30/60 = 4.50 and 60 px gives 4.00. A zero range and a zero tick
    // count both have to end without a label.
    const struct {
        const char* name;
        MinMax range;
        int ticks;
        QStringList labels;
    } cases[] = {
        { "three ticks over 0-100", MinMax(BagNum::fromInt(100), BagNum::fromInt(0)), 3,
            { "100.00", "50.00", "0.00" } },
        { "one tick in the middle", MinMax(BagNum::fromInt(100), BagNum::fromInt(0)), 1, { "50.00" } },
        { "a flat range steps by the plotting height", MinMax(BagNum::fromInt(5), BagNum::fromInt(5)), 3,
            { "5.00", "4.50", "4.00" } },
        { "a zero range draws nothing", MinMax::zero(), 3, {} },
        { "no ticks", MinMax(BagNum::fromInt(100), BagNum::fromInt(0)), 0, {} },
    };
    // Each case gets a new indicator and a cleared device, so neither a range nor a text carries
    // over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RSIIndicator rsi = rsiRow();
        auto& po = placed<RSIPaintObject>(rsi, 0, c.range);
        device.clear();
        {
            QPainter painter(&device);
            po.paintYAxisScale(painter, 2, c.ticks);
        }
        EXPECT_EQ(texts(), c.labels);
    }
}

TEST_F(LabelsFixture, AxisScaleLabelSitsAboveItsTickAtTheRightEdge)
{
    // Three ticks over a row at 300..360 fall at y 300, 330 and 360, and the labels are recorded
    // in that order, from the highest value to the lowest.
    RSIIndicator rsi = rsiRow();
    auto& po = placed<RSIPaintObject>(rsi, 0, MinMax(BagNum::fromInt(100), BagNum::fromInt(0)));
    {
        QPainter painter(&device);
        po.paintYAxisScale(painter, 2, 3);
    }
    const auto items = device.ops(PaintOp::Kind::text);
    ASSERT_EQ(items.size(), 3u);
    // The row spans y 300..360; the ticks text area is 10 high.
    EXPECT_NEAR(items[1].rect.bottom(), 330, 1);
    // The lowest label ends on the row's bottom edge, which shows that a label's bottom, not its
    // centre, is aligned with the tick.
    EXPECT_NEAR(items[2].rect.bottom(), 360, 1);
    EXPECT_NEAR(items[2].rect.right(), 400, 1);
    // The top label cannot rise above the row: it hangs below its tick.
    EXPECT_GE(items[0].rect.top(), 298);
}

TEST_F(LabelsFixture, CrossLabelShowsTheValueAtTheCrosshairHeight)
{
    RSIIndicator rsi = rsiRow();
    auto& po = placed<RSIPaintObject>(rsi, 0, MinMax(BagNum::fromInt(100), BagNum::fromInt(0)));
    {
        QPainter painter(&device);
        // The value is interpolated from the bottom of the row: (360 - 345) / 60 x 100 = 25. The
        // two calls after it lie 1 px above and 1 px below the row and must add nothing, hence the
        // single text expected.
        po.onCross(painter, QPointF(200, 345));
        po.onCross(painter, QPointF(200, 299));
        po.onCross(painter, QPointF(200, 361));
    }
    const auto items = device.ops(PaintOp::Kind::text);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "25.00");
    // Unlike the scale labels, the crosshair label is centred on its height rather than standing
    // above it.
    EXPECT_NEAR(items[0].rect.center().y(), 345, 1);
    EXPECT_NEAR(items[0].rect.right(), 400, 1);
}

TEST_F(LabelsFixture, CrossLabelFormatsByPaintObject)
{
    // One range serves all the objects, so 1500 is the value halfway down in each of them and the
    // results differ just in how each object writes it.
    const MinMax range(num("2000"), num("1000"));
    CandleIndicator candle(CandleIndicator::Fields{ .padding = {} });
    BOLLIndicator subBoll(BOLLIndicator::Fields{ .key = IndicatorType::subBoll, .height = 60, .padding = {} });
    BOLLIndicator mainBoll(BOLLIndicator::Fields{ .padding = {} });
    VolumeIndicator mainVol(VolumeIndicator::Fields{ .padding = {} });
    VolumeIndicator subVol(
        VolumeIndicator::Fields{ .key = IndicatorType::subVol, .padding = {}, .paintMode = PaintMode::combine });
    // The request's two price decimals come from this data and give "1500.00" its digits. The next
    // line shrinks the main chart to 100 high, which moves the sub row up to 100..160.
    show({ testing::flatCandle(0, "10") });
    chart.setMainRect(QRectF(0, 0, 400, 100));

    // Clearing first means each answer holds the labels of one object alone. The x is the same in
    // each call, since the label depends on the height.
    const auto crossAt = [&](PaintObjectBox& po, double y) {
        device.clear();
        QPainter painter(&device);
        po.onCross(painter, QPointF(100, y));
        return device.texts();
    };
    // The main chart's value at y 50 is 1500; the sub row's (100..160) at 130 too.
    EXPECT_EQ(crossAt(placed<CandlePaintObject>(candle, -1, range), 50), QStringList{ "1500.00" });
    // The sub-chart object groups thousands, which the candle object does not. The same indicator
    // type in the main chart writes no label at all, so it does not print over the candle's.
    EXPECT_EQ(crossAt(placed<BOLLPaintObject>(subBoll, 0, range), 130), QStringList{ "1,500.00" });
    EXPECT_EQ(crossAt(placed<BOLLPaintObject>(mainBoll, -1, range), 50), QStringList{});
    EXPECT_EQ(crossAt(placed<VolumePaintObject>(mainVol, -1, range), 50), QStringList{});
    // Volume is shortened to a unit with two decimals, 1500 becoming 1.50K, and just in the sub
    // row; in the main chart it stays silent.
    EXPECT_EQ(crossAt(placed<VolumePaintObject>(subVol, 0, range), 130), QStringList{ "1.50K" });
}

TEST_F(LabelsFixture, ZeroCrossLabelReadsPlainly)
{
    // The range runs from 0 down to -100, so y 300, the top edge of the row, is worth exactly
    // zero. The edge still counts as inside, and the text must not come out as "-0.00".
    RSIIndicator rsi = rsiRow();
    auto& po = placed<RSIPaintObject>(rsi, 0, MinMax(BagNum::fromInt(0), BagNum::fromInt(-100)));
    {
        QPainter painter(&device);
        po.onCross(painter, QPointF(10, 300));
    }
    EXPECT_EQ(texts(), QStringList{ "0.00" });
}

// ---- Tips lines.

class TipsFixture : public LabelsFixture {
protected:
    // The fixture and the chart data hold the same candle, so values a test writes into it later
    // are also found when a paint object looks the candle up by position. The volume of 1234567 is
    // what the volume line reads as 1.23M.
    TipsFixture()
    {
        candle = testing::makeCandle(0, "10", "12", "9", "11", "1234567");
        show({ candle });
    }

    // The tips line of `po` for the candle, drawn into the main rectangle.
    std::optional<QSizeF> tips(PaintObjectBox& po)
    {
        // The candle is passed in, so no offset is needed to find one. The result is empty when no
        // line was drawn; the texts stay on the device for the test to read.
        device.clear();
        QPainter painter(&device);
        return po.paintTips(painter, candle, QRectF(0, 0, 400, 300), std::nullopt);
    }

    CandlePtr candle;
};

TEST_F(TipsFixture, MovingAverageTipsShowThePresentPeriods)
{
    // Values and periods are paired by index, so a gap in the first slot still leaves 12.3456 with
    // MA10, and a value beyond the last period is dropped. Without a tips precision, two decimals
    // are kept and trailing zeros cut: 12.3456 reads 12.35, 1.5 stays 1.5 and 2 stays 2. Zero is a
    // present value and is shown, unlike an empty slot.
    const struct {
        const char* name;
        std::vector<MaParam> params;
        BagNumSlots values;
        QStringList line;
    } cases[] = {
        { "a missing value is left out", { maParam(5), maParam(10) }, { std::nullopt, num("12.3456") },
            { "MA10: 12.35  " } },
        { "both values", { maParam(5), maParam(10) }, { num("1.5"), num("2") }, { "MA5: 1.5  ", "MA10: 2  " } },
        { "more values than periods", { maParam(5) }, { num("1"), num("2") }, { "MA5: 1  " } },
        { "a tips precision wins", { maParam(5, 4) }, { num("12.34567") }, { "MA5: 12.3457  " } },
        { "zero reads 0", { maParam(5) }, { num("0") }, { "MA5: 0  " } },
        { "all values missing", { maParam(5), maParam(10) }, { std::nullopt, std::nullopt }, {} },
        { "no values", { maParam(5) }, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MAIndicator ma(MAIndicator::Fields{ .calcParams = c.params });
        auto& po = placed<MovingAveragePaintObject<MAIndicator>>(ma, -1);
        candle->maList = c.values;
        const std::optional<QSizeF> size = tips(po);
        EXPECT_EQ(texts(), c.line);
        // The returned size and the drawn text must agree: a size without a line would tell the
        // caller that room was used when none was.
        EXPECT_EQ(size.has_value(), !c.line.isEmpty());
    }
}

TEST_F(TipsFixture, TripleTipsNeedAllThreeValues)
{
    // J has a tips precision of 0, which overrides the indicator's 2, so 70.6 reads 71 while K
    // keeps its decimal as 81.2.
    KDJIndicator kdj(KDJIndicator::Fields{ .ktips = labelsTips("K: "),
        .dtips = labelsTips("D: "),
        .jtips = labelsTips("J: ", 0),
        .precision = 2 });
    MACDIndicator macd(MACDIndicator::Fields{
        .difTips = labelsTips("DIF: "), .deaTips = labelsTips("DEA: "), .macdTips = labelsTips("MACD: ") });
    BOLLIndicator boll(BOLLIndicator::Fields{
        .mbTips = labelsTips("BOLL: "), .upTips = labelsTips("UB: "), .dnTips = labelsTips("LB: ") });
    auto& kdjPo = placed<KDJPaintObject>(kdj, 0);
    auto& macdPo = placed<MACDPaintObject>(macd, 0);
    auto& bollPo = placed<BOLLPaintObject>(boll, -1);

    candle->kdjK = num("81.2");
    // Zero counts as a value here, giving "D: 0 "; the reset below is what makes D absent.
    candle->kdjD = num("0");
    candle->kdjJ = num("70.6");
    tips(kdjPo);
    EXPECT_EQ(texts(), (QStringList{ "K: 81.2 ", "D: 0 ", "J: 71 " }));
    candle->kdjD.reset();
    // One absent value drops the whole line, not just its own part, so the device stays empty as
    // well.
    EXPECT_FALSE(tips(kdjPo));
    EXPECT_TRUE(texts().isEmpty());

    candle->macdDif = num("1.234");
    candle->macdDea = num("-0.5");
    // DIF and DEA are set but the bar is not, so nothing may be drawn until the third value
    // arrives.
    EXPECT_FALSE(tips(macdPo));
    candle->macdBar = num("3");
    tips(macdPo);
    EXPECT_EQ(texts(), (QStringList{ "DIF: 1.23 ", "DEA: -0.5 ", "MACD: 3 " }));

    // BOLL values are kept per parameter set, so the entry is fetched with the indicator's own
    // parameters; the values written through this reference are the ones its paint object reads.
    BollValues& values = candle->bollEntry(boll.calcParam());
    values.mb = num("10.5");
    values.up = num("12");
    EXPECT_FALSE(tips(bollPo));
    // Two decimals turn 9.004 into 9.00, and cutting the zeros leaves the bare 9 expected below.
    values.dn = num("9.004");
    tips(bollPo);
    EXPECT_EQ(texts(), (QStringList{ "BOLL: 10.5 ", "UB: 12 ", "LB: 9 " }));
}

TEST_F(TipsFixture, BollTipsReadTheirOwnParameters)
{
    BOLLIndicator boll(BOLLIndicator::Fields{ .calcParam = BOLLParam{ .n = 20, .std = 2 } });
    auto& po = placed<BOLLPaintObject>(boll, -1);
    // This entry is complete but belongs to n = 10, while the indicator uses n = 20. Values
    // computed for another parameter set must not be shown under this one's labels.
    BollValues& other = candle->bollEntry(BOLLParam{ .n = 10, .std = 2 });
    other.mb = num("1");
    other.up = num("2");
    other.dn = num("0");
    EXPECT_FALSE(tips(po));
}

TEST_F(TipsFixture, RsiSarAndVolumeLines)
{
    RSIIndicator rsi = rsiRow();
    // RSI values are plain doubles, unlike the decimal values above. The empty second slot removes
    // just the RSI12 part, so RSI follows the moving averages and not the all-or-nothing rule of
    // KDJ, MACD and BOLL.
    candle->rsiList = { 33.333333, std::nullopt };
    tips(placed<RSIPaintObject>(rsi, 0));
    EXPECT_EQ(texts(), QStringList{ "RSI6: 33.33  " });

    SARIndicator sar(SARIndicator::Fields{});
    auto& sarPo = placed<SARPaintObject>(sar, -1);
    SarValues& sarValues = candle->sarEntry(sar.calcParam());
    // A value without its flag is not enough for a line. Once the flag is set, 1234.50 is written
    // with a thousands separator and without the trailing zero, as 1,234.5.
    sarValues.value = num("1234.50");
    EXPECT_FALSE(tips(sarPo));
    sarValues.flag = 1;
    tips(sarPo);
    EXPECT_EQ(texts(), QStringList{ "SAR: 1,234.5" });

    VolumeIndicator mainVol(VolumeIndicator::Fields{ .volTips = labelsTips("Vol: ") });
    // As with the crosshair label, volume in the main chart gives no line even though its label is
    // configured; the sub-row indicator with the same label does.
    EXPECT_FALSE(tips(placed<VolumePaintObject>(mainVol, -1)));
    VolumeIndicator subVol(VolumeIndicator::Fields{ .key = IndicatorType::subVol, .volTips = labelsTips("Vol: ") });
    tips(placed<VolumePaintObject>(subVol, 0));
    EXPECT_EQ(texts(), QStringList{ "Vol: 1.23M" });
}

TEST_F(TipsFixture, TipsLineStartsAtTheRectInsideThePadding)
{
    // The padding reads left 8, top 2, right 0, bottom 2. With a rectangle starting at y 40 the
    // text begins at x 8 and y 42.
    MAIndicator ma(MAIndicator::Fields{ .calcParams = { maParam(5) }, .tipsPadding = { 8, 2, 0, 2 } });
    auto& po = placed<MovingAveragePaintObject<MAIndicator>>(ma, -1);
    candle->maList = { num("1") };
    device.clear();
    std::optional<QSizeF> size;
    {
        QPainter painter(&device);
        size = po.paintTips(painter, candle, QRectF(0, 40, 400, 260), std::nullopt);
    }
    ASSERT_TRUE(size);
    const auto items = device.ops(PaintOp::Kind::text);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].rect.left(), 8, 0.5);
    EXPECT_NEAR(items[0].rect.top(), 42, 0.5);
    // The reported height includes the padding above and below the text, 2 + 2 = 4, so whatever is
    // placed under the line can use it directly.
    EXPECT_NEAR(size->height(), items[0].rect.height() + 4, 0.5);
}

TEST_F(TipsFixture, WithoutAModelTheCandleUnderTheOffsetIsUsed)
{
    MAIndicator ma(MAIndicator::Fields{ .calcParams = { maParam(5) } });
    auto& po = placed<MovingAveragePaintObject<MAIndicator>>(ma, -1);
    candle->maList = { num("7") };
    // Puts the newest candle's slot at x 390..400. An offset of 395 falls into it, 385 falls into
    // the next slot, which has no candle, and without an offset there is nothing to look up.
    chart.startDx = 400;
    const auto at = [&](std::optional<QPointF> offset) {
        device.clear();
        QPainter painter(&device);
        return po.paintTips(painter, nullptr, QRectF(0, 0, 400, 300), offset).has_value();
    };
    EXPECT_TRUE(at(QPointF(395, 10)));
    EXPECT_FALSE(at(QPointF(385, 10)));
    EXPECT_FALSE(at(std::nullopt));
}

// ---- Ranges.

TEST_F(LabelsFixture, RangesOfCandlesAndVolume)
{
    // Both candle indicators have the same previous close, so the difference between their ranges
    // comes from time sharing alone.
    CandleIndicator timeSharing(CandleIndicator::Fields{ .preClose = num("10"), .isTimeSharing = true });
    CandleIndicator plain(CandleIndicator::Fields{ .preClose = num("10") });
    VolumeIndicator vol(VolumeIndicator::Fields{});
    // The prices are all 10, which makes the price range flat, while the volumes of 300 and 500
    // differ.
    show({ testing::flatCandle(2 * kDayMs, "10", "300"), testing::flatCandle(kDayMs, "10", "500") });

    auto& shared = placed<CandlePaintObject>(timeSharing, -1);
    const std::optional<MinMax> flat = shared.initState(0, 2);
    ASSERT_TRUE(flat);
    // Time sharing opens a flat range by 0.01 to each side so that the line has some height to be
    // drawn in. The plain candles further down keep 10..10.
    EXPECT_NEAR(flat->max.toDouble(), 10.01, 1e-9);
    EXPECT_NEAR(flat->min.toDouble(), 9.99, 1e-9);
    EXPECT_EQ(shared.visibleMax(), flat->max);

    auto& candles = placed<CandlePaintObject>(plain, -1);
    EXPECT_EQ(candles.initState(0, 2), MinMax(num("10"), num("10")));

    const std::optional<MinMax> volumes = placed<VolumePaintObject>(vol, -1).initState(0, 2);
    ASSERT_TRUE(volumes);
    EXPECT_EQ(volumes->max.toDouble(), 500);
    // The volume range starts from zero and not from the smallest volume, 300, so the bars keep
    // their true proportions.
    EXPECT_EQ(volumes->min.toDouble(), 0);

    show({});
    EXPECT_FALSE(candles.initState(0, 0));
    // The maximum of 10 from the earlier pass must not survive a pass without candles.
    EXPECT_FALSE(candles.visibleMax());
    EXPECT_FALSE(placed<VolumePaintObject>(vol, -1).initState(0, 0));
}

TEST_F(LabelsFixture, TimeRowLabelsTheCrossedCandle)
{
    TimeIndicator time(TimeIndicator::Fields{ .height = 20 });
    show({ testing::flatCandle(1'709'596'800'000, "10") }); // 2024-03-05 08:00 in Shanghai
    auto& po = placed<TimePaintObject>(time, 0);
    chart.dxOffset = -200; // the candle's slot from 190 to 200
    {
        QPainter painter(&device);
        po.onCross(painter, QPointF(195, 100));
        // This x lies left of the one candle's slot, so it finds no candle and adds no label,
        // which is why a single text is expected.
        po.onCross(painter, QPointF(105, 100));
    }
    const auto items = device.ops(PaintOp::Kind::text);
    ASSERT_EQ(items.size(), 1u);
    // A daily bar shows the date without the time of day.
    EXPECT_EQ(items[0].text, "2024/03/05");
    EXPECT_NEAR(items[0].rect.center().x(), 195, 1);
    // The cross is at y 100, inside the main chart, yet the label sits in the middle of the 20 px
    // time row at 300..320: just the x of the cross matters to this row.
    EXPECT_NEAR(items[0].rect.center().y(), 310, 1);

    // Minute candles under a day-long bar: the date and the time of day.
    show({ testing::flatCandle(1'709'596'860'000, "10"), testing::flatCandle(1'709'596'800'000, "10") });
    // The two candles lie 60,000 ms apart, and that spacing brings in the time of day although the
    // request still says "1D". The crossed candle is the newer one, hence 08:01 and not 08:00.
    auto& minutes = placed<TimePaintObject>(time, 0);
    device.clear();
    {
        QPainter painter(&device);
        minutes.onCross(painter, QPointF(195, 100));
    }
    EXPECT_EQ(device.texts(), QStringList{ "2024/03/05 08:01" });
}

TEST_F(LabelsFixture, CrossTimeLabelStaysWithinTheRow)
{
    TimeIndicator time(TimeIndicator::Fields{ .height = 20 });
    show({ testing::flatCandle(1'709'596'800'000, "10") });
    // Each slot is centred on its cross, so the label always finds the candle and the cases differ
    // just in how much room it has on either side.
    const struct {
        const char* name;
        double crossX;
        // The left edge of the row, or its right, or none: centred on the cross.
        std::optional<double> edge;
    } cases[] = {
        { "at the left edge", 2, 0.0 },
        { "at the right edge", 398, 400.0 },
        { "in the middle", 200, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The slot's right end is 400 + dxOffset. For a cross at 2 the offset is -393, so the slot
        // spans -3..7; for 398 it is 3 and the slot spans 393..403.
        chart.dxOffset = c.crossX + 5 - 400; // the one candle's slot holds the cross
        auto& po = placed<TimePaintObject>(time, 0);
        device.clear();
        {
            QPainter painter(&device);
            po.onCross(painter, QPointF(c.crossX, 100));
        }
        const auto items = device.ops(PaintOp::Kind::text);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].text, "2024/03/05");
        const QRectF& r = items[0].rect;
        // Half a pixel of tolerance allows for rounding in the text layout. A label centred on x 2
        // or 398 would stick out of the row, so it is pushed back until it touches the edge.
        EXPECT_GE(r.left(), -0.5);
        EXPECT_LE(r.right(), 400.5);
        if (!c.edge) {
            EXPECT_NEAR(r.center().x(), c.crossX, 1);
        } else if (*c.edge == 0) {
            EXPECT_NEAR(r.left(), 0, 0.5);
        } else {
            EXPECT_NEAR(r.right(), *c.edge, 0.5);
        }
    }
}

// ---- Simple candles.

TEST_F(LabelsFixture, SimpleCandlesAreBarsInTheCandleColour)
{
    SettingConfig::Fields f = chart.setting.fields();
    // Two clearly different colours show which side a candle was counted on. This one opens and
    // closes at 50 and is expected in the long colour, so an unchanged price counts as rising.
    f.longColor = QColor(Qt::green);
    f.shortColor = QColor(Qt::red);
    f.candleLineWidth = 1;
    chart.setting = SettingConfig(f);
    BOLLIndicator boll(BOLLIndicator::Fields{ .key = IndicatorType::subBoll, .height = 100, .padding = {} });
    // A row 100 high over the range 100..0 makes one unit of value one pixel: the high of 80 lies
    // at 320 and the low of 20 at 380.
    chart.subHeights = { 100 };
    show({ testing::makeCandle(kDayMs, "50", "80", "20", "50") });
    auto& po = placed<BOLLPaintObject>(boll, 0, MinMax(BagNum::fromInt(100), BagNum::fromInt(0)));
    po.doInitState(0, 0, 1, false);
    // Set again after doInitState, so that the positions rest on 100..0 and not on a range that
    // the pass took from the data.
    po.setMinMax(std::make_shared<MinMax>(BagNum::fromInt(100), BagNum::fromInt(0)));
    {
        QPainter painter(&device);
        po.paintSimpleCandleChart(painter);
    }
    std::vector<PaintOp> strokes;
    for (const PaintOp& op : device.ops()) {
        // Keeps stroked paths and skips plain lines and fills. A candle is expected as one path,
        // so its vertical line and its side ticks arrive as a single stroke.
        if (op.stroked() && !op.path.isEmpty()) {
            strokes.push_back(op);
        }
    }
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].pen.color(), QColor(Qt::green));
    // Slot centre 395, half step 5; the row spans 300..400 for 100..0.
    EXPECT_EQ(strokes[0].path.boundingRect(), QRectF(QPointF(390, 320), QPointF(400, 380)));
}

} // namespace
} // namespace lumo_kline
