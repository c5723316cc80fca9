#pragma once

#include <array>
#include <string>
#include <string_view>

#include <QString>

namespace veldrun {

// The kinds of training session. The four "min" kinds replay one-minute
// candles, all others daily candles.
class TrainType {
public:
    enum Value {
        random,
        limitUp,
        limitDown,
        breakout,
        strategy,
        pattern,
        custom,
        minRandom,
        minTarget,
        minThreeDayRandom,
        minThreeDayTarget,
        pkBattle,
    };

    constexpr TrainType(Value value) : value_(value) {}  // NOLINT: implicit on purpose
    constexpr operator Value() const { return value_; }  // NOLINT: usable in switch

    static const std::array<TrainType, 12>& values();

    // The first kind whose service string equals `text` exactly; `random`
    // when none does.
    static TrainType fromValue(std::string_view text);

    // The service string ("limit_up", "three_min_random", ...).
    std::string_view value() const;
    // The kind's name on screen, in the current language.
    QString label() const;
    bool isMinute() const;
    int index() const { return static_cast<int>(value_); }

    // "random", "minTarget", ...
    std::string_view name() const;
    static std::string_view typeName() { return "TrainType"; }
    // "TrainType.minTarget".
    std::string toString() const;

private:
    Value value_;
};

}  // namespace veldrun
