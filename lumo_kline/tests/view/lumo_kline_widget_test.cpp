/*
 * Exercises the chart widget as a whole: its life cycle, layer rendering, layout, loading spinner,
 * magnifier, drawing toolbar and pointer input. A test typically starts the fixture, loads
 * candles, sends an event or changes the controller, and then reads the controller, the child
 * widgets or the rendered layers. The canvas keeps two images, a lower one with the candles and an
 * upper one with the crosshair and drawings, and ensureLayers renders only what is out of date.
 * Events are delivered with sendEvent, which returns after handling, so results can be checked
 * straight away.
 */
#include "lumo_kline/src/view/lumo_kline_widget.h"

#include "lumo_kline/src/view/draw_toolbar_slot.h"
#include "lumo_kline/src/view/kline_loading_view.h"
#include "lumo_kline/src/view/kline_magnifier_view.h"
#include "lumo_kline/src/view/non_touch_gesture_detector.h"
#include "lumo_kline/tests/support/image_compare.h"
#include "lumo_kline/tests/support/manual_kline_clock.h"
#include "lumo_kline/tests/support/qt_printers.h"
#include "lumo_kline/tests/support/widget_fixture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace lumo_kline {
namespace {

using testing::WidgetFixture;

// No button is held, so the move counts as hovering and not as a drag.
void widgetSendHover(QWidget& target, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, target.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
}

void widgetSendEnter(QWidget& target, QPointF at)
{
    QEnterEvent enter(at, at, target.mapToGlobal(at));
    QApplication::sendEvent(&target, &enter);
}

// Only the angle delta is filled in and there is no scroll phase, as with an ordinary mouse wheel.
// One notch is 120 units.
void widgetSendWheel(QWidget& target, QPointF at, int dy, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent wheel(at, target.mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, modifiers,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &wheel);
}

// For a zoom gesture `value` is the change in scale since the previous event, so 0.005 means a
// factor of 1.005. Begin and end events carry 0.
void widgetSendNative(QWidget& target, Qt::NativeGestureType type, QPointF at, double value)
{
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, target.mapToGlobal(at),
        value, QPointF());
    QApplication::sendEvent(&target, &event);
}

TEST(LumoKlineWidgetTest, ShowingStartsTheControllerAndDestroyingDisposesItOnce)
{
    WidgetFixture f;
    EXPECT_FALSE(f.chart->isCountDownTimerRunning());
    f.start();
    EXPECT_TRUE(f.chart->isCountDownTimerRunning());
    // The host records a key when the controller is disposed, so an empty list shows that this has
    // not happened yet.
    EXPECT_TRUE(f.host.storedKeys.empty());
    // Hiding does not dispose.
    f.view->hide();
    EXPECT_TRUE(f.host.storedKeys.empty());

    // Destroying the view disposes the controller, but the fixture's shared pointer keeps the
    // object alive so that its state can still be read.
    f.view.reset();
    EXPECT_EQ(f.host.storedKeys.size(), 1u);
    EXPECT_FALSE(f.chart->isCountDownTimerRunning());
    EXPECT_TRUE(f.chart->repaintChartNotifier().isDisposed());
    // The page's own dispose afterwards is harmless.
    f.chart->dispose();
    // A repeated dispose is not skipped entirely: it stores once more, hence two keys.
    EXPECT_EQ(f.host.storedKeys.size(), 2u);
}

