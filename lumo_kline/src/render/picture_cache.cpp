/*
 * Draws directly or copies a stored image, depending on whether the same drawing was asked for
 * before. An unknown key is registered and painted directly, a known one gets its image when first
 * needed, and later calls copy that. Entries live in two generations: find carries a hit from the
 * old one into the current one, so drawings in use outlive the switch insert makes when the
 * current one is full.
 */
#include "lumo_kline/src/render/picture_cache.h"

#include "lumo_kline/src/render/painted_area.h"
#include "lumo_kline/src/render/raster_target.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace lumo_kline {

namespace {

// Each of the two generations holds at most this many entries and bytes of
// images; the older one is dropped when the newer one fills up.
constexpr std::size_t kGenerationEntries = 1024;
constexpr std::size_t kGenerationBytes = std::size_t{ 4 } << 20;
// Must be a power of two, as the fraction is masked out: 10.25 gives 656, whose low six bits are
// 16, and -0.75 gives -48, also 16.
constexpr qint64 kFractions = 64;
// Larger drawings are not worth the memory.
constexpr qint64 kMaxPicturePixels = 512 * 512;

bool canReplay(QPainter& painter, const QTransform& toDevice)
{
    return rasterImageOf(painter) != nullptr && painter.compositionMode() == QPainter::CompositionMode_SourceOver
        && isEvenScale(toDevice);
}

} // namespace

void PictureCache::draw(QPainter& painter, const QByteArray& key, QPointF origin, const QRectF& bounds,
    const std::function<void(QPainter& canvas, QPointF at)>& paint)
{
    // Noted up front, because a replay copies an image without running `paint`.
    PaintedArea::note(painter, bounds.translated(origin));
    const QTransform toDevice = painter.deviceTransform();
    const QPointF at = toDevice.map(origin);
    const QRectF area = toDevice.mapRect(bounds.translated(origin));
    // The size check includes the image's margin: 510 x 510 device pixels can still be cached, 511
    // x 510 is painted directly.
    if (!canReplay(painter, toDevice) || !std::isfinite(at.x()) || !std::isfinite(at.y())
        || !std::isfinite(area.width()) || !std::isfinite(area.height())
        || std::abs(at.x()) > (1 << 24) || std::abs(at.y()) > (1 << 24)
        || (area.width() + 2) * (area.height() + 2) > kMaxPicturePixels) {
        paint(painter, origin);
        return;
    }

    // Same scale and fraction of a pixel: the same picture, shifted. The
    // fraction in 64ths, the precision Qt places glyphs and edges at.
    const Key fullKey{ .drawing = key,
        .scale = toDevice.m11(),
        .fractionX = static_cast<int>(qRound64(at.x() * kFractions) & (kFractions - 1)),
        .fractionY = static_cast<int>(qRound64(at.y() * kFractions) & (kFractions - 1)),
        .hints = static_cast<int>(painter.renderHints()) };
    Picture* picture = find(fullKey);
    if (picture == nullptr) {
        // Just a placeholder without an image, so a drawing that never returns costs little.
        insert(fullKey, Picture{});
        paint(painter, origin);
        return;
    }
    if (!picture->made) {
        const QRect rect = area.toAlignedRect().adjusted(-1, -1, 1, 1);
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            paint(painter, origin);
            return;
        }
        image.fill(Qt::transparent);
        {
            const PaintedArea::Pause offscreen;
            QPainter canvas(&image);
            canvas.setRenderHints(painter.renderHints());
            canvas.setTransform(toDevice * QTransform::fromTranslate(-rect.left(), -rect.top()));
            paint(canvas, origin);
        }
        // insert counted this entry as zero bytes, since it had no image yet.
        m_currentBytes += image.sizeInBytes();
        picture->image = std::move(image);
        picture->rect = rect;
        picture->origin = at;
        picture->made = true;
    }

    // Equal fractions make the distance whole to within a 64th, which rounding removes: made at x
    // 10.25 and asked for at 57.25, the image moves by 47.
    const QPoint shift(qRound(at.x() - picture->origin.x()), qRound(at.y() - picture->origin.y()));
    drawImageAtDevicePixels(painter, picture->rect.topLeft() + shift, picture->image);
}

PictureCache& PictureCache::ofThisThread()
{
    thread_local PictureCache cache;
    return cache;
}

void PictureCache::clear()
{
    m_current.clear();
    m_old.clear();
    m_currentBytes = 0;
}

std::size_t PictureCache::KeyHash::operator()(const Key& key) const
{
    return qHashMulti(0, key.drawing, key.scale, key.fractionX, key.fractionY, key.hints);
}

PictureCache::Picture* PictureCache::find(const Key& key)
{
    if (const auto it = m_current.find(key); it != m_current.end()) {
        return &it->second;
    }
    const auto old = m_old.find(key);
    if (old == m_old.end()) {
        return nullptr;
    }
    // Taken out of m_old first, because insert may replace that whole map.
    Picture moved = std::move(old->second);
    m_old.erase(old);
    return &insert(key, std::move(moved));
}

PictureCache::Picture& PictureCache::insert(const Key& key, Picture picture)
{
    // The full generation becomes the old one, and whatever was not asked for since the previous
    // switch is dropped with the map it replaces.
    if (m_current.size() >= kGenerationEntries || m_currentBytes >= kGenerationBytes) {
        m_old = std::move(m_current);
        m_current.clear();
        m_currentBytes = 0;
    }
    m_currentBytes += picture.image.sizeInBytes();
    return m_current.insert_or_assign(key, std::move(picture)).first->second;
}

} // namespace lumo_kline
