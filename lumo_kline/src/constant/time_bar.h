#pragma once

#include "lumo_kline/src/constant/kline_enums.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumo_kline {

// Length of one candle. Values are written TimeBar::D1; a month is 30 days.
class TimeBar {
public:
    enum Value : std::uint8_t {
        s1, m1, m3, m5, m15, m30, H1, H2, H4, H6, H12, D1, D2, D3, W1, M1, M3,
        utc6H, utc12H, utc1D, utc2D, utc3D, utc1W, utc1M, utc3M,
    };
    static constexpr int kCount = utc3M + 1;

    constexpr TimeBar(Value v) : m_value(v) {} // NOLINT(google-explicit-constructor)

    // The first value whose bar text or name equals the text exactly ("1D" or
    // "D1"); none otherwise.
    static std::optional<TimeBar> convert(std::string_view text);
    static TimeBar fromIndex(int index) { return TimeBar(static_cast<Value>(index)); }

    constexpr Value value() const { return m_value; }
    std::string_view name() const;
    std::string_view bar() const;
    std::int64_t milliseconds() const;
    int length() const;
    Timespan unit() const;
    bool isUtc() const;
    // "TimeBar.D1"
    std::string toString() const;

    friend constexpr bool operator==(TimeBar a, TimeBar b) { return a.m_value == b.m_value; }

private:
    Value m_value;
};

} // namespace lumo_kline
