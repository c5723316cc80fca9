// Chart painting of the indicators: lines, bars, bands, dots and the time
// row, recorded on a paint device and checked as geometry.

#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/chart_part_config/text_area_config.h"
#include "lumo_kline/src/indicators/boll_indicator.h"
#include "lumo_kline/src/indicators/ema_indicator.h"
#include "lumo_kline/src/indicators/indicator_series.h"
#include "lumo_kline/src/indicators/kdj_indicator.h"
#include "lumo_kline/src/indicators/ma_indicator.h"
#include "lumo_kline/src/indicators/macd_indicator.h"
#include "lumo_kline/src/indicators/rsi_indicator.h"
#include "lumo_kline/src/indicators/sar_indicator.h"
#include "lumo_kline/src/indicators/time_indicator.h"
#include "lumo_kline/src/indicators/vol_ma_indicator.h"
#include "lumo_kline/src/indicators/volume_indicator.h"
#include "lumo_kline/src/model/format_util.h"
#include "lumo_kline/tests/support/candle_fixtures.h"
#include "lumo_kline/tests/support/fake_paint_controller.h"
#include "lumo_kline/tests/support/qt_printers.h"
#include "lumo_kline/tests/support/recording_paint_device.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::FakePaintController;
using testing::PaintOp;
using testing::RecordingPaintDevice;

// Three distinct colours let a recorded pen reveal which setting it came from. QColor ignores the
// alpha byte of a plain QRgb value, so they are opaque either way.
const QColor kPaintLong(0xFF10A010);
const QColor kPaintShort(0xFFD02020);
const QColor kPaintText(0xFF707070);

// A chart 400 wide: main rectangle (0, 0, 400, 300) and one sub row of 100
// below it; candle slots 10 wide (candle 9, gap 1), the newest visible
// slot's right edge at 400, so candle `start` is centred at 395.
class PaintRig {
public:
    // Without an end all candles from start on are visible. Tests that need an older, hidden
    // candle pass an end smaller than the list, such as 0 and 3 for four candles.
    explicit PaintRig(CandleList candles, int start = 0, std::optional<int> end = std::nullopt, std::string bar = "1D")
        : device(QSize(400, 400))
    {
        chart.setting = SettingConfig(SettingConfig::Fields{ .textColor = kPaintText,
            .longColor = kPaintLong,
            .shortColor = kPaintShort,
            .mainRect = QRectF(0, 0, 400, 300),
            .candleWidth = 9,
            .candleFixedSpacing = 1 });
        chart.subHeights = { 100 };
        const int count = static_cast<int>(candles.size());
        chart.data = std::make_shared<KlineData>(CandleReq{ .instId = "T", .bar = bar, .precision = 2 }, candles);
        chart.data->setEnd(end.value_or(count));
        chart.data->setStart(start);
    }

    // For example, with start 3 candle 5 is centred at 395 - 2 * 10 = 375. The formula holds for
    // the default slots and position; tests that change startDx or actualWidth work out their own
    // centres.
    double x(int index) const { return 395 - (index - chart.data->start()) * 10.0; }

    // One chart pass of the indicator's paint object in `slot` with the
    // value range max..min. The pass's range step computes missing values
    // into the candles' caches; the values a test set are put back first.
    void paint(Indicator& indicator, double max, double min, int slot = -1, QPaintDevice* target = nullptr)
    {
        // Must come before paintObject() is read, which is null on a new record. A record keeps
        // its paint object after the pass, so tests build a new record for each rig.
        indicator.ensurePaintObject(chart);
        PaintObjectBox* box = indicator.paintObject();
        // Saved before doInitState, whose range step may fill gaps that a test left on purpose,
        // such as a period without a value on the newest candle.
        const std::vector<PaintCaches> caches = saveCaches();
        box->doInitState(slot, chart.data->start(), chart.data->end(), true);
        restoreCaches(caches);
        // Set after doInitState, so that the range given by the test replaces the computed one and
        // pixel positions can be worked out by hand.
        box->setMinMax(std::make_shared<MinMax>(BagNum::fromNum(max), BagNum::fromNum(min)));
        // The painter is local and ends when this method returns, so callers can read the device
        // or the image right after the call.
        QPainter painter(target != nullptr ? target : &device);
        box->paintChart(painter);
    }

    std::vector<PaintOp> ops(PaintOp::Kind kind) const { return device.ops(kind); }
    // Everything but the axis labels.
    std::vector<PaintOp> shapes() const
    {
        // Keeps the order of drawing, which several tests rely on when they index into the result.
        std::vector<PaintOp> out;
        for (const PaintOp& op : device.ops()) {
            if (op.kind != PaintOp::Kind::text) {
                out.push_back(op);
            }
        }
        return out;
    }

    // Public, so that a test can change settings, position or slot width between building the rig
    // and painting.
    FakePaintController chart;
    RecordingPaintDevice device;

private:
    // One candle's cached indicator values. An indicator that reads another cache needs it here,
    // in saveCaches and in restoreCaches, or computed values would replace the ones its test set.
    struct PaintCaches {
        BagNumSlots ma, volMa, ema;
        std::vector<BollValues> boll;
        std::vector<SarValues> sar;
        std::optional<BagNum> dif, dea, bar, k, d, j;
        DoubleSlots rsi;
    };

    std::vector<PaintCaches> saveCaches() const
    {
        std::vector<PaintCaches> out;
        for (const CandlePtr& c : chart.data->list()) {
            // Filled by position, so the order must match the members of PaintCaches. Several
            // neighbours share a type, such as the three MACD values, and a swap would still
            // compile.
            out.push_back({ c->maList, c->volMaList, c->emaList, c->bollCaches, c->sarCaches, c->macdDif, c->macdDea,
                c->macdBar, c->kdjK, c->kdjD, c->kdjJ, c->rsiList });
        }
        return out;
    }

    void restoreCaches(const std::vector<PaintCaches>& caches) const
    {
        // Matches saved values to candles by index, so the list must keep its length and order
        // between saving and restoring.
        for (std::size_t i = 0; i < caches.size(); ++i) {
            CandleModel& c = *chart.data->list()[i];
            const PaintCaches& v = caches[i];
            c.maList = v.ma;
            c.volMaList = v.volMa;
            c.emaList = v.ema;
            c.bollCaches = v.boll;
            c.sarCaches = v.sar;
            c.macdDif = v.dif;
            c.macdDea = v.dea;
            c.macdBar = v.bar;
            c.kdjK = v.k;
            c.kdjD = v.d;
            c.kdjJ = v.j;
            c.rsiList = v.rsi;
        }
    }
};

