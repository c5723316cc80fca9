// Indicators and their paint objects: identity, containers, layout,
// rectangles, value and index mapping, and the pass order of the boxes.

#include "lumo_kline/src/framework/chart/multi_paint_object_box.h"
#include "lumo_kline/src/framework/chart/multi_paint_object_indicator.h"
#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/indicators/boll_indicator.h"
#include "lumo_kline/src/indicators/candle_indicator.h"
#include "lumo_kline/src/indicators/ema_indicator.h"
#include "lumo_kline/src/indicators/ma_indicator.h"
#include "lumo_kline/src/indicators/volume_indicator.h"
#include "lumo_kline/tests/support/candle_fixtures.h"
#include "lumo_kline/tests/support/fake_paint_controller.h"
#include "lumo_kline/tests/support/qt_printers.h"

#include <nlohmann/json.hpp>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::FakePaintController;

// A single indicator whose paint object answers a preset range, draws a
// tips line of a preset height and writes every call into a shared log.
class FwProbeIndicator : public SinglePaintObjectIndicator {
public:
    // The insets are given as left, top, right, bottom, so the default reserves 12 px at the top.
    FwProbeIndicator(std::string key, PaintMode mode, int zIndex, double height = 60,
        EdgeInsets padding = { 0, 12, 0, 0 })
        : SinglePaintObjectIndicator(IndicatorKey(std::move(key)), "probe", height, padding, mode, zIndex)
    {
    }

    // Defined after the paint object class, because building one needs its complete type.
    std::unique_ptr<PaintObjectBox> createPaintObject(IPaintController& controller) override;
    Json toJson() const override { return Json::object(); }

    // What the paint object answers in initState. Empty means that the indicator has no values to
    // contribute in the visible part.
    std::optional<MinMax> range;
    // Zero or less makes paintTips report no size, so the probe takes no room in the tips area.
    double tipsHeight = 0;
    // Not owned. Null turns logging off; otherwise the vector must outlive every paint call on
    // this probe.
    std::vector<std::string>* log = nullptr;
};

// Another class that may carry the same key.
class FwOtherProbeIndicator : public FwProbeIndicator {
public:
    using FwProbeIndicator::FwProbeIndicator;
};

// Turns each paint call into a log entry instead of drawing, so a test can compare the order of
// passes as a list of strings.
class FwProbePaintObject : public TypedPaintObjectBox<FwProbeIndicator> {
public:
    FwProbePaintObject(FwProbeIndicator& indicator, IPaintController& controller)
        : TypedPaintObjectBox<FwProbeIndicator>(indicator, controller)
    {
    }

    // Ignores the index window, so the ranges in the tests do not depend on any candle data.
    std::optional<MinMax> initState(int /*start*/, int /*end*/) override { return indicator().range; }
    void paintChart(QPainter& /*canvas*/) override { write("chart"); }
    std::optional<QSizeF> paintTips(
        QPainter& /*canvas*/, const CandlePtr& /*model*/, const QRectF& rect, std::optional<QPointF> /*offset*/) override
    {
        // Logs before the height check, so a call shows up even when no size is returned. The top
        // edge is part of the entry because it shows how far the tips above have pushed this one
        // down.
        write("tips@" + std::to_string(static_cast<int>(rect.top())));
        if (indicator().tipsHeight <= 0) {
            return std::nullopt;
        }
        return QSizeF(rect.width(), indicator().tipsHeight);
    }
    void onCross(QPainter& /*canvas*/, QPointF /*offset*/) override { write("cross"); }
    void paintExtraAboveChart(QPainter& /*canvas*/) override { write("extra"); }

private:
    // Entries read key:what, for example "a:chart", so calls of several probes can share one log.
    void write(const std::string& what) const
    {
        if (indicator().log != nullptr) {
            indicator().log->push_back(indicator().key().toString() + ":" + what);
        }
    }
};

std::unique_ptr<PaintObjectBox> FwProbeIndicator::createPaintObject(IPaintController& controller)
{
    return std::make_unique<FwProbePaintObject>(*this, controller);
}

// Defaults to combine mode at z-index 0, so that probes made with a key alone tie in order and
// share the container's range.
std::shared_ptr<FwProbeIndicator> fwProbe(std::string key, PaintMode mode = PaintMode::combine, int zIndex = 0)
{
    return std::make_shared<FwProbeIndicator>(std::move(key), mode, zIndex);
}

// Takes only the counts; the second member of each parameter is left at its default, as no test
// here looks at line styles or the like.
std::shared_ptr<MAIndicator> fwMa(std::vector<int> counts)
{
    std::vector<MaParam> params;
    for (const int count : counts) {
        params.push_back({ count, {} });
    }
    return std::make_shared<MAIndicator>(MAIndicator::Fields{ .height = 300, .calcParams = params });
}

