/*
 * Checks the small value types around the chart: bar lengths, enum names, indicator keys, minimum
 * and maximum pairs, index ranges and gesture data. Most checks compare a result with a literal,
 * covering conversions to and from text, behaviour on empty or absent input and the effect of
 * mutating calls. The gesture test is the one where call order matters throughout, since a delta
 * depends on the update before it. Apart from a helper that wraps integers, the tests share
 * nothing.
 */
#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/constant/time_bar.h"
#include "lumo_kline/src/model/gesture_data.h"
#include "lumo_kline/src/model/indicator_key.h"
#include "lumo_kline/src/model/minmax.h"
#include "lumo_kline/src/model/range.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace lumo_kline {
namespace {

BagNum intBag(std::int64_t v) { return BagNum::fromInt(v); }

TEST(TimeBarTest, ConvertsByBarTextOrNameExactly)
{
    struct Case {
        std::string text;
        std::optional<TimeBar> expected;
    };
    // Lookup takes either the bar text or the name, and case matters: 1M is a month and 1m a
    // minute, while 1d matches nothing. Unknown and empty texts give nullopt, not a default.
    const std::vector<Case> cases = {
        { "1D", TimeBar::D1 },
        { "D1", TimeBar::D1 },
        { "1Dutc", TimeBar::utc1D },
        { "utc1D", TimeBar::utc1D },
        { "1M", TimeBar::M1 },
        { "1m", TimeBar::m1 },
        { "1d", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TimeBar::convert(c.text), c.expected);
    }
    // Every value reads back from its own bar text and name.
    for (int i = 0; i < TimeBar::kCount; ++i) {
        // Walking all indices catches two bars that share a text or a name, because one of them
        // would then read back as the other.
        const TimeBar bar = TimeBar::fromIndex(i);
        EXPECT_EQ(TimeBar::convert(bar.bar()), bar) << bar.toString();
        EXPECT_EQ(TimeBar::convert(bar.name()), bar) << bar.toString();
    }
}

TEST(TimeBarTest, LengthsAndUtc)
{
    EXPECT_EQ(TimeBar(TimeBar::s1).milliseconds(), 1000);
    EXPECT_EQ(TimeBar(TimeBar::m15).milliseconds(), 900000);
    EXPECT_EQ(TimeBar(TimeBar::H12).milliseconds(), 43200000);
    EXPECT_EQ(TimeBar(TimeBar::W1).milliseconds(), 604800000);
    // The length counts days even though the unit is week: 7 times 86400000 is the 604800000
    // milliseconds above. Multiplying length by unit would give seven weeks.
    EXPECT_EQ(TimeBar(TimeBar::W1).length(), 7);
    EXPECT_EQ(TimeBar(TimeBar::W1).unit(), Timespan::week);
    // A month is a fixed 30 days, 30 times 86400000 = 2592000000, so three months are 90 days
    // whatever the calendar says.
    EXPECT_EQ(TimeBar(TimeBar::M1).milliseconds(), 2592000000LL);
    EXPECT_EQ(TimeBar(TimeBar::utc3M).milliseconds(), 7776000000LL);
    EXPECT_TRUE(TimeBar(TimeBar::utc6H).isUtc());
    EXPECT_FALSE(TimeBar(TimeBar::H6).isUtc());
    EXPECT_EQ(TimeBar(TimeBar::H1).toString(), "TimeBar.H1");
}

TEST(EnumerationTest, NamesAndPrintedForms)
{
    EXPECT_EQ(enumToString(RequestState::none), "RequestState.none");
    // The enumerators end in an underscore because auto and long are C++ keywords; the name given
    // out drops it.
    EXPECT_EQ(enumName(ScalePosition::auto_), "auto");
    EXPECT_EQ(enumName(GestureType::long_), "long");
    EXPECT_EQ(enumFromName<LineType>("dotted"), LineType::dotted);
    EXPECT_EQ(enumFromName<LineType>("Dotted"), std::nullopt);
    // This overload takes a fallback and returns it for an unknown name, where the one above
    // returns nullopt.
    EXPECT_EQ(enumFromName("nope", PaintMode::combine), PaintMode::combine);
    // Adding or removing an indicator type means updating this count.
    EXPECT_EQ(enumValues<IndicatorType>().size(), 17u);
    EXPECT_EQ(indicatorTypeLabel(IndicatorType::subVol), "VOL");
    EXPECT_EQ(indicatorTypeLabel(IndicatorType::stochRsi), "StochRSI");
    EXPECT_EQ(thousandUnitText(ThousandUnit::billion), "B");
}

TEST(IndicatorKeyTest, EqualOnlyWithinOneKind)
{
    // The repeated enum key collapses, but the text key "ma" stays apart from the enum value of
    // the same name, which leaves three.
    std::unordered_set<IndicatorKey> keys{ IndicatorType::ma, IndicatorKey("ma"), IndicatorType::ma, IndicatorKey("AVL") };
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_NE(IndicatorKey(IndicatorType::ma), IndicatorKey("ma"));
    EXPECT_EQ(IndicatorKey(IndicatorType::volMa).toString(), "volMa");
    EXPECT_EQ(IndicatorKey("AVL").toString(), "AVL");
}

TEST(MinMaxTest, DiffDivisorIsNeverZeroForEqualBounds)
{
    // Equal bounds would give a difference of 0, so the divisor falls back to 1. With 7 and 5 it
    // is the plain difference, 2.
    EXPECT_EQ(MinMax(intBag(5), intBag(5)).diffDivisor(), intBag(1));
    EXPECT_EQ(MinMax(intBag(7), intBag(5)).diffDivisor(), intBag(2));
    EXPECT_EQ(MinMax(BagNum::fromDecimal(Decimal(2)), BagNum::fromDecimal(Decimal(2))).diffDivisor(), intBag(1));
}

TEST(MinMaxTest, UpdateAndMinToZero)
{
    MinMax range(intBag(10), intBag(5));
    // The bounds widen separately: 12 raises the maximum, while 6 does not raise the minimum of 5.
    // An absent range, tried next, changes nothing.
    range.updateMinMax(MinMax(intBag(12), intBag(6)));
    EXPECT_EQ(range, MinMax(intBag(12), intBag(5)));
    range.updateMinMax(std::nullopt);
    EXPECT_EQ(range, MinMax(intBag(12), intBag(5)));
    range.updateMinMax(MinMax(intBag(1), intBag(-1)));
    EXPECT_EQ(range, MinMax(intBag(12), intBag(-1)));

    MinMax positive(intBag(9), intBag(3));
    // Only a positive minimum is pulled down to 0; a negative one stays, as the second range
    // shows.
    positive.minToZero();
    EXPECT_EQ(positive, MinMax(intBag(9), intBag(0)));
    MinMax negative(intBag(9), intBag(-3));
    negative.minToZero();
    EXPECT_EQ(negative, MinMax(intBag(9), intBag(-3)));
}

TEST(MinMaxTest, ZeroIsSharedAndReadOnly)
{
    EXPECT_TRUE(MinMax::zero().isZero());
    // Changing a copy must leave the shared zero as it was, or later users of it would start from
    // 4 and -4.
    MinMax copy = MinMax::zero();
    copy.updateMinMax(MinMax(intBag(4), intBag(-4)));
    EXPECT_TRUE(MinMax::zero().isZero());
    // The check depends on the kind of number as well: a decimal zero as maximum doesn't count,
    // while a double or integer zero does.
    EXPECT_FALSE(MinMax(BagNum::fromDecimal(Decimal(0)), intBag(0)).isZero());
    EXPECT_TRUE(MinMax(BagNum::fromNum(0.0), intBag(0)).isZero());
    EXPECT_EQ(MinMax(intBag(9), BagNum::fromNum(0.5)).toString(), "MinMax(max:BagNum:9, min:BagNum:0.5)");
}

TEST(MinMaxTest, FromListSkipsAbsentValues)
{
    const auto r = MinMax::getMinMaxByList({ std::nullopt, intBag(3), intBag(1), std::nullopt, intBag(2) });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, MinMax(intBag(3), intBag(1)));
    // A list with no present value gives no range at all, so callers can tell it from a range of
    // zeros.
    EXPECT_FALSE(MinMax::getMinMaxByList({ std::nullopt, std::nullopt }).has_value());
    EXPECT_FALSE(MinMax::getMinMaxByList({}).has_value());
}

