/*
 * Turns decimals, doubles and time stamps into display text. formatPrice, formatAmount and
 * formatPercentage fill a FormatOptions and go through formatNumber, which hands the value to
 * compact, thousands or formatAsString. Rounding happens in Decimal's own text methods, and
 * cleanNumberText trims the finished text afterwards, so trimming never changes the value shown.
 * The compact suffix builder is shared by the whole process without a lock, so it must not be
 * replaced while another thread formats.
 */
#include "lumo_kline/src/model/format_util.h"

#include "lumo_kline/src/utils/double_text.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace lumo_kline {

namespace {

ThousandUnitBuilder& builderSlot()
{
    static ThousandUnitBuilder builder;
    return builder;
}

QString defaultUnitText(ThousandUnit unit)
{
    const std::string_view t = thousandUnitText(unit);
    return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
}

QString twoDigits(int v)
{
    // The digit pair below holds just 0 to 99; other values take the general path, where 2 is a
    // minimum width, so 123 stays "123".
    if (v < 0 || v > 99) {
        return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    }
    const QChar digits[] = { QLatin1Char(static_cast<char>('0' + v / 10)),
        QLatin1Char(static_cast<char>('0' + v % 10)) };
    return QString(digits, 2);
}

struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The local date and time at `ts` (milliseconds since the epoch): straight
// from the C library where there is one, far cheaper than a QDateTime.
LocalDateTime localDateTimeOf(std::int64_t ts)
{
#ifdef Q_OS_UNIX
    // Division truncates toward zero, so a negative remainder needs one second less: -1 ms gives 0
    // - 1 = -1, the last second before the epoch, not second 0.
    const std::int64_t seconds = ts / 1000 - (ts % 1000 < 0 ? 1 : 0);
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // The cast back detects a time_t too narrow for the value. That case, a failed conversion and
    // a leap second (tm_sec 60) all fall through to QDateTime.
    if (static_cast<std::int64_t>(t) == seconds && localtime_r(&t, &local) != nullptr && local.tm_sec < 60) {
        return { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec };
    }
#endif
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(ts);
    const QDate d = dt.date();
    const QTime time = dt.time();
    return { d.year(), d.month(), d.day(), time.hour(), time.minute(), time.second() };
}

QString fromStd(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

const Decimal& exponentMaxDecimal()
{
    static const Decimal v = Decimal::pow10(21);
    return v;
}

const Decimal& exponentMinDecimal()
{
    static const Decimal v = Decimal::pow10(-15);
    return v;
}

const ThousandUnitBuilder& thousandUnitBuilder()
{
    static const ThousandUnitBuilder kDefault = defaultUnitText;
    // An empty std::function tests false and would throw if called, so the default stands in for
    // it here.
    const ThousandUnitBuilder& b = builderSlot();
    return b ? b : kDefault;
}

void setThousandUnitBuilder(ThousandUnitBuilder builder)
{
    builderSlot() = std::move(builder);
}

QString cleanNumberText(const QString& text)
{
    QString t = text;
    const qsizetype e = t.indexOf(QLatin1Char('e'));
    // Only the mantissa is trimmed, because zeros in the exponent count: "1.00e-20" becomes
    // "1e-20", not "1e-2".
    if (e >= 0) {
        QString mantissa = t.left(e);
        if (mantissa.contains(QLatin1Char('.'))) {
            while (mantissa.endsWith(QLatin1Char('0'))) {
                mantissa.chop(1);
            }
            if (mantissa.endsWith(QLatin1Char('.'))) {
                mantissa.chop(1);
            }
        }
        return mantissa + t.mid(e);
    }
    // Zeros go only while a point remains, so "10.00" shrinks through "10.0" and "10." to "10" and
    // stops there, and "100" is left whole.
    while (true) {
        if (t.endsWith(QLatin1Char('.'))) {
            t.chop(1);
        } else if (t.endsWith(QLatin1Char('0')) && t.contains(QLatin1Char('.'))) {
            t.chop(1);
        } else {
            return t;
        }
    }
}

QString formatAsString(const Decimal& value, int precision, bool cutInvalidZero)
{
    precision = std::max(precision, 0);
    const Decimal a = value.abs();
    // Zero is ruled out first, since it would pass the lower test. The bounds differ: 10^-15
    // itself takes exponent form, 10^21 itself does not.
    if (!value.isZero() && (a <= exponentMinDecimal() || a > exponentMaxDecimal())) {
        return cleanNumberText(fromStd(value.toStringAsExponential(precision)));
    }
    const QString fixed = fromStd(value.toStringAsFixed(precision));
    return cutInvalidZero ? cleanNumberText(fixed) : fixed;
}

QString thousands(const Decimal& value, int precision, bool cutInvalidZero)
{
    const QString text = formatAsString(value, precision, cutInvalidZero);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString integer = point >= 0 ? text.left(point) : text;
    QString out;
    qsizetype digitsAfter = 0;
    // Counting the digits first lets the second loop place commas from the left. A sign is copied
    // but not counted: in "-1234567" six digits follow the 1 and three follow the 4, giving
    // "-1,234,567".
    for (const QChar c : integer) {
        if (c.isDigit()) {
            ++digitsAfter;
        }
    }
    for (const QChar c : integer) {
        out += c;
        if (c.isDigit()) {
            --digitsAfter;
            if (digitsAfter > 0 && digitsAfter % 3 == 0) {
                out += QLatin1Char(',');
            }
        }
    }
    if (point >= 0) {
        out += text.mid(point);
    }
    return out;
}

QString compact(const Decimal& value, int precision, bool cutInvalidZero)
{
    struct Step {
        int power;
        ThousandUnit unit;
    };
    // Must stay in descending order, as the loop in this method stops at the first limit the
    // magnitude reaches.
    static const Step kSteps[] = {
        { 12, ThousandUnit::trillion },
        { 9, ThousandUnit::billion },
        { 6, ThousandUnit::million },
        { 3, ThousandUnit::thousand },
    };
    const Decimal a = value.abs();
    Decimal scaled = value;
    ThousandUnit unit = ThousandUnit::less;
    for (const Step& s : kSteps) {
        const Decimal limit = Decimal::pow10(s.power);
        if (a >= limit) {
            // The unit is chosen by magnitude but the signed value is divided, so the sign
            // survives: -1234567 reaches 10^6, becomes -1.234567 and prints as "-1.23M" with two
            // digits.
            scaled = value / limit;
            unit = s.unit;
            break;
        }
    }
    const QString fixed = fromStd(scaled.toStringAsFixed(std::max(precision, 0)));
    return (cutInvalidZero ? cleanNumberText(fixed) : fixed) + thousandUnitBuilder()(unit);
}

QString formatNumber(const std::optional<Decimal>& value, int precision, const FormatOptions& options)
{
    if (!value) {
        return QStringLiteral("--");
    }
    // Tests the exact value, not the rounded text: 0.001 with two digits is not zero here and goes
    // on to print as "0.00".
    if (value->isZero() && options.defIfZero) {
        return *options.defIfZero;
    }
    QString text;
    // Compact wins when both flags are set.
    if (options.showCompact) {
        text = compact(*value, precision, options.cutInvalidZero);
    } else if (options.showThousands) {
        text = thousands(*value, precision, options.cutInvalidZero);
    } else {
        text = formatAsString(*value, precision, options.cutInvalidZero);
    }
    return options.prefix + text + options.suffix;
}

QString formatPrice(const std::optional<Decimal>& value, int precision, bool cutInvalidZero, bool showThousands)
{
    FormatOptions options;
    options.cutInvalidZero = cutInvalidZero;
    options.showThousands = showThousands;
    return formatNumber(value, precision, options);
}

QString formatAmount(const std::optional<Decimal>& value)
{
    FormatOptions options;
    options.cutInvalidZero = true;
    options.showCompact = true;
    return formatNumber(value, 2, options);
}

QString formatPercentage(double rate)
{
    const double percent = rate * 100;
    // Checks the product rather than the rate, so a finite rate that overflows when multiplied is
    // caught too; Decimal::fromDouble would throw for it.
    if (!std::isfinite(percent)) {
        return QStringLiteral("--");
    }
    FormatOptions options;
    options.suffix = QStringLiteral("%");
    return formatNumber(Decimal::fromDouble(percent), 2, options);
}

QString cutInvalidZero(double value)
{
    return cleanNumberText(fromStd(shortestDoubleText(value)));
}

QString formatDateTimeByTimeBar(std::int64_t ts, const std::optional<TimeBar>& bar)
{
    const LocalDateTime t = localDateTimeOf(ts);
    const QString date = QString::number(t.year) + QLatin1Char('/') + twoDigits(t.month) + QLatin1Char('/')
        + twoDigits(t.day);
    const QString hm = twoDigits(t.hour) + QLatin1Char(':') + twoDigits(t.minute);
    const QString hms = hm + QLatin1Char(':') + twoDigits(t.second);
    if (!bar) {
        return date + QLatin1Char(' ') + hms;
    }
    // Longest span first, because a day bar would also pass the minute test. A bar of exactly
    // 86400000 ms already counts as a day.
    if (bar->milliseconds() > 86399999) {
        return date;
    }
    if (bar->milliseconds() > 59999) {
        return hm;
    }
    return hms;
}

std::optional<QString> formatTimeDiff(const QDateTime& target, const QDateTime& now)
{
    const qint64 ms = now.msecsTo(target);
    if (ms < 0) {
        return std::nullopt;
    }
    constexpr qint64 kHour = 3600 * 1000;
    constexpr qint64 kDay = 24 * kHour;
    // Part seconds are dropped and hours are not padded: 11045000 ms is 11045 s, printed as
    // "3:04:05". A target equal to now gives "0:00:00".
    if (ms < kDay) {
        const qint64 seconds = ms / 1000;
        return QString::number(seconds / 3600) + QLatin1Char(':') + twoDigits(static_cast<int>(seconds / 60 % 60))
            + QLatin1Char(':') + twoDigits(static_cast<int>(seconds % 60));
    }
    const qint64 days = ms / kDay;
    // Whole hours less those in the counted days: 29 hours is 1 day and 29 - 24 = 5, so "1D 5H".
    const qint64 hours = std::clamp<qint64>(ms / kHour - 24 * days, 0, 23);
    return QString::number(days) + QStringLiteral("D ") + QString::number(hours) + QLatin1Char('H');
}

int calcuInertialPanDuration(int maxDuration, double velocity)
{
    const double v = std::fabs(velocity);
    if (!(v > 1)) {
        return 0; // also NaN
    }
    // With maxDuration 1000 and velocity 1000, ln is about 6.908, so the result is 691 ms.
    const double d = std::round(std::log(v) * maxDuration / 10);
    // Clamping comes before the cast, since converting a double outside the int range is
    // undefined. The inner max keeps the upper bound from falling below the lower, which
    // std::clamp requires.
    return static_cast<int>(std::clamp(d, 0.0, static_cast<double>(std::max(maxDuration, 0))));
}

} // namespace lumo_kline
