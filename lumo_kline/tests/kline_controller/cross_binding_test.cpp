// The crosshair: showing and hiding, snapping to candle slots, the tooltip
// rows and where the tooltip goes.

#include "lumo_kline/src/chart_part_config/tooltip_config.h"
#include "lumo_kline/src/framework/chart/multi_paint_object_indicator.h"
#include "lumo_kline/src/view/cross_painter.h"
#include "lumo_kline/tests/support/candle_fixtures.h"
#include "lumo_kline/tests/support/controller_fixture.h"
#include "lumo_kline/tests/support/recording_paint_device.h"

#include <nlohmann/json.hpp>

#include <QPainter>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lumo_kline {
namespace {

using testing::ControllerFixture;
using testing::PaintOp;
using testing::RecordingPaintDevice;

using testing::jsonPatch;

GestureData tapAt(double x, double y)
{
    return GestureData(GestureType::tap, QPointF(x, y));
}

TEST(CrossBindingTest, ASecondTapHidesTheCrosshairAndTellsTheHost)
{
    ControllerFixture f;
    f.show(1000);
    std::vector<CandlePtr> reported;
    int calls = 0;
    // Records what the host is told and returns no list, which leaves the default rows in use.
    f.chart->onCrossCustomTooltip = [&](const CandlePtr& candle, const CandlePtr&) {
        ++calls;
        reported.push_back(candle);
        return std::optional<std::vector<TooltipInfo>>();
    };
    const int chartCount = f.chart->repaintChartNotifier().value();
    // Showing the crosshair repaints the chart once but does not yet call the host.
    EXPECT_TRUE(f.chart->startCross(tapAt(203, 100)));
    EXPECT_EQ(f.chart->repaintChartNotifier().value(), chartCount + 1);
    EXPECT_EQ(calls, 0);

    // Forced, it moves instead.
    EXPECT_TRUE(f.chart->startCross(tapAt(123, 50), true));
    EXPECT_EQ(f.chart->crossOffset(), QPointF(125, 50));

    // Returns false because the crosshair is now hidden. The host is called once with a null
    // candle, its sign that no candle is selected any more.
    EXPECT_FALSE(f.chart->startCross(tapAt(123, 50)));
    EXPECT_FALSE(f.chart->isCrossing());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], nullptr);

    // Moving never starts one.
    f.chart->updateCross(tapAt(50, 50));
    EXPECT_FALSE(f.chart->isCrossing());
}

TEST(CrossBindingTest, DisabledCrosshairNeverShows)
{
    ControllerFixture f(jsonPatch([](Json& json) { json["cross"]["enable"] = false; }));
    f.show(100);
    EXPECT_FALSE(f.chart->startCross(tapAt(200, 100)));
    EXPECT_FALSE(f.chart->isCrossing());
}

