#pragma once
// A candle row's members, told apart by length first and remembered by
// their place in the row: the next row's keys are matched against the last
// row's at the same place.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace veldrun::candle_text {

// The members of a row, told apart by length first.
enum class RowKey {
    open,
    high,
    low,
    close,
    vol,
    amount,
    change,
    pctChg,
    turnover,
    volRatio,
    amplitude,
    tradeDate,
    fullTime,
    other
};

// The first six members are required numbers.
constexpr unsigned kRequiredNumbers = (1U << 6) - 1;

inline RowKey rowKeyOf(std::string_view key)
{
    switch (key.size()) {
    case 3:
        return key == "low" ? RowKey::low : key == "vol" ? RowKey::vol : RowKey::other;
    case 4:
        return key == "open" ? RowKey::open : key == "high" ? RowKey::high : RowKey::other;
    case 5:
        return key == "close" ? RowKey::close : RowKey::other;
    case 6:
        return key == "amount" ? RowKey::amount : key == "change" ? RowKey::change : RowKey::other;
    case 7:
        return key == "pct_chg" ? RowKey::pctChg : RowKey::other;
    case 8:
        return key == "turnover" ? RowKey::turnover : RowKey::other;
    case 9:
        return key == "vol_ratio" ? RowKey::volRatio
            : key == "amplitude"  ? RowKey::amplitude
            : key == "full_time"  ? RowKey::fullTime
                                  : RowKey::other;
    case 10:
        return key == "trade_date" ? RowKey::tradeDate : RowKey::other;
    default:
        return RowKey::other;
    }
}

// A row member's key as the last row had it at the same place: a key of
// the same text (its closing quote included, at most 16 bytes) is the same
// member. Keys are read 16 bytes at a time (the padded body has room).
class KeyMemo {
public:
    // The memo of the raw key text (after its opening quote) of `key`;
    // none for a key with an escape or longer than 15 characters.
    static KeyMemo of(const char* raw, RowKey key)
    {
        KeyMemo memo;
        std::size_t length = 0;
        while (length < 16 && raw[length] != '"' && raw[length] != '\\') {
            ++length;
        }
        if (length >= 16 || raw[length] != '"') {
            return memo;
        }
        // With the quote.
        ++length;
        memo.lowMask_ = length >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length)) - 1;
        memo.highMask_ = length <= 8 ? 0
            : length == 16           ? ~std::uint64_t{0}
                                     : (std::uint64_t{1} << (8 * (length - 8))) - 1;
        memo.low_ = load(raw) & memo.lowMask_;
        memo.high_ = load(raw + 8) & memo.highMask_;
        memo.key_ = key;
        return memo;
    }

    // The member of the raw key text, when it is the memo's.
    [[nodiscard]] bool matches(const char* raw) const
    {
        return lowMask_ != 0 && (load(raw) & lowMask_) == low_ && (load(raw + 8) & highMask_) == high_;
    }
    [[nodiscard]] RowKey key() const { return key_; }

private:
    static std::uint64_t load(const char* p)
    {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, p, sizeof bytes);
        return bytes;
    }

    std::uint64_t low_ = 0;
    std::uint64_t high_ = 0;
    // No memo while zero.
    std::uint64_t lowMask_ = 0;
    std::uint64_t highMask_ = 0;
    RowKey key_ = RowKey::other;
};

// The keys of the last row read, by their place in it.
using KeyMemos = std::array<KeyMemo, 16>;

} // namespace veldrun::candle_text
