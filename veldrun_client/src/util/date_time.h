#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veldrun {

// An instant with microsecond resolution and a flag telling whether it is
// meant as UTC or as local wall-clock time. The flag takes part in equality:
// the same instant once UTC and once local are two different values.
class DateTime {
public:
    // 1970-01-01T00:00:00Z.
    DateTime() = default;

    static DateTime fromMicrosecondsSinceEpoch(std::int64_t micros, bool isUtc);
    static DateTime fromMillisecondsSinceEpoch(std::int64_t millis, bool isUtc);

    // Wall-clock fields taken as local time; out-of-range fields are not
    // normalised here: callers pass valid calendar values.
    static DateTime local(int year, int month, int day, int hour = 0, int minute = 0,
                          int second = 0, int microsecond = 0);
    static DateTime utc(int year, int month, int day, int hour = 0, int minute = 0,
                        int second = 0, int microsecond = 0);

    // "yyyy-MM-dd", optionally "T" or a blank and "HH[:mm[:ss[.fraction]]]",
    // optionally "Z" or "+HH[[:]mm]" / "-HH[[:]mm]". With a zone the result
    // is that instant flagged UTC; without one it is local time. Fraction
    // digits beyond the sixth are dropped. Empty for anything else,
    // including impossible calendar values.
    static std::optional<DateTime> parseIso8601(std::string_view text);

    // Whether the proleptic Gregorian calendar has that day.
    static bool isValidDate(int year, int month, int day);

    std::int64_t microsecondsSinceEpoch() const { return micros_; }
    // Rounded toward negative infinity.
    std::int64_t millisecondsSinceEpoch() const;
    bool isUtc() const { return utc_; }

    DateTime toUtc() const { return fromMicrosecondsSinceEpoch(micros_, true); }
    DateTime toLocal() const { return fromMicrosecondsSinceEpoch(micros_, false); }

    // Calendar fields in the value's own zone (local or UTC).
    struct Fields {
        int year = 1970;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int microsecond = 0;  // 0..999999
    };
    Fields fields() const;

    // "yyyy-MM-ddTHH:mm:ss.mmm", three more digits when the sub-millisecond
    // part is not zero, then "Z" for a UTC value.
    std::string toIso8601() const;
    // As toIso8601 but with a blank between date and time.
    std::string toString() const;

    bool operator==(const DateTime&) const = default;
    std::size_t hash() const;

private:
    DateTime(std::int64_t micros, bool isUtc) : micros_(micros), utc_(isUtc) {}

    std::int64_t micros_ = 0;
    bool utc_ = true;
};

}  // namespace veldrun
