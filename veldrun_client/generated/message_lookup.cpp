/*
 * Stores one language's messages as a key-sorted array and fills their numbered slots. The
 * constructor sorts and removes duplicates once, and find relies on that order for its binary
 * search. evaluate passes the text it finds to formatMessage when there are arguments.
 */
#include "veldrun_client/generated/message_lookup.h"

#include <algorithm>
#include <utility>

namespace veldrun {

QString formatMessage(QStringView text, std::span<const QString> args)
{
    QString out;
    out.reserve(text.size() + 16 * qsizetype(args.size()));
    qsizetype i = 0;
    // For "a{0}b" with "x", open is 1 and close is 3; "a" and "x" are appended, i becomes 4, and
    // "b" follows after the loop.
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'{', i);
        if (open < 0) {
            break;
        }
        qsizetype close = open + 1;
        while (close < text.size() && text[close].isDigit()) {
            ++close;
        }
        // A slot needs at least one digit and a closing brace, so "{}", "{a}" and an unfinished
        // "{1" stay as text.
        if (close == open + 1 || close >= text.size() || text[close] != u'}') {
            // Not a slot: keep the brace as text.
            out += text.mid(i, open + 1 - i);
            i = open + 1;
            continue;
        }
        out += text.mid(i, open - i);
        bool ok = false;
        const auto index = text.mid(open + 1, close - open - 1).toUInt(&ok);
        // A number too large for toUInt, or beyond the arguments, leaves the slot empty.
        if (ok && index < args.size()) {
            out += args[index];
        }
        i = close + 1;
    }
    out += text.mid(i);
    return out;
}

MessageLookup::MessageLookup(QString localeName, std::vector<Entry> entries)
    : localeName_(std::move(localeName))
    , entries_(std::move(entries))
{
    const auto byKey = [](const Entry& a, const Entry& b) { return a.key < b.key; };
    // The sort must be stable: equal keys keep their input order, and unique then keeps the first
    // of each run.
    std::stable_sort(entries_.begin(), entries_.end(), byKey);
    const auto sameKey = [](const Entry& a, const Entry& b) { return a.key == b.key; };
    entries_.erase(std::unique(entries_.begin(), entries_.end(), sameKey), entries_.end());
}

std::shared_ptr<const MessageLookup> MessageLookup::fromStatic(QString localeName,
                                                              std::span<const StaticEntry> entries)
{
    std::vector<Entry> owned;
    owned.reserve(entries.size());
    for (const StaticEntry& e : entries) {
        // fromRawData makes the QString refer to the static characters, which must therefore
        // outlive the table; the key is copied.
        owned.push_back({std::string(e.key),
                         QString::fromRawData(reinterpret_cast<const QChar*>(e.text.data()),
                                              qsizetype(e.text.size()))});
    }
    return std::make_shared<const MessageLookup>(std::move(localeName), std::move(owned));
}

const QString* MessageLookup::find(std::string_view key) const
{
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                     [](const Entry& e, std::string_view k) { return e.key < k; });
    if (it == entries_.end() || it->key != key) {
        return nullptr;
    }
    return &it->text;
}

std::optional<QString> MessageLookup::evaluate(std::string_view key, std::span<const QString> args) const
{
    const QString* text = find(key);
    if (text == nullptr) {
        return std::nullopt;
    }
    // Without arguments formatMessage is skipped, so braces in the text come back unchanged.
    if (args.empty()) {
        return *text;
    }
    return formatMessage(*text, args);
}

} // namespace veldrun
