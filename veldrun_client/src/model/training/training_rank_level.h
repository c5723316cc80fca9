#pragma once

#include <array>
#include <string>
#include <string_view>

#include <QColor>
#include <QString>

namespace veldrun {

// The training ranks, lowest first.
class TrainingRankLevel {
public:
    enum Value { novice, apprentice, pro, senior, elite, master, legend };

    constexpr TrainingRankLevel(Value value) : value_(value) {}  // NOLINT: implicit on purpose
    constexpr operator Value() const { return value_; }          // NOLINT: usable in switch

    static const std::array<TrainingRankLevel, 7>& values();

    // The first level whose service string equals `text` exactly; `legend`
    // when none does.
    static TrainingRankLevel fromValue(std::string_view text);

    // The service string ("app" for apprentice, else the name).
    std::string_view value() const;
    // The rank's name on screen, in the current language.
    QString label() const;
    // Base colour of the rank badge.
    QColor color() const;
    int index() const { return static_cast<int>(value_); }

    std::string_view name() const;
    static std::string_view typeName() { return "TrainingRankLevel"; }
    // "TrainingRankLevel.master".
    std::string toString() const;

private:
    Value value_;
};

}  // namespace veldrun
