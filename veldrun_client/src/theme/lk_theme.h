#pragma once
// The app colour set that pages take their text colours, backgrounds and
// dividers from. Exactly two kinds exist, one instance each.

#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/theme/theme_mode.h"

#include <QColor>

class QPalette;

namespace veldrun {

class LKTheme {
public:
    virtual ~LKTheme() = default;
    LKTheme(const LKTheme&) = delete;
    LKTheme& operator=(const LKTheme&) = delete;

    [[nodiscard]] virtual QColor t1() const = 0;          // primary text
    [[nodiscard]] virtual QColor t2() const = 0;          // secondary text
    [[nodiscard]] virtual QColor t3() const = 0;          // tertiary text
    [[nodiscard]] virtual QColor pageBg() const = 0;      // page background
    [[nodiscard]] virtual QColor pageBg2() const = 0;     // the toolkit theme's scaffold background
    [[nodiscard]] virtual QColor cardBg() const = 0;
    [[nodiscard]] virtual QColor dividerLine() const = 0;
    [[nodiscard]] virtual Brightness brightness() const = 0;
    [[nodiscard]] virtual const ThemeData& themeData() const = 0;

    [[nodiscard]] QColor primaryColor() const { return themeData().primaryColor; }
    // An app bar's ground where the page names no other.
    [[nodiscard]] QColor appBarBg() const { return themeData().appBarBackground; }

    // The colours pages name by word, the same in every place that says it.
    // "grey": grey 500, in both themes.
    [[nodiscard]] QColor grey() const { return QColor(0xFF9E9E9Eu); }
    // "light grey": grey 300, in both themes.
    [[nodiscard]] QColor lightGrey() const { return QColor(0xFFE0E0E0u); }
    // A field's hint (the palette's placeholder colour); for field hints only.
    [[nodiscard]] QColor hint() const { return themeData().onSurfaceVariant; }
    // Dimmed or muted small text, and what the standard controls draw in
    // their variant colour (a dialog's message, a field's icons and counter).
    [[nodiscard]] QColor dimText() const { return themeData().bodySmallColor(); }
    [[nodiscard]] bool isDark() const { return brightness() == Brightness::dark; }

protected:
    LKTheme() = default;
};

class LightLKTheme final : public LKTheme {
public:
    [[nodiscard]] QColor t1() const override { return QColor(0xFF000000u); }
    [[nodiscard]] QColor t2() const override { return QColor(0xFF949494u); }
    [[nodiscard]] QColor t3() const override { return QColor(0xFF5F5F5Fu); }
    [[nodiscard]] QColor pageBg() const override { return QColor(0xFFFFFFFFu); }
    [[nodiscard]] QColor pageBg2() const override { return QColor(0xFFF7FAFFu); }
    [[nodiscard]] QColor cardBg() const override { return QColor(0xFFFEFEFEu); }
    [[nodiscard]] QColor dividerLine() const override { return QColor(0xFFE9EDF0u); }
    [[nodiscard]] Brightness brightness() const override { return Brightness::light; }
    [[nodiscard]] const ThemeData& themeData() const override { return AppTheme::lightTheme(); }
};

class DarkLKTheme final : public LKTheme {
public:
    [[nodiscard]] QColor t1() const override { return QColor(0xFFFFFFFFu); }
    [[nodiscard]] QColor t2() const override { return QColor(0xFF909090u); }
    [[nodiscard]] QColor t3() const override { return QColor(0xFF606060u); }
    [[nodiscard]] QColor pageBg() const override { return QColor(0xFF111111u); }
    [[nodiscard]] QColor pageBg2() const override { return QColor(0xFF0F1011u); }
    [[nodiscard]] QColor cardBg() const override { return QColor(0xFF1A1A1Au); }
    [[nodiscard]] QColor dividerLine() const override { return QColor(0xFF242424u); }
    [[nodiscard]] Brightness brightness() const override { return Brightness::dark; }
    [[nodiscard]] const ThemeData& themeData() const override { return AppTheme::darkTheme(); }
};

// The one instance of each kind.
const LightLKTheme& lkLightTheme();
const DarkLKTheme& lkDarkTheme();
// The set for a brightness.
const LKTheme& lkThemeFor(Brightness brightness);
// The set a palette belongs to, told by its window colour.
const LKTheme& lkThemeOf(const QPalette& palette);

// One of the set's named colours, as `&LKTheme::grey`.
using ThemeColour = QColor (LKTheme::*)() const;
// That colour in the set of `palette`.
[[nodiscard]] QColor themeColour(ThemeColour colour, const QPalette& palette);
// A colour a function without a palette answers (a row's data, a figure's
// colour), where an invalid colour stands for grey: that, or the grey of the
// set of `palette` it paints on.
[[nodiscard]] QColor colourOrGrey(const QColor& colour, const QPalette& palette);

} // namespace veldrun