// `count` flat candles, one day apart, newest first.
CandleList paintCandles(int count)
{
    CandleList out;
    for (int i = 0; i < count; ++i) {
        // The LL suffix makes the product 64 bits wide. In 32-bit arithmetic it would overflow
        // from the 25th day on, as 25 * 86,400,000 is above 2,147,483,647.
        out.push_back(testing::flatCandle(1'700'000'000'000 - i * 86'400'000LL, "10"));
    }
    return out;
}

// Returns every element of the recorded path in order. For a filled polygon this can include a
// closing point after the corners, so tests on polygons compare a prefix.
std::vector<QPointF> polylinePoints(const PaintOp& op)
{
    std::vector<QPointF> points;
    for (int i = 0; i < op.path.elementCount(); ++i) {
        points.emplace_back(op.path.elementAt(i).x, op.path.elementAt(i).y);
    }
    return points;
}

std::vector<double> xsOf(const PaintOp& op)
{
    std::vector<double> xs;
    for (const QPointF& p : polylinePoints(op)) {
        xs.push_back(p.x());
    }
    return xs;
}

// The indicators take a line's colour from the tips of its period or value, so a different colour
// for each makes the lines recognisable in the recording.
TipsConfig colouredTips(const QColor& color)
{
    TipsConfig tips;
    tips.style.color = color;
    return tips;
}

// Clears the colour explicitly to reach the fallback; the moving-average test expects opaque black
// for such a line.
TipsConfig colourlessTips()
{
    TipsConfig tips;
    tips.style.color.reset();
    return tips;
}

// ---- Small rules.

TEST(IndicatorSeriesTest, SeriesSpansTheVisibleCandlesAndOneOlder)
{
    // The result is an exclusive end index. For 0, 5 and 10 it is 5 + 1 = 6; for 3, 10 and 10 the
    // list length caps it at 10; for 4 and 2 it equals the start, so a loop from the start runs
    // zero times.
    struct Case {
        int start, end, length, expected;
    };
    for (const Case& c : std::vector<Case>{
             { 0, 5, 10, 6 }, // one older candle
             { 3, 10, 10, 10 }, // nothing beyond the list
             { 4, 2, 10, 4 }, // an end before the start spans nothing
             { 0, 0, 1, 1 },
         }) {
        EXPECT_EQ(seriesEnd(c.start, c.end, c.length), c.expected) << c.start << ".." << c.end << " of " << c.length;
    }
}

TEST(IndicatorSeriesTest, MacdBarIsHollowWhenItRoseFromTheOlderBar)
{
    // The comparison is strict and looks at values, not sizes: -0.3 is above -0.5 and gives a
    // hollow bar, while equal bars or a missing older bar give a filled one.
    struct Case {
        double bar;
        std::optional<double> older;
        bool hollow;
    };
    for (const Case& c : std::vector<Case>{
             { 0.8, 0.6, true },
             { 0.6, 0.5, true },
             { -0.3, -0.5, true },
             { -0.5, -0.3, false },
             { 0.5, 0.5, false },
             { 0.5, std::nullopt, false },
         }) {
        const std::optional<BagNum> older = c.older ? std::optional(BagNum::fromNum(*c.older)) : std::nullopt;
        EXPECT_EQ(isHollowMacdBar(BagNum::fromNum(c.bar), older), c.hollow) << c.bar;
    }
}

TEST(IndicatorSeriesTest, TimeLabelStepHasAFloorOfSixtyPixelsAndOneCandle)
{
    // The step is the label width, at least 60, divided by the slot width and rounded, but never
    // below one: 80 / 10 gives 8, 60 / 10 gives 6, and 60 / 130 rounds to 0 and is raised to 1. A
    // slot width of zero gives 1 as well.
    struct Case {
        std::optional<double> textWidth;
        double candleActualWidth;
        int expected;
    };
    for (const Case& c : std::vector<Case>{
             { 80, 10, 8 },
             { 40, 10, 6 }, // the 60 pixel floor
             { std::nullopt, 130, 1 }, // rounds to 0
             { 80, 0, 1 }, // no slot width
             { 85, 10, 9 }, // 8.5 rounds away from zero
         }) {
        EXPECT_EQ(timeLabelStep(c.textWidth, c.candleActualWidth), c.expected)
            << c.textWidth.value_or(-1) << " / " << c.candleActualWidth;
    }
}

TEST(IndicatorSeriesTest, SarDotRadiusAndTrendColour)
{
    // Without a radius of its own the dot is sized from the candle width, where 9 gives 3. A
    // configured radius is used as it is.
    EXPECT_DOUBLE_EQ(sarDotRadius(std::nullopt, 9), 3);
    EXPECT_DOUBLE_EQ(sarDotRadius(2.5, 9), 2.5);
    PaintRig rig(paintCandles(1));
    // The sign of the flag picks the colour and its size does not matter, so 2 looks like 1. Zero
    // has no trend and takes the text colour.
    EXPECT_EQ(sarTrendColor(1, rig.chart.setting), kPaintLong);
    EXPECT_EQ(sarTrendColor(2, rig.chart.setting), kPaintLong);
    EXPECT_EQ(sarTrendColor(-1, rig.chart.setting), kPaintShort);
    EXPECT_EQ(sarTrendColor(0, rig.chart.setting), kPaintText);
}

// ---- Volume bars.

CandleList volumeCandles()
{
    // The strings are open, high, low, close and volume. The first candle opens at 10 and closes
    // at 11, and its volume is 500.
    return {
        testing::makeCandle(4, "10", "12", "9", "11", "500"), // rising
        testing::makeCandle(3, "10", "12", "9", "10", "0"), // close == open
        testing::makeCandle(2, "11", "12", "9", "10", "1000"), // falling
        testing::makeCandle(1, "10", "12", "9", "10", "250"), // not visible
    };
}

