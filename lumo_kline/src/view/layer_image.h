#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <functional>
#include <optional>

class QPainter;

namespace lumo_kline {

// A cached layer: an image the layer is painted into. With `clearPainted`,
// a render clears only what the previous one painted (the render helpers
// report it) instead of the whole image; a new size or pixel ratio clears
// all of it.
class LayerImage {
public:
    explicit LayerImage(bool clearPainted = false) : m_clearPainted(clearPainted) {}

    // Paints the layer anew at `pixels` device pixels and pixel ratio `dpr`.
    // `paint` gets an anti-aliasing painter in logical coordinates.
    void render(QSize pixels, qreal dpr, const std::function<void(QPainter&)>& paint);

    const QImage& image() const { return m_image; }

private:
    void clear();

    bool m_clearPainted;
    QImage m_image;
    // Device pixels the last render painted; unknown before the first.
    std::optional<QList<QRect>> m_painted;
};

} // namespace lumo_kline
