/*
 * Checks the scrolling, zooming and loading state of the chart with exact numbers. The usual
 * picture is a view 400 wide with slots of 10 and the newest candle, index 0, on the right. The
 * paint offset shifts the candles from the right edge: 0 puts the newest at the edge, a negative
 * value leaves blank space beside it, a positive one shows history. Pans, zooms, new pages and
 * width changes move this offset, and it in turn decides the visible range, the mapping between
 * positions and candles, and when older candles are requested.
 */
#include "lumo_kline/tests/support/controller_fixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace lumo_kline {
namespace {

using testing::ControllerFixture;

TEST(StateBindingTest, OffsetLimitsFollowTheBlankRateAndTheCandleCount)
{
    struct Case {
        const char* name;
        int candles;
        double blankRate;
        double min;
        double max;
        double initial;
    };
    // 1000 candles are 10000 wide, so max = 10000 - 400 + 200 = 9800 and min is minus the blank.
    // With 10 candles min = 100 - 400 = -300 and max = -300 + 200 = -100. The start offset of -80
    // gives way where it does not fit: to 0 without a blank, and to -300 when the candles do not
    // fill the width.
    const std::vector<Case> cases = {
        // W 400, slot 10: blank 200 on both sides.
        { "many candles", 1000, 0.5, -200, 9800, -80 },
        // Too few to fill the width: the oldest may reach the left edge.
        { "few candles", 10, 0.5, -300, -100, -300 },
        { "rate above 0.9 is clamped", 1000, 2, -360, 9960, -80 },
        { "negative rate is 0", 1000, -1, 0, 9600, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f;
        f.useSettings([&](SettingConfig::Fields& s) { s.minPaintBlankRate = c.blankRate; });
        f.show(c.candles);
        EXPECT_DOUBLE_EQ(f.chart->minPaintDxOffset(), c.min);
        EXPECT_DOUBLE_EQ(f.chart->maxPaintDxOffset(), c.max);
        EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), c.initial);

        // Far beyond either limit the offset is clamped. At max a drag to the right can move
        // nothing more, at min a drag to the left.
        f.chart->setPaintDxOffset(1e9);
        EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), c.max);
        EXPECT_FALSE(f.chart->canPanLTR());
        f.chart->setPaintDxOffset(-1e9);
        EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), c.min);
        EXPECT_FALSE(f.chart->canPanRTL());
    }
}

TEST(StateBindingTest, HistoryScrolledExactlyWhileTheOffsetIsPositive)
{
    ControllerFixture f;
    f.show(1000);
    std::vector<bool> seen;
    // Added after the candles are shown, so seen holds changes from the start value, false. 60
    // adds no entry because the flag was already true.
    f.chart->historyScrolledNotifier().addListener([&] { seen.push_back(f.chart->historyScrolledNotifier().value()); });
    f.chart->setPaintDxOffset(50);
    f.chart->setPaintDxOffset(60);
    f.chart->setPaintDxOffset(0);
    EXPECT_EQ(seen, (std::vector<bool>{ true, false }));
}

