#pragma once

#include "lumo_kline/src/config/draw_config.h"
#include "lumo_kline/src/framework/draw/draw_object.h"
#include "lumo_kline/src/framework/draw/draw_type.h"
#include "lumo_kline/src/framework/draw/overlay.h"

#include <memory>
#include <utility>
#include <vector>

namespace lumo_kline {

// Makes the tool object of an overlay.
using DrawObjectFactory = std::shared_ptr<DrawObject> (*)(Overlay&& overlay, const DrawConfig& config);

// One factory per built-in tool, in menu order.
const std::vector<std::pair<const IDrawType*, DrawObjectFactory>>& builtInDrawObjectFactories();

} // namespace lumo_kline
