#pragma once

#include "veldrun_client/generated/message_lookup.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace veldrun {

// Locale names that have a built-in table: "en" and "zh".
const QStringList& deferredLibraries();

// Registers the built-in table that serves `localeName` with the process-wide
// lookup (installing the lookup first). False when no language serves the
// name; then nothing is installed or registered.
bool initializeMessages(const QString& localeName);

// The English table for exactly "en", the Chinese one for exactly "zh", else none.
std::shared_ptr<const MessageLookup> findExact(const QString& localeName);
bool messagesExistFor(const QString& localeName);
// The built-in table that serves `localeName` (itself, canonical form or language part).
std::shared_ptr<const MessageLookup> findGeneratedMessagesFor(const QString& localeName);

} // namespace veldrun