// The maximum comes first, as in the MinMax constructor; fwRange(20, 10) spans 10 to 20.
MinMax fwRange(double max, double min)
{
    return MinMax(BagNum::fromNum(max), BagNum::fromNum(min));
}

// The 5 px insets at top and bottom reappear in the expected chart rectangles. The flag decides
// whether the tips get room of their own above the charts or are painted over them.
std::shared_ptr<MultiPaintObjectIndicator> fwMainContainer(bool drawBelowTipsArea = false)
{
    return std::make_shared<MultiPaintObjectIndicator>(
        IndicatorType::main, "MAIN", 300, EdgeInsets{ 0, 5, 0, 5 }, drawBelowTipsArea);
}

// Reads the children in iteration order, which is sorted by z-index rather than by time of
// insertion.
std::vector<std::string> fwChildKeys(const MultiPaintObjectIndicator& container)
{
    std::vector<std::string> keys;
    for (const auto& child : container.children()) {
        keys.push_back(child->key().toString());
    }
    return keys;
}

TEST(IndicatorIdentityTest, EqualByClassAndKeyOnly)
{
    const auto a = fwMa({ 5, 10 });
    const auto b = fwMa({ 20 });
    // The two differ in their calculation parameters, which take no part in equality. The hashes
    // must match too, or a hashed set could keep both.
    EXPECT_TRUE(a->equals(*b));
    EXPECT_EQ(a->hash(), b->hash());

    // Carries the MA key on purpose, so that only the class differs from the first indicator.
    const auto ema = std::make_shared<EMAIndicator>(EMAIndicator::Fields{ .key = IndicatorType::ma, .height = 300 });
    EXPECT_FALSE(a->equals(*ema));
    // The derived class adds nothing to its base, yet the same key under another class is another
    // indicator. Mode and z-index, in the next line, make no difference.
    EXPECT_FALSE(FwProbeIndicator("x", PaintMode::combine, 0).equals(FwOtherProbeIndicator("x", PaintMode::combine, 0)));
    EXPECT_TRUE(FwProbeIndicator("x", PaintMode::combine, 0).equals(FwProbeIndicator("x", PaintMode::alone, 3)));
    EXPECT_FALSE(FwProbeIndicator("x", PaintMode::combine, 0).equals(FwProbeIndicator("y", PaintMode::combine, 0)));
}

TEST(IndicatorContainerTest, AppendReplacesAnEqualChildAndDisposesIt)
{
    FakePaintController chart;
    const auto main = fwMainContainer();
    const auto first = fwMa({ 5 });
    main->appendIndicator(first);
    main->appendIndicator(fwProbe("p", PaintMode::combine, -1));
    // Creates the paint objects of the container and of the children added so far. From here on
    // the container can attach a newly appended child by itself.
    main->ensurePaintObject(chart);
    ASSERT_NE(first->paintObject(), nullptr);

    const auto second = fwMa({ 10 });
    // Equal by class and key, so this replaces the first MA. No second ensure follows: the new
    // child must get its paint object during the append.
    main->appendIndicator(second);

    EXPECT_EQ(fwChildKeys(*main), (std::vector<std::string>{ "p", "ma" }));
    // The lookup goes by equality and would accept either MA, so the raw pointers are compared to
    // prove that the stored one is the new instance.
    EXPECT_EQ(main->children().find(second)->get(), second.get());
    // The replaced child is still held by this test, so its paint object has to be released by the
    // container and not by the indicator's destruction.
    EXPECT_EQ(first->paintObject(), nullptr);
    ASSERT_NE(second->paintObject(), nullptr);
    EXPECT_EQ(second->paintObject()->parent(), main->paintObject());
}

TEST(IndicatorContainerTest, AppendBeforeTheFirstPassWaitsForEnsure)
{
    FakePaintController chart;
    const auto main = fwMainContainer();
    const auto ma = fwMa({ 5 });
    main->appendIndicator(ma);
    // The container has no paint object yet, so there is no parent to attach the child to.
    EXPECT_EQ(ma->paintObject(), nullptr);

    main->ensurePaintObject(chart);
    ASSERT_NE(ma->paintObject(), nullptr);
    EXPECT_EQ(ma->paintObject()->parent(), main->paintObject());
    // A second ensure keeps the attached paint object.
    PaintObjectBox* attached = ma->paintObject();
    main->ensurePaintObject(chart);
    EXPECT_EQ(ma->paintObject(), attached);
}

