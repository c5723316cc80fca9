/*
 * Answers offset queries from a table kept per thread. currentTable() rereads the zone file when
 * TZ differs from the value the table was built for; offsetIn() then finds the stretch holding the
 * instant and asks the C library at the first query in it. The file supplies only the transition
 * instants, never the offsets. Instants that no cached stretch can cover go to the library one by
 * one.
 */
#include "veldrun_client/src/util/local_zone.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

namespace veldrun {
namespace {

// Offset at the instant straight from the C library; nothing where it
// gives none.
std::optional<std::int64_t> libraryOffsetAt(std::int64_t utcSeconds)
{
    const auto t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) {
        return std::nullopt;
    }
    // Counts seconds east of UTC, so adding it to a UTC time gives the wall clock.
    return tm.tm_gmtoff;
}

// The caller must have checked that the bytes exist. The cast to unsigned char keeps bytes from
// 0x80 up from being sign-extended where char is signed.
std::uint64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether a TZ rule is a name and an offset only ("CST-8", "<+08>-8", "UTC0"):
// no daylight saving part.
bool isFixedRule(std::string_view rule)
{
    std::size_t i = 0;
    if (i < rule.size() && rule[i] == '<') {
        const std::size_t close = rule.find('>', i);
        if (close == std::string_view::npos) {
            return false;
        }
        i = close + 1;
    } else {
        const std::size_t start = i;
        while (i < rule.size() && isAlpha(rule[i])) {
            ++i;
        }
        if (i - start < 3) {
            return false;
        }
    }
    if (i < rule.size() && (rule[i] == '+' || rule[i] == '-')) {
        ++i;
    }
    const std::size_t digits = i;
    while (i < rule.size() && ((rule[i] >= '0' && rule[i] <= '9') || rule[i] == ':')) {
        ++i;
    }
    // Anything left after the offset means a daylight saving part: "CET-1CEST" stops at the second
    // C and is not fixed.
    return i > digits && i == rule.size();
}

// The table of one thread: the TZ it was read for, the transitions and the
// offsets asked so far, one per stretch (stretch i ends at transition i).
struct Table {
    // Tells a table never filled from one read with TZ unset, since tz is empty in both cases.
    bool read = false;
    std::optional<std::string> tz;
    std::optional<LocalZone::Transitions> transitions;
    std::vector<std::optional<std::int64_t>> offsets;
    std::size_t lastStretch = 0;

    bool isFor(const char* value) const
    {
        return read && (value == nullptr ? !tz.has_value() : tz.has_value() && *tz == value);
    }

