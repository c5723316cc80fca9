#include "lumo_kline/src/model/optional_bag_num.h"

#include <variant>

namespace lumo_kline {

BagNum OptionalBagNum::operator*() const
{
    switch (m_kind) {
    case Kind::number:
        return BagNum::fromNum(m_double);
    case Kind::decimal:
        return BagNum::fromDecimal(*m_decimal);
    case Kind::integer:
    case Kind::none:
        break;
    }
    return BagNum::fromInt(m_int);
}

BagNum OptionalBagNum::value() const
{
    if (!has_value()) {
        throw std::bad_optional_access();
    }
    return **this;
}

void OptionalBagNum::hold(const BagNum& value)
{
    const BagNum::Value& v = value.value();
    if (const auto* d = std::get_if<Decimal>(&v)) {
        setDecimal(*d);
        return;
    }
    release();
    if (const auto* x = std::get_if<double>(&v)) {
        m_double = *x;
        m_kind = Kind::number;
    } else {
        m_int = std::get<std::int64_t>(v);
        m_kind = Kind::integer;
    }
}

void OptionalBagNum::setDecimal(const Decimal& value)
{
    if (m_kind == Kind::decimal) {
        *m_decimal = value;
        return;
    }
    m_decimal = new Decimal(value);
    m_kind = Kind::decimal;
}

bool operator==(const OptionalBagNum& a, const OptionalBagNum& b)
{
    if (a.has_value() != b.has_value()) {
        return false;
    }
    if (!a.has_value()) {
        return true;
    }
    if (a.m_kind == OptionalBagNum::Kind::number && b.m_kind == OptionalBagNum::Kind::number) {
        return a.m_double == b.m_double;
    }
    return *a == *b;
}

bool operator==(const OptionalBagNum& a, const std::optional<BagNum>& b)
{
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a.has_value() || *a == *b;
}

} // namespace lumo_kline
