/*
 * Tells whether a locale's language is one the app supports, by comparing language codes with a
 * fixed list.
 */
#include "veldrun_client/generated/app_localization_delegate.h"

#include <algorithm>

namespace veldrun {

const QList<toolkit::Locale>& AppLocalizationDelegate::supportedLocales()
{
    // Built on the first call and kept for the run, so the returned reference stays valid.
    static const QList<toolkit::Locale> locales{toolkit::Locale(QStringLiteral("en")),
                                                toolkit::Locale(QStringLiteral("zh"))};
    return locales;
}

bool AppLocalizationDelegate::isSupported(const toolkit::Locale& locale) const
{
    // Locale keeps its language code in the current (non-deprecated) form.
    const auto& supported = supportedLocales();
    return std::any_of(supported.begin(), supported.end(), [&](const toolkit::Locale& s) {
        return s.languageCode() == locale.languageCode();
    });
}

} // namespace veldrun
