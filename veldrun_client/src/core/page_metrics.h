#pragma once
// Design lengths of a page mapped to the window at hand.

#include "toolkit/src/screen_scale.h"

#include <QMargins>
#include <QSize>

#include <cmath>

namespace veldrun {

// A value over the window's scale: pages state lengths for the design
// screen and read them here.
class PageMetrics {
public:
    explicit PageMetrics(const toolkit::ScreenScale& scale = toolkit::ScreenScale::instance()) : scale_(&scale) {}

    // Widths, heights, radii and font sizes in device-independent pixels.
    [[nodiscard]] double w(double designLength) const { return scale_->w(designLength); }
    [[nodiscard]] double h(double designLength) const { return scale_->h(designLength); }
    [[nodiscard]] double r(double designRadius) const { return scale_->r(designRadius); }
    [[nodiscard]] double sp(double designFontSize) const { return scale_->sp(designFontSize); }

    // The same, rounded for widget geometry.
    [[nodiscard]] int wi(double designLength) const { return rounded(w(designLength)); }
    [[nodiscard]] int hi(double designLength) const { return rounded(h(designLength)); }
    [[nodiscard]] int ri(double designRadius) const { return rounded(r(designRadius)); }
    [[nodiscard]] QSize size(double designWidth, double designHeight) const
    {
        return {wi(designWidth), hi(designHeight)};
    }
    // Left and right scale with the width, top and bottom with the height.
    [[nodiscard]] QMargins margins(double left, double top, double right, double bottom) const
    {
        return {wi(left), hi(top), wi(right), hi(bottom)};
    }

    [[nodiscard]] const toolkit::ScreenScale& scale() const { return *scale_; }

private:
    static int rounded(double length) { return static_cast<int>(std::lround(length)); }

    const toolkit::ScreenScale* scale_;
};

} // namespace veldrun
