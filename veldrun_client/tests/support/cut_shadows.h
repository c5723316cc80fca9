#pragma once
// Finds shadows and glows the user sees cut: while a watch is alive, every
// shadow painted is checked against what its painter's clip and its
// widget's ancestors (the window aside: its edge is the screen's) leave of
// it. A shadow cut where it still shows (a hard edge, or a side missing) is
// kept; one cut where it has faded out is not.

#include <QString>

#include <vector>

namespace veldrun::testing {

struct CutShadow {
    QString where; // the painting widget and its named ancestors
    QString side;  // "left", "top", "right" or "bottom"
    int alpha = 0; // the strongest alpha lost at the cut, of 255
};

class ShadowCutWatch {
public:
    ShadowCutWatch();
    ~ShadowCutWatch();
    ShadowCutWatch(const ShadowCutWatch&) = delete;
    ShadowCutWatch& operator=(const ShadowCutWatch&) = delete;

    // The cuts seen so far, one per widget and side.
    [[nodiscard]] const std::vector<CutShadow>& cuts() const { return cuts_; }

private:
    std::vector<CutShadow> cuts_;
};

// One line per cut, for a failure message.
[[nodiscard]] QString describe(const std::vector<CutShadow>& cuts);

} // namespace veldrun::testing
