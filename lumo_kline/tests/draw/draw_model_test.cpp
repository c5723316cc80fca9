/*
 * Tests the data behind drawings without a chart: overlays and their points, the registry of
 * tools, the state of a single drawing and the manager that stacks them. A manager creates a
 * drawing from a registered type, and addPointer then fills its points one by one until it turns
 * to editing. Drawings join the manager's list only when added, and their z index decides the
 * order. The manager also holds the current instrument key, which it gives to the drawings it
 * creates.
 */
#include "lumo_kline/src/draw_objects/draw_object_factories.h"
#include "lumo_kline/src/framework/draw/overlay_draw_object_manager.h"

#include "lumo_kline/tests/support/fake_draw_context.h"
#include "lumo_kline/tests/support/qt_printers.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::fakeDrawConfig;
using testing::placedDrawing;

// Turns the types into their ids in the given order, so that order is compared as well as content.
std::vector<std::string> drawModelIds(const std::vector<const IDrawType*>& types)
{
    std::vector<std::string> out;
    for (const auto* type : types) {
        out.emplace_back(type->id());
    }
    return out;
}

// The next index is the first empty slot, but it stops at the last slot: with both points of a
// trend line filled it is still 1, not 2.
TEST(OverlayTest, NewOverlayHasEmptyPointsAndFillsInIndexOrder)
{
    Overlay overlay("ABC", drawTypeOf(DrawType::trendLine), LineConfig());
    ASSERT_EQ(overlay.points().size(), 2u);
    EXPECT_EQ(overlay.nextIndex(), 0);
    EXPECT_EQ(overlay.zIndex(), 0);
    EXPECT_FALSE(overlay.lock());

    overlay.points()[0] = Point::pointer(0, { 1, 2 });
    EXPECT_EQ(overlay.nextIndex(), 1);
    overlay.points()[1] = Point::pointer(1, { 3, 4 });
    EXPECT_EQ(overlay.nextIndex(), 1);

    overlay.points()[0]->ts = 1700000000000;
    overlay.points()[0]->value = BagNum::fromDecimal(Decimal::parse("10.5"));
    const Json json = overlay.toJson();
    // The overlay's own JSON leaves out the points although both are set. The text is compared as
    // a whole, so the order of the keys matters too.
    EXPECT_EQ(json.dump(), R"({"key":"ABC","type":{"id":"trendLine","steps":2},"zIndex":0,"lock":false,"line":)"
            + LineConfig().toJson().dump() + "}");
    // A point is stored as index, time and value; its pixel position is not written. The value
    // goes out as a decimal string padded with zeros.
    EXPECT_EQ(overlay.points()[0]->toJson().dump(),
        R"({"index":0,"ts":1700000000000,"value":"10.50000000000000000"})");
}

// Ids have to rise strictly even when overlays are created back to back, so neither a repeated nor
// a smaller id passes.
TEST(OverlayTest, IdsAreUniqueWithinTheProcessSoQuickDrawingsNeverCollide)
{
    std::set<std::int64_t> ids;
    std::int64_t previous = 0;
    for (int i = 0; i < 1000; ++i) {
        Overlay overlay("ABC", drawTypeOf(DrawType::trendLine), LineConfig());
        EXPECT_GT(overlay.id(), previous);
        previous = overlay.id();
        ids.insert(overlay.id());
    }
    EXPECT_EQ(ids.size(), 1000u);

    Overlay a("ABC", drawTypeOf(DrawType::rectangle), LineConfig());
    Overlay b("ABC", drawTypeOf(DrawType::rectangle), LineConfig());
    // Key, type and line are the same, yet the overlays differ, because each has an id of its own.
    EXPECT_FALSE(a == b);
}

// The position is left out of both equality and hash, which must agree for points to work as hash
// keys.
TEST(PointTest, EqualityIgnoresThePosition)
{
    Point a{ .index = 1, .ts = 5, .value = BagNum::fromNum(2.5), .offset = { 1, 1 } };
    Point b{ .index = 1, .ts = 5, .value = BagNum::fromNum(2.5), .offset = { 9, 9 } };
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    // The same number held as a decimal instead of a double makes the points unequal: the
    // comparison looks at the representation, not just the amount.
    b.value = BagNum::fromDecimal(Decimal::parse("2.5"));
    EXPECT_NE(a, b);
}

