#pragma once

#include "lumo_kline/src/model/bag_num.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <utility>

namespace lumo_kline {

// A chart number or nothing, like std::optional<BagNum> but in one 64-bit
// word instead of 48 bytes, so that a candle's indicator caches take a few
// cache lines. Reads and writes like the optional; `*` and `->` give the
// number by value.
//
// The word is 0 for nothing; below 2^48 it is the address of a BagNum on
// the heap (integer and decimal kinds); any other word is a double, its
// bits exclusive-or kDoubleKey. The doubles that would land below 2^48 are
// negative signalling NaNs with one pattern of top bits, which no
// arithmetic gives; they too go to the heap, so every value is held as is.
class OptionalBagNum {
public:
    OptionalBagNum() noexcept = default;
    OptionalBagNum(std::nullopt_t) noexcept {}
    OptionalBagNum(const BagNum& value) { hold(value); }
    OptionalBagNum(const std::optional<BagNum>& value)
    {
        if (value) {
            hold(*value);
        }
    }
    OptionalBagNum(const OptionalBagNum& other) : m_word(other.m_word)
    {
        if (other.boxed()) {
            m_word = box(*other.unbox());
        }
    }
    OptionalBagNum(OptionalBagNum&& other) noexcept : m_word(std::exchange(other.m_word, 0)) {}
    ~OptionalBagNum() { release(); }

    OptionalBagNum& operator=(const OptionalBagNum& other)
    {
        if (this != &other) {
            const std::uint64_t word = other.boxed() ? box(*other.unbox()) : other.m_word;
            release();
            m_word = word;
        }
        return *this;
    }
    OptionalBagNum& operator=(OptionalBagNum&& other) noexcept
    {
        std::swap(m_word, other.m_word);
        return *this;
    }
    OptionalBagNum& operator=(std::nullopt_t) noexcept
    {
        reset();
        return *this;
    }
    OptionalBagNum& operator=(const BagNum& value)
    {
        hold(value);
        return *this;
    }
    OptionalBagNum& operator=(const std::optional<BagNum>& value)
    {
        if (value) {
            hold(*value);
        } else {
            reset();
        }
        return *this;
    }

    bool has_value() const noexcept { return m_word != 0; }
    explicit operator bool() const noexcept { return has_value(); }

    // The number; the caller checks that there is one (as with the optional).
    BagNum operator*() const { return inlineDouble() ? BagNum::fromNum(asDouble()) : *unbox(); }
    // Throws std::bad_optional_access without a number.
    BagNum value() const;
    BagNum value_or(const BagNum& other) const { return has_value() ? **this : other; }

    // Holds the number for the length of an expression: `slot->toDouble()`.
    class Arrow {
    public:
        const BagNum* operator->() const { return &m_value; }

    private:
        friend class OptionalBagNum;
        explicit Arrow(BagNum value) : m_value(std::move(value)) {}
        BagNum m_value;
    };
    Arrow operator->() const { return Arrow(**this); }

    operator std::optional<BagNum>() const
    {
        return has_value() ? std::optional<BagNum>(**this) : std::nullopt;
    }

    void reset() noexcept
    {
        release();
        m_word = 0;
    }
    // A double-kind number, without building a BagNum.
    void setDouble(double value)
    {
        const std::uint64_t word = std::bit_cast<std::uint64_t>(value) ^ kDoubleKey;
        if (word >= kBoxLimit && !boxed()) [[likely]] {
            m_word = word;
        } else {
            setBoxedDouble(value);
        }
    }
    // Whether the number is of the double kind, and that double.
    bool holdsDouble() const noexcept { return inlineDouble() || (boxed() && unbox()->isDouble()); }
    double heldDouble() const noexcept
    {
        return inlineDouble() ? asDouble() : std::get<double>(unbox()->value());
    }

    // Equal like the optionals: both empty, or numbers equal as BagNum.
    friend bool operator==(const OptionalBagNum& a, const OptionalBagNum& b);
    friend bool operator==(const OptionalBagNum& a, const std::optional<BagNum>& b);
    friend bool operator==(const OptionalBagNum& a, std::nullopt_t) noexcept { return !a.has_value(); }

private:
    static constexpr std::uint64_t kDoubleKey = 0xFFF4'0000'0000'0000;
    static constexpr std::uint64_t kBoxLimit = std::uint64_t {1} << 48;

    bool inlineDouble() const noexcept { return m_word >= kBoxLimit; }
    bool boxed() const noexcept { return m_word != 0 && m_word < kBoxLimit; }
    double asDouble() const noexcept { return std::bit_cast<double>(m_word ^ kDoubleKey); }
    const BagNum* unbox() const noexcept { return reinterpret_cast<const BagNum*>(m_word); }

    void hold(const BagNum& value);
    // setDouble with a box to free or to make.
    void setBoxedDouble(double value);
    // A heap copy of the number; its address as the word.
    static std::uint64_t box(const BagNum& value);
    void release() noexcept
    {
        if (boxed()) {
            delete unbox();
        }
    }

    std::uint64_t m_word = 0;
};

static_assert(sizeof(OptionalBagNum) == 8);

} // namespace lumo_kline
