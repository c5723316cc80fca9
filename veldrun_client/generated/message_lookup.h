#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun {

// Puts arguments into a message text: "{0}" is replaced by the first
// argument, "{1}" by the second, and so on; a slot without an argument
// becomes empty. Arguments are inserted as they are, never re-expanded.
QString formatMessage(QStringView text, std::span<const QString> args);

// The messages of one language: message name -> text, where a
// parameterised message holds "{0}", "{1}" slots for its arguments.
// Immutable once built.
class MessageLookup {
public:
    struct Entry {
        std::string key;
        QString text;
    };
    // An entry whose key and text live in static storage.
    struct StaticEntry {
        std::string_view key;
        std::u16string_view text;
    };

    // Entries may come in any order; of two entries with the same key the
    // first one is kept.
    MessageLookup(QString localeName, std::vector<Entry> entries);

    // A table over static texts, used in place without copying them.
    static std::shared_ptr<const MessageLookup> fromStatic(QString localeName,
                                                           std::span<const StaticEntry> entries);

    const QString& localeName() const { return localeName_; }

    // The text stored for a message name, or nullptr when there is none.
    const QString* find(std::string_view key) const;

    // The message evaluated with its arguments; empty when the name is absent.
    std::optional<QString> evaluate(std::string_view key, std::span<const QString> args) const;

    // Entries in ascending order of key.
    const std::vector<Entry>& entries() const { return entries_; }

private:
    QString localeName_;
    std::vector<Entry> entries_;
};

} // namespace veldrun
