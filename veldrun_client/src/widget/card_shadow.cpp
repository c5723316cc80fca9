/*
 * Turns a card's rounded shape into a blurred, coloured image and draws it at the card's place,
 * moved down by the shadow's offset. paintCardShadow looks the image up in a cache and, on a miss,
 * has blurredShape rasterise the shape, blur its coverage in two one-dimensional passes and tint
 * the result. The reported reach and the painted image both take their margin from shadowSpread,
 * so the room a card reserves fits what is drawn. The cache and the watcher are statics shared by
 * all cards, so painting and setting a watcher belong on one thread.
 */
#include "veldrun_client/src/widget/card_shadow.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace veldrun {

namespace {

// A blur radius as a Gaussian's sigma, and how far the Gaussian reaches.
double shadowSigma(double blur)
{
    // Blur 0 must give sigma 0, which skips blurring altogether; a blur of 10 gives about 6.27.
    return blur > 0 ? blur * 0.57735 + 0.5 : 0;
}

int shadowSpread(double blur)
{
    // Past three sigmas a Gaussian is close to nothing. Blur 10 gives 18.8, rounded up to 19
    // pixels.
    return static_cast<int>(std::ceil(3 * shadowSigma(blur)));
}

// One pass of a Gaussian of `kernel` along rows (`step` 1) or columns.
void blurPass(const std::vector<float>& from, std::vector<float>& to, int w, int h, const std::vector<float>& kernel,
              bool rows)
{
    // The kernel has an odd size, 2 * half + 1, with its peak at index half.
    const int half = static_cast<int>(kernel.size() / 2);
    const int length = rows ? w : h;
    const int lines = rows ? h : w;
    // Strides let one loop serve both directions: at w = 100 the column pass steps 100 floats
    // along a line and 1 to the next line.
    const std::size_t along = rows ? 1 : static_cast<std::size_t>(w);
    const std::size_t across = rows ? static_cast<std::size_t>(w) : 1;
    for (int line = 0; line < lines; ++line) {
        const std::size_t start = static_cast<std::size_t>(line) * across;
        for (int i = 0; i < length; ++i) {
            float value = 0;
            // The window is cut at the ends of the line, so pixels outside count as empty: at i =
            // 0, k starts at 0.
            const int lo = std::max(-half, -i);
            const int hi = std::min(half, length - 1 - i);
            for (int k = lo; k <= hi; ++k) {
                value += from[start + static_cast<std::size_t>(i + k) * along] *
                    kernel[static_cast<std::size_t>(k + half)];
            }
            // The target must be another buffer than the source, as the next pixels still read
            // this one's unblurred value.
            to[start + static_cast<std::size_t>(i) * along] = value;
        }
    }
}

// The card's shape of `size` with corners of `radius` in `color`, blurred
// over `blur`: an image `shadowSpread(blur)` larger on every side, for a
// device of `ratio`.
QImage blurredShape(QSizeF size, double radius, const QColor& color, double blur, qreal ratio)
{
    const int spread = shadowSpread(blur);
    // In device pixels: a 200 x 100 card with spread 19 at ratio 2 makes 476 x 276.
    const QSize pixels((QSizeF(size.width() + 2 * spread, size.height() + 2 * spread) * ratio).toSize());
    QImage mask(pixels, QImage::Format_Alpha8);
    // Set before the painter opens, so that the shape below is drawn in logical units.
    mask.setDevicePixelRatio(ratio);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(QPointF(spread, spread), size), radius, radius);
    }
    const int w = pixels.width();
    const int h = pixels.height();
    std::vector<float> coverage(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        // Read line by line because QImage pads its lines to four bytes, while coverage is packed.
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                line[x] / 255.0f;
        }
    }
    // The passes run over device pixels, so sigma is scaled to them too.
    const double sigma = shadowSigma(blur) * ratio;
    if (sigma > 0) {
        const int half = static_cast<int>(std::ceil(3 * sigma));
        std::vector<float> kernel(static_cast<std::size_t>(2 * half + 1));
        float sum = 0;
        for (int i = -half; i <= half; ++i) {
            sum += kernel[static_cast<std::size_t>(i + half)] =
                static_cast<float>(std::exp(-(i * i) / (2 * sigma * sigma)));
        }
        // Weights that sum to 1 keep the middle of a large card at full coverage.
        for (float& weight : kernel) {
            weight /= sum;
        }
        // A Gaussian splits into a row and a column pass, far cheaper than a square kernel; the
        // second pass writes back into coverage.
        std::vector<float> across(coverage.size());
        blurPass(coverage, across, w, h, kernel, true);
        blurPass(across, coverage, w, h, kernel, false);
    }
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(ratio);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double value =
                coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
            const double alpha = std::clamp(value, 0.0, 1.0) * color.alphaF();
            // The format wants premultiplied channels: red 200 at alpha 0.25 is stored as 50, with
            // alpha 64.
            line[x] = qRgba(qRound(color.red() * alpha), qRound(color.green() * alpha), qRound(color.blue() * alpha),
                            qRound(255 * alpha));
        }
    }
    return shadow;
}

ShadowWatcher& shadowWatcher()
{
    static ShadowWatcher watcher;
    return watcher;
}

} // namespace

void watchShadows(ShadowWatcher watcher)
{
    shadowWatcher() = std::move(watcher);
}

QMargins CardShadow::reach() const
{
    if (isNull()) {
        return {};
    }
    const int spread = shadowSpread(blur);
    const int down = static_cast<int>(std::lround(offset));
    // Blur 10 and offset 4 give 19 at the sides, 15 above and 23 below; a large offset leaves 0
    // above, not a negative margin.
    return {spread, std::max(0, spread - down), spread, std::max(0, spread + down)};
}

void paintCardShadow(QPainter& painter, const QRectF& card, double radius, const CardShadow& shadow)
{
    if (shadow.isNull() || card.isEmpty()) {
        return;
    }
    static QCache<QString, QImage> shapes(64);
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    // The offset is left out because it only moves the image; cards that differ in nothing else
    // share one.
    const QString key = QStringLiteral("%1x%2 r%3 %4 b%5 @%6")
                            .arg(card.width(), 0, 'f', 2)
                            .arg(card.height(), 0, 'f', 2)
                            .arg(radius, 0, 'f', 2)
                            .arg(shadow.color.rgba(), 0, 16)
                            .arg(shadow.blur, 0, 'f', 2)
                            .arg(ratio, 0, 'f', 2);
    QImage* image = shapes.object(key);
    if (image == nullptr) {
        image = new QImage(blurredShape(card.size(), radius, shadow.color, shadow.blur, ratio));
        // The cache owns the image from here on and may delete it on a later insert, so the
        // pointer must not outlive this call.
        shapes.insert(key, image);
    }
    const int spread = shadowSpread(shadow.blur);
    const QPointF at(card.left() - spread, card.top() + shadow.offset - spread);
    if (const ShadowWatcher& watcher = shadowWatcher()) {
        watcher(painter, *image, at);
    }
    painter.drawImage(at, *image);
}

} // namespace veldrun
