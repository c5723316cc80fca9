#pragma once
// The user's language: restored at start, switched from the profile page.

#include "toolkit/src/locale.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class QLocale;

namespace veldrun {

class I18nManager {
public:
    // "en", then "zh".
    static const QList<toolkit::Locale>& supportedLocales();

    // The stored locale, else the supported one of the platform's language,
    // else English; loads the message catalogue for it. Needs the opened
    // preferences store.
    static toolkit::Locale init();
    static toolkit::Locale init(const QLocale& platform);

    // Makes `locale` current (state, catalogue, stored tag) unless it already
    // is, then sets the request header "x-lang" when the HTTP client exists.
    static QCoro::Task<void> switchLocale(toolkit::Locale locale);

    // A stored tag: "zh", "zh-CN", "zh-Hant-TW" (further parts ignored).
    static toolkit::Locale parseLanguageTag(const QString& tag);
    // "zh" for Chinese, "en" for every other language.
    static QString normalizeLang(const toolkit::Locale& locale);
    // Sets the request header "x-lang" for `locale` when the HTTP client exists.
    static void applyLocaleToHttpHeader(const toolkit::Locale& locale);
};

} // namespace veldrun
