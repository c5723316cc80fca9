// The candle chart: candle colours and shapes, the high and low marks, the
// trade marks, the price axis or base line and the newest-price mark.

#include "lumo_kline/src/indicators/candle_indicator.h"
#include "lumo_kline/src/indicators/candle_paint_object.h"
#include "lumo_kline/tests/support/candle_fixtures.h"
#include "lumo_kline/tests/support/fake_paint_controller.h"
#include "lumo_kline/tests/support/manual_kline_clock.h"
#include "lumo_kline/tests/support/qt_printers.h"
#include "lumo_kline/tests/support/recording_paint_device.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::FakePaintController;
using testing::PaintOp;
using testing::RecordingPaintDevice;

// One day is 24 * 3600 * 1000 milliseconds.
constexpr std::int64_t kCandleDayMs = 86'400'000;
const QColor kLong(Qt::green);
const QColor kShort(Qt::red);

// Prices are given as text so that Decimal holds them exactly. The sign of buyNum selects the
// trade mark, with 0 for none, and prechange decides the colour of a candle whose prices are all
// equal.
CandlePtr candleOf(const char* o, const char* h, const char* l, const char* c, const char* prechange = "0.1",
    double buyNum = 0, std::int64_t ts = 0)
{
    return CandleModel::create({ .ts = ts,
        .o = Decimal::parse(o),
        .h = Decimal::parse(h),
        .l = Decimal::parse(l),
        .c = Decimal::parse(c),
        .v = Decimal(100),
        .prechange = Decimal::parse(prechange),
        .buyNum = buyNum });
}

TextAreaConfig markText()
{
    TextStyle style = TextAreaConfig::defaultStyle();
    return TextAreaConfig(TextAreaConfig::Fields{ .style = style });
}

// Length and spacing together set how far the label stands from its candle: markOf(10, 2) puts it
// 12 px away.
MarkConfig markOf(double length, double spacing, bool show = true)
{
    return MarkConfig(MarkConfig::Fields{ .show = show,
        .spacing = spacing,
        .line = LineConfig(LineConfig::Fields{ .length = length }),
        .text = markText() });
}

// A 400 x 300 main chart, slots of 10 ending at x = 400, candle width 9.
class CandlePaintingTest : public ::testing::Test {
protected:
    CandlePaintingTest()
    {
        // The settings are changed by copying their fields, editing the copy and building a new
        // SettingConfig from it.
        SettingConfig::Fields f = chart.setting.fields();
        f.longColor = kLong;
        f.shortColor = kShort;
        f.textColor = QColor(Qt::black);
        f.candleLineWidth = 1;
        f.candleWidth = 9;
        f.ticksText = markText();
        chart.setting = SettingConfig(f);
    }

    // Builds a fresh indicator over the list, newest candle first, and returns its paint object
    // ready to draw. The object belongs to the indicator held by the fixture, so a further call
    // replaces it and an earlier reference must not be used afterwards. MinMax takes the maximum
    // first.
    CandlePaintObject& candles(CandleIndicator::Fields fields, const CandleList& list,
        std::optional<MinMax> range = MinMax(BagNum::fromInt(100), BagNum::fromInt(0)), const std::string& bar = "1D")
    {
        // Without padding the range fills the whole 300 px height, so 100 to 0 gives 3 px per
        // unit. The expected coordinates in the tests rest on this.
        fields.padding = {};
        indicator = std::make_shared<CandleIndicator>(std::move(fields));
        chart.data = std::make_shared<KlineData>(CandleReq{ .instId = "AAA", .bar = bar, .precision = 2 }, list);
        chart.data->setStart(0);
        chart.data->setEnd(static_cast<int>(list.size()));
        indicator->ensurePaintObject(chart);
        auto& po = static_cast<CandlePaintObject&>(*indicator->paintObject());
        po.doInitState(-1, 0, static_cast<int>(list.size()), true);
        // Set after doInitState so that the fixed range is the one in force when painting starts.
        // With nullopt the range stays as doInitState left it.
        if (range) {
            po.setMinMax(std::make_shared<MinMax>(*range));
        }
        return po;
    }

    // Clears the earlier recording first, so one test can paint several times. The painter ends
    // with this scope, before the caller inspects the device.
    template <class Paint>
    void paint(Paint&& step)
    {
        device.clear();
        QPainter painter(&device);
        step(painter);
    }