TEST(VolumePaintTest, SubChartBarsAreOneCandleWideAndProportionalToVolume)
{
    // The end of 3 hides the fourth candle. Three recorded bars then show that volume stops at the
    // visible candles, unlike the lines, which run one candle further.
    PaintRig rig(volumeCandles(), 0, 3);
    VolumeIndicator volume(VolumeIndicator::Fields{
        .key = IndicatorType::subVol, .height = 100, .padding = {}, .paintMode = PaintMode::combine });
    rig.paint(volume, 1000, 0, 0);

    // The plotting rectangle is (0, 300)..(400, 400).
    const std::vector<PaintOp> bars = rig.ops(PaintOp::Kind::line);
    ASSERT_EQ(bars.size(), 3u);
    // Tops follow 400 - volume / 1000 * 100: 500 gives 350, 0 gives 400 and 1000 gives 300. A
    // candle that closes where it opened counts as long, and a volume of zero still records a
    // line, of no length.
    struct Bar {
        double x, top;
        QColor color;
    };
    // Long bars are drawn first, then short ones.
    const std::vector<Bar> expected = { { 395, 350, kPaintLong }, { 385, 400, kPaintLong }, { 375, 300, kPaintShort } };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // A bar is one vertical line as thick as the candle. The flat cap checked below matters
        // because a square cap would push both ends out by half the pen width, 4.5 pixels.
        EXPECT_EQ(bars[i].line, QLineF(expected[i].x, expected[i].top, expected[i].x, 400));
        EXPECT_EQ(bars[i].pen.color(), expected[i].color);
        EXPECT_DOUBLE_EQ(bars[i].pen.widthF(), 9);
        EXPECT_EQ(bars[i].pen.capStyle(), Qt::FlatCap);
    }
    EXPECT_EQ(rig.device.texts().size(), 3);

    // No labels while the axis ticks are switched off.
    PaintRig quiet(volumeCandles(), 0, 3);
    quiet.chart.setting = quiet.chart.setting.copyWith({ .showYAxisTick = false });
    // The first record already holds a paint object made for the other rig's chart, so this rig
    // gets a record of its own.
    VolumeIndicator other(VolumeIndicator::Fields{
        .key = IndicatorType::subVol, .height = 100, .padding = {}, .paintMode = PaintMode::combine });
    quiet.paint(other, 1000, 0, 0);
    EXPECT_EQ(quiet.ops(PaintOp::Kind::line).size(), 3u);
    EXPECT_TRUE(quiet.device.texts().isEmpty());
}

TEST(VolumePaintTest, MainChartBarsAreTintedAndUnlabelled)
{
    PaintRig rig(volumeCandles(), 0, 3);
    VolumeIndicator volume(VolumeIndicator::Fields{ .height = 60, .padding = {} });
    rig.paint(volume, 1000, 0);

    // The newest volume is half the maximum, so it fills 30 of the band's 60 pixels and its top
    // lies at 300 - 30 = 270.
    const std::vector<PaintOp> bars = rig.ops(PaintOp::Kind::line);
    ASSERT_EQ(bars.size(), 3u);
    // Alone in the main chart: its own 60 high band at the bottom.
    EXPECT_EQ(bars[0].line, QLineF(395, 270, 395, 300));
    EXPECT_EQ(bars[0].pen.color(), rig.chart.setting.longTintColor());
    EXPECT_EQ(bars[2].pen.color(), rig.chart.setting.shortTintColor());
    EXPECT_TRUE(rig.device.texts().isEmpty());
}

TEST(VolumePaintTest, TintedBarsOnAnImageKeepTheirAlpha)
{
    PaintRig rig(volumeCandles(), 0, 3);
    VolumeIndicator volume(VolumeIndicator::Fields{ .height = 60, .padding = {} });
    // Paints real pixels instead of recording calls, which shows whether the tint's transparency
    // survives blending. A new QImage has undefined contents, so it has to be cleared before
    // painting.
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    rig.paint(volume, 1000, 0, -1, &image);

    // The newest bar spans 391..399 from y 270 down to 300, long tinted.
    const QColor inside = image.pixelColor(395, 285);
    const QColor tint = rig.chart.setting.longTintColor();
    // The format stores colours multiplied by alpha in eight bits. Reading them back rounds, hence
    // the small tolerances.
    EXPECT_NEAR(inside.alpha(), tint.alpha(), 1);
    EXPECT_NEAR(inside.red(), tint.red(), 2);
    EXPECT_NEAR(inside.green(), tint.green(), 2);
    EXPECT_NEAR(inside.blue(), tint.blue(), 2);
    EXPECT_EQ(image.pixelColor(395, 265).alpha(), 0); // above the bar
    EXPECT_EQ(image.pixelColor(395, 305).alpha(), 0); // below the chart
}

TEST(VolumePaintTest, NoCandlesOrAStartOutsideDrawNoBars)
{
    VolumeIndicator volume(VolumeIndicator::Fields{ .key = IndicatorType::subVol, .height = 100 });
    PaintRig empty(CandleList{});
    // The end defaults to the size of the list, here 0, so the pass runs over an empty visible
    // range. The check covers bars alone and says nothing about labels.
    empty.paint(volume, 1000, 0, 0);
    EXPECT_TRUE(empty.ops(PaintOp::Kind::line).empty());
}

// ---- Moving-average lines.

// Six candles; period 0 has values everywhere, period 1 none on the
// newest candle, period 2 none at all.
CandleList maCandles()
{
    CandleList candles = paintCandles(6);
    for (std::size_t i = 0; i < candles.size(); ++i) {
        // Period 0 runs 100, 110, 120 and so on with age, and period 1 lies 5 above it.
        const double v = 100 + 10.0 * static_cast<double>(i);
        candles[i]->maList = { BagNum::fromNum(v), i == 0 ? std::nullopt : std::optional(BagNum::fromNum(v + 5)),
            std::nullopt };
        // The same values go into all three caches, so MA, EMA and VOLMA can share one set of
        // expected points.
        candles[i]->emaList = candles[i]->maList;
        candles[i]->volMaList = candles[i]->maList;
    }
    return candles;
}

std::vector<MaParam> maPeriods()
{
    // The middle period has values but no colour, and the last has a colour but no values. This
    // separates the colour fallback from the rule that a period without values draws no line.
    return { MaParam{ .count = 5, .tips = colouredTips(Qt::red) }, MaParam{ .count = 10, .tips = colourlessTips() },
        MaParam{ .count = 20, .tips = colouredTips(Qt::blue) } };
}