TEST(LumoKlineWidgetTest, ACrosshairMoveReRendersOnlyTheUpperLayer)
{
    WidgetFixture f;
    f.start();
    f.show(200);
    KlineCanvasView& canvas = f.canvas();
    canvas.ensureLayers();
    // The counts are read after a first ensureLayers, so whatever starting and loading left to
    // render is not charged to the steps below.
    const int lower = canvas.lowerRenderCount();
    const int upper = canvas.upperRenderCount();
    canvas.ensureLayers();
    EXPECT_EQ(canvas.lowerRenderCount(), lower) << "nothing changed, nothing rendered";
    EXPECT_EQ(canvas.upperRenderCount(), upper);

    // Showing the crosshair also repaints the lower layer (the newest
    // candle's tips give way); moving it does not.
    widgetSendEnter(canvas, { 100, 100 });
    ASSERT_TRUE(f.chart->isCrossing());
    canvas.ensureLayers();
    EXPECT_EQ(canvas.lowerRenderCount(), lower + 1);
    EXPECT_EQ(canvas.upperRenderCount(), upper + 1);
    for (const QPointF at : { QPointF(150, 120), QPointF(160, 20), QPointF(10, 200) }) {
        widgetSendHover(canvas, at);
        canvas.ensureLayers();
    }
    EXPECT_EQ(canvas.lowerRenderCount(), lower + 1);
    // One render for entering and one for each of the three moves, while the lower layer stays at
    // its single render.
    EXPECT_EQ(canvas.upperRenderCount(), upper + 4);

    // A scroll repaints the lower layer.
    f.chart->setPaintDxOffset(f.chart->paintDxOffset() + 30);
    f.chart->markRepaintChart(false);
    canvas.ensureLayers();
    EXPECT_EQ(canvas.lowerRenderCount(), lower + 2);
}

TEST(LumoKlineWidgetTest, LayersFollowThePixelRatioAndTheCanvasSize)
{
    WidgetFixture f;
    f.start();
    f.canvas().ensureLayers();
    const QRectF canvasRect = f.chart->canvasRect();
    const qreal dpr = f.canvas().devicePixelRatioF();
    // Layers are held in device pixels. A canvas of 400 x 300 at a ratio of 2 needs an image of
    // 800 x 600.
    EXPECT_EQ(f.canvas().lowerLayer().size(), (canvasRect.size() * dpr).toSize());
    EXPECT_EQ(f.canvas().upperLayer().devicePixelRatio(), dpr);
}

TEST(LumoKlineWidgetTest, AResizeChangesOnlyTheMainWidthAndTheHeightFollowsTheCanvas)
{
    WidgetFixture f;
    f.start();
    const double mainHeight = f.chart->mainRect().height();
    // A fractional height is rounded up so that the last partial pixel row is not cut off: 310.2
    // gives 311.
    EXPECT_EQ(f.view->height(), static_cast<int>(std::ceil(f.chart->canvasRect().height())));

    // The height of 900 is not kept. Once the events have run, the view has taken its height from
    // the canvas again, and only the width reaches the main chart.
    f.view->resize(600, 900);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(f.chart->mainRect().width(), 600);
    EXPECT_DOUBLE_EQ(f.chart->mainRect().height(), mainHeight);
    EXPECT_EQ(f.view->height(), static_cast<int>(std::ceil(f.chart->canvasRect().height())));
    // The aligned rect grows outwards to whole pixels, so the child widget covers all of a chart
    // area with fractional edges.
    EXPECT_EQ(f.canvas().geometry(), f.chart->canvasRect().toAlignedRect());
    EXPECT_EQ(f.background->geometry(), f.chart->mainRect().toAlignedRect());
}

TEST(LumoKlineWidgetTest, TheSpinnerShowsWhileCandlesLoad)
{
    WidgetFixture f;
    f.start();
    EXPECT_FALSE(f.view->loadingView()->isVisible());

    // No candles are supplied after the switch, so the request stays in its initial loading state
    // and the spinner remains visible.
    f.chart->switchKlineData(testing::ControllerFixture::req());
    EXPECT_TRUE(f.view->loadingView()->isVisible()) << "initLoading";
    EXPECT_EQ(f.view->loadingView()->geometry(), f.chart->mainRect().toAlignedRect());

    const struct {
        RequestState state;
        bool shown;
    } cases[] = {
        { RequestState::none, false },
        { RequestState::loadMore, false },
        { RequestState::loadingMore, true },
        { RequestState::initLoading, true },
    };
    for (const auto& c : cases) {
        // Copies the current request and changes only its state, so the spinner is seen to follow
        // the notifier alone, with no load involved.
        CandleReq req = f.chart->candleRequestNotifier().value();
        req.state = c.state;
        f.chart->candleRequestNotifier().setValue(req);
        EXPECT_EQ(f.view->loadingView()->isVisible(), c.shown) << enumName(c.state);
    }
}

