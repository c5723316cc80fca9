#pragma once

#include "lumo_kline/src/model/bag_num.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace lumo_kline {

// A chart number or nothing, like std::optional<BagNum> but in 16 bytes
// instead of 48: integers and doubles are held in place, a decimal on the
// heap. The indicator caches of a candle are made of these, so that a
// candle's results take a few cache lines. Reads and writes like the
// optional; `*` and `->` give the number by value.
class OptionalBagNum {
public:
    OptionalBagNum() noexcept : m_int(0) {}
    OptionalBagNum(std::nullopt_t) noexcept : m_int(0) {}
    OptionalBagNum(const BagNum& value) : m_int(0) { hold(value); }
    OptionalBagNum(const std::optional<BagNum>& value) : m_int(0)
    {
        if (value) {
            hold(*value);
        }
    }
    OptionalBagNum(const OptionalBagNum& other) : m_int(other.m_int), m_kind(other.m_kind)
    {
        if (m_kind == Kind::decimal) {
            m_decimal = new Decimal(*other.m_decimal);
        }
    }
    OptionalBagNum(OptionalBagNum&& other) noexcept : m_int(other.m_int), m_kind(other.m_kind)
    {
        other.m_kind = Kind::none;
    }
    ~OptionalBagNum() { release(); }

    OptionalBagNum& operator=(const OptionalBagNum& other)
    {
        if (this != &other) {
            if (other.m_kind == Kind::decimal) {
                setDecimal(*other.m_decimal);
            } else {
                release();
                m_int = other.m_int;
                m_kind = other.m_kind;
            }
        }
        return *this;
    }
    OptionalBagNum& operator=(OptionalBagNum&& other) noexcept
    {
        std::swap(m_int, other.m_int);
        std::swap(m_kind, other.m_kind);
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

    bool has_value() const noexcept { return m_kind != Kind::none; }
    explicit operator bool() const noexcept { return has_value(); }

    // The number; the caller checks that there is one (as with the optional).
    BagNum operator*() const;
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
        m_kind = Kind::none;
    }
    // A double-kind number, without building a BagNum.
    void setDouble(double value) noexcept
    {
        release();
        m_double = value;
        m_kind = Kind::number;
    }
    // Whether the number is of the double kind, and that double.
    bool holdsDouble() const noexcept { return m_kind == Kind::number; }
    double heldDouble() const noexcept { return m_double; }

    // Equal like the optionals: both empty, or numbers equal as BagNum.
    friend bool operator==(const OptionalBagNum& a, const OptionalBagNum& b);
    friend bool operator==(const OptionalBagNum& a, const std::optional<BagNum>& b);
    friend bool operator==(const OptionalBagNum& a, std::nullopt_t) noexcept { return !a.has_value(); }

private:
    enum class Kind : std::uint8_t { none, integer, number, decimal };

    void hold(const BagNum& value);
    void setDecimal(const Decimal& value);
    void release() noexcept
    {
        if (m_kind == Kind::decimal) {
            delete m_decimal;
            m_kind = Kind::none;
        }
    }

    union {
        std::int64_t m_int;
        double m_double;
        Decimal* m_decimal;
    };
    Kind m_kind = Kind::none;
};

static_assert(sizeof(OptionalBagNum) == 16);

} // namespace lumo_kline