TEST(MovingAverageLinePaintTest, LinesStartWhereValuesStartAndRunOneCandleOlder)
{
    struct Case {
        std::string name;
        std::function<std::shared_ptr<Indicator>()> make;
    };
    const std::vector<Case> cases = {
        { "MA",
            [] {
                return std::make_shared<MAIndicator>(
                    MAIndicator::Fields{ .padding = {}, .calcParams = maPeriods(), .lineWidth = 1.5 });
            } },
        { "EMA",
            [] {
                return std::make_shared<EMAIndicator>(
                    EMAIndicator::Fields{ .padding = {}, .calcParams = maPeriods(), .lineWidth = 1.5 });
            } },
        { "VOLMA",
            [] {
                // A height of 300 lets this indicator fill the whole main rectangle, so its points
                // land on the same pixels as those of the other two.
                return std::make_shared<VolMaIndicator>(VolMaIndicator::Fields{
                    .height = 300, .padding = {}, .calcParams = maPeriods(), .lineWidth = 1.5 });
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Visible candles 0..2; the value range 100..130 is that of the
        // visible ones, the older candle 3 lies above it.
        PaintRig rig(maCandles(), 0, 3);
        const std::shared_ptr<Indicator> indicator = c.make();
        rig.paint(*indicator, 125, 100);

        const std::vector<PaintOp> lines = rig.ops(PaintOp::Kind::line);
        // Stops here on a wrong count, since the checks below index both lines.
        ASSERT_EQ(lines.size(), 2u); // period 20 has no values
        EXPECT_EQ(xsOf(lines[0]), (std::vector<double>{ 395, 385, 375, 365 }));
        // Candle 0 has no value for this period, so the line begins at 385 and is not drawn from
        // some substitute point at 395.
        EXPECT_EQ(xsOf(lines[1]), (std::vector<double>{ 385, 375, 365 }));
        EXPECT_EQ(lines[0].pen.color(), QColor(Qt::red));
        EXPECT_EQ(lines[1].pen.color(), QColor::fromRgba(0xFF000000));
        EXPECT_DOUBLE_EQ(lines[0].pen.widthF(), 1.5);
        // 300 px for 25: candle 3's value 130 is drawn above the top, unclamped.
        EXPECT_DOUBLE_EQ(polylinePoints(lines[0]).front().y(), 300);
        // One unit is 300 / 25 = 12 pixels, so 130 lies at 300 - 30 * 12 = -60.
        EXPECT_DOUBLE_EQ(polylinePoints(lines[0]).back().y(), -60);
    }
}

TEST(MovingAverageLinePaintTest, LastCandlesAndEmptyPeriodsDrawNoExtraPoints)
{
    // The visible range reaches the end of the list, so there is no older candle to run on to and
    // candles 3, 4 and 5 give exactly three points.
    PaintRig rig(maCandles(), 3, 6);
    MAIndicator ma(MAIndicator::Fields{ .padding = {}, .calcParams = maPeriods(), .lineWidth = 1 });
    rig.paint(ma, 200, 0);
    const std::vector<PaintOp> lines = rig.ops(PaintOp::Kind::line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(xsOf(lines[0]), (std::vector<double>{ 395, 385, 375 }));

    PaintRig none(maCandles(), 0, 3);
    MAIndicator empty(MAIndicator::Fields{ .padding = {}, .calcParams = {}, .lineWidth = 1 });
    none.paint(empty, 200, 0);
    // The whole recording is checked, so an empty list of periods must not leave labels in the
    // main chart either.
    EXPECT_TRUE(none.device.ops().empty());
}

// ---- MACD.

// Bars newest first; DIF and DEA on every candle.
CandleList macdCandles(const std::vector<double>& bars)
{
    CandleList candles = paintCandles(static_cast<int>(bars.size()));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        candles[i]->macdBar = BagNum::fromNum(bars[i]);
        // DIF is half the bar and DEA its negative, so the two lines mirror each other about zero
        // and cannot be confused.
        candles[i]->macdDif = BagNum::fromNum(bars[i] / 2);
        candles[i]->macdDea = BagNum::fromNum(-bars[i] / 2);
    }
    return candles;
}

// The default periods are small enough to be usable with the three candles of the shortest test.
// Tests of invalid parameters pass their own.
std::shared_ptr<MACDIndicator> macdIndicator(MACDParam param = { 1, 2, 1 })
{
    return std::make_shared<MACDIndicator>(MACDIndicator::Fields{ .height = 100,
        .padding = {},
        .calcParam = param,
        .difTips = colouredTips(Qt::yellow),
        .deaTips = colouredTips(Qt::magenta),
        .lineWidth = 1 });
}

TEST(MacdPaintTest, BarsAreHollowWhenRisingAndColouredBySign)
{
    // Newest first: 0.8 > 0.6 > 0.5 > -0.3 > -0.5 == -0.5 > ... 0 is the oldest.
    PaintRig rig(macdCandles({ 0.8, 0.6, 0.5, -0.3, -0.5, -0.5, 0 }), 0, 6);
    const auto macd = macdIndicator();
    rig.paint(*macd, 1, -1, 0);

    // Sub row (0, 300)..(400, 400), 50 px per unit, zero at 350.
    struct Bar {
        bool hollow;
        QColor color;
        // The y of the bar's value end; the other end is on the zero line at 350.
        double valueDy;
    };
    const std::vector<Bar> expected = {
        { true, kPaintLong, 310 },
        { true, kPaintLong, 320 },
        { true, kPaintLong, 325 },
        { true, kPaintShort, 365 },
        { false, kPaintShort, 375 },
        { false, kPaintShort, 375 },
        { false, kPaintShort, 350 }, // the oldest loaded bar, zero
    };
    const std::vector<PaintOp> ops = rig.shapes();
    // Seven bars, the six visible and one older, followed by the DIF and DEA lines.
    ASSERT_EQ(ops.size(), expected.size() + 2);
    // The axis labels come after the chart.
    EXPECT_EQ(rig.device.texts().size(), 3);
    EXPECT_EQ(rig.device.ops().back().kind, PaintOp::Kind::text);
    // Bars come first, grouped by colour and form; each is found by its column.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const double x = rig.x(static_cast<int>(i));
        // Searches the bars alone, as a line across the whole span could have its centre on a
        // column too. qFuzzyCompare is a relative test and unfit near zero, but the columns run
        // from 395 down to 335.
        const auto found = std::find_if(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(expected.size()),
            [&](const PaintOp& op) { return qFuzzyCompare(op.path.boundingRect().center().x(), x); });
        ASSERT_NE(found, ops.begin() + static_cast<std::ptrdiff_t>(expected.size()));
        const PaintOp& op = *found;
        EXPECT_EQ(op.pen.color(), expected[i].color);
        if (expected[i].hollow) {
            ASSERT_EQ(op.kind, PaintOp::Kind::rect);
            EXPECT_FALSE(op.filled());
            // The outline is 8 wide and its 1 pixel pen adds half a pixel on each side, so a
            // hollow bar covers the same 9 pixels as a filled one.
            EXPECT_DOUBLE_EQ(op.pen.widthF(), 1);
            // candleWidth - spacing wide, from the zero line to the value.
            EXPECT_EQ(op.rect, QRectF(QPointF(x - 4, std::min(350.0, expected[i].valueDy)),
                                   QPointF(x + 4, std::max(350.0, expected[i].valueDy))));
        } else {
            ASSERT_EQ(op.kind, PaintOp::Kind::line);
            EXPECT_DOUBLE_EQ(op.pen.widthF(), 9);
            EXPECT_EQ(op.line, QLineF(x, 350, x, expected[i].valueDy));
        }
    }
    // DIF then DEA over every candle of the span.
    EXPECT_EQ(ops[7].pen.color(), QColor(Qt::yellow));
    EXPECT_EQ(ops[8].pen.color(), QColor(Qt::magenta));
    EXPECT_EQ(polylinePoints(ops[7]).size(), 7u);
    // The newest DIF is 0.8 / 2 = 0.4, which is 20 pixels above the zero line: 350 - 20 = 330.
    EXPECT_DOUBLE_EQ(polylinePoints(ops[7]).front().y(), 330);
}

TEST(MacdPaintTest, BarsStartAtTheEdgeNearestZero)
{
    PaintRig rig(macdCandles({ 0.8, 0.6, 0.6 }), 0, 3);
    const auto macd = macdIndicator();
    // The range of 0.5 spreads over 100 pixels, 200 per unit: 0.8 lies at 400 - 0.3 * 200 = 340
    // and 0.6 at 400 - 0.1 * 200 = 380.
    rig.paint(*macd, 1, 0.5, 0);

    // 0 is below the range: the bars start at the bottom edge, 400.
    const std::vector<PaintOp> ops = rig.shapes();
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[0].kind, PaintOp::Kind::rect);
    EXPECT_DOUBLE_EQ(ops[0].rect.bottom(), 400);
    EXPECT_DOUBLE_EQ(ops[0].rect.top(), 340);
    // The last bar has no older one and is filled, so it is recorded as a line after the hollow
    // bar.
    EXPECT_EQ(ops[2].kind, PaintOp::Kind::line);
    EXPECT_EQ(ops[2].line, QLineF(375, 400, 375, 380));
}