// A view 360 px wide on a chart whose configuration holds no main size yet,
// as a first chart's does; the host would guess 400 px.
struct UnsizedChart {
    // The host's hook is set before the controller is built from that host, so the configuration
    // has no main size from the start. The 360 px must then come from the view. `autoScroll` is
    // captured by value because the hook outlives the constructor's parameter.
    explicit UnsizedChart(bool autoScroll)
    {
        host.adjustConfig = [autoScroll](LumoKlineConfig& config) {
            SettingConfig::Fields f = config.setting().fields();
            testing::ControllerFixture::setTestSettings(f);
            f.mainRect = QRectF();
            f.autoScrollToLatest = autoScroll;
            config.setSetting(SettingConfig(f));
        };
        chart = std::make_shared<LumoKlineController>(host);
        chart->setClock(clock);
        view = std::make_unique<LumoKlineWidget>(chart, nullptr, nullptr);
        view->resize(360, 300);
    }

    // The first page, then pages of newer candles.
    void feed(const std::vector<CandleList>& pages)
    {
        const CandleReq req = testing::ControllerFixture::req();
        chart->switchKlineData(req);
        // All pages answer the same request. A page therefore adds to the candles already held and
        // does not start a new chart.
        for (const CandleList& page : pages) {
            chart->updateKlineData(req, page);
        }
    }

    void show()
    {
        view->show();
        // A failed ASSERT returns from this function only, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QApplication::processEvents();
    }

    // Two frames: the latest price's mark takes its form from the frame
    // before (the width of its box).
    void settle()
    {
        for (int i = 0; i < 2; ++i) {
            chart->markRepaintChart(false);
            view->canvasView()->ensureLayers();
        }
    }

    // Members are destroyed in reverse order: the view first, then the chart, the clock and the
    // host it was built from.
    testing::RecordingKlineHost host;
    std::shared_ptr<testing::ManualKlineClock> clock = std::make_shared<testing::ManualKlineClock>();
    std::shared_ptr<LumoKlineController> chart;
    std::unique_ptr<LumoKlineWidget> view;
};