    // Visible strokes and fills, not text.
    std::vector<PaintOp> shapes() const
    {
        std::vector<PaintOp> out;
        for (const PaintOp& op : device.ops()) {
            if (op.kind != PaintOp::Kind::text && (op.stroked() || op.filled())) {
                out.push_back(op);
            }
        }
        return out;
    }

    std::optional<PaintOp> textItem(const QString& text) const
    {
        // The first match is returned. Tests also use the empty result as proof that a label was
        // not drawn.
        for (const PaintOp& op : device.ops(PaintOp::Kind::text)) {
            if (op.text == text) {
                return op;
            }
        }
        return std::nullopt;
    }

    // Declared before indicator and so destroyed after it, because the paint object was set up
    // with this chart.
    FakePaintController chart;
    std::shared_ptr<CandleIndicator> indicator;
    RecordingPaintDevice device{ QSize(400, 300) };
};

// One shape as the test reads it: stroke or fill colour and bounds.
struct CandleShape {
    QColor color;
    bool filled;
    QRectF bounds;
    // The bounds are compared with Qt's approximate QRectF equality, so tiny rounding differences
    // do not fail a case.
    bool operator==(const CandleShape&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CandleShape& s)
{
    return os << s.color.name().toStdString() << (s.filled ? " fill " : " stroke ") << s.bounds.left() << ","
              << s.bounds.top() << " " << s.bounds.width() << "x" << s.bounds.height();
}

TEST_F(CandlePaintingTest, CandleColoursAndShapes)
{
    // y = 300 - 3 * value; the candle's centre is at x = 395.
    const struct {
        const char* name;
        CandleStyle style;
        CandlePtr candle;
        std::vector<CandleShape> shapes;
    } cases[] = {
        { "rising, no wicks", CandleStyle::solid, candleOf("10", "12", "10", "12"),
            { { kLong, true, QRectF(QPointF(390.5, 264), QPointF(399.5, 270)) } } },
        { "falling", CandleStyle::solid, candleOf("12", "12", "10", "10"),
            { { kShort, true, QRectF(QPointF(390.5, 264), QPointF(399.5, 270)) } } },
        { "wicks above and below", CandleStyle::solid, candleOf("10", "15", "8", "12"),
            { { kLong, false, QRectF(QPointF(395, 255), QPointF(395, 264)) },
                { kLong, false, QRectF(QPointF(395, 270), QPointF(395, 276)) },
                { kLong, true, QRectF(QPointF(390.5, 264), QPointF(399.5, 270)) } } },
        { "unchanged with a positive change is a long tick", CandleStyle::solid,
            candleOf("10", "10", "10", "10", "0.5"), { { kLong, false, QRectF(QPointF(393, 270), QPointF(397, 270)) } } },
        { "unchanged with no change is a short tick", CandleStyle::solid, candleOf("10", "10", "10", "10", "0"),
            { { kShort, false, QRectF(QPointF(393, 270), QPointF(397, 270)) } } },
        { "unchanged with a negative change", CandleStyle::solid, candleOf("10", "10", "10", "10", "-0.5"),
            { { kShort, false, QRectF(QPointF(393, 270), QPointF(397, 270)) } } },
        { "hollow rising is an outline", CandleStyle::hollow, candleOf("10", "12", "10", "12"),
            { { kLong, false, QRectF(QPointF(390.5, 264), QPointF(399.5, 270)) } } },
        { "hollow falling is filled", CandleStyle::hollow, candleOf("12", "12", "10", "10"),
            { { kShort, true, QRectF(QPointF(390.5, 264), QPointF(399.5, 270)) } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The high and low marks are switched off, since their lines would otherwise be counted
        // among the candle's shapes.
        auto& po = candles({ .high = markOf(0, 0, false), .low = markOf(0, 0, false), .candleStyle = c.style },
            { c.candle });
        paint([&](QPainter& p) { po.paintCandleChart(p); });
        std::vector<CandleShape> got;
        for (const PaintOp& op : shapes()) {
            // The colour comes from the brush for a fill and from the pen for a stroke. Path
            // bounds leave out the pen width, and the order of the list matters: wicks are
            // expected before the body.
            got.push_back({ op.filled() ? op.brush.color() : op.pen.color(), op.filled(), op.path.boundingRect() });
        }
        EXPECT_EQ(got, c.shapes);
        if (c.style == CandleStyle::hollow && !c.shapes.empty() && !c.shapes[0].filled) {
            EXPECT_EQ(shapes().at(0).pen.widthF(), 1);
        }
    }
}

TEST_F(CandlePaintingTest, HighAndLowMarksGoToTheOlderOfEqualExtremes)
{
    // Index 0 is the newest candle, with its centre at x 395, and each older one lies 10 px
    // further left. Candles 0 and 1 share the high of 20 and the low of 10, so only the position
    // of the label shows which one was chosen. The expected heights are 300 - 60 = 240 and 300 -
    // 30 = 270.
    auto& po = candles({ .high = markOf(10, 2), .low = markOf(10, 2) },
        { candleOf("15", "20", "10", "16"), candleOf("15", "20", "10", "16"), candleOf("14", "18", "12", "15") });
    paint([&](QPainter& p) { po.paintCandleChart(p); });
    // Candle 1 (x 385) carries both; right of the middle, the marks point left.
    const auto high = textItem("20");
    const auto low = textItem("10");
    ASSERT_TRUE(high && low);
    EXPECT_NEAR(high->rect.right(), 385 - 10 - 2, 1.5);
    EXPECT_NEAR(high->rect.center().y(), 240, 2);
    EXPECT_NEAR(low->rect.right(), 373, 1.5);
    EXPECT_NEAR(low->rect.center().y(), 270, 2);
}

TEST_F(CandlePaintingTest, MarksSkipCandlesLeftOfTheEdgeAndPointRightOnTheLeftHalf)
{
    chart.startDx = 10; // candle 0 at x 5, candle 1 at x -5
    // The higher 25 belongs to the candle whose centre is left of the chart, so 18 on candle 0
    // gets the mark. At x 5 it lies in the left half, and the label therefore starts to the right
    // of the candle.
    auto& po = candles({ .high = markOf(10, 2), .low = markOf(0, 0, false) },
        { candleOf("15", "18", "10", "16"), candleOf("15", "25", "10", "16") });
    paint([&](QPainter& p) { po.paintCandleChart(p); });
    EXPECT_FALSE(textItem("25"));
    const auto high = textItem("18");
    ASSERT_TRUE(high);
    EXPECT_NEAR(high->rect.left(), 5 + 10 + 2, 1.5);
}

TEST_F(CandlePaintingTest, ScrolledIntoHistoryTheMarksFollowTheVisibleRange)
{
    chart.dxOffset = 30;
    // No fixed range is passed here, so the marks have to work with the one from doInitState.
    auto& po = candles({ .high = markOf(10, 2), .low = markOf(10, 2) },
        { candleOf("15", "20", "10", "16"), candleOf("14", "18", "12", "15") }, std::nullopt);
    paint([&](QPainter& p) { po.paintCandleChart(p); });
    EXPECT_TRUE(textItem("20"));
    EXPECT_TRUE(textItem("10"));
}

TEST_F(CandlePaintingTest, TradeMarksAboveOrBelow)
{
    // Mark line 10, spacing 2, text 10 high: 22 px needed above the high.
    // The high mark's own switch plays no part.
    const MarkConfig mark = markOf(10, 2, false);
    // The first high lies at 300 - 285 = 15, which leaves less than the 22 px needed, so its mark
    // moves below. The second high at y 150 has room above. A buyNum of 200 gives B and -100 gives
    // S.
    auto& po = candles({ .high = mark, .low = markOf(0, 0, false) },
        { candleOf("10", "95", "90", "92", "0.1", 200), candleOf("10", "50", "40", "45", "0.1", -100),
            candleOf("10", "50", "40", "45", "0.1", 0) });
    paint([&](QPainter& p) { po.paintCandleChart(p); });
    const auto buy = textItem("B");
    const auto sell = textItem("S");
    ASSERT_TRUE(buy && sell);
    // Exactly two texts also proves that the candle with a buyNum of 0 has no mark.
    EXPECT_EQ(device.ops(PaintOp::Kind::text).size(), 2u);
    EXPECT_EQ(buy->pen.color(), kLong);
    EXPECT_EQ(sell->pen.color(), kShort);
    // The buy near the top goes below its low (y 30): box top at 30 + 10 + 12.
    EXPECT_NEAR(buy->rect.center().x(), 395, 1);
    EXPECT_GT(buy->rect.top(), 30 + 10);
    // The sell lower down goes above its high (y 150): box top at 150 - 10 - 12.
    EXPECT_NEAR(sell->rect.center().x(), 385, 1);
    EXPECT_LT(sell->rect.bottom(), 150 - 10);
}

TEST_F(CandlePaintingTest, PriceAxisLabelsOrThePreviousCloseBaseline)
{
    // The range of 100 is labelled every 20 units, which is 60 px, from 80 at the top down to 0.
    // The maximum itself has no label.
    auto& ticks = candles({ .high = markOf(0, 0, false), .low = markOf(0, 0, false) }, { candleOf("10", "12", "9", "11") });
    paint([&](QPainter& p) { ticks.paintChart(p); });
    EXPECT_EQ(device.texts(), (QStringList{ "80.00", "60.00", "40.00", "20.00", "0.00" }));
    const auto bottom = textItem("0.00");
    ASSERT_TRUE(bottom);
    EXPECT_NEAR(bottom->rect.right(), 400, 1);
    // The lowest label has to stay inside the chart although its value lies right on the bottom
    // edge.
    EXPECT_LE(bottom->rect.bottom(), 301);

    SettingConfig::Fields f = chart.setting.fields();
    f.showYAxisTick = false;
    chart.setting = SettingConfig(f);
    // The same paint object is used again, so the changed setting must be picked up at painting
    // time.
    paint([&](QPainter& p) { ticks.paintChart(p); });
    EXPECT_TRUE(device.texts().isEmpty());
    f.showYAxisTick = true;
    chart.setting = SettingConfig(f);

    // A range of 2000 over 300 px gives 0.15 px per unit, so the previous close of 1050 lies at y
    // 142.5. The nearest scale value, 1200, is 22.5 px away and keeps its label.
    auto& shared = candles({ .high = markOf(0, 0, false),
                               .low = markOf(0, 0, false),
                               .preClose = BagNum::fromDecimal(Decimal::parse("1050")),
                               .isTimeSharing = true },
        { candleOf("1000", "1100", "1000", "1050") }, MinMax(BagNum::fromInt(2000), BagNum::fromInt(0)));
    paint([&](QPainter& p) { shared.paintChart(p); });
    // The previous close's label with the price scale beside it.
    EXPECT_EQ(device.texts(), (QStringList{ "1,050.00", "1,600.00", "1,200.00", "800.00", "400.00", "0.00" }));
    bool dashedBase = false;
    for (const PaintOp& op : shapes()) {
        // A plain line has two path elements, a move and a line, so more than two at this height
        // indicates dashes.
        dashedBase = dashedBase || (op.path.boundingRect().top() == 300 - 1050 * 0.15 && op.path.elementCount() > 2);
    }
    EXPECT_TRUE(dashedBase);

    // A scale label that would lie on the previous close's is left out.
    auto& onGrid = candles({ .high = markOf(0, 0, false),
                               .low = markOf(0, 0, false),
                               .preClose = BagNum::fromDecimal(Decimal::parse("810")),
                               .isTimeSharing = true },
        { candleOf("800", "900", "700", "850") }, MinMax(BagNum::fromInt(2000), BagNum::fromInt(0)));
    // 810 lies just 1.5 px from the 800 line, so 800 is missing from the scale while its
    // neighbours remain.
    paint([&](QPainter& p) { onGrid.paintChart(p); });
    EXPECT_EQ(device.texts(), (QStringList{ "810.00", "1,600.00", "1,200.00", "400.00", "0.00" }));

    // Without the scale only the previous close is labelled.
    f.showYAxisTick = false;
    chart.setting = SettingConfig(f);
    paint([&](QPainter& p) { onGrid.paintChart(p); });
    EXPECT_EQ(device.texts(), QStringList{ "810.00" });
}

TEST_F(CandlePaintingTest, LineStylesDrawCloseAndAverageLines)
{
    auto& po = candles({ .candleStyle = CandleStyle::mountainLine },
        { testing::makeCandle(2, "10", "12", "9", "11"), testing::makeCandle(1, "10", "12", "9", "10") });
    paint([&](QPainter& p) { po.paintCandleChart(p); });
    const auto all = shapes();
    // Asserted rather than expected, because the lines below index into the list. The order is
    // close line, average line and then the gradient fill, which has to reach the bottom edge.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].pen.color(), QColor(Qt::black));
    EXPECT_EQ(all[1].pen.color(), QColor::fromRgba(0xFFFF5722));
    EXPECT_EQ(all[2].brush.style(), Qt::LinearGradientPattern);
    EXPECT_EQ(all[2].path.boundingRect().bottom(), 300);
}

// ---- Newest-price mark.

class LatestPriceTest : public CandlePaintingTest {
protected:
    LatestPriceTest()
    {
        // The clock is held by both the fixture and the chart, so setNow here changes the time the
        // countdown is worked out from.
        clock = std::make_shared<testing::ManualKlineClock>();
        chart.testClock = clock;
    }

    // latest describes the price box drawn in the blank room right of the newest candle, and last
    // the line with a label used when that room is too small. The minimum width of 50 gives the
    // box a known lower limit.
    CandleIndicator::Fields fields(bool latestShown = true, bool countDown = true)
    {
        TextAreaConfig text(TextAreaConfig::Fields{ .style = TextAreaConfig::defaultStyle(), .minWidth = 50 });
        return CandleIndicator::Fields{ .high = markOf(0, 0, false),
            .low = markOf(0, 0, false),
            .last = MarkConfig(MarkConfig::Fields{ .spacing = 1,
                .line = LineConfig(LineConfig::Fields{
                    .paint = PaintConfig(PaintConfig::Fields{ .color = QColor(Qt::blue), .strokeWidth = 1 }) }),
                .text = markText() }),
            .latest = MarkConfig(MarkConfig::Fields{ .show = latestShown, .spacing = 1, .text = text }),
            .showCountDown = countDown,
            .countDown = markText() };
    }

    std::shared_ptr<testing::ManualKlineClock> clock;
};

TEST_F(LatestPriceTest, LatestFormWithPriceBoxAndCountDown)
{
    const std::int64_t ts = 1'700'000'000'000;
    // Together with startDx this leaves 60 px free on the right, more than the box's minimum of
    // 50.
    chart.dxOffset = -60;
    chart.startDx = 340;
    // left is the time until the bar closes. 3:04:05 is 11,045 seconds, and in the day form the
    // extra second is dropped. A bar that closed a second ago and an unknown bar name both give no
    // countdown, but the price is still drawn.
    const struct {
        const char* bar;
        std::int64_t left;
        std::optional<QString> countDown;
    } cases[] = {
        { "1D", ((3 * 60 + 4) * 60 + 5) * 1000, QStringLiteral("3:04:05") },
        { "1W", (2 * 24 + 5) * 3600 * 1000LL + 1000, QStringLiteral("2D 5H") },
        // Wider than the price box: the box widens, the countdown shows whole.
        { "1W", (123'456LL * 24 + 13) * 3600 * 1000 + 1000, QStringLiteral("123456D 13H") },
        { "1D", -1000, std::nullopt },
        { "nonsense", 1000, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        auto& po = candles(fields(), { candleOf("12", "13", "11", "12.5", "0.1", 0, ts) },
            MinMax(BagNum::fromInt(100), BagNum::fromInt(0)), c.bar);
        const std::int64_t barMs = std::string(c.bar) == "1W" ? 7 * kCandleDayMs : kCandleDayMs;
        // Places now exactly left milliseconds before the bar's end; a negative value puts it past
        // the end.
        clock->setNow(QDateTime::fromMSecsSinceEpoch(ts + barMs - c.left));
        paint([&](QPainter& p) { po.paintExtraAboveChart(p); });
        QStringList expected{ "12.50" };
        if (c.countDown) {
            expected << *c.countDown;
        }
        EXPECT_EQ(device.texts(), expected);
        const auto price = textItem("12.50");
        ASSERT_TRUE(price);
        EXPECT_NEAR(price->rect.center().y(), 300 - 12.5 * 3, 1);
        // The offset is the negative width of the drawn box, so the minimum of 50 shows up as a
        // value below -49.
        EXPECT_LT(po.latestBoxOffset(), -49);
        if (c.countDown) {
            const auto shown = textItem(*c.countDown);
            ASSERT_TRUE(shown);
            EXPECT_LE(shown->rect.width(), -po.latestBoxOffset()) << "as wide as the price box at most";
        }
    }
}

TEST_F(LatestPriceTest, FormFollowsTheLastDrawnBoxWidth)
{
    chart.dxOffset = -60;
    chart.startDx = 340;
    auto& po = candles(fields(true, false), { candleOf("12", "13", "11", "12") });
    paint([&](QPainter& p) { po.paintExtraAboveChart(p); });
    EXPECT_EQ(device.texts(), QStringList{ "12.00" });
    // The width is taken from the drawing just made, because the next one decides between the two
    // forms by it.
    const double box = -po.latestBoxOffset();
    ASSERT_GE(box, 50);

    // The blank room shrinks to the box's width: the last form, its label
    // left of where the box was.
    chart.dxOffset = -box;
    // Room equal to the box's width is not enough, so the form changes. The last form also drops
    // trailing zeros: 12 instead of 12.00.
    paint([&](QPainter& p) { po.paintExtraAboveChart(p); });
    EXPECT_EQ(device.texts(), QStringList{ QStringLiteral("12 \u25B8") });
    const auto label = textItem(QStringLiteral("12 \u25B8"));
    ASSERT_TRUE(label);
    EXPECT_NEAR(label->rect.right(), 400 - box - 1, 1.5);
    // Drawing the last form leaves the remembered width alone, so later paints still compare
    // against the real box.
    EXPECT_DOUBLE_EQ(po.latestBoxOffset(), -box);
}

TEST_F(LatestPriceTest, NewChartAtTheEdgeDrawsTheLastForm)
{
    chart.dxOffset = 0;
    auto& po = candles(fields(), { candleOf("12", "13", "11", "12.5") });
    paint([&](QPainter& p) { po.paintExtraAboveChart(p); });
    EXPECT_EQ(device.texts(), QStringList{ QStringLiteral("12.5 \u25B8") });
    // No box has been drawn yet, so the label ends at 400 less the spacing of 1.
    EXPECT_NEAR(textItem(QStringLiteral("12.5 \u25B8"))->rect.right(), 399, 1.5);
}

TEST_F(LatestPriceTest, SwitchedOffDrawsNeitherForm)
{
    // One offset would choose the box and the other the line. last is configured as in the other
    // tests, so the switch of latest governs both forms.
    for (const double offset : { -60.0, 0.0 }) {
        chart.dxOffset = offset;
        auto& po = candles(fields(false), { candleOf("12", "13", "11", "12.5") });
        paint([&](QPainter& p) { po.paintExtraAboveChart(p); });
        EXPECT_TRUE(device.ops().empty());
    }
}

TEST_F(LatestPriceTest, PricesOutsideTheRangeArePinnedToTheEdges)
{
    chart.dxOffset = 0;
    // A close of 150 would lie at y -150 and -5 at y 315, so they are held at 0 and 300. The close
    // of 50 is inside the range and keeps its own 150.
    const struct {
        const char* close;
        double y;
    } cases[] = { { "150", 0 }, { "-5", 300 }, { "50", 150 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.close);
        auto& po = candles(fields(), { candleOf("12", "13", "11", c.close) });
        paint([&](QPainter& p) { po.paintExtraAboveChart(p); });
        const auto lines = shapes();
        // The price line is expected to be the first shape drawn, which is why front() is read
        // below.
        ASSERT_FALSE(lines.empty());
        EXPECT_DOUBLE_EQ(lines.front().path.boundingRect().top(), c.y);
    }
}

TEST_F(LatestPriceTest, EqualOpenAndCloseTakeTheLongColour)
{
    chart.dxOffset = -60;
    chart.startDx = 340;
    // Open and close are both 12. The countdown is off, so the box needs no clock time here.
    auto& po = candles(fields(true, false), { candleOf("12", "13", "11", "12") });
    paint([&](QPainter& p) { po.paintExtraAboveChart(p); });
    bool longBox = false;
    for (const PaintOp& op : shapes()) {
        longBox = longBox || (op.filled() && op.brush.color() == kLong);
    }
    EXPECT_TRUE(longBox);
}

} // namespace
} // namespace lumo_kline
