#pragma once
// Design lengths of a page mapped to the window at hand.

#include "toolkit/src/screen_scale.h"

#include <QMargins>
#include <QSize>

#include <cmath>

namespace veldrun {

// What a piece's lengths and font sizes are stated in: design units, which
// follow the window's scale, or the toolkit's logical pixels, which never do.
enum class Lengths { design, logical };

// A value over the window's scale: pages state lengths for the design
// screen and read them here.
class PageMetrics {
public:
    explicit PageMetrics(const toolkit::ScreenScale& scale = toolkit::ScreenScale::instance()) : scale_(&scale) {}
    // The window's metrics for design lengths; for logical pixels every
    // factor is 1, whatever the window.
    explicit PageMetrics(Lengths lengths)
        : scale_(lengths == Lengths::logical ? &unitScale() : &toolkit::ScreenScale::instance())
    {
    }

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
    // A scale that follows no window: every factor 1.
    static const toolkit::ScreenScale& unitScale()
    {
        static const toolkit::ScreenScale scale;
        return scale;
    }

    const toolkit::ScreenScale* scale_;
};

} // namespace veldrun