TEST(DrawTypeTest, RegistryListsTheToolsInMenuOrderWithTheirPointCounts)
{
    OverlayDrawObjectManager manager(nullptr, nullptr, builtInDrawObjectRegistry());
    EXPECT_EQ(drawModelIds(manager.supportDrawTypes()),
        (std::vector<std::string>{ "trendLine", "trendAngle", "crossLine", "horizontalLine", "horizontalRayLine",
            "horizontalTrendLine", "verticalLine", "extendedTrendLine", "arrowLine", "rayLine", "priceLine",
            "parallelChannel", "rectangle", "fibRetracement", "fibExpansion", "fibFans" }));
    for (const auto* type : manager.supportDrawTypes()) {
        SCOPED_TRACE(std::string(type->id()));
        const auto value = builtInValueOf(*type);
        ASSERT_TRUE(value);
        // Four tools take one point, two take three, and the remaining ten fall through to two. A
        // new tool with another count has to be added to these conditions.
        const bool onePoint = *value == DrawType::horizontalLine || *value == DrawType::verticalLine
            || *value == DrawType::crossLine || *value == DrawType::priceLine;
        const bool threePoints = *value == DrawType::parallelChannel || *value == DrawType::fibExpansion;
        EXPECT_EQ(type->steps(), onePoint ? 1 : threePoints ? 3 : 2);
        const auto object = manager.createDrawObject(fakeDrawConfig(), *type);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->steps(), type->steps());
        // A created drawing starts in the placing state, with no point set.
        EXPECT_TRUE(object->isDrawing());
    }
}

// The listing follows the order of registration, here rectangle before trend line, not the order
// of the built-in registry. A type that was not registered yields null instead of a drawing.
TEST(DrawTypeTest, ManagerCreatesOnlyTheToolsOfItsRegistry)
{
    DrawObjectRegistry registry;
    registry.add(drawTypeOf(DrawType::rectangle), builtInDrawObjectRegistry().factoryOf(drawTypeOf(DrawType::rectangle)));
    registry.add(drawTypeOf(DrawType::trendLine), builtInDrawObjectRegistry().factoryOf(drawTypeOf(DrawType::trendLine)));
    OverlayDrawObjectManager manager(nullptr, nullptr, registry);
    EXPECT_EQ(drawModelIds(manager.supportDrawTypes()), (std::vector<std::string>{ "rectangle", "trendLine" }));
    const auto rectangle = manager.createDrawObject(fakeDrawConfig(), drawTypeOf(DrawType::rectangle));
    ASSERT_TRUE(rectangle);
    // Compared by address: the overlay refers to the shared type instance and has no copy of it.
    EXPECT_EQ(&rectangle->overlay().type(), &drawTypeOf(DrawType::rectangle));
    EXPECT_FALSE(manager.createDrawObject(fakeDrawConfig(), drawTypeOf(DrawType::fibFans)));
    EXPECT_TRUE(OverlayDrawObjectManager(nullptr, nullptr, DrawObjectRegistry()).supportDrawTypes().empty());
}

// Each addPointer stores a point and moves the pointer on to the next index, starting at the same
// position. For the three points of a channel the pointer index goes 1, 2 and then none, at which
// moment the drawing switches to editing.
TEST(DrawStateObjectTest, PointerWalksThroughThePointsWhilePlacing)
{
    OverlayDrawObjectManager manager(nullptr, nullptr, builtInDrawObjectRegistry());
    const auto object = manager.createDrawObject(fakeDrawConfig(), drawTypeOf(DrawType::parallelChannel));
    object->addPointer(Point::pointer(0, { 10, 20 }));
    ASSERT_TRUE(object->pointer());
    EXPECT_EQ(object->pointer()->index, 1);
    EXPECT_EQ(object->pointer()->offset, QPointF(10, 20));
    // Ready means that only the last point is open; with the pointer at index 1 of 0 to 2 there
    // are still two to place.
    EXPECT_FALSE(object->isReady());

    object->pointer()->offset = { 30, 40 };
    object->addPointer(object->pointer());
    EXPECT_TRUE(object->isReady());
    const auto all = object->allPoints();
    ASSERT_TRUE(all[2]);
    // The pointer fills the open third slot in this combined list only; the overlay's own slot
    // stays empty until the point is confirmed.
    EXPECT_EQ(all[2], object->pointer());
    EXPECT_FALSE(object->overlay().points()[2]);

    object->addPointer(object->pointer());
    EXPECT_FALSE(object->pointer());
    EXPECT_TRUE(object->isEditing());

    object->setPointer(Point::pointer(3, {}));
    EXPECT_FALSE(object->pointer()) << "an index beyond the points is no pointer";
}

