#pragma once
// The two toolkit themes: a palette for the widgets plus the few colours a
// palette has no role for (cards, app bar, divider), which widgets read here.

#include "veldrun_client/src/theme/theme_mode.h"

#include <QColor>
#include <QPalette>
#include <QString>

namespace veldrun {

struct ThemeData {
    Brightness brightness = Brightness::light;
    QColor primaryColor;     // what pages use as "the primary colour"
    QColor schemePrimary;    // colour-scheme primary (accents of standard controls)
    QColor onPrimary;
    QColor surface;
    QColor onSurface;        // medium body text
    QColor onSurfaceVariant; // small body text
    QColor scaffoldBackground;
    QColor cardColor;
    QColor appBarBackground;
    QColor appBarForeground;
    QColor dividerColor;
    double dividerThickness = 1.0;
    QString fontFamily;

    [[nodiscard]] bool isDark() const { return brightness == Brightness::dark; }
    [[nodiscard]] QColor bodyMediumColor() const { return onSurface; }
    [[nodiscard]] QColor bodySmallColor() const { return onSurfaceVariant; }

    [[nodiscard]] QPalette palette() const;
};

class AppTheme {
public:
    static const ThemeData& lightTheme();
    static const ThemeData& darkTheme();
    static const ThemeData& of(Brightness brightness);
    // Families pages ask for by name: figures and monospaced figures.
    static constexpr const char* kRobotoFamily = "Roboto";
    static constexpr const char* kRobotoMonoFamily = "Roboto Mono";

    // The families the themes and pages name, with installed ones standing
    // in (CJK glyphs from the Noto CJK families).
    static void installFontSubstitutions();
};

} // namespace veldrun