// Builds the same chart twice, once with candles fed before the first show and once after it, and
// requires the same scroll offset, visible range and pixels.
TEST(LumoKlineWidgetTest, CandlesGivenBeforeTheSizeArePlacedAsIfGivenAfterIt)
{
    struct Case {
        const char* name;
        std::vector<int> pages;
        bool autoScroll;
        // Of a 360 px main chart, slots of 10.
        double offset;
    };
    // A negative offset is empty space to the right of the newest candle. Ten candles take 100 px
    // of 360, which leaves -260. Starting at -80, pages of 5 and 2 candles add 50 and 20 px and
    // give -10; 5 alone give -30.
    const std::vector<Case> cases = {
        { "the newest inset from the price labels", { 1000 }, true, -80 },
        { "too few to fill the width: the oldest at the left edge", { 10 }, true, -260 },
        { "newer pages fill the inset", { 1000, 5, 2 }, true, -10 },
        { "newer pages keep the older candles in place", { 1000, 5 }, false, -30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int total = 0;
        for (const int count : c.pages) {
            total += count;
        }
        // One series is generated for all pages and then cut up, so prices and times run on across
        // page borders. For 1000, 5 and 2 candles the ranges are 0 to 1000, 1000 to 1005 and 1005
        // to 1007, the end being exclusive.
        const auto fields = testing::randomWalkFields(
            total, 7, testing::ControllerFixture::kNewestTs, testing::ControllerFixture::kMinuteMs);
        std::vector<CandleList> pages;
        std::size_t from = 0;
        for (const int count : c.pages) {
            pages.push_back(testing::newestFirst(fields, from, from + static_cast<std::size_t>(count)));
            from += static_cast<std::size_t>(count);
        }

        UnsizedChart before(c.autoScroll);
        before.feed(pages);
        before.show();
        // Both charts are settled the same way, because the price mark depends on the frame before
        // it and an unequal number of frames could make the images differ.
        before.settle();
        UnsizedChart after(c.autoScroll);
        after.show();
        after.feed(pages);
        after.settle();

        EXPECT_DOUBLE_EQ(before.chart->mainRect().width(), 360);
        // The chart fed after showing is held to the table and the other one to it, so a mistake
        // common to both orders is noticed too.
        EXPECT_DOUBLE_EQ(after.chart->paintDxOffset(), c.offset);
        EXPECT_DOUBLE_EQ(before.chart->paintDxOffset(), after.chart->paintDxOffset());
        EXPECT_EQ(before.chart->historyScrolledNotifier().value(), after.chart->historyScrolledNotifier().value());
        EXPECT_EQ(before.chart->curKlineData().start(), after.chart->curKlineData().start());
        EXPECT_EQ(before.chart->curKlineData().end(), after.chart->curKlineData().end());
        // Candles, price labels and the latest price's mark alike.
        const QImage& shown = before.view->canvasView()->lowerLayer();
        const QImage& expected = after.view->canvasView()->lowerLayer();
        ASSERT_EQ(shown.size(), expected.size());
        // No tolerance is needed: both images come from the same drawing code with equal input, so
        // any difference means a different state.
        EXPECT_EQ(testing::maxChannelDifference(shown, expected), 0);
    }
}

class WidgetDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.start();
        f.show(200);
        // Sets a known scroll position, so the drawing tests do not depend on where freshly loaded
        // candles are placed.
        f.chart->setPaintDxOffset(0);
    }

    // Puts a pointer at `at` as if a drawing point were being placed.
    void pointAt(QPointF at) { f.chart->drawBinding().drawPointerNotifier().setValue(Point::pointer(0, at)); }

    WidgetFixture f;
};

TEST_F(WidgetDrawingTest, TheMagnifierSitsInTheUpperCornerAwayFromThePointer)
{
    const QRectF canvas = f.chart->canvasRect();
    const MagnifierConfig config = f.chart->drawConfig().magnifier();
    const QSizeF size = config.size();
    const EdgeInsets margin = config.margin();
    KlineMagnifierView& magnifier = *f.view->magnifierView();
    EXPECT_FALSE(magnifier.centre().has_value());

    const double half = canvas.width() / 2;
    // The exact middle still counts as the left half, so the magnifier goes to the right corner.
    // On a canvas 400 px wide, x = 200 puts it right and x = 201 puts it left.
    pointAt({ half, 100 });
    ASSERT_TRUE(magnifier.centre().has_value());
    EXPECT_DOUBLE_EQ(magnifier.centre()->x(), canvas.right() - margin.right - size.width() / 2) << "right corner";
    EXPECT_DOUBLE_EQ(magnifier.centre()->y(), canvas.top() + margin.top + size.height() / 2);
    // The focal offset runs from the magnifier's centre to the pointer. The two must add up to the
    // pointer position, or the glass would enlarge another spot.
    EXPECT_EQ(magnifier.centre().value() + magnifier.focalOffset(), QPointF(half, 100));

    pointAt({ half + 1, 100 });
    ASSERT_TRUE(magnifier.centre().has_value());
    EXPECT_DOUBLE_EQ(magnifier.centre()->x(), canvas.left() + margin.left + size.width() / 2) << "left corner";
    EXPECT_TRUE(magnifier.isVisible());

    // An infinite coordinate stands for a pointer that is nowhere on the chart: the centre is
    // dropped and the widget hidden.
    pointAt({ qInf(), 100 });
    EXPECT_FALSE(magnifier.centre().has_value());
    EXPECT_FALSE(magnifier.isVisible());
}

