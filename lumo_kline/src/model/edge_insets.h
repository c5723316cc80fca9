/*
 * Side widths for padding a box: symmetric() gives its first argument to left and right and its
 * second to top and bottom, so horizontal() then returns twice the first.
 */
#pragma once

namespace lumo_kline {

// Insets of a box on its four sides.
struct EdgeInsets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static constexpr EdgeInsets all(double v) { return { v, v, v, v }; }
    static constexpr EdgeInsets symmetric(double horizontal, double vertical)
    {
        return { horizontal, vertical, horizontal, vertical };
    }
    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }
    bool operator==(const EdgeInsets&) const = default;
};

} // namespace lumo_kline
