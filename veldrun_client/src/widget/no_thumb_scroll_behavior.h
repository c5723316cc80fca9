#pragma once
// Lists that the mouse drags like a finger, without a scroll bar.

class QAbstractScrollArea;

namespace veldrun {

class NoThumbScrollBehavior {
public:
    // Hides the area's scroll bars and lets touch, mouse and pen drag its
    // content, with an overshoot bounce.
    static void apply(QAbstractScrollArea& area);
};

} // namespace veldrun
