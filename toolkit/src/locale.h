#pragma once

#include <QString>

#include <optional>

namespace toolkit {

// A UI locale: a language code with an optional script and country code.
// An absent code and a present but empty one are told apart, because the
// text form of a locale treats them differently. Deprecated language codes
// ("iw", "in", ...) are replaced by their current ones on construction.
class Locale {
public:
    explicit Locale(const QString& languageCode,
                    std::optional<QString> scriptCode = std::nullopt,
                    std::optional<QString> countryCode = std::nullopt);

    const QString& languageCode() const { return languageCode_; }
    const std::optional<QString>& scriptCode() const { return scriptCode_; }
    const std::optional<QString>& countryCode() const { return countryCode_; }

    // Language, script and country joined by "_", absent or empty codes left out.
    QString toString() const;
    // The same codes joined by "-".
    QString toLanguageTag() const;

    bool operator==(const Locale&) const = default;

    // The current code for a deprecated language code, else the code itself.
    static QString replaceDeprecatedLanguageCode(const QString& code);

private:
    QString join(QChar separator) const;

    QString languageCode_;
    std::optional<QString> scriptCode_;
    std::optional<QString> countryCode_;
};

} // namespace toolkit
