#pragma once

#include "veldrun_client/generated/message_lookup.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace veldrun {

// The process-wide message lookup. Until `initialize` it is a placeholder
// that answers every lookup with the default text; afterwards it looks
// messages up in the tables registered by locale name, in the language of
// the default locale name. UI thread only.
class MessageRegistry {
public:
    using Table = std::shared_ptr<const MessageLookup>;
    using Finder = std::function<Table(const QString& localeName)>;

    static MessageRegistry& instance();

    // Replaces the placeholder by the real lookup; does nothing the second time.
    void initialize();
    bool isInitialized() const { return initialized_; }

    // Registers the table that `finder` returns for `localeName`, unless the
    // name is registered already or the finder returns no table.
    void addLocale(const QString& localeName, const Finder& finder);
    bool isRegistered(const QString& localeName) const { return tables_.contains(localeName); }
    qsizetype registeredCount() const { return tables_.size(); }

    // Empty until set; a lookup made while it is empty sets it to "en_US".
    const QString& defaultLocale() const { return defaultLocale_; }
    void setDefaultLocale(const QString& localeName);

    // The message in the language of the default locale name, or
    // `defaultText` when no registered table serves that name or the table
    // has no such message.
    QString lookup(std::string_view name, const QString& defaultText, std::span<const QString> args = {});

    // Back to the state of process start: placeholder, no tables, no default name.
    void resetForTesting();

private:
    MessageRegistry() = default;
    const MessageLookup* currentTable();

    bool initialized_ = false;
    QHash<QString, Table> tables_;
    QString defaultLocale_;
    // Table serving the default locale name, found once per change.
    bool cacheValid_ = false;
    const MessageLookup* cachedTable_ = nullptr;
};

} // namespace veldrun
