/*
 * Maps each training kind to its name, its service string, its minute flag and its label on
 * screen. The first three come from one constant table that is indexed by the enum value, while
 * the label is looked up in the current language on each call. Reading a service string goes the
 * other way, by searching the kinds in table order.
 */
#include "veldrun_client/src/model/training/train_type.h"

#include <string>

#include "veldrun_client/generated/s.h"

namespace veldrun {
namespace {

struct TrainTypeEntry {
    std::string_view name;
    std::string_view value;
    bool minute;
};

// Row order must equal the order of TrainType::Value, since the enum number is the index:
// minThreeDayRandom is 9 and so reads the tenth row, "three_min_random". A kind added to the enum
// needs its row at the same position, and the array sizes here and in values() raised.
constexpr std::array<TrainTypeEntry, 12> kTrainTypes{{
    {"random", "random", false},
    {"limitUp", "limit_up", false},
    {"limitDown", "limit_down", false},
    {"breakout", "breakout", false},
    {"strategy", "strategy", false},
    {"pattern", "pattern", false},
    {"custom", "custom", false},
    {"minRandom", "min_random", true},
    {"minTarget", "min_target", true},
    {"minThreeDayRandom", "three_min_random", true},
    {"minThreeDayTarget", "three_min_target", true},
    {"pkBattle", "pk_battle", false},
}};

}  // namespace

const std::array<TrainType, 12>& TrainType::values()
{
    static const std::array<TrainType, 12> all{
        random,    limitUp,   limitDown,         breakout,          strategy, pattern,
        custom,    minRandom, minTarget, minThreeDayRandom, minThreeDayTarget, pkBattle,
    };
    return all;
}

TrainType TrainType::fromValue(std::string_view text)
{
    // Compares service strings, not names: "limit_up" gives limitUp, but "limitUp" matches no row
    // and ends as random, as does empty text.
    for (const TrainType type : values()) {
        if (type.value() == text) {
            return type;
        }
    }
    return random;
}

// The view points into a string literal, so it stays valid after this TrainType is gone.
std::string_view TrainType::value() const { return kTrainTypes[static_cast<std::size_t>(value_)].value; }

bool TrainType::isMinute() const { return kTrainTypes[static_cast<std::size_t>(value_)].minute; }

std::string_view TrainType::name() const { return kTrainTypes[static_cast<std::size_t>(value_)].name; }

std::string TrainType::toString() const { return std::string(typeName()) + "." + std::string(name()); }

QString TrainType::label() const
{
    const S& s = S::current();
    switch (value_) {
    case TrainType::random:
        return s.randomPractice();
    case TrainType::limitUp:
        return s.limitUpCharge();
    case TrainType::limitDown:
        return s.limitDownFix();
    case TrainType::breakout:
        return s.breakoutTraining();
    case TrainType::strategy:
        return s.strategyTraining();
    case TrainType::pattern:
        return s.patternTraining();
    case TrainType::custom:
        return s.customReview();
    case TrainType::minRandom:
        return s.minRandom();
    case TrainType::minTarget:
        return s.minTarget();
    case TrainType::minThreeDayRandom:
        return s.minThreeDayRandom();
    case TrainType::minThreeDayTarget:
        return s.minThreeDayTarget();
    case TrainType::pkBattle:
        return s.pkBattle();
    }
    // Reached only if value_ holds a number outside the enumerators; the label is then empty.
    return {};
}

}  // namespace veldrun