TEST(IndicatorContainerTest, ChildrenVisitedByZIndexThenInsertionOrder)
{
    const auto main = fwMainContainer();
    main->appendIndicator(fwProbe("a", PaintMode::combine, 0));
    main->appendIndicator(fwProbe("b", PaintMode::combine, -2));
    main->appendIndicator(fwProbe("c", PaintMode::combine, 0));
    main->appendIndicator(fwProbe("d", PaintMode::combine, -1));
    // Sorted by z-index this is b at -2 and d at -1; a and c tie at 0 and keep the order in which
    // they were added.
    EXPECT_EQ(fwChildKeys(*main), (std::vector<std::string>{ "b", "d", "a", "c" }));

    // A replaced child goes last among its equals.
    main->appendIndicator(fwProbe("a", PaintMode::combine, 0));
    EXPECT_EQ(fwChildKeys(*main), (std::vector<std::string>{ "b", "d", "c", "a" }));
}

TEST(IndicatorContainerTest, DeleteRemovesAndDisposesOnlyMatchingKeys)
{
    FakePaintController chart;
    const auto main = fwMainContainer();
    const auto a = fwProbe("a");
    const auto b = fwProbe("b");
    main->appendIndicator(a);
    main->appendIndicator(b);
    main->ensurePaintObject(chart);

    // An unknown key must leave the children as they are and raise no error.
    main->deleteIndicator(IndicatorKey(std::string("zzz")));
    EXPECT_EQ(main->children().size(), 2U);

    main->deleteIndicator(IndicatorKey(std::string("a")));
    EXPECT_EQ(fwChildKeys(*main), (std::vector<std::string>{ "b" }));
    // The test still owns the deleted probe, so the null pointer shows an explicit release. The
    // sibling must keep its own paint object.
    EXPECT_EQ(a->paintObject(), nullptr);
    EXPECT_NE(b->paintObject(), nullptr);
}

TEST(IndicatorContainerTest, DisposeReleasesTheBoxAndItsChildrenButKeepsThemUsable)
{
    FakePaintController chart;
    const auto main = fwMainContainer();
    const auto a = fwProbe("a");
    main->appendIndicator(a);
    main->ensurePaintObject(chart);

    // Releases the paint objects only. The child stays in the container, which is why the next
    // ensure can build both again without another append.
    main->dispose();
    EXPECT_EQ(main->paintObject(), nullptr);
    EXPECT_EQ(a->paintObject(), nullptr);

    main->ensurePaintObject(chart);
    ASSERT_NE(a->paintObject(), nullptr);
    EXPECT_EQ(a->paintObject()->parent(), main->paintObject());
}

TEST(IndicatorContainerTest, AChildOfAnotherBoxIsReattached)
{
    FakePaintController chart;
    const auto oldMain = fwMainContainer();
    const auto newMain = fwMainContainer();
    const auto a = fwProbe("a");
    oldMain->appendIndicator(a);
    oldMain->ensurePaintObject(chart);
    // The same child now belongs to two containers, and its paint object still has the old box as
    // its parent.
    newMain->appendIndicator(a);
    // Having a paint object is not enough to skip a child here: ensure must also notice that the
    // parent is a different box and attach the child anew.
    newMain->ensurePaintObject(chart);
    ASSERT_NE(a->paintObject(), nullptr);
    EXPECT_EQ(a->paintObject()->parent(), newMain->paintObject());

    // Disposing the old container leaves the child's new paint object alone.
    oldMain->dispose();
    ASSERT_NE(a->paintObject(), nullptr);
    EXPECT_EQ(a->paintObject()->parent(), newMain->paintObject());
}

TEST(PaintObjectTest, ReadingTheIndicatorAfterDisposeFails)
{
    FakePaintController chart;
    const auto ma = fwMa({ 5 });
    // The returned reference is to the object the indicator holds, so it stays usable only until
    // the indicator replaces or releases it.
    PaintObjectBox& box = ma->resetPaintObject(chart);
    EXPECT_EQ(&box.indicator(), ma.get());
    // Disposes the box itself rather than the indicator, so the object still exists and can be
    // asked about its state.
    box.dispose();
    EXPECT_TRUE(box.isDisposed());
    EXPECT_THROW(box.indicator(), std::logic_error);
}

TEST(IndicatorLayoutTest, NonPositiveHeightIsIgnoredAndKeepsTheCachedRectangles)
{
    FakePaintController chart;
    const auto ma = fwMa({ 5 });
    ma->ensurePaintObject(chart);
    // Reading the rectangle here fills the cache. Only then can the later comparison tell a kept
    // rectangle from a recomputed one.
    const QRectF before = ma->paintObject()->drawableRect();
    chart.setMainRect({ 0, 0, 100, 100 });

    // Two heights are refused as not positive, and 300 equals the current height. In each case
    // false means that nothing changed, so the cache must survive even though the main rectangle
    // is now different.
    for (const double height : { 0.0, -5.0, 300.0 }) {
        EXPECT_FALSE(ma->updateLayout({ .height = height })) << height;
    }
    EXPECT_FALSE(ma->updateLayout({ .padding = EdgeInsets{ 0, 5, 0, 5 } }));
    EXPECT_EQ(ma->height(), 300);
    EXPECT_EQ(ma->paintObject()->drawableRect(), before);

    // A real change drops the cached rectangles. The new one is 100 high and not 200, because in
    // the main chart the drawable area is the controller's main rectangle.
    EXPECT_TRUE(ma->updateLayout({ .height = 200 }));
    EXPECT_EQ(ma->paintObject()->drawableRect(), QRectF(0, 0, 100, 100));
}

