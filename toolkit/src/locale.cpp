/*
 * Builds a locale from up to three codes, swapping a withdrawn language code on the way in, and
 * writes both text forms through one shared join.
 */
#include "toolkit/src/locale.h"

#include <array>
#include <utility>

namespace toolkit {

Locale::Locale(const QString& languageCode, std::optional<QString> scriptCode,
               std::optional<QString> countryCode)
    : languageCode_(replaceDeprecatedLanguageCode(languageCode))
    , scriptCode_(std::move(scriptCode))
    , countryCode_(std::move(countryCode))
{
}

QString Locale::toString() const { return join(u'_'); }

QString Locale::toLanguageTag() const { return join(u'-'); }

QString Locale::join(QChar separator) const
{
    QString text = languageCode_;
    for (const auto* code : {&scriptCode_, &countryCode_}) {
        // An empty code adds no separator either: "zh", "Hant", "TW" joined by '_' give
        // "zh_Hant_TW", and with an empty script "zh_TW".
        if (code->has_value() && !(*code)->isEmpty()) {
            text += separator;
            text += **code;
        }
    }
    return text;
}

QString Locale::replaceDeprecatedLanguageCode(const QString& code)
{
    // Withdrawn ISO 639 codes that platforms still report.
    static constexpr std::array<std::pair<const char16_t*, const char16_t*>, 5> kReplaced{{
        {u"in", u"id"}, {u"iw", u"he"}, {u"ji", u"yi"}, {u"jw", u"jv"}, {u"mo", u"ro"},
    }};
    for (const auto& [old, current] : kReplaced) {
        // The match is exact: "iw" becomes "he", while "IW" comes back unchanged.
        if (code == QStringView(old)) {
            return QString::fromUtf16(current);
        }
    }
    return code;
}

} // namespace toolkit
