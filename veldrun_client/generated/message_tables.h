#pragma once

#include "veldrun_client/generated/message_lookup.h"

#include <memory>

namespace veldrun {

// The built-in tables, generated from messages.json. Each is built on its
// first call and the same object is returned for the rest of the run.
std::shared_ptr<const MessageLookup> englishMessages();
std::shared_ptr<const MessageLookup> chineseMessages();

} // namespace veldrun