TEST(IndicatorLayoutTest, TipsHeightReachesOnlyCombineChildren)
{
    const auto container = std::make_shared<MultiPaintObjectIndicator>(
        IndicatorType::maVol, "MAVOL", 60, EdgeInsets{ 0, 5, 0, 0 }, true);
    const auto combine = std::make_shared<FwProbeIndicator>("c", PaintMode::combine, 0, 40, EdgeInsets{ 1, 2, 3, 4 });
    const auto alone = std::make_shared<FwProbeIndicator>("a", PaintMode::alone, 0, 40, EdgeInsets{ 1, 2, 3, 4 });
    container->appendIndicator(combine);
    container->appendIndicator(alone);

    // The container takes the height and the tips height but not the insets of 9: its top inset
    // becomes the base 5 plus 18, which is 23.
    EXPECT_TRUE(container->updateLayout({ .height = 80, .padding = EdgeInsets{ 9, 9, 9, 9 }, .tipsHeight = 18 }));

    EXPECT_EQ(container->padding(), (EdgeInsets{ 0, 23, 0, 0 }));
    // The base insets stay untouched, so a later tips height is added to 5 again and not to the 23
    // already reached.
    EXPECT_EQ(container->basePadding(), (EdgeInsets{ 0, 5, 0, 0 }));
    EXPECT_EQ(container->height(), 80);
    // A combine child shares the container's scale, so it takes over the same insets and height.
    // The alone child below keeps its own values.
    EXPECT_EQ(combine->padding(), (EdgeInsets{ 0, 23, 0, 0 }));
    EXPECT_EQ(combine->height(), 80);
    EXPECT_EQ(alone->padding(), (EdgeInsets{ 1, 2, 3, 4 }));
    EXPECT_EQ(alone->height(), 40);

    // Nothing new: unchanged.
    EXPECT_FALSE(container->updateLayout({ .tipsHeight = 18 }));
}

// Rectangles of a box at a slot, from the controller's layout.
struct FwRectCase {
    const char* name;
    // -1 stands for the main chart; 0 and up number the sub rows from the top.
    int slot;
    PaintMode mode;
    // In alone mode within the main chart this is the height of the strip at the bottom: 60 of 300
    // puts its top at 240, and the insets are not applied.
    double height;
    EdgeInsets padding;
    QRectF drawable;
    QRectF chart;
};

TEST(PaintObjectRectTest, RectanglesBySlotAndMode)
{
    // Main rectangle 0,0 400x300; sub rows of 60, 80 and 50 below it.
    const std::vector<FwRectCase> cases = {
        { "main combine", -1, PaintMode::combine, 300, { 0, 5, 0, 5 }, { 0, 0, 400, 300 }, { 0, 5, 400, 290 } },
        { "main alone volume", -1, PaintMode::alone, 60, { 0, 12, 0, 0 }, { 0, 0, 400, 300 }, { 0, 240, 400, 60 } },
        { "row 2 below 60 and 80", 2, PaintMode::combine, 50, { 0, 0, 0, 0 }, { 0, 440, 400, 50 }, { 0, 440, 400, 50 } },
        { "row 0 combine", 0, PaintMode::combine, 60, { 0, 12, 0, 0 }, { 0, 300, 400, 60 }, { 0, 312, 400, 48 } },
        { "row 0 alone", 0, PaintMode::alone, 60, { 0, 12, 0, 0 }, { 0, 300, 400, 60 }, { 0, 300, 400, 60 } },
        { "insets on every side", 1, PaintMode::combine, 80, { 4, 6, 8, 10 }, { 0, 360, 400, 80 }, { 4, 366, 388, 64 } },
        { "not a row", 7, PaintMode::combine, 60, { 0, 0, 0, 0 }, { 0, 300, 400, 60 }, { 0, 300, 400, 60 } },
    };
    FakePaintController chart;
    // The rows start at 300, 360 and 440, each at the end of the one before. Slot 7 matches none
    // of them and falls back to the place right below the main chart.
    chart.subHeights = { 60, 80, 50 };
    for (const auto& c : cases) {
        // A new indicator per case, so that no rectangle cached for one slot can answer for the
        // next.
        FwProbeIndicator indicator("p", c.mode, 0, c.height, c.padding);
        PaintObjectBox& box = indicator.resetPaintObject(chart);
        box.doInitState(c.slot, 0, 0, false);
        EXPECT_EQ(box.slot(), c.slot) << c.name;
        EXPECT_EQ(box.drawInMain(), c.slot == -1) << c.name;
        EXPECT_EQ(box.drawableRect(), c.drawable) << c.name;
        EXPECT_EQ(box.chartRect(), c.chart) << c.name;
        // The strip above the chart has the height of the top inset in both modes, even where
        // alone mode leaves that inset out of the chart rectangle.
        EXPECT_EQ(box.topRect(), QRectF(c.drawable.left(), c.drawable.top(), c.drawable.width(), c.padding.top))
            << c.name;
    }
}