TEST(LumoKlineWidgetMagnifierTest, AnEmptySizeOrDisabledMagnifierShowsNothing)
{
    for (const QSizeF size : { QSizeF(0, 80), QSizeF(80, 0) }) {
        WidgetFixture f;
        f.host.adjustConfig = [size](LumoKlineConfig& config) {
            // The records are edited through copies of their fields and rebuilt from the inside
            // out: the magnifier goes into the drawing record and that into the configuration.
            // Enabling it makes the empty size the only reason to show nothing.
            DrawConfig::Fields draw = config.draw().fields();
            MagnifierConfig::Fields magnifier = draw.magnifier.fields();
            magnifier.enable = true;
            magnifier.size = size;
            draw.magnifier = MagnifierConfig(magnifier);
            testing::replaceConfigRecords(config, DrawConfig(draw));
        };
        // The hook acts on a controller built after it is set, so the fixture's chart and view are
        // replaced, and this happens before start.
        f.chart = std::make_shared<LumoKlineController>(f.host);
        f.view = std::make_unique<LumoKlineWidget>(f.chart, nullptr, nullptr);
        f.view->resize(400, 300);
        f.start();
        f.chart->drawBinding().drawPointerNotifier().setValue(Point::pointer(0, { 10, 10 }));
        EXPECT_FALSE(f.view->magnifierView()->centre().has_value()) << size.width() << "x" << size.height();
    }
}

TEST_F(WidgetDrawingTest, TheToolbarShowsWhileEditingAndStaysInsideTheCanvas)
{
    DrawToolbarSlot& slot = *f.view->drawToolbarSlot();
    EXPECT_FALSE(slot.isVisible());
    EXPECT_FALSE(f.view->updateDrawToolbarPosition({ 5, 5 })) << "not laid out yet";

    // An edited drawing: a placed horizontal line, selected.
    DrawBinding& draw = f.chart->drawBinding();
    // Without continuous drawing, confirming the single point of a horizontal line ends in the
    // editing state, which is what shows the toolbar.
    draw.setDrawContinuous(false);
    draw.startDraw(drawTypeOf(DrawType::horizontalLine));
    draw.onDrawConfirm(GestureData(GestureType::tap, { 200, 150 }));
    ASSERT_TRUE(draw.drawState().isEditing()) << static_cast<int>(draw.drawState().kind());
    EXPECT_TRUE(slot.isVisible());
    EXPECT_EQ(f.view->drawToolbarPosition(), QPointF(0, 50));
    EXPECT_EQ(slot.pos(), QPoint(0, 50));
    ASSERT_EQ(slot.size(), QSize(120, 30));

    const QRectF canvas = f.chart->canvasRect();
    // The toolbar is 120 x 30, so its top left corner is limited to 120 px before the right edge
    // and 30 px above the bottom. On a canvas 400 px wide, a target of x = 1000 ends at 280.
    // Negative targets end at 0.
    const struct {
        QPointF to;
        QPointF expected;
    } cases[] = {
        { { 1000, 20 }, { canvas.right() - 120, 20 } },
        { { 30, 5000 }, { 30, canvas.bottom() - 30 } },
        { { -40, -3 }, { 0, 0 } },
        { { 60, 70 }, { 60, 70 } },
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(f.view->updateDrawToolbarPosition(c.to));
        EXPECT_EQ(f.view->drawToolbarPosition(), c.expected) << c.to.x() << "," << c.to.y();
        EXPECT_EQ(slot.pos(), c.expected.toPoint());
    }

    // Dragging its background moves it by the drag.
    QMouseEvent press(QEvent::MouseButtonPress, { 5, 5 }, slot.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slot, &press);
    // The pointer goes from (5, 5) to (15, 25), a drag of (10, 20). Added to (60, 70), where the
    // last row above left the toolbar, this gives (70, 90).
    QMouseEvent move(QEvent::MouseMove, { 15, 25 }, slot.mapToGlobal(QPointF(5, 5)) + QPointF(10, 20),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slot, &move);
    EXPECT_EQ(f.view->drawToolbarPosition(), QPointF(70, 90));

    // Shrinking the window pulls it back inside after the next frame.
    ASSERT_TRUE(f.view->updateDrawToolbarPosition({ 1000, 0 }));
    // The toolbar sits at the right edge when the width drops to 300, so it has to move to x = 180
    // to stay wholly visible.
    f.view->resize(300, 300);
    QApplication::processEvents();
    EXPECT_EQ(f.view->drawToolbarPosition().x(), 300 - 120);

    // Leaving the editing state hides it; the position is kept.
    draw.exitDraw();
    EXPECT_FALSE(slot.isVisible());
    EXPECT_EQ(f.view->drawToolbarPosition().x(), 300 - 120);
}

