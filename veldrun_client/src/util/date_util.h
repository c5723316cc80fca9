#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "veldrun_client/src/util/date_time.h"

namespace veldrun {

// The service's date texts and the two date formats the client writes.
class DateUtil {
public:
    DateUtil() = delete;

    // Never fails. A text with "-" is read as ISO-8601; else one with "/" as
    // "yyyy/MM/dd" (one-digit month or day allowed); else exactly eight digits
    // as "yyyyMMdd"; the last two as local time. Anything else, or an
    // impossible date, gives 1970-01-01 00:00 local time.
    static DateTime parseDate(std::string_view text);

    // Milliseconds since the epoch of parseDate(text), rounded down.
    static std::int64_t dateToTimestampMs(std::string_view text);

    // The local date-time of that instant; throws std::out_of_range outside
    // +-8.64e15 ms.
    static DateTime timestampMsToDate(std::int64_t millis);

    // "yyyy-MM-dd" and "MM-dd HH:mm" of the value's own calendar fields.
    static std::string formatDateToYMD(const DateTime& date);
    static std::string formatDateToHM(const DateTime& date);
};

}  // namespace veldrun
