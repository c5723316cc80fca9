#pragma once

namespace lumo_kline {

// ASCII white space as the text parsers accept it around numbers.
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace lumo_kline