TEST(CrossBindingTest, PositionsSnapToSlotCentres)
{
    // Slots are 10 px wide and, at offset 0, end at x 400. So 203 lies in 200..210 and gives 205,
    // while 200 itself counts to 190..200 and gives 195. The point (500, -20) is first pulled into
    // the canvas and then lands in the last slot. At offset -100 the candles end at 300, which
    // puts 352 in the blank; if snapping is asked for there, the slot 350..360 gives 355. An
    // infinite position cannot be placed and stores nothing.
    const struct {
        const char* name;
        bool moveInBlank;
        double offset;
        QPointF at;
        std::optional<QPointF> stored;
    } cases[] = {
        { "inside the candles", false, 0, { 203, 100 }, QPointF(205, 100) },
        { "on a slot edge: the slot to its left", false, 0, { 200, 100 }, QPointF(195, 100) },
        { "clamped into the canvas", false, 0, { 500, -20 }, QPointF(395, 0) },
        { "the blank stays unsnapped", false, -100, { 352, 80 }, QPointF(352, 80) },
        { "the blank snaps when asked", true, -100, { 352, 80 }, QPointF(355, 80) },
        { "infinity hides", false, 0, { std::numeric_limits<double>::infinity(), 10 }, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool move = c.moveInBlank;
        ControllerFixture f(jsonPatch([move](Json& json) { json["cross"]["moveByCandleInBlank"] = move; }));
        f.show(1000);
        // Has to come before the tap, because snapping uses the slots of the offset in force at
        // that moment.
        f.chart->setPaintDxOffset(c.offset);
        f.chart->startCross(tapAt(c.at.x(), c.at.y()));
        EXPECT_EQ(f.chart->crossOffset(), c.stored);
    }
}

TEST(CrossBindingTest, ALayoutChangeResnapsTheCrosshair)
{
    ControllerFixture f;
    f.show(1000);
    f.chart->setPaintDxOffset(0);
    f.chart->startCross(tapAt(203, 100));
    ASSERT_EQ(f.chart->crossOffset(), QPointF(205, 100));
    // All slots move right by 4, so the candle's slot is now 204..214 with its centre at 209. The
    // tapped x of 203 would fall into 194..204 and give 199, so the expected 209 shows that the
    // stored 205 is what gets snapped again.
    f.chart->setPaintDxOffset(4);
    f.chart->markRepaintCross();
    EXPECT_EQ(f.chart->crossOffset(), QPointF(209, 100));
}

TEST(CrossBindingTest, DefaultRowsOfACandle)
{
    ControllerFixture f;
    f.show(10);
    // Reduces the rows to label and value so that one comparison covers both the texts and their
    // order.
    const auto rows = [&](const CandlePtr& candle, const CandlePtr& prev) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const TooltipInfo& row :
            f.chart->genTooltipInfoListByLables(CrossBinding::defaultTooltipLabels(), *candle, prev.get())) {
            out.emplace_back(row.label, row.value);
        }
        return out;
    };
    const CandlePtr rising = testing::makeCandle(f.kNewestTs, "10", "12", "9", "11", "1234567");
    const CandlePtr prev = testing::makeCandle(f.kNewestTs - f.kMinuteMs, "9", "10", "8", "10");
    // The change is close minus open, 11 - 10 = 1, and its rate is 1 / 10. The range is measured
    // against the previous close instead: (12 - 9) / 10 = 30%.
    const std::vector<std::pair<std::string, std::string>> expected{ { "Time", "18:40" }, { "Open", "10" },
        { "High", "12" }, { "Low", "9" }, { "Close", "11" }, { "Chg", "1" }, { "%Chg", "10.00%" },
        { "Range", "30.00%" }, { "Amount", "1.23M" }, { "Turnover", "1K" } };
    EXPECT_EQ(rows(rising, prev), expected);

    // The oldest candle: its range as a price.
    EXPECT_EQ(rows(rising, nullptr)[7].second, "3");

    // Asks for a single label and returns the text with its direction: 1 for rising, -1 for
    // falling and 0 for unchanged.
    const auto value = [&](const CandlePtr& candle, TooltipLabel label) {
        const TooltipInfo row = f.chart->genTooltipInfoListByLables(std::span(&label, 1), *candle, prev.get()).at(0);
        return std::make_pair(row.value, row.riseOrFall);
    };
    EXPECT_EQ(value(testing::makeCandle(0, "10", "10", "10", "10"), TooltipLabel::chgRate),
        std::make_pair(std::string("0.00%"), 0));
    EXPECT_EQ(value(testing::makeCandle(0, "10", "10", "10", "10"), TooltipLabel::range),
        std::make_pair(std::string("0.00%"), 0));
    // An open of zero rules out a percentage, but the direction is still known from the close of 1
    // above it.
    EXPECT_EQ(value(testing::makeCandle(0, "0", "1", "0", "1"), TooltipLabel::chgRate),
        std::make_pair(std::string("--"), 1));
    // (9 - 12) / 12 = -25%. Against the previous close of 10 it would be -10%, which confirms that
    // the rate is taken from the open.
    EXPECT_EQ(value(testing::makeCandle(0, "12", "12", "9", "9"), TooltipLabel::chgRate),
        std::make_pair(std::string("-25.00%"), -1));
    // A previous candle exists but closed at zero, so the range can be neither divided nor treated
    // as that of the oldest candle; it reads "--".
    const CandlePtr zeroClose = testing::makeCandle(0, "1", "1", "1", "0");
    EXPECT_EQ(f.chart->genTooltipInfoListByLables(CrossBinding::defaultTooltipLabels(), *rising, zeroClose.get())[7].value,
        "--");
}

class CrossPaintTest : public ::testing::Test {
protected:
    CrossPaintTest()
    {
        f.show(100);
        f.chart->setPaintDxOffset(0);
        // One chart pass gives the main chart its paint object.
        QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // The range of candles to draw is worked out before the chart is painted from it.
        f.chart->calculateCandleDrawIndex();
        f.chart->paintChart(painter);
    }

    QStringList paintAt(double x, double y)
    {
        // Cancels first, since a tap while the crosshair is showing would hide it and leave
        // nothing to paint.
        f.chart->cancelCross();
        f.chart->startCross(tapAt(x, y));
        device.clear();
        QPainter painter(&device);
        CrossPainter(*f.chart).paint(painter, QSizeF(400, 400));
        return device.texts();
    }

    // The text item of `text`.
    std::optional<PaintOp> item(const QString& text) const
    {
        for (const PaintOp& op : device.ops(PaintOp::Kind::text)) {
            // Text taken from a multi-line column can end in a newline or carry a line separator
            // with more after it, so a row is matched in these forms as well as on its own.
            if (op.text == text || op.text == text + "\n" || op.text.startsWith(text + QChar::LineSeparator)) {
                return op;
            }
        }
        return std::nullopt;
    }

