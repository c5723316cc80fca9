#include <gtest/gtest.h>

#include "veldrun_client/src/util/local_zone.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace veldrun {
namespace {

// Sets TZ (and the C library's zone) for one test, then puts it back.
class ZoneScope {
public:
    explicit ZoneScope(const char* tz)
    {
        if (const char* old = std::getenv("TZ")) {
            saved_ = old;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;
    ~ZoneScope()
    {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

std::int64_t libraryOffset(std::int64_t utcSeconds)
{
    const auto t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    return localtime_r(&t, &tm) == nullptr ? 0 : tm.tm_gmtoff;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every zone gives the library's own offset (and the instant of a wall
// clock through it) at each instant of a sweep over 1890-2060 and around
// each of its transitions, also in an order that jumps between stretches.
TEST(LocalZone, GivesTheLibraryOffsetEverywhere)
{
    const char* zones[] = {
        "Asia/Shanghai",       // daylight saving until 1991, fixed rule after
        "America/New_York",    // a rule that keeps changing the offset
        "Europe/London",       //
        "Australia/Lord_Howe", // half-hour daylight saving
        "Asia/Kolkata",        // half-hour offset
        "UTC",                 //
        "",                    // the library's UTC
        ":Europe/Berlin",      // leading colon
        "EST5EDT",             // a file named like a rule
        "XYZ3",                // no file: a rule
        "<+0330>-3:30",        // no file: a rule with a quoted name
        "Nowhere/Zone",        // no file, no rule
    };
    constexpr std::int64_t kFrom = -2'524'521'600; // 1890
    constexpr std::int64_t kTo = 2'871'763'200;    // 2061
    constexpr std::int64_t kStep = 97 * 3600 + 17;
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        const ZoneScope scope(zone);
        std::vector<std::int64_t> instants;
        for (std::int64_t t = kFrom; t < kTo; t += kStep) {
            instants.push_back(t);
        }
        const auto transitions = LocalZone::readTransitions(fileBytes(LocalZone::zoneFilePath(zone)));
        if (transitions) {
            for (const std::int64_t at : transitions->at) {
                for (const std::int64_t d : { -3601, -1, 0, 1, 3600 }) {
                    instants.push_back(at + d);
                }
            }
        }
        // Backwards too, so that the last stretch used is rarely the right one.
        const std::vector<std::int64_t> forwards = instants;
        instants.insert(instants.end(), forwards.rbegin(), forwards.rend());
        int mismatches = 0;
        for (const std::int64_t t : instants) {
            if (LocalZone::offsetAt(t) != libraryOffset(t) && ++mismatches <= 5) {
                ADD_FAILURE() << "at " << t << ": " << LocalZone::offsetAt(t) << " vs " << libraryOffset(t);
            }
            // t read as a wall clock.
            const std::int64_t utc = t - libraryOffset(t - libraryOffset(t));
            if (LocalZone::utcOfWall(t) != utc && ++mismatches <= 5) {
                ADD_FAILURE() << "wall " << t << ": " << LocalZone::utcOfWall(t) << " vs " << utc;
            }
        }
    }
}

TEST(LocalZone, ReadsTheTransitionsOfAZoneFile)
{
    const std::string shanghai = fileBytes("/usr/share/zoneinfo/Asia/Shanghai");
    const auto fixed = LocalZone::readTransitions(shanghai);
    ASSERT_TRUE(fixed.has_value());
    EXPECT_FALSE(fixed->at.empty());
    EXPECT_TRUE(fixed->fixedAfterLast);
    const auto changing = LocalZone::readTransitions(fileBytes("/usr/share/zoneinfo/America/New_York"));
    ASSERT_TRUE(changing.has_value());
    EXPECT_FALSE(changing->fixedAfterLast);

    // Anything else gives nothing.
    std::string version1 = shanghai;
    version1[4] = '\0';
    std::string leapSeconds = shanghai;
    // The leap count of the 64-bit header, after the 32-bit block.
    const auto headerCount = [&](std::size_t i) {
        std::uint32_t v = 0;
        for (int b = 0; b < 4; ++b) {
            v = v << 8 | static_cast<unsigned char>(shanghai[20 + 4 * i + static_cast<std::size_t>(b)]);
        }
        return v;
    };
    const std::size_t second = 44 + headerCount(3) * 5 + headerCount(4) * 6 + headerCount(5) + headerCount(2) * 8
        + headerCount(1) + headerCount(0);
    ASSERT_EQ(shanghai.substr(second, 4), "TZif");
    leapSeconds[second + 20 + 4 * 2 + 3] = 1;
    for (const std::string& bytes : { std::string(), std::string("TZif2"), shanghai.substr(0, shanghai.size() - 1),
             shanghai.substr(0, 100), std::string("not a zone file at all, long enough for a header........"),
             version1, leapSeconds }) {
        EXPECT_FALSE(LocalZone::readTransitions(bytes).has_value()) << bytes.size();
    }
}

// A Pin takes the zone of TZ when it is made (not the one read before);
// once the last one goes, a change of TZ counts again.
TEST(LocalZone, PinTakesTheZoneOfTzAndLetsGo)
{
    // 2023-11-14 22:13:20 UTC: +8 in Shanghai, -5 in New York.
    constexpr std::int64_t kInstant = 1'700'000'000;
    for (const auto& [first, second, secondOffset] : {
             std::tuple{ "America/New_York", "Asia/Shanghai", 8 * 3600 },
             std::tuple{ "Asia/Shanghai", "America/New_York", -5 * 3600 },
         }) {
        SCOPED_TRACE(second);
        ZoneScope before(first);
        EXPECT_NE(LocalZone::offsetAt(kInstant), secondOffset);
        ZoneScope after(second);
        {
            const LocalZone::Pin outer;
            {
                const LocalZone::Pin inner;
                EXPECT_EQ(LocalZone::offsetAt(kInstant), secondOffset);
            }
            EXPECT_EQ(LocalZone::utcOfWall(kInstant + secondOffset), kInstant);
        }
        EXPECT_EQ(LocalZone::offsetAt(kInstant), secondOffset);
    }
    // Unpinned: the zone follows TZ at once.
    ZoneScope shanghai("Asia/Shanghai");
    EXPECT_EQ(LocalZone::offsetAt(kInstant), 8 * 3600);
    ZoneScope newYork("America/New_York");
    EXPECT_EQ(LocalZone::offsetAt(kInstant), -5 * 3600);
}

TEST(LocalZone, FindsTheFileTheLibraryReads)
{
    unsetenv("TZDIR");
    EXPECT_EQ(LocalZone::zoneFilePath(nullptr), "/etc/localtime");
    EXPECT_EQ(LocalZone::zoneFilePath(""), "/usr/share/zoneinfo/Universal");
    EXPECT_EQ(LocalZone::zoneFilePath(":"), "/etc/localtime");
    EXPECT_EQ(LocalZone::zoneFilePath(":Asia/Shanghai"), "/usr/share/zoneinfo/Asia/Shanghai");
    EXPECT_EQ(LocalZone::zoneFilePath("/tmp/zone"), "/tmp/zone");
    EXPECT_EQ(LocalZone::zoneFilePath("Asia/Shanghai"), "/usr/share/zoneinfo/Asia/Shanghai");
}

} // namespace
} // namespace veldrun
