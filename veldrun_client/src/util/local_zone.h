#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun {

// The local zone's offset from UTC as the C library's localtime_r gives it,
// asked once per stretch between two of the zone's transitions instead of
// once per instant. The stretches come from the zone file the C library
// reads for TZ (or /etc/localtime); the offset of each is the library's
// own. Without such a file (a rule in TZ, a file with leap seconds), and
// after the last transition of a zone whose rule still changes its offset,
// each instant is asked.
class LocalZone {
public:
    // Offset in seconds at `utcSeconds`; 0 where the library gives none.
    static std::int64_t offsetAt(std::int64_t utcSeconds);
    // The instant whose local wall clock shows `wallSeconds` (seconds since
    // the epoch of a UTC clock showing the same fields): wall - offset at
    // (wall - offset at wall). A wall time skipped or repeated by a zone
    // change resolves to one of its candidates.
    static std::int64_t utcOfWall(std::int64_t wallSeconds);

    // While one lives on a thread, the conversions there use the zone of
    // TZ as it was when the first one was made, without reading TZ again
    // for each instant: for a run of conversions (the rows of one reply)
    // during which TZ does not change.
    class Pin {
    public:
        Pin();
        ~Pin();
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;
    };

    // The transitions of a zone file (TZif, version 2 or later): ascending
    // instants, and whether the offset stays put after the last one.
    // Nothing for any other content or a file with leap seconds.
    struct Transitions {
        std::vector<std::int64_t> at;
        bool fixedAfterLast = false;
    };
    static std::optional<Transitions> readTransitions(std::string_view file);
    // The file the C library reads for this TZ value (null: unset); empty
    // for a value it reads as a rule rather than a file name.
    static std::string zoneFilePath(const char* tz);
};

} // namespace veldrun
