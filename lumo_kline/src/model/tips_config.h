#pragma once

#include "lumo_kline/src/model/text_style.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <optional>
#include <string>

namespace lumo_kline {

// Look of one indicator value in the tips line; the style's colour is also
// the colour of the indicator's line.
struct TipsConfig {
    // Printed before the value ("MA5: ").
    std::string label;
    // Decimals of the value; unset: the indicator's own precision.
    std::optional<int> precision;
    TextStyle style = defaultStyle();

    // Opaque black, size 10, line height 1.2, ellipsis overflow.
    static TextStyle defaultStyle();

    // {"label", "precision" (only when set), "style"}
    Json toJson() const;
    static TipsConfig fromJson(const Json& json);
};

} // namespace lumo_kline