TEST(StateBindingTest, StartCandleDxAndVisibleRangeFollowTheOffset)
{
    struct Case {
        double offset;
        bool always;
        double startDx;
        int start;
        int end;
    };
    // For 25 the newest visible candle is index 2, and its right edge lies at 400 + 25 - 2 * 10 =
    // 405; 41 slots from there give the exclusive end 43. For -45 the candles begin at 400 - 45 =
    // 355; the always case keeps a full 40 instead of taking off the 5 slots lost to the blank.
    const std::vector<Case> cases = {
        { 0, false, 400, 0, 40 },
        { 25, false, 405, 2, 43 },  // floor(2.5) + round(40.5), halves away from zero
        { -45, false, 355, 0, 35 }, // 40 - round(4.5)
        { -45, true, 355, 0, 40 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        ControllerFixture f;
        f.useSettings([&](SettingConfig::Fields& s) { s.alwaysCalculateScreenOfCandlesIfEnough = c.always; });
        f.show(1000);
        f.chart->setPaintDxOffset(c.offset);
        f.chart->calculateCandleDrawIndex();
        EXPECT_DOUBLE_EQ(f.chart->startCandleDx(), c.startDx);
        EXPECT_EQ(f.chart->curKlineData().start(), c.start);
        EXPECT_EQ(f.chart->curKlineData().end(), c.end);
    }
}

TEST(StateBindingTest, CoordinatesNeedTheMainPaintObjectAndTruncateTowardZero)
{
    ControllerFixture f;
    f.show(1000);
    f.chart->setPaintDxOffset(0);
    // Positions map to nothing until the paint objects exist, even though candles are loaded.
    EXPECT_FALSE(f.chart->dxToIndex(395).has_value());
    EXPECT_EQ(f.chart->dxToCandle(395), nullptr);

    f.chart->ensurePaintObjectInstance();
    // The index is (400 + offset - dx) / 10 with the fraction cut off: 395 gives 0.5 and so 0, 405
    // gives -0.5 and so 0, 415 gives -1.5 and so -1. Rounding down instead would turn 405 into -1
    // and lose the newest candle there.
    EXPECT_EQ(f.chart->dxToIndex(395), 0);
    EXPECT_EQ(f.chart->dxToIndex(405), 0); // within one slot right of the newest
    EXPECT_EQ(f.chart->dxToIndex(415), -1);
    EXPECT_EQ(f.chart->dxToCandle(405), f.chart->curKlineData().getCandle(0));
    EXPECT_EQ(f.chart->dxToCandle(415), nullptr);
    EXPECT_EQ(f.chart->dxToIndex(381), 1);
    EXPECT_DOUBLE_EQ(*f.chart->indexToDx(2), 380);

    // Time stamps map through the fractional index.
    EXPECT_DOUBLE_EQ(*f.chart->timestampToDx(ControllerFixture::kNewestTs - 3 * ControllerFixture::kMinuteMs), 370);
    EXPECT_EQ(*f.chart->dxToTimestamp(370), ControllerFixture::kNewestTs - 3 * ControllerFixture::kMinuteMs);
}

TEST(StateBindingTest, FirstCandlesShowTheRequestAndResetTheChart)
{
    ControllerFixture f;
    // False means that no cached candles could be shown; the request is published as initLoading
    // until a page arrives.
    EXPECT_FALSE(f.chart->switchKlineData(f.req()));
    EXPECT_EQ(f.chart->candleRequestNotifier().value().state, RequestState::initLoading);
    EXPECT_EQ(f.chart->curDataKey(), "AAA-1m");

    f.chart->takePendingReset();
    f.chart->updateKlineData(f.req(), f.candles(100));
    const CandleReq shown = f.chart->candleRequestNotifier().value();
    EXPECT_EQ(shown.state, RequestState::none);
    EXPECT_EQ(shown.before, ControllerFixture::kNewestTs);
    EXPECT_EQ(shown.after, ControllerFixture::kNewestTs - 99 * ControllerFixture::kMinuteMs);
    EXPECT_EQ(f.chart->timeBarNotifier().value(), TimeBar::convert("1m"));
    EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), -80);
    EXPECT_TRUE(f.chart->pendingReset());
}

TEST(StateBindingTest, GrowthKeepsTheCandlesInPlaceOrFollowsTheLatest)
{
    // A growth of five slots adds 50 to the offset: -150 becomes -100, and 200 becomes 250, so the
    // same candles stay in place. Auto-scroll caps this at the right edge, -30 + 50 giving 0
    // rather than 20, and leaves the offset of a chart scrolled into history at 200.
    struct Case {
        bool autoScroll;
        double offset;
        double expected;
    };
    // Five newer candles: 50 px.
    const std::vector<Case> cases = {
        { true, -150, -100 }, // the blank fills
        { true, -30, 0 },     // then the newest stays at the edge
        { true, 200, 200 },
        { false, 200, 250 },
        { false, -150, -100 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.autoScroll) + " " + ::testing::PrintToString(c.offset));
        ControllerFixture f;
        f.useSettings([&](SettingConfig::Fields& s) { s.autoScrollToLatest = c.autoScroll; });
        f.show(1000);
        f.chart->setPaintDxOffset(c.offset);
        const int chartCount = f.chart->repaintChartNotifier().value();
        f.chart->updateKlineData(f.req(), f.candles(5, ControllerFixture::kNewestTs + 5 * ControllerFixture::kMinuteMs));
        EXPECT_EQ(f.chart->curKlineData().length(), 1005);
        EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), c.expected);
        EXPECT_GT(f.chart->repaintChartNotifier().value(), chartCount);
    }
}

