#pragma once
// The chart theme of the app: the chart colours of the light or dark colour
// set, lengths scaled like radii on the design-size screen scaling.

#include "lumo_kline/src/chart_config/base_lumo_kline_theme.h"

#include <QString>

#include <optional>

namespace veldrun {

class LKTheme;

class DefaultLumoKlineTheme : public lumo_kline::BaseLumoKlineTheme {
public:
    // Light unless `theme` is the dark colour set.
    explicit DefaultLumoKlineTheme(const LKTheme& theme);

    [[nodiscard]] const LKTheme& lkTheme() const { return *theme_; }
    [[nodiscard]] bool isDark() const;

    // "lumo_kline_config_key-dark" or "lumo_kline_config_key-light".
    [[nodiscard]] QString key() const override;
    // The radius factor of the screen scaling when first asked, kept for the
    // life of the object; not a number when either factor is not one.
    [[nodiscard]] double scale() const override;
    // 1 / device pixel ratio when first asked, kept.
    [[nodiscard]] double pixel() const override;
    // The font size scaled by the screen scaling.
    [[nodiscard]] double setSp(double fontSize) const override;

private:
    const LKTheme* theme_;
    mutable std::optional<double> scale_;
    mutable std::optional<double> pixel_;
};

} // namespace veldrun
