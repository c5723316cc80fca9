#include "lumo_kline/src/view/layer_image.h"

#include "lumo_kline/src/render/painted_area.h"

#include <QPainter>

#include <cstdint>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace lumo_kline {

namespace {

constexpr int kClearRowsAhead = 8;

// A layer is megabytes that a crosshair walks down a column at a time, a
// page per row: on Linux its memory asks for huge pages, so that the walk
// does not miss the address cache at every row. Before the first write.
void adviseHugePages([[maybe_unused]] QImage& image)
{
#ifdef Q_OS_LINUX
    constexpr std::uintptr_t kHugePage = std::uintptr_t{ 2 } << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(image.bits());
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + static_cast<std::uintptr_t>(image.sizeInBytes())) & ~(kHugePage - 1);
    if (end > first) {
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
#endif
}

} // namespace

void LayerImage::render(QSize pixels, qreal dpr, const std::function<void(QPainter&)>& paint)
{
    if (m_image.size() != pixels || m_image.devicePixelRatio() != dpr) {
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        adviseHugePages(m_image);
        m_image.setDevicePixelRatio(dpr);
        m_painted.reset();
    }
    clear();
    if (pixels.isEmpty()) {
        return;
    }
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_clearPainted) {
        paint(painter);
        return;
    }
    // Unknown until the paint returns: an exception leaves it so.
    m_painted.reset();
    PaintedArea area;
    paint(painter);
    m_painted = area.rects();
}

void LayerImage::clear()
{
    if (!m_painted) {
        // Transparent is all zero bytes; memset clears a large image about
        // half as fast again as QImage::fill.
        if (!m_image.isNull()) {
            std::memset(m_image.bits(), 0, static_cast<std::size_t>(m_image.sizeInBytes()));
        }
        return;
    }
    const QRect bounds = m_image.rect();
    uchar* const bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    for (const QRect& painted : *m_painted) {
        const QRect r = painted.intersected(bounds);
        if (r.isEmpty()) {
            continue;
        }
        const std::size_t bytes = static_cast<std::size_t>(r.width()) * sizeof(quint32);
        uchar* row = bits + r.top() * stride + static_cast<qsizetype>(r.left()) * sizeof(quint32);
        for (int y = r.top(); y <= r.bottom(); ++y, row += stride) {
            // Rows of a tall, narrow area lie pages apart, where the hardware
            // does not fetch ahead: ask for later rows early.
            if (y + kClearRowsAhead <= r.bottom()) {
                __builtin_prefetch(row + kClearRowsAhead * stride, 1);
            }
            std::memset(row, 0, bytes);
        }
    }
}

} // namespace lumo_kline
