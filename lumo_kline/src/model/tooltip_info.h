#pragma once

#include <string>

namespace lumo_kline {

// One row of the crosshair tooltip. riseOrFall above 0 draws the value in
// the long colour, below 0 in the short colour, 0 in the text colour.
struct TooltipInfo {
    std::string label;
    std::string value;
    int riseOrFall = 0;
};

} // namespace lumo_kline