TEST(PaintObjectRectTest, ASlotChangeOrResetRecomputesTheRectangles)
{
    FakePaintController chart;
    chart.subHeights = { 60, 80 };
    FwProbeIndicator indicator("p", PaintMode::combine, 0, 80, {});
    PaintObjectBox& box = indicator.resetPaintObject(chart);
    box.doInitState(0, 0, 0, false);
    EXPECT_EQ(box.drawableRect().top(), 300);

    // Row 0 grows by 10 px, which moves row 1 but not row 0, so the next two steps can tell a
    // cached layout from a new one.
    chart.subHeights = { 70, 80 };
    box.doInitState(0, 0, 0, false);
    EXPECT_EQ(box.drawableRect().top(), 300); // cached
    // The new slot forces a recalculation with the current row heights: 300 + 70 is 370.
    box.doInitState(1, 0, 0, false);
    EXPECT_EQ(box.drawableRect().top(), 370);
    chart.setMainRect({ 0, 0, 400, 200 });
    // The slot stays the same, so the last argument alone asks for the recalculation: 200 + 70 is
    // 270.
    box.doInitState(1, 0, 0, true);
    EXPECT_EQ(box.drawableRect().top(), 270);
}

// A box in row 0 of a controller whose sub row is 100 high from y = 50
// with no insets, holding the given range.
class PaintObjectMappingTest : public ::testing::Test {
protected:
    // Puts the chart area at y 50 to 150. An offset from zero exposes a mapping that forgets the
    // top of the rectangle.
    void SetUp() override
    {
        chart.setMainRect({ 0, 0, 400, 50 });
        chart.subHeights = { 100 };
        box = &indicator.resetPaintObject(chart);
        box->doInitState(0, 0, 0, false);
    }

    void setRange(double max, double min) { box->setMinMax(std::make_shared<MinMax>(fwRange(max, min))); }

    // Declared before the indicator and so destroyed after it, because the indicator's paint
    // object was built with a reference to this controller.
    FakePaintController chart;
    FwProbeIndicator indicator{ "p", PaintMode::combine, 0, 100, {} };
    // Points to the paint object the indicator holds; it must not be deleted here.
    PaintObjectBox* box = nullptr;
};

TEST_F(PaintObjectMappingTest, ValueToDyAndBack)
{
    setRange(20, 10);
    EXPECT_EQ(box->chartRect(), QRectF(0, 50, 400, 100));
    // 100 px for a span of 20 - 10 gives 10 px per unit. Values grow upwards from the bottom, so
    // 15 lies at 150 - 5 * 10 = 100.
    EXPECT_DOUBLE_EQ(box->dyFactor(), 10);

    struct Case {
        double value;
        // When true, a value outside the range is held at the nearer edge: 25 gives 50. When false
        // it maps beyond the chart: 150 - 15 * 10 = 0.
        bool correct;
        double dy;
    };
    for (const Case c : { Case{ 15, true, 100 }, Case{ 25, true, 50 }, Case{ 25, false, 0 }, Case{ 5, true, 150 },
             Case{ 10, true, 150 }, Case{ 20, true, 50 } }) {
        EXPECT_DOUBLE_EQ(box->valueToDy(BagNum::fromNum(c.value), c.correct), c.dy) << c.value << " " << c.correct;
    }
    // A decimal value maps like its double.
    EXPECT_DOUBLE_EQ(box->valueToDy(BagNum::fromDecimal(Decimal::parse("12.5"))), 125);

    ASSERT_TRUE(box->dyToValue(100).has_value());
    EXPECT_DOUBLE_EQ(box->dyToValue(100)->toDouble(), 15);
    EXPECT_DOUBLE_EQ(box->dyToValue(50)->toDouble(), 20);
    EXPECT_DOUBLE_EQ(box->dyToValue(150)->toDouble(), 10);
    // One pixel outside on either side already gives no value, while the edges 50 and 150
    // themselves still count. NaN is refused too.
    EXPECT_FALSE(box->dyToValue(49).has_value());
    EXPECT_FALSE(box->dyToValue(151).has_value());
    EXPECT_FALSE(box->dyToValue(std::numeric_limits<double>::quiet_NaN()).has_value());
    ASSERT_TRUE(box->dyToValue(49, false).has_value());
    // Passing false lifts the bounds check: one pixel above the top adds 1 / 10 to the maximum of
    // 20.
    EXPECT_DOUBLE_EQ(box->dyToValue(49, false)->toDouble(), 20.1);
}

