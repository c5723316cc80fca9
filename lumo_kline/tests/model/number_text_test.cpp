// The number scanner of the decimal parser and the JSON readers: which
// texts it reads, what it tells of each, and which of them JSON allows.
#include "lumo_kline/src/model/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace lumo_kline {
namespace {

TEST(NumberTextTest, ReadsTheDigitsScaleAndMagnitudeOfEachForm)
{
    // The digits field keeps at most the first 19 significant digits, while significant counts
    // them all. The scale is the power of ten that belongs to the kept digits, and the magnitude
    // is that of the leading digit: 20.07 is 2007 with scale -2, giving -2 + 4 - 1 = 1. With 20
    // digits the last is dropped and the scale becomes 1. A zero has no significant digits, so its
    // magnitude is one below its scale.
    const struct {
        const char* text;
        std::uint64_t digits;
        int significant;
        long scale;
        long magnitude;
        bool negative;
        bool integerForm;
        bool json;
    } cases[] = {
        { "0", 0, 0, 0, -1, false, true, true },
        { "-0.0", 0, 0, -1, -2, true, false, true },
        { "20.07", 2007, 4, -2, 1, false, false, true },
        { "100.000", 100000, 6, -3, 2, false, false, true },
        { "0.000123", 123, 3, -6, -4, false, false, true },
        { "1E+2", 1, 1, 2, 2, false, false, true },
        { "-2.50e-1", 250, 3, -3, -1, true, false, true },
        { "12345678901234567890", 1234567890123456789, 20, 1, 19, false, true, true },
        { "1.00000000000000000000000001", 1000000000000000000, 27, -18, 0, false, false, true },
        { "1e0005", 1, 1, 5, 5, false, false, true },
        // Forms only the decimal parser takes.
        { "+5", 5, 1, 0, 0, false, true, false },
        { "007", 7, 1, 0, 0, false, true, false },
        { ".5", 5, 1, -1, -1, false, false, false },
        { "5.", 5, 1, 0, 0, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<NumberText> n = NumberText::scan(c.text);
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(n->text, c.text);
        EXPECT_EQ(n->digits, c.digits);
        EXPECT_EQ(n->significant, c.significant);
        EXPECT_EQ(n->scale(), c.scale);
        EXPECT_EQ(n->magnitude(), c.magnitude);
        EXPECT_EQ(n->negative, c.negative);
        EXPECT_EQ(n->integerForm(), c.integerForm);
        EXPECT_EQ(n->isJson(), c.json);
    }
}

TEST(NumberTextTest, RefusesTextsThatAreNoNumber)
{
    // A leading space is refused here, although Decimal::parse accepts whitespace around a number.
    // Trailing characters fail too, so a match must cover the whole text.
    for (const char* text : { "", "-", "+", ".", "e5", "1e", "1e+", "1.2.3", "1x", " 1", "--1", "0x10", "1e5.5" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(NumberText::scan(text).has_value());
    }
}

TEST(NumberTextTest, AHugeExponentStopsGrowingAndKeepsItsSign)
{
    const std::optional<NumberText> up = NumberText::scan("1e99999999999999999999");
    ASSERT_TRUE(up.has_value());
    // Twenty nines would overflow a 64-bit integer, so the exponent stops at some bound. Only its
    // sign and size above a million are fixed here, while the digit count still covers all twenty.
    EXPECT_GT(up->exponent, 1'000'000);
    EXPECT_EQ(up->exponentDigits, 20);
    const std::optional<NumberText> down = NumberText::scan("1e-99999999999999999999");
    ASSERT_TRUE(down.has_value());
    EXPECT_LT(down->exponent, -1'000'000);
}

} // namespace
} // namespace lumo_kline