    void readFor(const char* value)
    {
        read = true;
        tz = value == nullptr ? std::nullopt : std::optional<std::string>(value);
        // The C library reads TZ again too, so both follow the same zone.
        tzset();
        // A file that cannot be opened gives no bytes, which readTransitions rejects, so the table
        // ends up without transitions.
        std::ifstream in(LocalZone::zoneFilePath(value), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        transitions = in.bad() ? std::nullopt : LocalZone::readTransitions(bytes);
        // n transitions bound n + 1 stretches, so a zone without any still has one. An empty entry
        // means the library has not been asked yet.
        offsets.assign(transitions ? transitions->at.size() + 1 : 0, std::nullopt);
        lastStretch = 0;
    }

    std::size_t stretchOf(std::int64_t t) const
    {
        const std::vector<std::int64_t>& at = transitions->at;
        const auto inStretch = [&](std::size_t i) {
            return (i == 0 || at[i - 1] <= t) && (i == at.size() || t < at[i]);
        };
        // Runs of nearby instants tend to stay in one stretch, so the last one is tried before the
        // binary search.
        if (inStretch(lastStretch)) {
            return lastStretch;
        }
        // An instant equal to a transition belongs to the later stretch: with transitions 100 and
        // 200, 99 gives 0, 100 gives 1 and 200 gives 2.
        return static_cast<std::size_t>(std::upper_bound(at.begin(), at.end(), t) - at.begin());
    }
};

} // namespace

std::string LocalZone::zoneFilePath(const char* tz)
{
    std::string name = tz == nullptr ? std::string() : std::string(tz);
    // A TZ that is set but empty means UTC, unlike an unset one, which leads to /etc/localtime.
    if (tz != nullptr && name.empty()) {
        name = "Universal";
    }
    if (!name.empty() && name.front() == ':') {
        name.erase(0, 1);
    }
    if (name.empty()) {
        return "/etc/localtime";
    }
    if (name.front() == '/') {
        return name;
    }
    const char* dir = std::getenv("TZDIR");
    // A rule such as "CST-8" also becomes a path here; if no such file exists, readFor finds no
    // transitions.
    return std::string(dir != nullptr && *dir != '\0' ? dir : "/usr/share/zoneinfo") + "/" + name;
}

std::optional<LocalZone::Transitions> LocalZone::readTransitions(std::string_view file)
{
    constexpr std::size_t kHeader = 44;
    struct Counts {
        std::uint64_t isUt, isStd, leap, time, type, chars;
    };
    const auto countsAt = [&](std::size_t at) -> std::optional<Counts> {
        if (file.size() < at + kHeader || file.substr(at, 4) != "TZif") {
            return std::nullopt;
        }
        const auto c = [&](std::size_t i) { return bigEndian(file, at + 20 + 4 * i, 4); };
        return Counts{c(0), c(1), c(2), c(3), c(4), c(5)};
    };
    const auto first = countsAt(0);
    // Version 2 or later: 64-bit data after the 32-bit block.
    if (!first || file[4] < '2') {
        return std::nullopt;
    }
    const auto blockSize = [](const Counts& c, std::uint64_t timeWidth) {
        // For example, a 64-bit block with 2 transitions, 2 types and 8 name characters takes 2 *
        // 8 + 2 + 12 + 8 = 38 bytes.
        return c.time * timeWidth + c.time + c.type * 6 + c.chars + c.leap * (timeWidth + 4) + c.isStd + c.isUt;
    };
    const std::uint64_t second = kHeader + blockSize(*first, 4);
    const auto counts = countsAt(second);
    if (!counts || counts->leap != 0) {
        return std::nullopt;
    }
    const std::uint64_t data = second + kHeader;
    const std::uint64_t footer = data + blockSize(*counts, 8);
    // The footer follows the data block, so finding it inside the file also proves that the
    // transition times read below are within bounds.
    if (footer >= file.size() || file[footer] != '\n') {
        return std::nullopt;
    }
    const std::size_t footerEnd = file.find('\n', footer + 1);
    if (footerEnd == std::string_view::npos) {
        return std::nullopt;
    }
    Transitions result;
    result.at.reserve(counts->time);
    for (std::uint64_t i = 0; i < counts->time; ++i) {
        const auto t = static_cast<std::int64_t>(bigEndian(file, data + 8 * i, 8));
        // Both the stretch test and the binary search need strictly ascending instants, so an
        // unordered file is refused whole.
        if (!result.at.empty() && t <= result.at.back()) {
            return std::nullopt;
        }
        result.at.push_back(t);
    }
    const std::string_view rule = file.substr(footer + 1, footerEnd - footer - 1);
    // Without a rule the last transition's offset holds.
    result.fixedAfterLast = rule.empty() || isFixedRule(rule);
    return result;
}

namespace {

// The Pins living on this thread.
thread_local int pins = 0;

Table& currentTable()
{
    thread_local Table table;
    // TZ is not looked at while a Pin lives; a change shows at the first conversion after the last
    // Pin on the thread is gone.
    if (pins > 0 && table.read) {
        return table;
    }
    const char* tz = std::getenv("TZ");
    if (!table.isFor(tz)) {
        table.readFor(tz);
    }
    return table;
}

std::int64_t offsetIn(Table& table, std::int64_t utcSeconds)
{
    if (table.transitions) {
        const std::size_t i = table.stretchOf(utcSeconds);
        // Index at.size() is the open stretch after the last transition, where one cached offset
        // would be wrong if the rule keeps switching.
        if (i < table.transitions->at.size() || table.transitions->fixedAfterLast) {
            table.lastStretch = i;
            std::optional<std::int64_t>& offset = table.offsets[i];
            if (!offset) {
                offset = libraryOffsetAt(utcSeconds);
            }
            return offset.value_or(0);
        }
    }
    return libraryOffsetAt(utcSeconds).value_or(0);
}

} // namespace

LocalZone::Pin::Pin()
{
    // The zone of TZ now, read before the first Pin holds it.
    if (pins == 0) {
        (void)currentTable();
    }
    // Raised only after the table is current; otherwise currentTable() would return an older table
    // without comparing TZ.
    ++pins;
}

LocalZone::Pin::~Pin()
{
    --pins;
}

std::int64_t LocalZone::offsetAt(std::int64_t utcSeconds)
{
    return offsetIn(currentTable(), utcSeconds);
}

std::int64_t LocalZone::utcOfWall(std::int64_t wallSeconds)
{
    Table& table = currentTable();
    // The first lookup treats the wall time as UTC and may land past a change. If the offset goes
    // from 3600 to 7200 at T, wall T + 1800 first gives 7200; the second lookup, at T - 5400,
    // gives 3600 and the right instant T - 1800.
    const std::int64_t first = offsetIn(table, wallSeconds);
    const std::int64_t second = offsetIn(table, wallSeconds - first);
    return wallSeconds - second;
}

} // namespace veldrun
