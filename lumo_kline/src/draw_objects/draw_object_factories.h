#pragma once

#include "lumo_kline/src/framework/draw/draw_object_registry.h"

namespace lumo_kline {

// One factory per built-in tool, in menu order.
const DrawObjectRegistry& builtInDrawObjectRegistry();

} // namespace lumo_kline
