/*
 * Runs a table of number-formatting cases through CommonUtil and compares the exact text in
 * English and Chinese. Each row pairs a language and a value with one of a few small wrappers, so
 * one parameterised body can test functions that take different arguments. The body loads the
 * row's language before it formats, because the unit suffixes depend on it, and the teardown goes
 * back to English so that no row affects a later test. A separate test pins the limit for a wide
 * screen.
 */
#include <gtest/gtest.h>

#include "toolkit/src/locale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/provider/common_util.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace veldrun {
namespace {

using Format = std::function<QString(std::optional<double>)>;

// An empty value stands for a missing number. The what text takes no part in the check and only
// names the row when it fails.
struct FormatCase {
    const char* language;
    const char* what;
    Format format;
    std::optional<double> value;
    const char* expected;
};

const Format asPrice = [](std::optional<double> v) { return CommonUtil::formatPrice(v); };
const Format asCount = [](std::optional<double> v) { return CommonUtil::formatNum(v); };
const Format asCountAllowZero = [](std::optional<double> v) { return CommonUtil::formatNum(v, true); };
const Format asChange = [](std::optional<double> v) { return CommonUtil::formatChangePrice(v); };
const Format asPercent = [](std::optional<double> v) { return CommonUtil::formatPercent(v); };

class NumberFormat : public ::testing::TestWithParam<FormatCase> {
protected:
    // The language is shared by the whole process, and TearDown() also runs after a failed
    // expectation.
    void TearDown() override { S::load(toolkit::Locale("en")); }
};

TEST_P(NumberFormat, GivesTheText)
{
    const FormatCase& c = GetParam();
    S::load(toolkit::Locale(c.language));
    // The expected texts hold 亿 and 万 as UTF-8 bytes, so they are decoded explicitly before the
    // comparison.
    EXPECT_EQ(c.format(c.value), QString::fromUtf8(c.expected)) << c.language << " " << c.what;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// English scales by thousands: 1234.5 / 1000 = 1.2345 gives 1.23K. Chinese scales at 10^4 and
// 10^8, so 1.5e9 / 10^8 gives 15亿. Scaled values lose trailing zeros, unscaled prices keep two
// decimals. As a double, 1.005 lies slightly below the tie, so rounding its binary value would
// give 1.00; the row demands 1.01.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFormat,
    ::testing::Values(
        FormatCase{"en", "price in thousands", asPrice, 1234.5, "1.23K"},
        FormatCase{"en", "price below a unit keeps zeros", asPrice, 999.5, "999.50"},
        FormatCase{"en", "millions drop a bare point", asPrice, 2'000'000, "2M"},
        FormatCase{"en", "billions", asPrice, 1.5e9, "1.5B"},
        FormatCase{"en", "negative price", asPrice, -1234.5, "-1.23K"},
        FormatCase{"en", "zero price", asPrice, 0.0, "--"},
        FormatCase{"en", "almost zero price", asPrice, 1e-10, "--"},
        FormatCase{"en", "missing price", asPrice, std::nullopt, "--"},
        FormatCase{"en", "not a number", asPrice, kNaN, "--"},
        FormatCase{"en", "tie rounds away from zero", asPrice, 1.005, "1.01"},
        FormatCase{"en", "negative tie rounds away from zero", asPrice, -2.675, "-2.68"},
        FormatCase{"en", "count", asCount, 56.0, "56"},
        FormatCase{"en", "count rounds", asCount, 56.5, "57"},
        FormatCase{"en", "scaled count has decimals", asCount, 12'345, "12.35K"},
        FormatCase{"en", "zero count", asCount, 0.0, "--"},
        FormatCase{"en", "zero count allowed", asCountAllowZero, 0.0, "0"},
        FormatCase{"en", "zero change", asChange, 0.0, "0.00"},
        FormatCase{"en", "gain", asChange, 0.5, "+0.50"},
        FormatCase{"en", "scaled loss", asChange, -12'345, "-12.35K"},
        FormatCase{"en", "scaled gain", asChange, 12'345, "+12.35K"},
        FormatCase{"en", "percent", asPercent, -3.456, "-3.46%"},
        FormatCase{"en", "percent of zero", asPercent, 0.0, "0.00%"},
        FormatCase{"en", "percent has no plus", asPercent, 12.5, "12.50%"},
        FormatCase{"en", "missing percent", asPercent, std::nullopt, "--"},
        FormatCase{"en", "large percent is not scaled", asPercent, 12'345.678, "12345.68%"},
        FormatCase{"zh", "hundred millions", asPrice, 123'456'789, "1.23亿"},
        FormatCase{"zh", "ten thousands", asPrice, 56'789, "5.68万"},
        FormatCase{"zh", "below ten thousand", asPrice, 9'999, "9999.00"},
        FormatCase{"zh", "a billion stays in 亿", asPrice, 1.5e9, "15亿"},
        FormatCase{"zh", "count below ten thousand", asCount, 9'999, "9999"},
        FormatCase{"zh", "scaled loss", asChange, -12'345, "-1.23万"}));

TEST(CommonUtilWidth, WiderThan900IsWide)
{
    EXPECT_FALSE(CommonUtil::isWidthScreen(900));
    EXPECT_TRUE(CommonUtil::isWidthScreen(901));
    // The cast selects the widget overload; a null widget counts as not wide.
    EXPECT_FALSE(CommonUtil::isWidthScreen(static_cast<const QWidget*>(nullptr)));
}

} // namespace
} // namespace veldrun