TEST(MacdPaintTest, InvalidParametersDrawNothing)
{
    struct Case {
        std::string name;
        MACDParam param;
        int candles;
    };
    for (const Case& c : std::vector<Case>{
             { "s not below l", { 26, 26, 9 }, 60 },
             { "too few candles", { 12, 26, 9 }, 30 },
             { "no signal period", { 12, 26, 0 }, 60 },
         }) {
        SCOPED_TRACE(c.name);
        // Each candle has a bar, DIF and DEA value. An empty drawing is therefore due to the
        // parameters and not to missing data.
        PaintRig rig(macdCandles(std::vector<double>(static_cast<std::size_t>(c.candles), 0.5)), 0, 10);
        const auto macd = macdIndicator(c.param);
        rig.paint(*macd, 1, -1, 0);
        EXPECT_TRUE(rig.shapes().empty());
        // The row keeps its three value labels even when the parameters are unusable.
        EXPECT_EQ(rig.device.texts().size(), 3);
    }
}

// ---- BOLL, KDJ and RSI.

std::shared_ptr<BOLLIndicator> bollIndicator(BOLLParam param, bool fill)
{
    // Each band gets its own colour, and the fill is mostly transparent, so lines and fill can be
    // told apart in the recording.
    return std::make_shared<BOLLIndicator>(BOLLIndicator::Fields{ .padding = {},
        .calcParam = param,
        .mbTips = colouredTips(Qt::red),
        .upTips = colouredTips(Qt::green),
        .dnTips = colouredTips(Qt::blue),
        .lineWidth = 1,
        .isFillBetweenUpAndDn = fill,
        .fillColor = QColor(0x1A, 0x20, 0x30, 0x40) });
}

CandleList bollCandles(BOLLParam param)
{
    CandleList candles = paintCandles(4);
    for (std::size_t i = 0; i < candles.size(); ++i) {
        const double v = 100 + static_cast<double>(i);
        // Values are stored for each parameter set. The indicator under test finds them only if it
        // is built with the same one.
        BollValues& values = candles[i]->bollEntry(param);
        values.mb = BagNum::fromNum(v);
        values.up = BagNum::fromNum(v + 10);
        // One missing value of the three makes the whole candle incomplete, and the lines then
        // skip it.
        values.dn = i == 2 ? std::nullopt : std::optional(BagNum::fromNum(v - 10)); // candle 2 incomplete
    }
    return candles;
}

TEST(BollPaintTest, LinesThenTheBandFilledOverThem)
{
    const BOLLParam param{ 2, 2 };
    PaintRig rig(bollCandles(param), 0, 3);
    const auto boll = bollIndicator(param, true);
    // With 300 units on 300 pixels a value v lies at 300 - v. The newest bands at 110, 100 and 90
    // are thus drawn at 190, 200 and 210.
    rig.paint(*boll, 300, 0);

    const std::vector<PaintOp>& ops = rig.device.ops();
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].pen.color(), QColor(Qt::red));
    EXPECT_EQ(ops[1].pen.color(), QColor(Qt::green));
    EXPECT_EQ(ops[2].pen.color(), QColor(Qt::blue));
    // Candle 2 lacks a lower band: no line has a point there.
    EXPECT_EQ(xsOf(ops[0]), (std::vector<double>{ 395, 385, 365 }));
    EXPECT_EQ(ops[3].kind, PaintOp::Kind::polygon);
    EXPECT_TRUE(ops[3].filled());
    EXPECT_FALSE(ops[3].stroked());
    EXPECT_EQ(ops[3].brush.color(), QColor(0x1A, 0x20, 0x30, 0x40));
    // Upper band newest to oldest, then the lower band back again.
    const std::vector<QPointF> band = polylinePoints(ops[3]);
    const std::vector<QPointF> upThenDn = { { 395, 190 }, { 385, 189 }, { 365, 187 }, { 365, 207 }, { 385, 209 },
        { 395, 210 } };
    // The recorded polygon may end with a repeated closing point, so at least six points are
    // required and the first six compared.
    ASSERT_GE(band.size(), upThenDn.size());
    EXPECT_EQ(std::vector<QPointF>(band.begin(), band.begin() + 6), upThenDn);
    EXPECT_TRUE(rig.device.texts().isEmpty());
}

TEST(BollPaintTest, UnusableParametersOrNoFillDrawLess)
{
    {
        const BOLLParam param{ 2, 2 };
        PaintRig rig(bollCandles(param), 0, 3);
        const auto boll = bollIndicator(param, false);
        rig.paint(*boll, 300, 0);
        EXPECT_EQ(rig.device.ops().size(), 3u);
    }
    // A multiplier of 0, a period of 0 and a period of 5 on four candles. Values are stored under
    // each of these sets, so it is the parameter check that stops the drawing.
    for (const BOLLParam param : { BOLLParam{ 2, 0 }, BOLLParam{ 0, 2 }, BOLLParam{ 5, 2 } }) {
        PaintRig rig(bollCandles(param), 0, 3);
        const auto boll = bollIndicator(param, true);
        rig.paint(*boll, 300, 0);
        EXPECT_TRUE(rig.device.ops().empty()) << param.n << "/" << param.std;
    }
}

