#pragma once

#include "lumo_kline/src/constant/paint_enums.h"

#include <QColor>

namespace lumo_kline {

// One side of a border; the stroke lies on the inner side of the edge.
struct BorderSide {
    QColor color = QColor::fromRgba(0xFF000000);
    double width = 1.0;
    BorderStyle style = BorderStyle::solid;

    // Black, width 0, style none.
    static BorderSide none() { return { QColor::fromRgba(0xFF000000), 0.0, BorderStyle::none }; }
    bool operator==(const BorderSide&) const = default;
};

} // namespace lumo_kline
