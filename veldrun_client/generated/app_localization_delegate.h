#pragma once

#include "toolkit/src/locale.h"
#include "veldrun_client/generated/s.h"

#include <QList>

namespace veldrun {

// Loads the message catalogue for the app's language: English and Chinese.
class AppLocalizationDelegate {
public:
    // "en" then "zh", language codes only.
    static const QList<toolkit::Locale>& supportedLocales();

    // True when the language code is one of the supported ones; script and
    // country are ignored.
    bool isSupported(const toolkit::Locale& locale) const;
    S load(const toolkit::Locale& locale) const { return S::load(locale); }
    bool shouldReload(const AppLocalizationDelegate& /*old*/) const { return false; }
};

} // namespace veldrun