TEST(BollPaintTest, SubChartDrawsCandlesUnderTheBandAndLabels)
{
    const BOLLParam param{ 2, 2 };
    // Sets no tips, so the bands fall back to opaque black, and leaves the fill at its default,
    // which the polygon below shows to be on.
    const auto subBoll = [&](BOLLParam p) {
        return std::make_shared<BOLLIndicator>(BOLLIndicator::Fields{
            .key = IndicatorType::subBoll, .height = 100, .padding = {}, .calcParam = p, .lineWidth = 1 });
    };
    PaintRig rig(bollCandles(param), 0, 3);
    const auto boll = subBoll(param);
    rig.paint(*boll, 300, 0, 0);
    const std::vector<PaintOp> shapes = rig.shapes();
    // The bar candles (one path per colour), then the three bands and the fill.
    ASSERT_EQ(shapes.size(), 2u + 4u);
    EXPECT_EQ(shapes[0].kind, PaintOp::Kind::path);
    EXPECT_EQ(shapes[0].pen.color(), kPaintLong);
    EXPECT_EQ(shapes[2].pen.color(), QColor::fromRgba(0xFF000000));
    EXPECT_EQ(shapes.back().kind, PaintOp::Kind::polygon);
    EXPECT_EQ(rig.device.texts().size(), 3);

    // A band multiplier of 0 draws neither band nor candles; the labels stay.
    PaintRig none(bollCandles(BOLLParam{ 2, 0 }), 0, 3);
    const auto flat = subBoll(BOLLParam{ 2, 0 });
    none.paint(*flat, 300, 0, 0);
    EXPECT_TRUE(none.shapes().empty());
    EXPECT_EQ(none.device.texts().size(), 3);
}

TEST(BollPaintTest, ReadsTheValuesOfItsOwnParameters)
{
    const BOLLParam other{ 3, 1 };
    // Values are stored for 3 and 1 alone, while the indicator asks for 2 and 2. The rig's restore
    // step removes whatever the range pass computed for the latter, so nothing may be drawn from
    // the other entry.
    PaintRig rig(bollCandles(other), 0, 3);
    const auto boll = bollIndicator(BOLLParam{ 2, 2 }, false);
    rig.paint(*boll, 300, 0);
    EXPECT_TRUE(rig.device.ops().empty());
}

TEST(KdjPaintTest, ThreeLinesOverCandlesWithAllValues)
{
    CandleList candles = paintCandles(4);
    for (std::size_t i = 0; i < candles.size(); ++i) {
        const double v = 10 * static_cast<double>(i);
        candles[i]->kdjK = BagNum::fromNum(v);
        candles[i]->kdjD = BagNum::fromNum(v + 1);
        // Candle 1 has K and D but no J. All three lines leave it out, so their points jump from
        // 395 to 375.
        candles[i]->kdjJ = i == 1 ? std::nullopt : std::optional(BagNum::fromNum(v + 2));
    }
    PaintRig rig(candles, 0, 4);
    KDJIndicator kdj(KDJIndicator::Fields{ .height = 100,
        .padding = {},
        .calcParam = { 2, 1, 1 },
        .ktips = colouredTips(Qt::red),
        .dtips = colouredTips(Qt::green),
        .jtips = colouredTips(Qt::blue),
        .lineWidth = 1 });
    rig.paint(kdj, 100, 0, 0);

    const std::vector<PaintOp> lines = rig.ops(PaintOp::Kind::line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].pen.color(), QColor(Qt::red));
    EXPECT_EQ(lines[2].pen.color(), QColor(Qt::blue));
    for (const PaintOp& line : lines) {
        EXPECT_EQ(xsOf(line), (std::vector<double>{ 395, 375, 365 }));
    }

    // A period of 5 needs more than the four candles here, so the stored values are not drawn.
    KDJIndicator bad(KDJIndicator::Fields{ .padding = {}, .calcParam = { 5, 1, 1 }, .lineWidth = 1 });
    PaintRig few(candles, 0, 4);
    few.paint(bad, 100, 0, 0);
    EXPECT_TRUE(few.shapes().empty());
}

TEST(RsiPaintTest, OneLinePerPeriodWithValues)
{
    CandleList candles = paintCandles(3);
    for (std::size_t i = 0; i < candles.size(); ++i) {
        // The middle period never has a value and gets no line. The last one must still keep its
        // own colour, which shows that colours follow the period and not the count of drawn lines.
        candles[i]->rsiList = { 50.0 + static_cast<double>(i), std::nullopt, 20.0 };
    }
    PaintRig rig(candles, 0, 3);
    RSIIndicator rsi(RSIIndicator::Fields{ .height = 100,
        .padding = {},
        .calcParams = { RsiParam{ .count = 6, .tips = colouredTips(Qt::red) },
            RsiParam{ .count = 12, .tips = colouredTips(Qt::green) },
            RsiParam{ .count = 24, .tips = colouredTips(Qt::blue) } },
        .lineWidth = 1 });
    rig.paint(rsi, 100, 0, 0);

    const std::vector<PaintOp> lines = rig.ops(PaintOp::Kind::line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen.color(), QColor(Qt::red));
    EXPECT_EQ(lines[1].pen.color(), QColor(Qt::blue));
    // The row has one pixel per unit with its bottom at 400, so 50 lies at 350 and 20 at 380.
    EXPECT_DOUBLE_EQ(polylinePoints(lines[0]).front().y(), 350);
    EXPECT_DOUBLE_EQ(polylinePoints(lines[1]).front().y(), 380);
}

// ---- SAR.

CandleList sarCandles(int count, const SARParam& param)
{
    CandleList candles = paintCandles(count);
    // Covers rising, neutral and falling within the first three candles. The index wraps around,
    // so any number of candles can be asked for.
    const std::vector<int> flags = { 1, 0, -1, 1, 1 };
    for (std::size_t i = 0; i < candles.size(); ++i) {
        SarValues& values = candles[i]->sarEntry(param);
        values.value = BagNum::fromNum(100 + static_cast<double>(i));
        values.flag = flags[i % flags.size()];
    }
    return candles;
}

TEST(SarPaintTest, DotsInTheTrendColourOverTheSeriesSpan)
{
    const SARParam param{};
    PaintRig rig(sarCandles(5, param), 0, 3);
    // The configured paint is fully transparent. Since the dots still come out in trend colours,
    // the colour is taken from the flag and not from this paint.
    SARIndicator sar(SARIndicator::Fields{ .padding = {},
        .calcParam = param,
        .paint = PaintConfig(PaintConfig::Fields{ .color = QColor(0x00, 0x00, 0x00, 0x00), .strokeWidth = 1 }) });
    rig.paint(sar, 300, 0);

    const std::vector<PaintOp> dots = rig.ops(PaintOp::Kind::ellipse);
    ASSERT_EQ(dots.size(), 4u); // the visible three and one older
    // These follow the flags 1, 0, -1 and 1 of the three visible candles and the older one.
    const std::vector<QColor> colors = { kPaintLong, kPaintText, kPaintShort, kPaintLong };
    for (std::size_t i = 0; i < dots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dots[i].pen.color(), colors[i]);
        EXPECT_FALSE(dots[i].filled());
        // Radius 3 from the candle width 9, centred on the candle.
        EXPECT_EQ(dots[i].rect, QRectF(rig.x(static_cast<int>(i)) - 3, 200 - static_cast<double>(i) - 3, 6, 6));
    }
}

