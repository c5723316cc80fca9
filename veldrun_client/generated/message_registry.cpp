/*
 * Keeps the registered tables and answers lookups from the one that serves the default locale
 * name. That table is found on demand and cached; a new table or a changed default name marks the
 * cache stale, and the next lookup searches again. Until initialize has run, lookups don't reach
 * the tables at all.
 */
#include "veldrun_client/generated/message_registry.h"

#include "veldrun_client/generated/locale_names.h"

namespace veldrun {

MessageRegistry& MessageRegistry::instance()
{
    static MessageRegistry registry;
    return registry;
}

void MessageRegistry::initialize()
{
    initialized_ = true;
}

void MessageRegistry::addLocale(const QString& localeName, const Finder& finder)
{
    if (tables_.contains(localeName)) {
        return;
    }
    if (Table table = finder(localeName)) {
        tables_.insert(localeName, std::move(table));
        // The new table may serve a default name that had no table or a less close match.
        cacheValid_ = false;
    }
}

void MessageRegistry::setDefaultLocale(const QString& localeName)
{
    if (localeName != defaultLocale_) {
        defaultLocale_ = localeName;
        cacheValid_ = false;
    }
}

const MessageLookup* MessageRegistry::currentTable()
{
    if (defaultLocale_.isEmpty()) {
        setDefaultLocale(QStringLiteral("en_US"));
    }
    if (!cacheValid_) {
        // With only "en" registered, "en_US" misses as a full name and is served by its language
        // part.
        const auto served = verifiedLocale(defaultLocale_,
                                           [this](const QString& name) { return tables_.contains(name); });
        // The raw pointer stays valid because tables_ keeps an owner and drops it only in
        // resetForTesting, which clears the pointer too.
        cachedTable_ = served ? tables_.value(*served).get() : nullptr;
        cacheValid_ = true;
    }
    return cachedTable_;
}

QString MessageRegistry::lookup(std::string_view name, const QString& defaultText, std::span<const QString> args)
{
    if (!initialized_) {
        return defaultText;
    }
    const MessageLookup* table = currentTable();
    if (table == nullptr) {
        return defaultText;
    }
    // Arguments go only into a table's text; defaultText is returned as passed.
    return table->evaluate(name, args).value_or(defaultText);
}

void MessageRegistry::resetForTesting()
{
    initialized_ = false;
    tables_.clear();
    defaultLocale_.clear();
    cacheValid_ = false;
    cachedTable_ = nullptr;
}

} // namespace veldrun