// Older candles join behind the shown ones, given alone or in the whole list
// again: the view, its zoom and the crosshair stay; only newer candles in
// the same page move it as above.
TEST(StateBindingTest, AnOlderPageLeavesTheViewWhereItWas)
{
    constexpr std::int64_t kMinute = ControllerFixture::kMinuteMs;
    constexpr std::int64_t kNewest = ControllerFixture::kNewestTs;
    struct Case {
        const char* name;
        bool autoScroll;
        double offset;
        CandleList page;
        double expected;
    };
    // The oldest candle shown is 999 minutes before kNewest, so this page starts right behind it
    // without overlap.
    const CandleList olderOnly = ControllerFixture::candles(100, kNewest - 1000 * kMinute);
    const CandleList whole = ControllerFixture::candles(1100);
    // Five newer candles, the 1000 shown and 100 older ones in a single page: only the five newer
    // may move the view, 200 + 5 * 10 = 250.
    const CandleList wholeAndNewer = ControllerFixture::candles(1105, kNewest + 5 * kMinute);
    const std::vector<Case> cases = {
        { "older page, blank at the right", true, -150, olderOnly, -150 },
        { "older page, in history", true, 200, olderOnly, 200 },
        { "older page, no auto-scroll", false, 200, olderOnly, 200 },
        { "older page, no auto-scroll, blank", false, -150, olderOnly, -150 },
        { "whole list again", true, -150, whole, -150 },
        { "whole list again, no auto-scroll", false, 200, whole, 200 },
        { "whole list and five newer", false, 200, wholeAndNewer, 250 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f;
        f.useSettings([&](SettingConfig::Fields& s) { s.autoScrollToLatest = c.autoScroll; });
        f.show(1000);
        f.chart->setPaintDxOffset(c.offset);
        f.chart->startCross(GestureData(GestureType::tap, QPointF(200, 100)));
        ASSERT_TRUE(f.chart->isCrossing());
        f.chart->updateKlineData(f.req(), c.page);
        // A page with the whole list overlaps the shown candles and must not double them, so the
        // length is the page's own; the older page adds its 100 to the 1000.
        EXPECT_EQ(f.chart->curKlineData().length(), c.page.size() > 1000 ? static_cast<int>(c.page.size()) : 1100);
        EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), c.expected);
        EXPECT_DOUBLE_EQ(f.chart->candleActualWidth(), 10);
        EXPECT_TRUE(f.chart->isCrossing());
    }
}

TEST(StateBindingTest, ARequestThatIsNotShownOnlyFillsTheCache)
{
    ControllerFixture f;
    f.show(1000);
    f.chart->setPaintDxOffset(100);
    const int chartCount = f.chart->repaintChartNotifier().value();
    const CandleReq shown = f.chart->candleRequestNotifier().value();

    f.chart->updateKlineData(f.req("BBB"), f.candles(30));
    ASSERT_NE(f.chart->klineDataCache().find("BBB-1m"), nullptr);
    EXPECT_EQ((*f.chart->klineDataCache().find("BBB-1m"))->length(), 30);
    EXPECT_EQ(f.chart->curDataKey(), "AAA-1m");
    EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), 100);
    EXPECT_EQ(f.chart->repaintChartNotifier().value(), chartCount);
    EXPECT_EQ(f.chart->candleRequestNotifier().value(), shown);

    // Switching to it shows the cached candles at once.
    f.chart->startCross(GestureData(GestureType::tap, QPointF(200, 100)));
    ASSERT_TRUE(f.chart->isCrossing());
    // True, unlike a switch to a request without cached candles, since the page stored above can
    // be shown without waiting. The switch also ends the crosshair started on AAA.
    EXPECT_TRUE(f.chart->switchKlineData(f.req("BBB")));
    EXPECT_EQ(f.chart->curKlineData().length(), 30);
    EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), -100); // 300 px of candles in 400: the oldest at the left edge
    EXPECT_FALSE(f.chart->isCrossing());
    EXPECT_EQ(f.chart->candleRequestNotifier().value().instId, "BBB");
}