TEST(LumoKlineWidgetInputTest, HoverShowsTheCrosshairAndLeavingHidesIt)
{
    WidgetFixture f;
    f.start();
    f.show(200);
    widgetSendEnter(f.canvas(), { 100, 100 });
    EXPECT_TRUE(f.chart->isCrossing());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&f.canvas(), &leave);
    EXPECT_FALSE(f.chart->isCrossing());
}

TEST(LumoKlineWidgetInputTest, OnlyPinchesZoomAPlainWheelDoesNothing)
{
    WidgetFixture f;
    f.start();
    f.show(200);
    const double width = f.chart->candleWidth();
    const double offset = f.chart->paintDxOffset();

    // Neither direction may zoom or scroll, and holding Shift makes no difference.
    widgetSendWheel(f.canvas(), { 100, 100 }, -240, Qt::NoModifier);
    widgetSendWheel(f.canvas(), { 100, 100 }, 240, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(f.chart->candleWidth(), width);
    EXPECT_DOUBLE_EQ(f.chart->paintDxOffset(), offset);

    // Ctrl + wheel is a Windows touchpad pinch.
    widgetSendWheel(f.canvas(), { 100, 100 }, 120, Qt::ControlModifier);
    EXPECT_GT(f.chart->candleWidth(), width);
    // The detector notes which part of the chart the pinch started over: x = 100 counts as left,
    // and x = 300 below counts as right.
    EXPECT_EQ(f.canvas().nonTouchDetector()->scaleData()->scalePosition(), ScalePosition::left);

    // A native zoom gesture: 1.005 stays under the threshold, 1.02 zooms.
    WidgetFixture g;
    // A second fixture is used so that neither the candle width nor the scale data of the wheel
    // pinch carries over.
    g.start();
    g.show(200);
    const double before = g.chart->candleWidth();
    widgetSendNative(g.canvas(), Qt::BeginNativeGesture, { 300, 100 }, 0);
    widgetSendNative(g.canvas(), Qt::ZoomNativeGesture, { 300, 100 }, 0.005);
    EXPECT_DOUBLE_EQ(g.chart->candleWidth(), before);
    // The steps of one gesture build on each other: 1.005 followed by another 0.015 comes to about
    // 1.02, which passes the threshold.
    widgetSendNative(g.canvas(), Qt::ZoomNativeGesture, { 300, 100 }, 0.015);
    EXPECT_GT(g.chart->candleWidth(), before);
    EXPECT_EQ(g.canvas().nonTouchDetector()->scaleData()->scalePosition(), ScalePosition::right);
    widgetSendNative(g.canvas(), Qt::EndNativeGesture, { 300, 100 }, 0);
    // Ending the gesture clears the scale data, so the next pinch starts counting from 1 again.
    EXPECT_FALSE(g.canvas().nonTouchDetector()->scaleData().has_value());
}

} // namespace

namespace {

// The upper layer as a fresh, wholly cleared image would hold it.
QImage freshUpperLayer(LumoKlineController& chart, const KlineCanvasView& canvas)
{
    // The size and pixel ratio are copied from the real layer so that the two images can be
    // compared pixel by pixel. The ratio is set before the painter opens, as it determines the
    // painter's coordinates. The fill is required because a new QImage holds undefined contents.
    QImage image(canvas.upperLayer().size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(canvas.upperLayer().devicePixelRatio());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    KlineCanvasView::paintUpperLayer(chart, painter, canvas.size());
    return image;
}

// Largest channel difference, and how many pixels one image shows where the
// other is empty (what a stale frame would leave behind).
struct LayerDifference {
    int worst = 0;
    int strayPixels = 0;
};

void widgetSendLeave(QWidget& target)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&target, &leave);
}

