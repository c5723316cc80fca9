/*
 * Offers ready-made text styles for a colour set. Each accessor reads its tier's colour and passes
 * it with a design size and weight to one private helper, which scales the size. Nothing is
 * cached, so a style already handed out keeps its old size when the scaling changes.
 */
#pragma once
// Text styles on a colour set, named t{tier}s{size}w{weight}. The size is in
// design units, scaled like every font when the style is read.

#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/theme/text_style.h"

namespace toolkit {
class ScreenScale;
}

namespace veldrun {

class TextStyleLKTheme {
public:
    explicit TextStyleLKTheme(const LKTheme& theme);
    TextStyleLKTheme(const LKTheme& theme, const toolkit::ScreenScale& scale);

    // For example, t1s12w400 is the t1 colour at design size 12 and weight 400; keep name and
    // arguments in step when adding one.
    [[nodiscard]] TextStyle t1s12w400() const { return style(theme_.t1(), 12, 400); }
    [[nodiscard]] TextStyle t1s12w500() const { return style(theme_.t1(), 12, 500); }
    [[nodiscard]] TextStyle t1s14w400() const { return style(theme_.t1(), 14, 400); }
    [[nodiscard]] TextStyle t1s14w500() const { return style(theme_.t1(), 14, 500); }
    [[nodiscard]] TextStyle t1s14w700() const { return style(theme_.t1(), 14, 700); }
    [[nodiscard]] TextStyle t1s16w500() const { return style(theme_.t1(), 16, 500); }
    [[nodiscard]] TextStyle t1s16w700() const { return style(theme_.t1(), 16, 700); }
    [[nodiscard]] TextStyle t1s18w700() const { return style(theme_.t1(), 18, 700); }
    [[nodiscard]] TextStyle t1s20w700() const { return style(theme_.t1(), 20, 700); }
    [[nodiscard]] TextStyle t2s10w400() const { return style(theme_.t2(), 10, 400); }
    [[nodiscard]] TextStyle t2s12w400() const { return style(theme_.t2(), 12, 400); }
    [[nodiscard]] TextStyle t2s14w400() const { return style(theme_.t2(), 14, 400); }
    [[nodiscard]] TextStyle t2s16w400() const { return style(theme_.t2(), 16, 400); }
    [[nodiscard]] TextStyle t3s12w400() const { return style(theme_.t3(), 12, 400); }

private:
    [[nodiscard]] TextStyle style(const QColor& color, double designSize, int weight) const;

    // Held by reference, like the scale below: both must outlive this object, so don't construct
    // it from a temporary.
    const LKTheme& theme_;
    const toolkit::ScreenScale& scale_;
};

} // namespace veldrun
