#pragma once
// The icon of a strategy, chosen by the service's icon name.

#include <QString>

namespace veldrun {

// The glyph for `iconName`; auto_graph for a name not known (or empty).
[[nodiscard]] char16_t strategyGlyph(const QString& iconName);

} // namespace veldrun