TEST(StateBindingTest, AnEmptyPageChangesNothing)
{
    ControllerFixture f;
    f.chart->switchKlineData(f.req());
    const int chartCount = f.chart->repaintChartNotifier().value();
    f.chart->updateKlineData(f.req(), {});
    // An empty page does not count as an answer, so the request stays in its loading state.
    EXPECT_EQ(f.chart->candleRequestNotifier().value().state, RequestState::initLoading);
    EXPECT_EQ(f.chart->repaintChartNotifier().value(), chartCount);
    EXPECT_TRUE(f.chart->curKlineData().isEmpty());
}

TEST(StateBindingTest, PanMovesWithinTheLimitsAndRepaintsOnlyOnChange)
{
    ControllerFixture f;
    f.show(1000);
    f.chart->setPaintDxOffset(0);
    GestureData pan(GestureType::pan, QPointF(100, 50));
    pan.update(QPointF(130, 50));
    int chartCount = f.chart->repaintChartNotifier().value();
    f.chart->moveChart(pan);
    EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), 30);
    EXPECT_EQ(f.chart->repaintChartNotifier().value(), chartCount + 1);

    // At the limit the same 30 px drag is clamped away, and without a change of offset no repaint
    // is marked.
    f.chart->setPaintDxOffset(f.chart->maxPaintDxOffset());
    chartCount = f.chart->repaintChartNotifier().value();
    f.chart->moveChart(pan);
    EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), 9800);
    EXPECT_EQ(f.chart->repaintChartNotifier().value(), chartCount);
}

GestureData zoomBy(double scale, ScalePosition position, QPointF at = QPointF(300, 100))
{
    GestureData data(GestureType::scale, at, position);
    // The pointer stays at the same point, so just the scale changes. The default x of 300 is 100
    // from the right edge of the 400 wide view.
    data.update(at, scale);
    return data;
}

TEST(StateBindingTest, ZoomKeepsTheAnchoredCandleInPlace)
{
    // The new offset is ratio * (d + offset) - d, where d is the anchor's distance from the right
    // edge: 400 for left, 200 for middle, 0 for right. auto_ acts like middle once scrolled; while
    // the offset is not positive, both anchor at the pointer instead, d = 100. A blank with the
    // right anchor is left at -50 rather than scaled to -55.
    struct Case {
        const char* name;
        ScalePosition position;
        double offset;
        double expected;
    };
    // Scale 1.1 at speed 10: width 7 -> 8, slot 10 -> 11 (ratio 1.1).
    const std::vector<Case> cases = {
        { "left edge", ScalePosition::left, 100, 150 },          // 1.1 * (400 + 100) - 400
        { "middle scrolled", ScalePosition::middle, 100, 130 },  // 1.1 * (200 + 100) - 200
        { "auto scrolled", ScalePosition::auto_, 100, 130 },
        { "middle at pointer", ScalePosition::middle, 0, 10 },   // pointer 100 from the right edge
        { "auto at pointer", ScalePosition::auto_, -50, -45 },   // 1.1 * (100 - 50) - 100
        { "right scrolled", ScalePosition::right, 100, 110 },
        { "right with blank", ScalePosition::right, -50, -50 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f;
        f.show(1000);
        f.chart->setPaintDxOffset(c.offset);
        f.chart->scaleChart(zoomBy(1.1, c.position));
        EXPECT_DOUBLE_EQ(f.chart->candleWidth(), 8);
        EXPECT_NEAR(f.chart->paintDxOffset(), c.expected, 1e-9);
    }
}

TEST(StateBindingTest, ZoomAtTheWidthBoundsChangesNothing)
{
    struct Case {
        const char* name;
        double width;
        double scale;
    };
    // The width moves by (scale - 1) * 10: 40 + 2 and 1 - 2 are both clamped back to where they
    // were, and a scale of 1 moves nothing, so no repaint follows.
    const std::vector<Case> cases = {
        { "in at the maximum", 40, 1.2 },
        { "out at one pixel", 1, 0.8 },
        { "scale exactly 1", 7, 1.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f;
        f.useSettings([&](SettingConfig::Fields& s) { s.candleWidth = c.width; });
        f.show(1000);
        f.chart->setPaintDxOffset(100);
        const int chartCount = f.chart->repaintChartNotifier().value();
        f.chart->scaleChart(zoomBy(c.scale, ScalePosition::left));
        EXPECT_DOUBLE_EQ(f.chart->candleWidth(), c.width);
        EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), 100);
        EXPECT_EQ(f.chart->repaintChartNotifier().value(), chartCount);
    }
}

