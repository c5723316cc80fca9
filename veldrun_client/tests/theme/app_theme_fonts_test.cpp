/*
 * Checks that the font families named by the theme are substituted by concrete installed fonts
 * once the substitutions are in place. The expected names tie the test to a machine that has the
 * DejaVu and Noto CJK fonts.
 */
#include "veldrun_client/src/theme/app_theme.h"

#include <QFont>
#include <QFontInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

TEST(AppThemeFonts, NamedFamiliesResolveToInstalledOnes)
{
    AppTheme::installFontSubstitutions();
    // Process-wide: the tests after this one keep the fonts they start with.
    const auto removeSubstitutions = qScopeGuard([] {
        for (const QString& family : {AppTheme::lightTheme().fontFamily, QString::fromLatin1(AppTheme::kRobotoFamily),
                                      QString::fromLatin1(AppTheme::kRobotoMonoFamily)}) {
            QFont::removeSubstitutions(family);
        }
    });
    const struct {
        QString family;
        QString resolved;
        bool fixedPitch;
    } cases[] = {
        {QString::fromLatin1(AppTheme::kRobotoFamily), QStringLiteral("DejaVu Sans"), false},
        {QString::fromLatin1(AppTheme::kRobotoMonoFamily), QStringLiteral("DejaVu Sans Mono"), true},
        {AppTheme::lightTheme().fontFamily, QStringLiteral("Noto Sans CJK SC"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        EXPECT_FALSE(QFont::substitutes(c.family).isEmpty());
        // QFontInfo describes the font that was matched, while QFont::family() would only repeat
        // the requested name. The fixed pitch check catches a monospace family that falls back to
        // a proportional font.
        const QFontInfo info(QFont(c.family, 12));
        EXPECT_EQ(info.family(), c.resolved);
        EXPECT_EQ(info.fixedPitch(), c.fixedPitch);
    }
}

} // namespace
} // namespace veldrun
