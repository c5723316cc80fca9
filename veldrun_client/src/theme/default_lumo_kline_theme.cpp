#include "veldrun_client/src/theme/default_lumo_kline_theme.h"

#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/util/cache_util.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veldrun {

DefaultLumoKlineTheme::DefaultLumoKlineTheme(const LKTheme& theme) : theme_(&theme)
{
    const bool dark = isDark();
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

bool DefaultLumoKlineTheme::isDark() const
{
    return dynamic_cast<const DarkLKTheme*>(theme_) != nullptr;
}

QString DefaultLumoKlineTheme::key() const
{
    return QLatin1String(cache_keys::klineConfigPrefix) + (isDark() ? QStringLiteral("dark") : QStringLiteral("light"));
}

double DefaultLumoKlineTheme::scale() const
{
    if (!scale_) {
        const toolkit::ScreenScale& screen = toolkit::ScreenScale::instance();
        const double width = screen.widthFactor();
        const double height = screen.heightFactor();
        scale_ = std::isnan(width) || std::isnan(height) ? std::numeric_limits<double>::quiet_NaN()
                                                          : std::min(width, height);
    }
    return *scale_;
}

double DefaultLumoKlineTheme::pixel() const
{
    if (!pixel_) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
        pixel_ = ratio > 0 ? 1.0 / ratio : 1.0;
    }
    return *pixel_;
}

double DefaultLumoKlineTheme::setSp(double fontSize) const
{
    return toolkit::ScreenScale::instance().sp(fontSize);
}

} // namespace veldrun