// Bounds come from the last two points whose x and y are both finite, put into a normalized
// rectangle. In the first case (50, 80) and (20, 10) give left 20, top 10, width 30 and height 70,
// and (0, 0) plays no part.
TEST(DrawStateObjectTest, TicksMarksBoundsSpanTheLastTwoFinitePositions)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::vector<QPointF> points;
        std::optional<QRectF> expected;
    } cases[] = {
        { "three points: second and third", { { 0, 0 }, { 50, 80 }, { 20, 10 } }, QRectF(20, 10, 30, 70) },
        { "an infinite last point is skipped", { { 0, 0 }, { 50, 80 }, { inf, 10 } }, QRectF(0, 0, 50, 80) },
        { "a lone finite point: empty at it", { { inf, 0 }, { 5, 6 }, { 0, inf } }, QRectF(5, 6, 0, 0) },
        { "no finite point", { { inf, 0 }, { 0, inf }, { inf, inf } }, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto object = placedDrawing(DrawType::fibExpansion, c.points);
        EXPECT_EQ(object->getTicksMarksBounds(), c.expected);
    }

    // While placing, the pointer stands in for the next point.
    OverlayDrawObjectManager manager(nullptr, nullptr, builtInDrawObjectRegistry());
    const auto placing = manager.createDrawObject(fakeDrawConfig(), drawTypeOf(DrawType::trendLine));
    placing->addPointer(Point::pointer(0, { 10, 10 }));
    placing->pointer()->offset = { 30, 5 };
    // The pointer is above the first point, so the rectangle starts at its y: 5 to 10 is a height
    // of 5, and x 10 to 30 a width of 20.
    EXPECT_EQ(placing->getTicksMarksBounds(), QRectF(10, 5, 20, 5));
}

// Styles are derived from the line colour at the time they are read, so a restyle shows up in them
// without a new drawing. A replaced colour keeps the alpha that was configured, such as 51 on the
// crosspoint border.
TEST(DrawStateObjectTest, DerivedStylesTakeTheLineColourAndFollowARestyle)
{
    DrawConfig::Fields fields;
    fields.crosspoint = PointConfig(PointConfig::Fields{ .color = QColor(Qt::black), .borderColor = QColor(0, 0, 0, 51) });
    fields.ticksText = TextAreaConfig(TextAreaConfig::Fields{ .background = QColor(Qt::blue) });
    fields.ticksGapBgOpacity = 0.5;
    const auto object = placedDrawing(DrawType::trendLine, { { 0, 0 }, { 1, 1 } }, fakeDrawConfig(fields));
    const QColor red(0xFF, 0, 0);

    EXPECT_EQ(object->crosspointConfig().color(), red);
    EXPECT_EQ(object->crosspointConfig().borderColor(), QColor(0xFF, 0, 0, 51));
    EXPECT_EQ(object->drawPointConfig().borderColor(), red);
    EXPECT_EQ(object->ticksTextConfig().background(), red);
    EXPECT_EQ(object->crosshairConfig().paint().color(), red);
    ASSERT_TRUE(object->ticksGapBgPaint());
    // Half of 255 is 127.5, which ends up as alpha 128.
    EXPECT_EQ(object->ticksGapBgPaint()->color, QColor(0xFF, 0, 0, 128));

    // Only colour and line type are given; fields left unset keep their old value, as the width
    // shows.
    EXPECT_TRUE(object->changeDrawLineStyle({ .color = QColor(Qt::green), .lineType = LineType::dotted }));
    EXPECT_EQ(object->overlay().line().type(), LineType::dotted);
    EXPECT_EQ(object->overlay().line().paint().strokeWidth(), 1) << "unchanged width kept";
    EXPECT_EQ(object->crosspointConfig().color(), QColor(Qt::green));
    EXPECT_EQ(object->ticksGapBgPaint()->color, QColor(0, 0xFF, 0, 128));

    // Without the line colour the configured styles are used; a transparent
    // label background gives no gap band.
    fields.useDrawLineColor = false;
    fields.ticksText = TextAreaConfig(TextAreaConfig::Fields{ .background = QColor(0, 0, 255, 0) });
    const auto plain = placedDrawing(DrawType::trendLine, { { 0, 0 }, { 1, 1 } }, fakeDrawConfig(fields));
    EXPECT_EQ(plain->crosspointConfig(), fields.crosspoint);
    // The gap opacity is still 0.5 here, so it is the transparent background alone that removes
    // the band.
    EXPECT_FALSE(plain->ticksGapBgPaint());
}

class DrawManagerTest : public ::testing::Test {
protected:
    // Creates a drawing without adding it; each test decides when and how it joins the list.
    DrawObjectPtr make() { return manager.createDrawObject(fakeDrawConfig(), drawTypeOf(DrawType::trendLine)); }
    std::vector<int> zOrder() const
    {
        std::vector<int> out;
        for (const auto& object : manager.overlayObjectList()) {
            out.push_back(object->overlay().zIndex());
        }
        return out;
    }

    OverlayDrawObjectManager manager{ nullptr, nullptr, builtInDrawObjectRegistry() };
};

