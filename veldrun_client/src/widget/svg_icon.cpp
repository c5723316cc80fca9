/*
 * Renders an SVG resource at a given width in one flat colour and keeps the result in
 * QPixmapCache. A cached render is returned at once; otherwise the file is loaded, drawn on a
 * transparent image in device pixels and recoloured through its alpha before it is stored.
 */
#include "veldrun_client/src/widget/svg_icon.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>

namespace veldrun {

namespace {
Q_LOGGING_CATEGORY(lcSvgIcon, "veldrun.svgicon")
} // namespace

QPixmap tintedSvgIcon(const QString& path, const QColor& color, int width, qreal devicePixelRatio)
{
    // Written as a negation so that a NaN ratio is turned away too.
    if (width <= 0 || !(devicePixelRatio > 0)) {
        return {};
    }
    const QString resource = path.startsWith(QLatin1Char(':')) ? path : QStringLiteral(":/") + path;
    const QString key = QStringLiteral("svgicon|%1|%2|%3|%4")
                            .arg(resource, color.name(QColor::HexArgb))
                            .arg(width)
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return cached;
    }

    QSvgRenderer renderer;
    if (!QFile::exists(resource) || !renderer.load(resource)) {
        // Failures are not cached, so each call for a bad path tries the file and warns again.
        qCWarning(lcSvgIcon) << "no drawing at" << path;
        return {};
    }
    const QSizeF natural = renderer.defaultSize().isEmpty() ? renderer.viewBoxF().size() : QSizeF(renderer.defaultSize());
    // A 24 x 12 drawing at width 22 gets height 11; one with no natural width is taken as square.
    const double aspect = natural.width() > 0 ? natural.height() / natural.width() : 1.0;
    const QSize logical(width, std::max(1, static_cast<int>(std::lround(width * aspect))));
    QImage image(logical * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace veldrun
