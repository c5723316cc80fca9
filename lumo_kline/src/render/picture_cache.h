#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <unordered_map>

class QPainter;

namespace lumo_kline {

// How the keys of the helpers' pictures begin: a text's key with its length,
// the others with one of these.
enum class PictureKind : int { textBox = -1, circle = -2, dashedSegment = -3 };

// Appends the bytes of `value` to a picture key.
template <class T>
    requires std::is_trivially_copyable_v<T>
void appendKeyBytes(QByteArray& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Replays repeated drawings as images. The second time something is drawn
// under the same key, at the same scale and the same fraction of a device
// pixel, it is painted once into an image; from then on that image is
// copied in, shifted by whole device pixels: the same glyph and edge
// placement as painting it again, at the cost of one blit. Holds a bounded
// number of images and bytes, the least recently used going first.
class PictureCache {
public:
    // Draws with `paint(canvas, at)`, whose every pixel lies within
    // `bounds` moved to `origin` (logical coordinates). Painting that a blit
    // would not reproduce exactly (not a raster image, a rotation, another
    // composition mode than source-over) is always drawn directly.
    void draw(QPainter& painter, const QByteArray& key, QPointF origin, const QRectF& bounds,
        const std::function<void(QPainter& canvas, QPointF at)>& paint);

    void clear();

    // This thread's cache, shared by the render helpers. Keys of different
    // helpers start differently.
    static PictureCache& ofThisThread();

private:
    struct Picture {
        QImage image;
        // Device pixels the image covers, for the drawing at `origin`.
        QRect rect;
        QPointF origin;
        // Whether it was asked for before; the image is made at the second ask.
        bool made = false;
    };

    // The caller's key, and the scale, fraction of a pixel and render hints
    // it is drawn with.
    struct Key {
        QByteArray drawing;
        double scale = 1;
        int fractionX = 0;
        int fractionY = 0;
        int hints = 0;

        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    Picture* find(const Key& key);
    Picture& insert(const Key& key, Picture picture);

    std::unordered_map<Key, Picture, KeyHash> m_current;
    std::unordered_map<Key, Picture, KeyHash> m_old;
    std::size_t m_currentBytes = 0;
};

} // namespace lumo_kline