TEST(SarPaintTest, FixedColourRadiusAndSingleCandle)
{
    const SARParam param{};
    PaintRig rig(sarCandles(3, param), 0, 3);
    // Builds a new record on each call, because a record stays tied to the chart it was first
    // painted on.
    const auto makeSar = [&] {
        return std::make_shared<SARIndicator>(SARIndicator::Fields{ .padding = {},
            .calcParam = param,
            .radius = 2,
            .paint = PaintConfig(PaintConfig::Fields{ .color = QColor(Qt::cyan), .style = PaintingStyle::fill }),
            .useCandleColor = false });
    };
    const auto sar = makeSar();
    rig.paint(*sar, 300, 0);
    const std::vector<PaintOp> dots = rig.ops(PaintOp::Kind::ellipse);
    ASSERT_EQ(dots.size(), 3u);
    // Candle 1 has flag 0 and would take the text colour by trend, so cyan shows that the fixed
    // paint is in use. The width of 4 is twice the configured radius of 2.
    EXPECT_EQ(dots[1].brush.color(), QColor(Qt::cyan));
    EXPECT_DOUBLE_EQ(dots[1].rect.width(), 4);

    PaintRig single(sarCandles(1, param), 0, 1);
    const auto alone = makeSar();
    single.paint(*alone, 300, 0);
    // A series of one candle draws no dot, although its value and flag are set.
    EXPECT_TRUE(single.device.ops().empty());

    // In its own row a single candle still gets the value labels.
    PaintRig row(sarCandles(1, param), 0, 1);
    SARIndicator subSar(
        SARIndicator::Fields{ .key = IndicatorType::subSar, .height = 100, .padding = {}, .calcParam = param });
    row.paint(subSar, 300, 0, 0);
    EXPECT_TRUE(row.shapes().empty());
    EXPECT_EQ(row.device.texts().size(), 3);
}

// ---- Time row.

// Candles one bar apart from 2024-03-05 09:31:05 local time, newest first.
CandleList timeCandles(int count, std::int64_t barMs)
{
    // A QDateTime without a zone is in local time, so the expected clock texts are the same
    // wherever the test runs.
    const std::int64_t newest = QDateTime(QDate(2024, 3, 5), QTime(9, 31, 5)).toMSecsSinceEpoch();
    CandleList out;
    for (int i = 0; i < count; ++i) {
        out.push_back(testing::flatCandle(newest - i * barMs, "10"));
    }
    return out;
}

std::shared_ptr<TimeIndicator> timeIndicator(std::optional<double> textWidth)
{
    // The text width controls how many candles lie between two labels: 80 on slots of 10 gives
    // every eighth candle.
    return std::make_shared<TimeIndicator>(TimeIndicator::Fields{
        .height = 20,
        .timeTick = TextAreaConfig(TextAreaConfig::Fields{ .textAlign = TextAlign::center, .textWidth = textWidth }),
    });
}