TEST(StateBindingTest, ZoomClampsTheNewWidth)
{
    ControllerFixture f;
    f.show(1000);
    // 7 + (10 - 1) * 10 = 97, clamped to the maximum of 40.
    f.chart->scaleChart(zoomBy(10, ScalePosition::right));
    EXPECT_DOUBLE_EQ(f.chart->candleWidth(), 40);
    f.chart->setCandleWidth(0.2);
    EXPECT_DOUBLE_EQ(f.chart->candleWidth(), 1);
}

// A series fitted to the width: its candles take width / count at every
// width the chart is given, the oldest at the left edge (the newest at the
// right once more than the count are shown), a zoom or pan meanwhile put
// back; the same width given again leaves the view; once the fit ends a new
// width keeps the view's distance from the right edge.
TEST(StateBindingTest, AFittedSeriesSpansEveryWidthItIsGiven)
{
    struct Case {
        const char* name;
        int shown;
        std::function<void(LumoKlineController&)> meanwhile;
        double width;
        double slot;
        double offset;
    };
    const auto nothing = [](LumoKlineController&) {};
    // Fitted at 400 to 100 candles: slots of 4.
    const std::vector<Case> cases = {
        { "wider", 10, nothing, 600, 6, 60 - 600 },
        { "narrower", 10, nothing, 300, 3, 30 - 300 },
        { "the whole day", 100, nothing, 600, 6, 0 },
        { "more than the day", 150, nothing, 600, 6, 0 },
        { "zoomed and panned", 10,
            [](LumoKlineController& c) {
                c.scaleChart(zoomBy(1.5, ScalePosition::left));
                c.setPaintDxOffset(-200);
            },
            600, 6, 60 - 600 },
        { "the same width again", 10, [](LumoKlineController& c) { c.setPaintDxOffset(-200); }, 400, 4, -200 },
        { "the fit ended", 10, [](LumoKlineController& c) { c.fitCandles(std::nullopt); }, 600, 4, 40 - 400 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f;
        // Spacing, start offset and auto-scroll are taken out, so slot width and offset depend on
        // the fit alone.
        f.useSettings([](SettingConfig::Fields& s) {
            s.candleFixedSpacing = 0;
            s.firstCandleInitOffset = 0;
            s.autoScrollToLatest = false;
        });
        f.chart->fitCandles(100);
        f.show(c.shown);
        EXPECT_DOUBLE_EQ(f.chart->candleActualWidth(), 4);
        EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), std::min(c.shown * 4 - 400, 0)) << "as shown";
        c.meanwhile(*f.chart);
        // While fitted, a new width gives slot = width / 100 and offset = min(shown * slot -
        // width, 0): at 600, 10 candles give 60 - 600 = -540. After fitCandles(std::nullopt) the
        // slot stays 4 and the offset -360.
        f.chart->adaptLayoutChange(QSizeF(c.width, 300));
        EXPECT_DOUBLE_EQ(f.chart->candleActualWidth(), c.slot);
        EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), c.offset);
    }
}

// Records the requests passed to onLoadMoreCandles for a chart of 1000 candles, so the tests can
// count how often the host was asked.
class LoadMoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.chart->onLoadMoreCandles = [this](const CandleReq& req) { asked.push_back(req); };
        f.show(1000); // max offset 9800, threshold 60 candles = 600
    }

    RequestState panEndAt(double offset, std::optional<double> distance = std::nullopt,
        std::optional<int> duration = std::nullopt)
    {
        f.chart->setPaintDxOffset(offset);
        f.chart->checkAndLoadMoreCandlesWhenPanEnd(distance, duration);
        // This is the state kept with the data, which may be ahead of the one in
        // candleRequestNotifier; the tests check the two separately where that matters.
        return f.chart->curKlineData().req().state;
    }

    ControllerFixture f;
    std::vector<CandleReq> asked;
};

