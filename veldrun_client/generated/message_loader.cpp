/*
 * Maps a locale name to a built-in table and registers it with MessageRegistry, which calls
 * findGeneratedMessagesFor back to fetch the table.
 */
#include "veldrun_client/generated/message_loader.h"

#include "veldrun_client/generated/locale_names.h"
#include "veldrun_client/generated/message_registry.h"
#include "veldrun_client/generated/message_tables.h"

namespace veldrun {

const QStringList& deferredLibraries()
{
    // A name listed here also needs a branch in findExact, or the finder yields no table and
    // nothing is registered.
    static const QStringList names{QStringLiteral("en"), QStringLiteral("zh")};
    return names;
}

bool initializeMessages(const QString& localeName)
{
    const auto found = verifiedLocale(
        localeName, [](const QString& name) { return deferredLibraries().contains(name); });
    if (!found) {
        return false;
    }
    auto& registry = MessageRegistry::instance();
    registry.initialize();
    // "zh_CN" is registered as "zh"; the registry narrows its default name the same way, so the
    // two still meet.
    registry.addLocale(*found, &findGeneratedMessagesFor);
    return true;
}

std::shared_ptr<const MessageLookup> findExact(const QString& localeName)
{
    if (localeName == u"en") {
        return englishMessages();
    }
    if (localeName == u"zh") {
        return chineseMessages();
    }
    return nullptr;
}

bool messagesExistFor(const QString& localeName)
{
    // A table that throws while being built counts as absent, so verifiedLocale goes on to its
    // next candidate.
    try {
        return findExact(localeName) != nullptr;
    } catch (...) {
        return false;
    }
}

std::shared_ptr<const MessageLookup> findGeneratedMessagesFor(const QString& localeName)
{
    const auto actual = verifiedLocale(localeName, &messagesExistFor);
    return actual ? findExact(*actual) : nullptr;
}

} // namespace veldrun
