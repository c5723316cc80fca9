#include "lumo_kline/src/model/optional_bag_num.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumo_kline {
namespace {

// Builds a double from its raw bits, the way to get a NaN with a chosen payload, which a literal
// can't express.
double bits(std::uint64_t word)
{
    return std::bit_cast<double>(word);
}

// Same presence, kind and value (doubles bit for bit).
::testing::AssertionResult holds(const OptionalBagNum& slot, const std::optional<BagNum>& expected)
{
    const std::optional<BagNum> held = slot;
    if (held.has_value() != expected.has_value()) {
        return ::testing::AssertionFailure() << "presence differs";
    }
    if (!held) {
        return ::testing::AssertionSuccess();
    }
    // The kind is compared before the value, so an integer 1 in place of a double 1.0 fails
    // whatever equality says about the two.
    if (held->value().index() != expected->value().index()) {
        return ::testing::AssertionFailure() << "kind differs: " << held->toString() << " vs " << expected->toString();
    }
    if (held->isDouble()) {
        // Bits are compared because == would fail for a NaN, which never equals itself, and would
        // let 0.0 pass for -0.0.
        const auto a = std::bit_cast<std::uint64_t>(std::get<double>(held->value()));
        const auto b = std::bit_cast<std::uint64_t>(std::get<double>(expected->value()));
        return a == b ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << std::hex << a << " vs " << b;
    }
    return *held == *expected ? ::testing::AssertionSuccess()
                              : ::testing::AssertionFailure() << held->toString() << " vs " << expected->toString();
}

TEST(OptionalBagNumTest, HoldsEveryKindAndValueAsItIs)
{
    const struct {
        std::string name;
        std::optional<BagNum> value;
    } cases[] = {
        {"nothing", std::nullopt},
        {"a double", BagNum::fromNum(12.375)},
        {"negative zero", BagNum::fromNum(-0.0)},
        {"an infinity", BagNum::fromNum(-std::numeric_limits<double>::infinity())},
        {"a quiet NaN", BagNum::fromNum(std::numeric_limits<double>::quiet_NaN())},
        // The doubles whose bits would read as an address are kept apart.
        {"a signalling NaN of the reserved pattern", BagNum::fromNum(bits(0xFFF4'0000'0000'0001))},
        {"the reserved pattern's last", BagNum::fromNum(bits(0xFFF4'FFFF'FFFF'FFFF))},
        {"an integer", BagNum::fromInt(-7)},
        {"a decimal", BagNum::fromDecimal(Decimal::parse("1.33333333333333333"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OptionalBagNum slot(c.value);
        EXPECT_TRUE(holds(slot, c.value));
        EXPECT_EQ(slot.has_value(), c.value.has_value());

        // Copies are values of their own.
        OptionalBagNum copy = slot;
        // Starts with a value of its own, so the assignment below has to replace something, even
        // when the source is empty.
        OptionalBagNum assigned = BagNum::fromInt(1);
        assigned = slot;
        OptionalBagNum moved = std::move(copy);
        EXPECT_TRUE(holds(assigned, c.value));
        EXPECT_TRUE(holds(moved, c.value));
        // The copies are cleared and overwritten before the source is checked again. If they
        // shared storage with it, the damage would show there.
        assigned.reset();
        moved = BagNum::fromNum(2.0);
        EXPECT_TRUE(holds(slot, c.value));

        // A double put without a BagNum reads back the same.
        if (c.value && c.value->isDouble()) {
            const double d = std::get<double>(c.value->value());
            // The slot first holds a decimal, so setDouble must replace another kind of value and
            // not just write over a double.
            OptionalBagNum set = BagNum::fromDecimal(Decimal::parse("5"));
            set.setDouble(d);
            EXPECT_TRUE(holds(set, c.value));
            ASSERT_TRUE(set.holdsDouble());
            EXPECT_EQ(std::bit_cast<std::uint64_t>(set.heldDouble()), std::bit_cast<std::uint64_t>(d));
        } else {
            EXPECT_FALSE(slot.holdsDouble());
        }
    }
}

TEST(OptionalBagNumTest, ComparesLikeTheOptional)
{
    // The list mixes an absent value, the number 1 in three kinds and a NaN. Expected results come
    // from comparing the optionals, so the test follows whatever BagNum equality decides across
    // kinds, and the NaN stays unequal even to itself.
    const std::vector<std::optional<BagNum>> values {
        std::nullopt,
        BagNum::fromNum(1.0),
        BagNum::fromInt(1),
        BagNum::fromDecimal(Decimal::parse("1")),
        BagNum::fromNum(2.5),
        BagNum::fromNum(std::numeric_limits<double>::quiet_NaN()),
    };
    for (const auto& a : values) {
        for (const auto& b : values) {
            SCOPED_TRACE((a ? a->toString() : "none") + " == " + (b ? b->toString() : "none"));
            EXPECT_EQ(OptionalBagNum(a) == OptionalBagNum(b), a == b);
            EXPECT_EQ(OptionalBagNum(a) == b, a == b);
            EXPECT_EQ(b == OptionalBagNum(a), a == b);
        }
    }
    EXPECT_TRUE(OptionalBagNum() == std::nullopt);
    // A stored zero is still a value and must not be taken for an empty slot.
    EXPECT_FALSE(OptionalBagNum(BagNum::zero()) == std::nullopt);
}

TEST(OptionalBagNumTest, ReadsThroughStarArrowAndValue)
{
    const OptionalBagNum decimal = BagNum::fromDecimal(Decimal::parse("2.5"));
    EXPECT_TRUE(decimal->isDecimal());
    EXPECT_EQ((*decimal).toDouble(), 2.5);
    EXPECT_EQ(decimal.value_or(BagNum::one()), BagNum::fromDecimal(Decimal::parse("2.5")));
    const OptionalBagNum none;
    EXPECT_EQ(none.value_or(BagNum::one()), BagNum::one());
    // Reading an empty slot throws the same exception type as std::optional, so existing handlers
    // keep working.
    EXPECT_THROW(none.value(), std::bad_optional_access);
}

} // namespace
} // namespace lumo_kline
