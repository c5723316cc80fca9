/*
 * Builds text styles from a colour set's colours, with sizes passed through the screen scaling.
 */
#include "veldrun_client/src/theme/text_style_lk_theme.h"

#include "toolkit/src/screen_scale.h"

namespace veldrun {

// Delegates with the shared scale; the other constructor takes a chosen one.
TextStyleLKTheme::TextStyleLKTheme(const LKTheme& theme) : TextStyleLKTheme(theme, toolkit::ScreenScale::instance()) {}

TextStyleLKTheme::TextStyleLKTheme(const LKTheme& theme, const toolkit::ScreenScale& scale)
    : theme_(theme), scale_(scale)
{
}

TextStyle TextStyleLKTheme::style(const QColor& color, double designSize, int weight) const
{
    return TextStyle{color, scale_.sp(designSize), weight};
}

} // namespace veldrun