TEST_F(PaintObjectMappingTest, DecimalRangeGivesDecimalValues)
{
    box->setMinMax(std::make_shared<MinMax>(
        BagNum::fromDecimal(Decimal::parse("20")), BagNum::fromDecimal(Decimal::parse("10"))));
    // The pixel height is 150 - 75 = 75, which is 7.5 units above 10. With decimal bounds the
    // result has to stay decimal and match exactly, not just within double tolerance.
    const auto value = box->dyToValue(75);
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(value->isDecimal());
    EXPECT_EQ(value->toDecimal(), Decimal::parse("17.5"));
}

TEST_F(PaintObjectMappingTest, FlatRangeAndNoRangeNeverDivideByZero)
{
    setRange(5, 5);
    // With no span to divide by, the factor falls back to the chart height of 100, and the single
    // value sits on the bottom edge.
    EXPECT_DOUBLE_EQ(box->dyFactor(), 100);
    EXPECT_DOUBLE_EQ(box->valueToDy(BagNum::fromNum(5)), 150);

    box->setMinMax(nullptr);
    EXPECT_TRUE(box->minMax().isZero());
    EXPECT_DOUBLE_EQ(box->dyFactor(), 100); // cached until the next pass
    // The probe has no preset range, so this pass leaves the box without one. The value 3 is first
    // held to the zero range and so lands on the bottom edge, 150.
    box->doInitState(0, 0, 0, false);
    EXPECT_DOUBLE_EQ(box->valueToDy(BagNum::fromNum(3)), 150);

    // Insets of 50 at top and bottom use up all 100 px. The factor then becomes 1 instead of 0, so
    // that turning y into a value has something to divide by.
    indicator.updateLayout({ .padding = EdgeInsets{ 0, 50, 0, 50 } });
    box->doInitState(0, 0, 0, false);
    EXPECT_EQ(box->chartRect().height(), 0);
    EXPECT_DOUBLE_EQ(box->dyFactor(), 1);
}

TEST_F(PaintObjectMappingTest, ClampDyInChart)
{
    // The limits are the chart's top at 50 and bottom at 150; a y between them comes back
    // unchanged.
    EXPECT_EQ(box->clampDyInChart(10), 50);
    EXPECT_EQ(box->clampDyInChart(90), 90);
    EXPECT_EQ(box->clampDyInChart(500), 150);
}

TEST(PaintObjectIndexTest, IndexAndCandleAtX)
{
    FakePaintController chart;
    // Newest candle first: index 0 has timestamp 3 and index 2 has timestamp 1.
    chart.data = std::make_shared<KlineData>(CandleReq{ .instId = "X", .bar = "1D" }, testing::candlesAt({ 3, 2, 1 }));
    CandleIndicator candles({ .height = 300, .padding = {} });
    PaintObjectBox& box = candles.resetPaintObject(chart);
    box.doInitState(-1, 0, 3, false);
    const double right = box.chartRect().right();
    ASSERT_EQ(right, 400);

    EXPECT_DOUBLE_EQ(box.indexToDx(0), 400);
    // Indexes count leftwards from the right edge in slots of 10 px, so 1.5 lies 15 px to its
    // left.
    EXPECT_DOUBLE_EQ(box.indexToDx(1.5), 385);
    EXPECT_DOUBLE_EQ(box.dxToFractionalIndex(right - 5), 0.5);

    struct Case {
        double dx;
        std::int64_t ts; // 0: no candle
    };
    // The index is cut towards zero. 3 px right of the edge is -0.3 and still candle 0, 13 px is
    // -1.3 and none. On the left, 29.9 px gives index 2, the last candle, and 30 px gives 3, past
    // the end.
    for (const Case c : { Case{ right - 5, 3 }, Case{ right + 3, 3 }, Case{ right + 13, 0 }, Case{ right - 10, 2 },
             Case{ right - 29.9, 1 }, Case{ right - 30, 0 }, Case{ std::nan(""), 0 } }) {
        const CandlePtr candle = box.dxToCandle(c.dx);
        EXPECT_EQ(candle ? candle->ts : 0, c.ts) << c.dx - right;
    }
    EXPECT_EQ(box.offsetToCandle(std::nullopt), nullptr);
    EXPECT_EQ(box.offsetToCandle(QPointF(right - 15, 0))->ts, 2);

    // Scrolling by 20 px moves index 0 to x 420, so x 415, empty before, now lies in the middle of
    // the newest candle's slot.
    chart.dxOffset = 20;
    EXPECT_DOUBLE_EQ(box.indexToDx(0), 420);
    EXPECT_EQ(box.dxToCandle(right + 15)->ts, 3);
}

