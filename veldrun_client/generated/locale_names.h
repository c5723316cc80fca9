#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace veldrun {

// Canonical form of a locale name: a short region after "-" or "_" becomes
// an upper-case region after "_" ("en-us" -> "en_US"); other names, such as
// "zh_Hant_TW", are returned unchanged.
QString canonicalizedLocale(const QString& name);

// The language part of a name: the lower-cased text before a "-" or "_" at
// position 2 or 3 ("zh_Hant_TW" -> "zh"); empty when there is no such separator.
QString languagePart(const QString& name);

// The first of name, canonical name and language part for which `isAvailable`
// holds, or nothing.
std::optional<QString> verifiedLocale(const QString& name,
                                      const std::function<bool(const QString&)>& isAvailable);

} // namespace veldrun