TEST(RangeTest, HalfOpen)
{
    EXPECT_TRUE((Range{ 2, 3 }).isNotEmpty());
    EXPECT_FALSE((Range{ 3, 3 }).isNotEmpty());
    // A start past the end counts as empty, the same as equal bounds.
    EXPECT_FALSE((Range{ 4, 3 }).isNotEmpty());
    EXPECT_EQ((Range{ 2, 5 }).toString(), "Range[2, 5]");
    EXPECT_EQ(std::hash<Range>()(Range{ 1, 2 }), std::hash<Range>()(Range{ 1, 2 }));
}

TEST(GestureDataTest, DeltasFollowTheSetters)
{
    GestureData scale(GestureType::scale, QPointF(10, 10), ScalePosition::right);
    EXPECT_FALSE(scale.scaled());
    scale.update(QPointF(12, 9), 1.2);
    EXPECT_EQ(scale.state(), GestureState::update);
    // Compared with a tolerance because 1.2 minus the initial scale of 1.0 is not exactly 0.2 in
    // binary floating point.
    EXPECT_NEAR(scale.scaleDelta(), 0.2, 1e-12);
    EXPECT_TRUE(scale.scaled());
    EXPECT_EQ(scale.delta(), QPointF(2, -1));
    EXPECT_EQ(scale.scalePosition(), ScalePosition::right);

    GestureData pan(GestureType::pan, QPointF(5, 5));
    pan.update(QPointF(5, 5));
    EXPECT_FALSE(pan.moved());
    pan.update(QPointF(8, 5));
    EXPECT_TRUE(pan.moved());
    // The delta runs from the previous update, 8 - 5 = 3.
    EXPECT_DOUBLE_EQ(pan.dxDelta(), 3.0);
    EXPECT_DOUBLE_EQ(pan.scaleDelta(), 0.0);
    // Ending keeps the last position, (8, 5), but clears the movement, so the final step isn't
    // applied a second time.
    pan.end();
    EXPECT_TRUE(pan.isEnd());
    EXPECT_EQ(pan.delta(), QPointF(0, 0));
    EXPECT_EQ(pan.toString(), "GestureData(type:pan, Offset(8.0, 5.0), scale:1.0, state:GestureState.end)");
}

} // namespace
} // namespace lumo_kline
