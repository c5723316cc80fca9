/*
 * Supplies the chart theme with its colours, its storage key and its screen measures, all based on
 * one LKTheme. Light or dark is decided by the type of that theme, and both the colours and the
 * key follow from it. Scale and pixel size are worked out on first request and then kept.
 */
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

// Stores only the address of `theme`, which must outlive this object.
DefaultLumoKlineTheme::DefaultLumoKlineTheme(const LKTheme& theme) : theme_(&theme)
{
    const bool dark = isDark();
    assignStandardColors(dark);
}

bool DefaultLumoKlineTheme::isDark() const
{
    // Anything that is not a DarkLKTheme counts as light.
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
        // NaN is checked explicitly because std::min(width, height) would return width when only
        // height is NaN and so hide it. With factors 0.9 and 1.1 the result is 0.9.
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
        // One device pixel in logical units: a ratio of 2 gives 0.5. A ratio of zero or less gives
        // 1.0, avoiding a division by zero.
        pixel_ = ratio > 0 ? 1.0 / ratio : 1.0;
    }
    return *pixel_;
}

double DefaultLumoKlineTheme::setSp(double fontSize) const
{
    return toolkit::ScreenScale::instance().sp(fontSize);
}

} // namespace veldrun
