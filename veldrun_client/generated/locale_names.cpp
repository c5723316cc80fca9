#include "veldrun_client/generated/locale_names.h"

namespace veldrun {

namespace {

qsizetype separatorIndex(const QString& name)
{
    const qsizetype dash = name.indexOf(u'-');
    return dash >= 0 ? dash : name.indexOf(u'_');
}

} // namespace

QString canonicalizedLocale(const QString& name)
{
    const qsizetype sep = separatorIndex(name);
    if (sep < 0) {
        return name;
    }
    const QString region = name.mid(sep + 1);
    // Only a plain region (two letters or three digits) is rewritten; a
    // script, or a script with a region, is left as it is.
    if (region.isEmpty() || region.size() > 3) {
        return name;
    }
    return name.left(sep) + u'_' + region.toUpper();
}

QString languagePart(const QString& name)
{
    for (const qsizetype at : {2, 3}) {
        if (name.size() > at && (name[at] == u'-' || name[at] == u'_')) {
            return name.left(at).toLower();
        }
    }
    return {};
}

std::optional<QString> verifiedLocale(const QString& name,
                                      const std::function<bool(const QString&)>& isAvailable)
{
    for (const QString& candidate : {name, canonicalizedLocale(name), languagePart(name)}) {
        if (!candidate.isEmpty() && isAvailable(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace veldrun
