#pragma once

namespace lumo_kline {

// One corner: circular when x == y, elliptical otherwise.
struct Radius {
    double x = 0;
    double y = 0;

    static constexpr Radius circular(double r) { return { r, r }; }
    bool operator==(const Radius&) const = default;
};

struct BorderRadius {
    Radius topLeft;
    Radius topRight;
    Radius bottomLeft;
    Radius bottomRight;

    static constexpr BorderRadius all(Radius r) { return { r, r, r, r }; }
    bool operator==(const BorderRadius&) const = default;
};

} // namespace lumo_kline
