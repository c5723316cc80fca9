/*
 * Unwraps an optional theme colour, throwing std::logic_error with the colour's name when it is
 * still empty.
 */
#include "lumo_kline/src/framework/configuration/base_lumo_kline_theme.h"

#include <stdexcept>
#include <string>

namespace lumo_kline {

QColor BaseLumoKlineTheme::assigned(const std::optional<QColor>& color, const char* name)
{
    if (!color) {
        throw std::logic_error(std::string("theme colour ") + name + " read before it was assigned");
    }
    return *color;
}

} // namespace lumo_kline