// An added drawing gets the highest z index plus one, and moving to the bottom gives the lowest
// minus one. Thus a, b and c start at 1, 2 and 3, c goes to 0 and b to -1. A drawing already at
// the end it is moved to keeps its index, so repeated moves do not make the numbers drift.
TEST_F(DrawManagerTest, StackingPutsNewDrawingsOnTopAndRestacksOnZChanges)
{
    const auto a = make();
    const auto b = make();
    const auto c = make();
    manager.addDrawObject(a, true);
    EXPECT_EQ(a->overlay().zIndex(), 1);
    // A lone drawing is top and bottom at once.
    EXPECT_TRUE(manager.isOnTop(a));
    EXPECT_TRUE(manager.isOnBottom(a));
    manager.addDrawObject(b, true);
    manager.addDrawObject(c, true);
    EXPECT_EQ(zOrder(), (std::vector<int>{ 1, 2, 3 }));

    manager.moveToTop(c);
    EXPECT_EQ(c->overlay().zIndex(), 3) << "already on top";
    manager.moveToBottom(c);
    EXPECT_EQ(c->overlay().zIndex(), 0);
    EXPECT_TRUE(manager.isOnBottom(c));
    EXPECT_EQ(manager.overlayObjectList().front(), c) << "the sorted view follows the z change";
    manager.moveToBottom(c);
    EXPECT_EQ(c->overlay().zIndex(), 0) << "already at the bottom";
    manager.moveToBottom(b);
    EXPECT_EQ(b->overlay().zIndex(), -1);
    // The reversed view runs from the topmost down: 1, 0, -1.
    EXPECT_EQ(manager.overlayObjectReversedList(), (std::vector<DrawObjectPtr>{ a, c, b }));
}

TEST_F(DrawManagerTest, AddingAnEqualDrawingReplacesAndDisposesOrKeeps)
{
    const auto a = make();
    manager.addDrawObject(a);
    a->setPointer(a->overlay().points()[0]);
    // The moving flag serves as the witness: disposing a drawing clears it.
    a->setMoving(true);

    const auto same = a;
    // The last argument turns disposal off for the element being replaced, which here is the same
    // object.
    manager.addDrawObject(same, false, false);
    EXPECT_TRUE(a->moving()) << "kept as it is";

    const auto other = make();
    manager.addDrawObject(other);
    // A different drawing is appended, not taken for an equal one, although it has the same type
    // and style.
    EXPECT_EQ(manager.overlayObjectList().size(), 2u);
    manager.addDrawObject(a);
    EXPECT_FALSE(a->moving()) << "the replaced element is disposed, even when it is the object itself";
    EXPECT_FALSE(a->pointer());

    manager.removeDrawObject(other);
    EXPECT_EQ(manager.overlayObjectList(), std::vector<DrawObjectPtr>{ a });
    EXPECT_FALSE(manager.isOnTop(nullptr));
}

// The return value tells whether the instrument changed. Another bar length or an empty instrument
// id returns false and leaves the drawings alone; a new instrument empties the list and becomes
// the key of drawings created from then on.
TEST_F(DrawManagerTest, DrawingsFollowTheInstrumentNotTheBarLength)
{
    const DrawConfig config = fakeDrawConfig();
    EXPECT_TRUE(manager.onChangeCandleRequest({ .instId = "ABC", .bar = "1m" }, config));
    const auto a = make();
    EXPECT_EQ(a->overlay().key(), "ABC");
    manager.addDrawObject(a, true);

    EXPECT_FALSE(manager.onChangeCandleRequest({ .instId = "ABC", .bar = "1D" }, config));
    EXPECT_FALSE(manager.onChangeCandleRequest({ .instId = "", .bar = "1D" }, config));
    EXPECT_TRUE(manager.hasObject());

    EXPECT_TRUE(manager.onChangeCandleRequest({ .instId = "XYZ", .bar = "1D" }, config));
    EXPECT_FALSE(manager.hasObject());
    EXPECT_EQ(manager.currentKey(), "XYZ");
    EXPECT_EQ(make()->overlay().key(), "XYZ");
}

// Cleaning also resets the drawings it drops, which a caller holding one can see from the cleared
// moving flag. The same object can be added again afterwards.
TEST_F(DrawManagerTest, CleaningResetsEveryDrawingAndStoresNothing)
{
    const auto a = make();
    a->setMoving(true);
    manager.addDrawObject(a, true);
    manager.cleanAllDrawObject();
    EXPECT_FALSE(manager.hasObject());
    EXPECT_FALSE(a->moving());

    manager.addDrawObject(a, true);
    manager.releaseOverlayList();
    EXPECT_FALSE(manager.hasObject());
}

} // namespace
} // namespace lumo_kline