class PaintObjectPassTest : public ::testing::Test {
protected:
    // Gives every probe the fixture's log, so that the entries of all boxes end up in one
    // sequence.
    std::shared_ptr<FwProbeIndicator> probe(
        const std::string& key, PaintMode mode, int zIndex, std::optional<MinMax> range, double tipsHeight = 0)
    {
        auto p = fwProbe(key, mode, zIndex);
        p->range = std::move(range);
        p->tipsHeight = tipsHeight;
        p->log = &log;
        return p;
    }

    // Needs a live painter only to satisfy the call. The probes log instead of drawing, so the
    // small image does not limit them.
    void paint(MultiPaintObjectIndicator& container)
    {
        QImage image(10, 10, QImage::Format_ARGB32);
        QPainter painter(&image);
        container.paintObject()->doPaintChart(painter);
    }

    FakePaintController chart;
    // Lives as long as the fixture and so longer than the probes, which are local to each test and
    // hold a plain pointer to it.
    std::vector<std::string> log;
};

TEST_F(PaintObjectPassTest, ContainerMergesOnlyCombineRangesIntoOneSharedRange)
{
    const auto main = fwMainContainer();
    const auto a = probe("a", PaintMode::combine, 0, fwRange(20, 10));
    const auto b = probe("b", PaintMode::combine, 1, fwRange(15, 5));
    const auto alone = probe("v", PaintMode::alone, -2, fwRange(1000, 0));
    const auto none = probe("n", PaintMode::combine, 2, std::nullopt);
    for (const auto& p : { a, b, alone, none }) {
        main->appendIndicator(p);
    }
    main->ensurePaintObject(chart);

    // The merge takes the highest maximum and the lowest minimum of a and b: 20 to 10 and 15 to 5
    // give 20 to 5. The range up to 1000 is left out, since it would flatten the other curves.
    const std::optional<MinMax> merged = main->paintObject()->doInitState(-1, 0, 10, false);
    ASSERT_TRUE(merged.has_value());
    EXPECT_EQ(*merged, fwRange(20, 5));
    EXPECT_EQ(alone->paintObject()->minMax(), fwRange(1000, 0));
    // The probe without a range adds nothing to the merge but still receives the result, so it can
    // map values on the shared scale.
    for (const auto& p : { a, b, none }) {
        EXPECT_EQ(p->paintObject()->minMax(), fwRange(20, 5)) << p->key().toString();
    }

    // One range object: widening the container's range moves every combine child.
    main->paintObject()->setMinMax(std::make_shared<MinMax>(fwRange(30, 0)));
    EXPECT_EQ(main->paintObject()->minMax(), fwRange(30, 0));
    EXPECT_EQ(a->paintObject()->minMax(), fwRange(30, 0));
    EXPECT_EQ(none->paintObject()->minMax(), fwRange(30, 0));
    EXPECT_EQ(alone->paintObject()->minMax(), fwRange(1000, 0));
    // The child's own answer stays its own.
    EXPECT_EQ(*a->range, fwRange(20, 10));
}

TEST_F(PaintObjectPassTest, ContainerWithoutCombineRangesHasNone)
{
    const auto main = fwMainContainer();
    const auto a = probe("a", PaintMode::combine, 0, std::nullopt);
    main->appendIndicator(a);
    main->appendIndicator(probe("v", PaintMode::alone, -2, fwRange(9, 1)));
    main->ensurePaintObject(chart);
    // The alone child does have a range, but it must not stand in for the missing combine ranges.
    EXPECT_FALSE(main->paintObject()->doInitState(-1, 0, 10, false).has_value());
    EXPECT_TRUE(a->paintObject()->minMax().isZero());
    EXPECT_FALSE(main->paintObject()->hasMinMax());
}

TEST_F(PaintObjectPassTest, TipsDrawnFirstAndStackedBelowTheTipsArea)
{
    const auto main = fwMainContainer(true);
    const auto c = probe("c", PaintMode::combine, 1, fwRange(2, 1), 14);
    main->appendIndicator(probe("a", PaintMode::combine, -1, fwRange(2, 1), 14));
    main->appendIndicator(probe("b", PaintMode::alone, 0, fwRange(2, 1), 14));
    main->appendIndicator(c);
    main->ensurePaintObject(chart);
    // Has to run before painting, because it sets the slot from which the tips and chart
    // rectangles are derived.
    main->paintObject()->doInitState(-1, 0, 1, false);

    paint(*main);

    // Tips come first because their total height decides where the charts begin. Each starts below
    // the previous one: 0, 14, 28. The alone child takes its 14 px like the others.
    EXPECT_EQ(log, (std::vector<std::string>{ "a:tips@0", "b:tips@14", "c:tips@28", "a:chart", "b:chart", "c:chart",
                       "a:extra", "b:extra", "c:extra" }));
    // Painting itself updated the layout: three tips of 14 px give 42 on top of the base inset of
    // 5.
    EXPECT_EQ(main->padding().top, 5 + 42);
    // The chart pass follows the tips within the same paint, so the child's cached rectangle must
    // already have moved down to 47.
    EXPECT_EQ(c->paintObject()->chartRect().top(), 47);
    // The JSON form carries the current insets, tips included, and not the base insets.
    EXPECT_EQ(main->toJson()["padding"], Json::parse(R"({"left":0.0,"top":47.0,"right":0.0,"bottom":5.0})"));

    // The same height again changes nothing.
    EXPECT_FALSE(main->updateLayout({ .tipsHeight = 42 }));
}

