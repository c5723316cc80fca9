#pragma once

#include "lumo_kline/src/constant/paint_enums.h"

#include <QPainter>

namespace lumo_kline {

// The painter mode of a blend mode; modes Qt has no equivalent of (modulate,
// hue, saturation, color, luminosity) paint as source-over.
QPainter::CompositionMode compositionModeOf(BlendMode mode);

} // namespace lumo_kline
