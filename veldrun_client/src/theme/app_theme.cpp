/*
 * Builds the light and dark themes and translates their colours into a widget palette. Both themes
 * are made on first use and then shared by reference, so callers hold no copies. The palette is
 * computed afresh from the theme's fields on each call. Font substitutions are registered
 * separately, under the same family name that the themes carry.
 */
#include "veldrun_client/src/theme/app_theme.h"

#include <QFont>

namespace veldrun {

namespace {

const QString kFontFamily = QStringLiteral("Noto Sans SC");

ThemeData makeLight()
{
    ThemeData t;
    t.brightness = Brightness::light;
    // QColor built from a plain number ignores the top byte and is always opaque; the leading FF
    // only documents that.
    t.primaryColor = QColor(0xFF007AFFu);
    t.schemePrimary = QColor(0xFF007AFFu);
    t.onPrimary = QColor(0xFFFFFFFFu);
    t.surface = QColor(0xFFFFFFFFu);
    t.onSurface = QColor(0xFF1A1C1Eu);
    t.onSurfaceVariant = QColor(0xFF43474Eu);
    t.scaffoldBackground = QColor(0xFFF7FAFFu);
    // Copies the surface colour, so surface must be assigned first.
    t.cardColor = t.surface;
    t.appBarBackground = QColor(0xFFFFFFFFu);
    t.appBarForeground = QColor(0xFF000000u);
    t.dividerColor = QColor(0xFFF5F5F5u);
    t.fontFamily = kFontFamily;
    return t;
}

ThemeData makeDark()
{
    ThemeData t;
    t.brightness = Brightness::dark;
    t.primaryColor = QColor(0xFF007AFFu);
    // Lighter than primaryColor here, while the light theme uses one blue for both.
    t.schemePrimary = QColor(0xFF47A1FFu);
    t.onPrimary = QColor(0xFFFFFFFFu);
    t.surface = QColor(0xFF1C1E20u);
    t.onSurface = QColor(0xFFE2E2E6u);
    t.onSurfaceVariant = QColor(0xFFC3C6CFu);
    t.scaffoldBackground = QColor(0xFF0F1011u);
    t.cardColor = t.surface;
    t.appBarBackground = QColor(0xFF0F1011u);
    t.appBarForeground = QColor(0xFFFFFFFFu);
    // Needs fromRgba, which keeps the alpha: 0x1A is 26 of 255, about a tenth, so the divider is a
    // faint white over the background. The plain constructor would make it solid white.
    t.dividerColor = QColor::fromRgba(0x1AFFFFFFu);
    t.fontFamily = kFontFamily;
    return t;
}

} // namespace

QPalette ThemeData::palette() const
{
    QPalette p;
    const auto setAll = [&p](QPalette::ColorRole role, const QColor& color) {
        // QPalette::All sets the active, inactive and disabled groups together, so overrides for a
        // single group must come after these calls.
        p.setColor(QPalette::All, role, color);
    };
    setAll(QPalette::Window, scaffoldBackground);
    setAll(QPalette::WindowText, onSurface);
    setAll(QPalette::Base, surface);
    setAll(QPalette::AlternateBase, scaffoldBackground);
    setAll(QPalette::Text, onSurface);
    setAll(QPalette::Button, surface);
    setAll(QPalette::ButtonText, onSurface);
    setAll(QPalette::BrightText, onPrimary);
    setAll(QPalette::Highlight, schemePrimary);
    setAll(QPalette::HighlightedText, onPrimary);
    setAll(QPalette::Link, primaryColor);
    setAll(QPalette::LinkVisited, primaryColor);
    setAll(QPalette::PlaceholderText, onSurfaceVariant);
    setAll(QPalette::ToolTipBase, surface);
    setAll(QPalette::ToolTipText, onSurface);
    // The bevel shades run from light to dark. In the dark theme they are derived from the
    // surface: lighter(130) multiplies its brightness by 1.3, taking a value of 32 to about 42.
    setAll(QPalette::Light, isDark() ? surface.lighter(130) : QColor(0xFFFFFFFFu));
    setAll(QPalette::Midlight, isDark() ? surface.lighter(115) : scaffoldBackground);
    setAll(QPalette::Mid, isDark() ? QColor(0xFF3A3D40u) : QColor(0xFFC4C6CCu));
    setAll(QPalette::Dark, isDark() ? QColor(0xFF000000u) : QColor(0xFF8E9099u));
    setAll(QPalette::Shadow, QColor(0xFF000000u));
    QColor disabledText = onSurface;
    disabledText.setAlphaF(0.38f);
    // Only these three text roles fade when disabled, to 38 percent opacity; the other roles keep
    // the colour set for all groups. Run before the setAll calls, this loop would be overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    return p;
}

const ThemeData& AppTheme::lightTheme()
{
    // A function-local static is initialised once, even with several threads calling, and the
    // reference stays valid until the program exits.
    static const ThemeData theme = makeLight();
    return theme;
}

const ThemeData& AppTheme::darkTheme()
{
    static const ThemeData theme = makeDark();
    return theme;
}

const ThemeData& AppTheme::of(Brightness brightness)
{
    return brightness == Brightness::dark ? darkTheme() : lightTheme();
}

void AppTheme::installFontSubstitutions()
{
    // Substitutes are tried in the order given when the named family is not installed. The CJK
    // family leads here, while the two lists below start with a Latin family and leave CJK glyphs
    // to the second.
    QFont::insertSubstitutions(kFontFamily, {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QString::fromLatin1(kRobotoFamily),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(QString::fromLatin1(kRobotoMonoFamily),
                               {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono CJK SC")});
}

} // namespace veldrun