// Both images must have the same size, since the first one sets the loop bounds. A pixel is stray
// when exactly one image is fully transparent there and the alphas differ by more than 2: 0
// against 40 counts, 0 against 2 does not. Strays count in both directions, so paint that failed
// to appear is found as well.
LayerDifference compareLayers(const QImage& layer, const QImage& fresh)
{
    LayerDifference d;
    for (int y = 0; y < layer.height(); ++y) {
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb p = layer.pixel(x, y);
            const QRgb q = fresh.pixel(x, y);
            d.worst = std::max({ d.worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
            if ((qAlpha(p) == 0) != (qAlpha(q) == 0) && std::abs(qAlpha(p) - qAlpha(q)) > 2) {
                ++d.strayPixels;
            }
        }
    }
    return d;
}

} // namespace

// Takes the crosshair through a series of positions on one canvas and, after each frame, compares
// its reused upper layer with one painted on an empty image. Anything an earlier frame left behind
// shows up as stray pixels.
TEST_F(WidgetDrawingTest, TheUpperLayerClearsWhatItsLastFramePaintedAndNothingLingers)
{
    f.chart->addIndicatorInMain(IndicatorType::ma);
    f.chart->addIndicatorInSub(IndicatorType::macd);
    DrawBinding& draw = f.chart->drawBinding();
    draw.setDrawContinuous(false);
    draw.startDraw(drawTypeOf(DrawType::horizontalLine));
    draw.onDrawConfirm(GestureData(GestureType::tap, { 200, 150 }));
    draw.exitDraw();
    // The drawing has to survive leaving the drawing mode, or the deletion at the end would have
    // nothing to remove.
    ASSERT_EQ(draw.drawObjectManager()->overlayObjectList().size(), 1u);
    KlineCanvasView& canvas = f.canvas();
    canvas.ensureLayers();

    // Both sides of the tooltip, the sub chart, the time axis, a hide and a
    // return, then the drawing deleted.
    const struct {
        const char* name;
        std::optional<QPointF> hover;
    } frames[] = {
        { "enter", QPointF(100, 100) },
        { "right half", QPointF(330, 40) },
        { "left half", QPointF(15, 250) },
        { "sub chart", QPointF(205, 330) },
        { "time axis", QPointF(60, 305) },
        { "left", std::nullopt },
        { "back", QPointF(390, 5) },
        { "again", QPointF(391, 6) },
    };
    // Tracks whether the pointer is over the canvas, because coming in needs an enter event and
    // later positions are plain moves. After the leave, the frame "back" therefore enters again
    // and "again" only hovers.
    bool inside = false;
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        if (!frame.hover) {
            widgetSendLeave(canvas);
            inside = false;
        } else if (!inside) {
            widgetSendEnter(canvas, *frame.hover);
            inside = true;
        } else {
            widgetSendHover(canvas, *frame.hover);
        }
        // The crosshair shows wherever the pointer is on the canvas, including the sub chart and
        // the time axis, and goes only on leaving.
        EXPECT_EQ(f.chart->isCrossing(), frame.hover.has_value());
        canvas.ensureLayers();
        const LayerDifference d = compareLayers(canvas.upperLayer(), freshUpperLayer(*f.chart, canvas));
        EXPECT_EQ(d.strayPixels, 0);
        // Up to 2 levels per channel are allowed for rounding in blended edges.
        EXPECT_LE(d.worst, 2);
    }
    // The crosshair is still showing from the last frame, so this checks that the deleted line
    // disappears while the rest of the layer stays correct.
    draw.deleteAllDrawObject();
    canvas.ensureLayers();
    const LayerDifference d = compareLayers(canvas.upperLayer(), freshUpperLayer(*f.chart, canvas));
    EXPECT_EQ(d.strayPixels, 0);
    EXPECT_LE(d.worst, 2);
}

} // namespace lumo_kline
