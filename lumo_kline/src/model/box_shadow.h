/*
 * Describes a box's shadow as a comparable value, by default opaque black with no offset, blur or
 * spread.
 */
#pragma once

#include "lumo_kline/src/constant/paint_enums.h"

#include <QColor>
#include <QPointF>

namespace lumo_kline {

struct BoxShadow {
    QColor color = QColor::fromRgba(0xFF000000);
    QPointF offset;
    double blurRadius = 0;
    double spreadRadius = 0;
    BlurStyle blurStyle = BlurStyle::normal;

    bool operator==(const BoxShadow&) const = default;
};

} // namespace lumo_kline
