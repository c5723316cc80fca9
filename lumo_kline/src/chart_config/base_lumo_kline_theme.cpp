/*
 * Fills a theme's optional colour fields with a light or dark palette and guards their reads: a
 * getter passes its field to assigned, which returns the colour, or throws while the field is
 * still empty.
 */
#include "lumo_kline/src/chart_config/base_lumo_kline_theme.h"

#include <stdexcept>
#include <string>

namespace lumo_kline {

// The name goes only into the error text, so it must be a non-null string.
QColor BaseLumoKlineTheme::assigned(const std::optional<QColor>& color, const char* name)
{
    if (!color) {
        throw std::logic_error(std::string("theme colour ") + name + " read before it was assigned");
    }
    return *color;
}

void BaseLumoKlineTheme::assignStandardColors(bool dark)
{
    // fromRgba keeps the alpha byte of 0xAARRGGBB. The QColor(QRgb) constructor ignores it and
    // would turn 0x00000000 into opaque black.
    const auto rgba = [](QRgb value) { return QColor::fromRgba(value); };
    const QColor black = rgba(0xFF000000);
    const QColor white = rgba(0xFFFFFFFF);
    m_long = rgba(0xFF33BD65);
    m_short = rgba(0xFFF54346);
    m_tooltipBg = rgba(dark ? 0xFF2F2F2F : 0xFFECECEC);
    m_countDownTextBg = rgba(dark ? 0xFF2F2F2F : 0xFFECECEC);
    m_crossTextBg = dark ? white : rgba(0xFF111111);
    m_drawTextBg = rgba(0xFF2196F3);
    m_transparent = rgba(0x00000000);
    // Opacity 0.7.
    m_lastPriceTextBg = rgba(dark ? 0xB3111111 : 0xB3ECECEC);
    m_gridLine = rgba(dark ? 0xFF333333 : 0xFFE9E9E9);
    m_crossColor = dark ? white : black;
    m_drawColor = rgba(0xFF448AFF);
    m_markLine = dark ? white : black;
    m_themeColor = dark ? black : white;
    m_textColor = dark ? white : black;
    m_ticksTextColor = rgba(dark ? 0xFF909090 : 0xFF949494);
    m_lastPriceTextColor = dark ? white : black;
    m_crossTextColor = dark ? black : white;
    m_tooltipTextColor = dark ? white : black;
}

} // namespace lumo_kline
