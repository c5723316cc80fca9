/*
 * Picks the app's language at start and changes it later. init takes the stored tag, else a
 * supported locale matching the system's language, else the first supported one, and loads its
 * strings. It stores nothing, so the system language decides at each start until switchLocale
 * saves a tag.
 */
#include "veldrun_client/src/config/i18n_manager.h"

#include "veldrun_client/generated/app_localization_delegate.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/provider/local_provider.h"
#include "veldrun_client/src/util/cache_util.h"

#include <QLocale>

namespace veldrun {

const QList<toolkit::Locale>& I18nManager::supportedLocales()
{
    return AppLocalizationDelegate::supportedLocales();
}

toolkit::Locale I18nManager::parseLanguageTag(const QString& tag)
{
    const QStringList parts = tag.split(QLatin1Char('-'));
    // split gives at least one part, so default means three or more, and parts past the third are
    // dropped. en-US fills the first and third arguments, zh-Hant-TW all three.
    switch (parts.size()) {
    case 1:
        return toolkit::Locale(parts[0]);
    case 2:
        return toolkit::Locale(parts[0], std::nullopt, parts[1]);
    default:
        return toolkit::Locale(parts[0], parts[1], parts[2]);
    }
}

toolkit::Locale I18nManager::init()
{
    return init(QLocale::system());
}

toolkit::Locale I18nManager::init(const QLocale& platform)
{
    std::optional<QString> stored;
    try {
        stored = CacheUtil::instance().get<QString>(cache_keys::locale);
    } catch (const CacheTypeError&) {
        // Not a text: as if nothing were stored.
    }
    std::optional<toolkit::Locale> chosen;
    // An empty tag names no language: treat it as nothing stored.
    if (stored.has_value() && !stored->isEmpty()) {
        chosen = parseLanguageTag(*stored);
    } else {
        const toolkit::Locale system(QLocale::languageToCode(platform.language()));
        for (const toolkit::Locale& supported : supportedLocales()) {
            // Only the language is compared, so the first entry in that language wins whatever its
            // region.
            if (supported.languageCode() == system.languageCode()) {
                chosen = supported;
                break;
            }
        }
        if (!chosen.has_value()) {
            chosen = supportedLocales().front();
        }
    }
    S::load(*chosen);
    return *chosen;
}

QCoro::Task<void> I18nManager::switchLocale(toolkit::Locale locale)
{
    toolkit::Scope* root = globalNavigatorKey().ref();
    const std::optional<toolkit::Locale> current =
        root != nullptr ? root->read(localProvider) : std::optional<toolkit::Locale>();
    // Without a root scope current is empty and differs from every locale, so the tag is still
    // stored though no strings are loaded.
    if (current != locale) {
        if (root != nullptr) {
            // Strings come before the provider's change, so whoever reacts to it reads the new
            // texts.
            S::load(locale);
            root->notifier(localProvider)->set(locale);
        }
        const QString tag = locale.toLanguageTag();
        co_await CacheUtil::instance().setString(cache_keys::locale, tag);
    }
    // Runs for an unchanged locale too.
    applyLocaleToHttpHeader(locale);
}

// Gives one of two values: zh-Hant-TW becomes zh, fr becomes en.
QString I18nManager::normalizeLang(const toolkit::Locale& locale)
{
    return locale.languageCode().toLower() == QLatin1String("zh") ? QStringLiteral("zh") : QStringLiteral("en");
}

void I18nManager::applyLocaleToHttpHeader(const toolkit::Locale& locale)
{
    if (httpClientInitialized()) {
        httpClient().addHeader(normalizeLang(locale));
    }
}

} // namespace veldrun
