#pragma once
// The chart theme of the current colour set: a new theme object whenever the
// colour set changes.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/theme/default_lumo_kline_theme.h"

#include <memory>

namespace veldrun {

using KlineThemePtr = std::shared_ptr<const DefaultLumoKlineTheme>;

// Kept for the whole run; follows themeProvider.
extern const toolkit::ValueHolder<KlineThemePtr> defaultKlineThemeProvider;

// The current chart theme read through `ref`; without a scope, one made from
// the current colour set.
KlineThemePtr currentKlineTheme(const toolkit::Ref& ref);

// The chart theme of the other colour set than `theme`'s.
KlineThemePtr otherKlineTheme(const DefaultLumoKlineTheme& theme);

} // namespace veldrun
