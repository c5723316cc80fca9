#pragma once

#include <string>
#include <string_view>

namespace veldrun {

// The side of a trade in the client's trade list.
class TradeType {
public:
    enum Value { buy, sell };

    constexpr TradeType(Value value) : value_(value) {}  // NOLINT: implicit on purpose
    constexpr operator Value() const { return value_; }  // NOLINT: usable in switch

    // "buy" or "sell"; also what the trade request sends.
    std::string_view name() const { return value_ == buy ? "buy" : "sell"; }
    static std::string_view typeName() { return "TradeType"; }
    // "TradeType.buy".
    std::string toString() const { return "TradeType." + std::string(name()); }

private:
    Value value_;
};

}  // namespace veldrun