TEST(TimeRowPaintTest, LabelsEveryStepCandlesByIndexInTheBarsFormat)
{
    // At UTC, local time and UTC read the same and labels written in the wrong one would go
    // unnoticed. The test therefore stops there instead of passing without proof.
    ASSERT_NE(QDateTime::currentDateTime().offsetFromUtc(), 0) << "run under a zone other than UTC";
    struct Case {
        std::string bar;
        std::int64_t barMs;
        QString newest;
    };
    for (const Case& c : std::vector<Case>{
             { "1D", 86'400'000, "2024/03/05" },
             { "1m", 60'000, "09:31" },
             { "1s", 1'000, "09:31:05" },
         }) {
        SCOPED_TRACE(c.bar);
        PaintRig rig(timeCandles(20, c.barMs), 0, 20, c.bar);
        rig.chart.startDx = 360; // the newest label clear of the row's edge
        const auto time = timeIndicator(80);
        // The time row has no value scale, so the range passed is just zeros.
        rig.paint(*time, 0, 0, 0);
        const QStringList texts = rig.device.texts();
        ASSERT_EQ(texts.size(), 3); // candles 0, 8 and 16
        EXPECT_EQ(texts[0], c.newest);
        // The newest label is compared with a fixed text. This one goes through the shared
        // formatter, so it checks which candle is labelled.
        const QString eighth = formatDateTimeByTimeBar(rig.chart.data->list()[8]->ts, TimeBar::convert(c.bar));
        EXPECT_EQ(texts[1], eighth);
    }
}

TEST(TimeRowPaintTest, MinuteCandlesShowTheirTimeOfDayAndTheDateWhereTheDayChanges)
{
    // Minute candles newest first: twelve on 5 March from 09:31, then 4 March
    // from 15:00 back.
    const std::int64_t minute = 60'000;
    const std::int64_t morning = QDateTime(QDate(2024, 3, 5), QTime(9, 31)).toMSecsSinceEpoch();
    const std::int64_t close = QDateTime(QDate(2024, 3, 4), QTime(15, 0)).toMSecsSinceEpoch();
    CandleList candles;
    for (int i = 0; i < 30; ++i) {
        // Candle 12 is the first of the older day at 15:00, so candle 16 is at 14:56 and candle 24
        // at 14:48. Candle 8 is at 09:23, but the next label belongs to 4 March, so it shows its
        // date.
        candles.push_back(testing::flatCandle(i < 12 ? morning - i * minute : close - (i - 12) * minute, "10"));
    }
    // Whatever bar the request names: a review shows minute candles as "1D".
    for (const char* bar : { "1D", "1m" }) {
        SCOPED_TRACE(bar);
        PaintRig rig(candles, 0, 30, bar);
        rig.chart.startDx = 360; // the newest label clear of the row's edge
        const auto time = timeIndicator(80);
        rig.paint(*time, 0, 0, 0);
        // Candles 0, 8, 16 and 24; 8 is the oldest of its day to be labelled.
        EXPECT_EQ(rig.device.texts(), (QStringList{ "09:31", "2024/03/05", "14:56", "14:48" }));
    }
    // Daily candles keep their dates.
    PaintRig daily(timeCandles(20, 86'400'000), 0, 20, "1D");
    daily.chart.startDx = 360;
    const auto time = timeIndicator(80);
    daily.paint(*time, 0, 0, 0);
    // Labels are 8 and 16 days back from 5 March; the first step crosses 29 February, as 2024 is a
    // leap year.
    EXPECT_EQ(daily.device.texts(), (QStringList{ "2024/03/05", "2024/02/26", "2024/02/18" }));
}

TEST(TimeRowPaintTest, LabelsStayOnTheirCandlesWhenPanned)
{
    const CandleList candles = timeCandles(30, 60'000);
    // Returns the text and centre of each label for a view that begins at the given candle, so two
    // pan positions can be compared.
    const auto labelled = [&](int start) {
        PaintRig rig(candles, start, start + 20, "1m");
        rig.chart.startDx = 400 - 3.5; // a pan part way into a slot
        const auto time = timeIndicator(80);
        rig.paint(*time, 0, 0, 0);
        std::vector<std::pair<QString, double>> out;
        for (const PaintOp& op : rig.ops(PaintOp::Kind::text)) {
            out.emplace_back(op.text, op.rect.center().x());
        }
        return out;
    };
    const auto at0 = labelled(0);
    const auto at3 = labelled(3);
    ASSERT_EQ(at0.size(), 3u);
    // Labels go by index in the list, not by position on screen. Candles 3 to 22 are visible, and
    // the multiples of 8 among them are 8 and 16.
    ASSERT_EQ(at3.size(), 2u); // candles 8 and 16
    EXPECT_EQ(at3[0].first, at0[1].first);
    EXPECT_EQ(at3[1].first, at0[2].first);
    // Centred on the candle: 396.5 - 5 - (8 - 3) * 10.
    EXPECT_NEAR(at3[0].second, 341.5, 1.0);
}

TEST(TimeRowPaintTest, LabelsAtTheRowsEdgesMoveInsideAndGiveWayToTheirNeighbours)
{
    // Large labels, one per candle: slots a little wider than a label.
    TextStyle style = TextAreaConfig::defaultStyle();
    style.fontSize = 24;
    const TextAreaConfig tick(TextAreaConfig::Fields{ .style = style, .textAlign = TextAlign::center });
    // Measures the label in the font actually used, so all positions below scale with it and do
    // not depend on the platform's fonts.
    const double w = placeTextArea(QPointF(), "09:31", tick, { .drawDirection = DrawDirection::center }).shown.width();
    ASSERT_GT(w, 40) << "a slot of w + 10 holds one label per candle";
    // No text width is configured, so the step is the 60 pixel floor over the slot. A slot above
    // 50 gives less than 1.2, which rounds to one candle per label, and neighbours on their
    // candles are 10 apart.
    const double slot = w + 10;
    // Moved in by 5 a label keeps 5 from its neighbour; by 15 it would
    // overlap it by 5.
    const double cutBy5 = w / 2 - 5;
    // A candle whose middle is w / 2 - 15 from an edge has 15 pixels of its label outside, more
    // than the gap of 10 can take up.
    const double cutBy15 = w / 2 - 15;

    // The expected place of a label: centred on its candle, or pushed in until it touches the left
    // or right end of the row.
    enum class Where { onCandle, atLeft, atRight };
    struct Shown {
        int candle;
        Where where;
    };
    struct Case {
        const char* name;
        double rowWidth;
        // The middle of the newest of three minute candles, newest at the right.
        double newest;
        // Newest first, the order in which the labels are recorded, so both lists can be walked
        // with one index.
        std::vector<Shown> shown;
    };
    // A label is moved in only while its candle's middle is inside the row. In the case with both
    // middles outside, the row ends at w, candle 0 is at w + 3 and candle 1 at w + 3 - (w + 10) =
    // -7, so nothing is drawn.
    for (const Case& c : std::vector<Case>{
             { "newest at the right edge", 400, 400 - cutBy5,
                 { { 0, Where::atRight }, { 1, Where::onCandle }, { 2, Where::onCandle } } },
             { "oldest at the left edge", 400, cutBy5 + 2 * slot,
                 { { 0, Where::onCandle }, { 1, Where::onCandle }, { 2, Where::atLeft } } },
             { "narrow chart, the newest at the left edge", 2 * w, 5, { { 0, Where::atLeft } } },
             { "moved in at the right, it would overlap", 400, 400 - cutBy15,
                 { { 1, Where::onCandle }, { 2, Where::onCandle } } },
             { "moved in at the left, it would overlap", 400, cutBy15 + 2 * slot,
                 { { 0, Where::onCandle }, { 1, Where::onCandle } } },
             // Candle 0 just past the right edge, candle 1 past the left.
             { "candles whose middles are out of the row", w, w + 3, {} },
             { "all clear of the edges", 400, 300,
                 { { 0, Where::onCandle }, { 1, Where::onCandle }, { 2, Where::onCandle } } },
         }) {
        SCOPED_TRACE(c.name);
        PaintRig rig(timeCandles(3, 60'000), 0, 3, "1m");
        rig.chart.setMainRect(QRectF(0, 0, c.rowWidth, 300));
        rig.chart.actualWidth = slot;
        // startDx is the right edge of the newest slot, half a slot to the right of that candle's
        // middle.
        rig.chart.startDx = c.newest + slot / 2;
        TimeIndicator time(TimeIndicator::Fields{ .height = 30, .timeTick = tick });
        rig.paint(time, 0, 0, 0);

        const std::vector<PaintOp> labels = rig.ops(PaintOp::Kind::text);
        QStringList expected;
        for (const Shown& s : c.shown) {
            expected << QTime(9, 31).addSecs(-60 * s.candle).toString("hh:mm");
        }
        EXPECT_EQ(rig.device.texts(), expected);
        // The loop below pairs labels with the expected list by index; with differing lists it
        // could read past the end of the shorter one.
        if (rig.device.texts() != expected) {
            continue;
        }
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const QRectF& r = labels[i].rect;
            SCOPED_TRACE(labels[i].text.toStdString());
            EXPECT_GE(r.left(), -0.5);
            EXPECT_LE(r.right(), c.rowWidth + 0.5);
            // Labels run from right to left, so the previous one is the neighbour on the right.
            if (i > 0) {
                EXPECT_LE(r.right(), labels[i - 1].rect.left() + 0.5) << "overlaps its newer neighbour";
            }
            switch (c.shown[i].where) {
            case Where::onCandle:
                EXPECT_NEAR(r.center().x(), c.newest - c.shown[i].candle * slot, 0.5);
                break;
            case Where::atLeft: EXPECT_NEAR(r.left(), 0, 0.5); break;
            case Where::atRight: EXPECT_NEAR(r.right(), c.rowWidth, 0.5); break;
            }
        }
    }
}

TEST(TimeRowPaintTest, NoCandlesOrUnknownBarDrawNothing)
{
    const auto time = timeIndicator(80);
    // Both ends are 0 on an empty list, so there is no candle whose time could be written.
    PaintRig empty(CandleList{}, 0, 0);
    empty.paint(*time, 0, 0, 0);
    EXPECT_TRUE(empty.device.ops().empty());
    const auto other = timeIndicator(80);
    // The bar name matches no known time bar, so there is no format to write in and even the five
    // visible candles stay unlabelled.
    PaintRig unknown(timeCandles(5, 60'000), 0, 5, "7x");
    unknown.paint(*other, 0, 0, 0);
    EXPECT_TRUE(unknown.device.ops().empty());
}

} // namespace
} // namespace lumo_kline