TEST_F(LoadMoreTest, TheHostIsAskedOnceUntilTheLoadEnds)
{
    EXPECT_EQ(panEndAt(9200), RequestState::none); // exactly at max - threshold: not beyond it
    EXPECT_TRUE(asked.empty());

    // One pixel beyond 9200 asks the host; reaching the maximum of 9800 below turns the same load
    // into loadingMore without asking again.
    EXPECT_EQ(panEndAt(9201), RequestState::loadMore);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].state, RequestState::loadMore);
    EXPECT_EQ(asked[0].after, ControllerFixture::kNewestTs - 999 * ControllerFixture::kMinuteMs);
    EXPECT_EQ(f.chart->candleRequestNotifier().value().state, RequestState::loadMore);

    EXPECT_EQ(panEndAt(9800), RequestState::loadingMore);
    EXPECT_EQ(panEndAt(0), RequestState::loadMore); // still outstanding
    EXPECT_EQ(asked.size(), 1u);

    f.chart->stopLoading(f.req());
    EXPECT_EQ(f.chart->candleRequestNotifier().value().state, RequestState::none);
    EXPECT_EQ(panEndAt(9800), RequestState::loadingMore);
    EXPECT_EQ(asked.size(), 2u);

    // Older candles end the load as well.
    f.chart->updateKlineData(f.req(), f.candles(10, ControllerFixture::kNewestTs - 1000 * ControllerFixture::kMinuteMs));
    EXPECT_EQ(f.chart->candleRequestNotifier().value().state, RequestState::none);
    EXPECT_EQ(f.chart->curKlineData().length(), 1010);
}

TEST_F(LoadMoreTest, AGlideTowardsTheEndCountsAndDelaysThePublish)
{
    // The glide distance is added to the offset: 9000 + 100 stays below 9200, while 9000 + 850 =
    // 9850 passes even the maximum of 9800.
    EXPECT_EQ(panEndAt(9000, 100.0), RequestState::none);
    EXPECT_EQ(panEndAt(9000, 850.0, 300), RequestState::loadingMore);
    EXPECT_EQ(asked.size(), 1u);
    // With a duration the host is asked at once, but the notifier changes later, from the event
    // loop.
    EXPECT_EQ(f.chart->candleRequestNotifier().value().state, RequestState::none);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.chart->candleRequestNotifier().value().state, RequestState::loadingMore);
}

TEST_F(LoadMoreTest, ADelayedPublishAfterDisposeDoesNothing)
{
    panEndAt(9000, 850.0, 300);
    f.chart->dispose();
    // The controller is destroyed while its publish is still queued; running the events must not
    // reach into it. The test passes by not crashing.
    f.chart.reset();
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST_F(LoadMoreTest, AChartTooShortToScrollAsksAtOnce)
{
    ControllerFixture g;
    // Too few candles to scroll at all: max offset below 0.
    g.chart->onLoadMoreCandles = [this](const CandleReq& req) { asked.push_back(req); };
    g.show(10);
    g.chart->checkAndLoadMoreCandlesWhenPanEnd();
    EXPECT_EQ(asked.size(), 1u); // -300 > -100 - 600
}

TEST_F(LoadMoreTest, NothingWhileTheFirstPageLoadsOrWithoutCandles)
{
    f.chart->switchKlineData(f.req("BBB"));
    // While the first page is loading the check must not overwrite initLoading, and once that load
    // is stopped there are still no candles to extend, so the host is not asked either time.
    EXPECT_EQ(panEndAt(0), RequestState::initLoading);
    f.chart->stopLoading(f.req("BBB"));
    EXPECT_EQ(panEndAt(0), RequestState::none);
    EXPECT_TRUE(asked.empty());
}

} // namespace
} // namespace lumo_kline
