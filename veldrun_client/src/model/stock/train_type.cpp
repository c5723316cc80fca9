/*
 * Maps training types to their wire text, name and minute flag through one constant table indexed
 * by the enumeration value. The accessors go from type to row, while fromValue goes the other way
 * by scanning values() and comparing each type's text.
 */
#include "veldrun_client/src/model/stock/train_type.h"

#include <string>

#include "veldrun_client/src/model/model_labels.h"

namespace veldrun {
namespace {

struct Entry {
    std::string_view name;
    std::string_view value;
    bool minute;
};

// Rows must stand in enumerator order, because value_ is the index. Name and wire text can differ:
// minThreeDayRandom travels as three_min_random.
constexpr std::array<Entry, 12> kEntries{{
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

// Matching is exact, so "limit_up" gives limitUp but "limitUp" falls through to random, as does
// empty text.
TrainType TrainType::fromValue(std::string_view text)
{
    for (const TrainType type : values()) {
        if (type.value() == text) {
            return type;
        }
    }
    return random;
}

std::string_view TrainType::value() const { return kEntries[static_cast<std::size_t>(value_)].value; }

QString TrainType::label() const { return model_labels::trainTypeLabel(*this); }

bool TrainType::isMinute() const { return kEntries[static_cast<std::size_t>(value_)].minute; }

std::string_view TrainType::name() const { return kEntries[static_cast<std::size_t>(value_)].name; }

// Uses name(), not the wire text, after the type name and a dot.
std::string TrainType::toString() const { return std::string(typeName()) + "." + std::string(name()); }

}  // namespace veldrun
