#pragma once

#include "toolkit/src/locale.h"
#include "toolkit/src/state_scope.h"

#include <optional>

namespace veldrun {

// The chosen locale; the root scope starts it with I18nManager::init().
extern const toolkit::ValueHolder<std::optional<toolkit::Locale>> localProvider;

} // namespace veldrun
