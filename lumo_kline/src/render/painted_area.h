#pragma once

#include <QList>
#include <QRect>
#include <QRectF>

class QPainter;

namespace lumo_kline {

// While alive, collects the device-pixel areas that the render helpers paint
// on this thread, so that a cached layer can clear just what its last frame
// painted. The areas are generous (stroke widths, anti-aliasing and glyph
// overhang included), never smaller than what was painted. A collector
// inside another passes its areas on to the outer one when it ends.
class PaintedArea {
public:
    PaintedArea();
    ~PaintedArea();
    PaintedArea(const PaintedArea&) = delete;
    PaintedArea& operator=(const PaintedArea&) = delete;

    // Device pixels, not clipped to the device.
    const QList<QRect>& rects() const { return m_rects; }

    // Records `bounds` (the painter's logical coordinates) grown by `spread`
    // on every side, when a collector is alive on this thread.
    static void note(const QPainter& painter, const QRectF& bounds, double spread = 0);
    static bool isCollecting();

    // Collects nothing while alive: for painting into another device.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        PaintedArea* m_collector;
    };

private:
    PaintedArea* m_outer;
    QList<QRect> m_rects;
};

} // namespace lumo_kline