    ControllerFixture f;
    RecordingPaintDevice device{ QSize(400, 400) };
};

TEST_F(CrossPaintTest, TooltipGoesToTheSideAwayFromTheCrosshair)
{
    // 305 lies right of the middle of the 400 px canvas, so the tooltip goes left; 55 sends it
    // right. That way it does not cover the crossed candle.
    paintAt(305, 100);
    const auto leftSide = item("Time");
    ASSERT_TRUE(leftSide);
    EXPECT_LT(leftSide->rect.left(), 100);

    paintAt(55, 100);
    const auto rightSide = item("Time");
    ASSERT_TRUE(rightSide);
    EXPECT_GT(rightSide->rect.left(), 200);
}

TEST_F(CrossPaintTest, TwoColumnsReadAsOneBox)
{
    const TooltipConfig& tooltip = f.chart->tooltipConfig();
    // The tooltip starts below its margin and, if the main chart is drawn below the tips, below
    // that padding too.
    const double top = tooltip.margin().top
        + (f.chart->mainIndicator().drawBelowTipsArea() ? f.chart->mainIndicator().padding().top : 0);
    const auto boxes = [&] {
        std::vector<QRectF> out;
        for (const PaintOp& op : device.ops()) {
            // The tooltip's boxes are recognised by their fill colour. A fill is recorded either
            // as a path or as a rectangle, so both forms are read.
            if (op.kind != PaintOp::Kind::text && op.filled() && op.brush.color() == tooltip.background()) {
                out.push_back(op.path.isEmpty() ? op.rect : op.path.boundingRect());
            }
        }
        return out;
    };

    paintAt(305, 100);
    auto left = boxes();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_DOUBLE_EQ(left[0].left(), tooltip.margin().left);
    EXPECT_DOUBLE_EQ(left[0].top(), top);
    // The second column starts 1 px inside the first, so no seam shows between the two
    // backgrounds.
    EXPECT_NEAR(left[1].left(), left[0].right() - 1, 0.01);

    paintAt(55, 100);
    auto right = boxes();
    ASSERT_EQ(right.size(), 2u);
    EXPECT_DOUBLE_EQ(right[0].right(), 400 - tooltip.margin().right);
    // On this side the columns are placed from the outer edge inwards: the first box touches the
    // right margin and the second one overlaps it by 1 px from the left.
    EXPECT_NEAR(right[1].right(), right[0].left() + 1, 0.01);
}

TEST_F(CrossPaintTest, BlankRightOfTheNewestCandleShowsTheNewestCandle)
{
    // The newest candle's slot now ends at 300, so a cross at 352 stands over no candle and the
    // tooltip falls back to index 0.
    f.chart->setPaintDxOffset(-100);
    const CandlePtr newest = f.chart->curKlineData().getCandle(0);
    const QString time = newest->formatDateTime(f.chart->curKlineData().timeBar());
    EXPECT_TRUE(paintAt(352, 100).join("").contains(time));
}

TEST_F(CrossPaintTest, HostRowsReplaceTheDefaultsAndAnEmptyListHidesTheTooltip)
{
    // Holds the host's answer in its three forms: no value keeps the default rows, a list replaces
    // them and an empty list hides the tooltip. The callback captures it by reference, so
    // assigning a new answer is enough for the next paint.
    std::optional<std::vector<TooltipInfo>> answer;
    f.chart->onCrossCustomTooltip = [&](const CandlePtr&, const CandlePtr&) { return answer; };

    EXPECT_TRUE(paintAt(305, 100).join("").contains("Open"));

    answer = std::vector<TooltipInfo>{ { .label = "Cost", .value = "9.50", .riseOrFall = 1 } };
    const QStringList custom = paintAt(305, 100);
    EXPECT_TRUE(custom.contains("Cost"));
    EXPECT_TRUE(custom.contains("9.50"));
    EXPECT_FALSE(custom.join("").contains("Open"));
    const auto value = item("9.50");
    ASSERT_TRUE(value);
    // A positive riseOrFall colours the value like a rising candle.
    EXPECT_EQ(value->pen.color(), f.chart->settingConfig().longColor());

    answer = std::vector<TooltipInfo>{};
    const QStringList none = paintAt(305, 100);
    // Neither the earlier host rows nor the defaults may come back when the host answers with an
    // empty list.
    EXPECT_FALSE(none.contains("Cost"));
    EXPECT_FALSE(none.join("").contains("Open"));
}

TEST_F(CrossPaintTest, NothingWhileHiddenOrWithoutTooltip)
{
    f.chart->cancelCross();
    {
        QPainter painter(&device);
        CrossPainter(*f.chart).paint(painter, QSizeF(400, 400));
    }
    // Checks all operations and not just texts, so the lines of the crosshair must be absent as
    // well.
    EXPECT_TRUE(device.ops().empty());
}

} // namespace
} // namespace lumo_kline