TEST_F(PaintObjectPassTest, TipsDrawnOverTheChartsWhenNotBelow)
{
    const auto main = fwMainContainer(false);
    main->appendIndicator(probe("a", PaintMode::combine, 0, std::nullopt, 14));
    main->appendIndicator(probe("b", PaintMode::combine, 1, std::nullopt, 14));
    main->ensurePaintObject(chart);
    main->paintObject()->doInitState(-1, 0, 1, false);

    paint(*main);

    // Here the tips must follow the charts, or the charts would cover them. They still stack by
    // height, and the extra pass stays last.
    EXPECT_EQ(log,
        (std::vector<std::string>{ "a:chart", "b:chart", "a:tips@0", "b:tips@14", "a:extra", "b:extra" }));
    // The tips lie over the charts, so their height adds nothing to the top inset.
    EXPECT_EQ(main->padding().top, 5);
}

TEST_F(PaintObjectPassTest, CrosshairPassDrawsTheTipsInsteadOfTheChartPass)
{
    const auto main = fwMainContainer(false);
    main->appendIndicator(probe("a", PaintMode::combine, 0, std::nullopt, 14));
    main->ensurePaintObject(chart);
    main->paintObject()->doInitState(-1, 0, 1, false);
    const auto single = probe("s", PaintMode::combine, 0, std::nullopt, 14);
    single->ensurePaintObject(chart);
    single->paintObject()->doInitState(0, 0, 1, false);
    // Read during painting: while it is set, the chart pass leaves the tips out, as the crosshair
    // pass draws them. Without this they would appear twice.
    chart.crossing = true;

    paint(*main);
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    single->paintObject()->doPaintChart(painter);
    EXPECT_EQ(log, (std::vector<std::string>{ "a:chart", "a:extra", "s:chart", "s:extra" }));

    // Empties the log so that the second comparison sees the crosshair pass alone.
    log.clear();
    main->paintObject()->doOnCross(painter, QPointF(5, 5), nullptr);
    single->paintObject()->doOnCross(painter, QPointF(5, 5), nullptr);
    // The tips follow the cross of the same box. The single box sits in sub row 0, directly under
    // the main chart, so its tips start at 300 and not at 0.
    EXPECT_EQ(log, (std::vector<std::string>{ "a:cross", "a:tips@0", "s:cross", "s:tips@300" }));
}

TEST(IndicatorCalcParamsTest, OnlyPrecomputingIndicatorsContribute)
{
    const auto candle = std::make_shared<CandleIndicator>(CandleIndicator::Fields{ .height = 300 });
    const auto volume = std::make_shared<VolumeIndicator>(VolumeIndicator::Fields{});
    const auto ma = fwMa({ 5, 10 });
    const auto boll = std::make_shared<BOLLIndicator>(BOLLIndicator::Fields{ .height = 300, .calcParam = { 26, 3 } });
    EXPECT_TRUE(getCalcParams(*candle).empty());
    EXPECT_TRUE(getCalcParams(*volume).empty());

    const auto main = fwMainContainer();
    // The four pointers have different types, so the list is spelled out as a vector of their
    // common base to be looped over.
    for (const std::shared_ptr<SinglePaintObjectIndicator>& i :
        std::vector<std::shared_ptr<SinglePaintObjectIndicator>>{ candle, volume, ma, boll }) {
        main->appendIndicator(i);
    }
    const PrecomputeParams params = getCalcParams(*main);
    // The candle and volume children yield no entry at all rather than an empty one, so the
    // container reports just MA and BOLL, in child order.
    ASSERT_EQ(params.size(), 2U);
    EXPECT_EQ(params[0].first, IndicatorKey(IndicatorType::ma));
    // std::get throws if the entry holds another alternative, so this also checks that each key is
    // paired with its own kind of parameters.
    EXPECT_EQ(std::get<std::vector<MaParam>>(params[0].second).size(), 2U);
    EXPECT_EQ(params[1].first, IndicatorKey(IndicatorType::boll));
    EXPECT_EQ(std::get<BOLLParam>(params[1].second), (BOLLParam{ 26, 3 }));
}

} // namespace
} // namespace lumo_kline
