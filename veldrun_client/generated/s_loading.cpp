// The hand-written part of the accessor S: loading a language.
#include "veldrun_client/generated/s.h"

#include "toolkit/src/locale.h"
#include "veldrun_client/generated/locale_names.h"
#include "veldrun_client/generated/message_loader.h"
#include "veldrun_client/generated/message_registry.h"

namespace veldrun {

namespace {

// "zh" with country "CN" -> "zh_CN"; a present but empty country gives the
// language code alone, even when a script is set.
QString localeName(const toolkit::Locale& locale)
{
    const auto& country = locale.countryCode();
    if (country.has_value() && country->isEmpty()) {
        return locale.languageCode();
    }
    return locale.toString();
}

} // namespace

S S::load(const toolkit::Locale& locale)
{
    const QString name = canonicalizedLocale(localeName(locale));
    // A language without a table still becomes the default name; every
    // message then shows its English text.
    initializeMessages(name);
    MessageRegistry::instance().setDefaultLocale(name);
    return S{};
}

const S& S::current()
{
    // S has no state, so one instance serves every language.
    static const S instance;
    return instance;
}

} // namespace veldrun
