#pragma once

// Texts the chart paints: numbers, prices, amounts, percentages, dates.
// Number formatting works on the decimal digits of the value.

#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/constant/time_bar.h"
#include "lumo_kline/src/model/decimal.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace lumo_kline {

// Beyond these magnitudes a value is written in exponent form.
const Decimal& exponentMaxDecimal(); // 10^21
const Decimal& exponentMinDecimal(); // 10^-15

// Suffix of a compact unit; by default thousandUnitText ("T", "B", "M", "K", "").
using ThousandUnitBuilder = std::function<QString(ThousandUnit)>;
const ThousandUnitBuilder& thousandUnitBuilder();
// Replaces the suffix builder; an empty function restores the default.
void setThousandUnitBuilder(ThousandUnitBuilder builder);

// Exponent form when 0 < |v| <= 1e-15 or |v| > 1e21 (always cleaned), else
// `precision` fraction digits rounded half away from zero (cleaned when
// cutInvalidZero). Zero is written plainly: "0", "0.00".
QString formatAsString(const Decimal& value, int precision, bool cutInvalidZero = false);
// formatAsString with a comma between groups of three integer digits.
QString thousands(const Decimal& value, int precision, bool cutInvalidZero = false);
// Scaled to T/B/M/K and suffixed; never in exponent form.
QString compact(const Decimal& value, int precision, bool cutInvalidZero = false);
// Drops trailing fraction zeros and a bare point ("12.500" -> "12.5",
// "1.00e+22" -> "1e+22").
QString cleanNumberText(const QString& text);

struct FormatOptions {
    bool cutInvalidZero = false;
    // Given: the text for a zero value, without prefix or suffix.
    std::optional<QString> defIfZero;
    QString prefix;
    bool showCompact = false;
    bool showThousands = false;
    QString suffix;
};

// "--" for none; otherwise prefix + text + suffix.
QString formatNumber(const std::optional<Decimal>& value, int precision, const FormatOptions& options = {});
QString formatPrice(const std::optional<Decimal>& value, int precision, bool cutInvalidZero = true,
    bool showThousands = false);
// Two digits, trailing zeros cut, compact units.
QString formatAmount(const std::optional<Decimal>& value);
// rate × 100 with two digits and "%" ("10.00%"); "--" for a non-finite rate.
QString formatPercentage(double rate);
// Shortest text of the double, cleaned ("100", "2.5").
QString cutInvalidZero(double value);

// Local date of a millisecond time stamp: "yyyy/MM/dd HH:mm:ss" without a
// bar, "yyyy/MM/dd" for a day or longer, "HH:mm" for a minute or longer,
// else "HH:mm:ss".
QString formatDateTimeByTimeBar(std::int64_t ts, const std::optional<TimeBar>& bar = std::nullopt);
// Time left until `target`: "3:04:05" under a day, "1D 5H" otherwise; none
// when `target` has passed.
std::optional<QString> formatTimeDiff(const QDateTime& target, const QDateTime& now = QDateTime::currentDateTime());

// Glide length in ms for a pan released at `velocity` px/s:
// round(ln|v| × maxDuration / 10) in [0, maxDuration]; 0 for |v| <= 1.
int calcuInertialPanDuration(int maxDuration, double velocity);

} // namespace lumo_kline
