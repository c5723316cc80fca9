/*
 * Compares paintInOpacityLayer, which draws opaque shapes into a layer composed at one opacity,
 * with drawing each shape translucent on its own. Each comparison starts from the same backdrop
 * and allows only rounding differences. The other tests pin down the return value: true means the
 * work is done, even if there was nothing to draw, while false means the callback never ran and
 * the caller still has to paint.
 */
#include "lumo_kline/src/render/opacity_layer.h"

#include "lumo_kline/tests/support/image_compare.h"
#include "lumo_kline/tests/support/recording_paint_device.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace lumo_kline {
namespace {

using testing::maxChannelDifference;

const QColor kLongBar = QColor::fromRgb(0x10, 0xa0, 0x10);
const QColor kShortBar = QColor::fromRgb(0xe0, 0x30, 0x30);

// A backdrop with opaque, translucent and empty parts, so both blends have
// something to compose over.
QImage backdrop(QSize size, qreal ratio)
{
    // `size` counts device pixels while the fills below use logical units: at ratio 2 the 40 by
    // 200 fill covers 80 by 400 pixels.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRectF(0, 0, 40, 200), QColor(30, 30, 200));
    painter.fillRect(QRectF(40, 60, 200, 30), QColor(200, 200, 0, 120));
    return image;
}

// Non-overlapping bars with anti-aliased edges at fractional positions.
void drawBars(QPainter& painter, int alpha)
{
    // The bars must not overlap: overlapping translucent bars would blend twice when drawn
    // directly but only once through a layer. With a pitch of 9.3 and a pen of 5.5, a gap of 3.8
    // stays between neighbours.
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        QColor color = i % 3 == 0 ? kShortBar : kLongBar;
        color.setAlpha(alpha);
        painter.setPen(QPen(color, 5.5, Qt::SolidLine, Qt::FlatCap));
        const double x = 10.25 + i * 9.3;
        painter.drawLine(QLineF(x, 150, x, 20 + i * 7.7));
    }
}

TEST(OpacityLayerTest, MatchesDrawingEachShapeTranslucent)
{
    const struct {
        const char* name;
        qreal ratio;
        QPointF translate;
        double scale;
        double painterOpacity;
    } cases[] = {
        { "plain", 1, {}, 1, 1 },
        { "translated", 1, { 7.5, -3.25 }, 1, 1 },
        { "device pixel ratio 2", 2, { 3, 2 }, 1, 1 },
        { "scaled by the painter", 1, {}, 1.5, 1 },
        { "painter already translucent", 1, {}, 1, 0.6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size(static_cast<int>(200 * c.ratio), static_cast<int>(200 * c.ratio));
        QImage direct = backdrop(size, c.ratio);
        QImage layered = backdrop(size, c.ratio);
        const auto prepare = [&](QPainter& painter) {
            painter.translate(c.translate);
            painter.scale(c.scale, c.scale);
            painter.setOpacity(c.painterOpacity);
        };
        {
            // Both painters live in their own scope, so painting has ended before the two images
            // are compared.
            QPainter painter(&direct);
            prepare(painter);
            drawBars(painter, 128);
        }
        {
            QPainter painter(&layered);
            prepare(painter);
            // The layer's 128 / 255 stands for the alpha of 128 in the direct drawing. The bounds
            // have to hold every bar including its pen width: the bars span x 7.5 to 115.3 and y
            // 20 to 150, within 5 to 120 and 15 to 155.
            EXPECT_TRUE(paintInOpacityLayer(
                painter, QRectF(5, 15, 115, 140), 128 / 255.0, [](QPainter& layer) { drawBars(layer, 255); }));
            // The canvas comes back as it was.
            EXPECT_EQ(painter.opacity(), c.painterOpacity);
            EXPECT_EQ(painter.transform(), QTransform::fromTranslate(c.translate.x(), c.translate.y())
                                                .scale(c.scale, c.scale));
        }
        EXPECT_LE(maxChannelDifference(direct, layered), 2);
    }
}

TEST(OpacityLayerTest, ClipsToTheImageAndIgnoresEmptyWork)
{
    QImage image = backdrop(QSize(100, 100), 1);
    // Taken before the painter starts; the image detaches when painted on, so this copy keeps the
    // untouched backdrop.
    const QImage before = image;
    QPainter painter(&image);
    // Bounds mostly outside the image: only the overlap is allocated and drawn.
    bool called = false;
    EXPECT_TRUE(paintInOpacityLayer(painter, QRectF(-1e6, -1e6, 1e6 + 50, 1e6 + 50), 0.5, [&](QPainter& layer) {
        called = true;
        // Fills far beyond the bounds, so the unchanged pixel at (80, 80) shows that the bounds,
        // which end at 50, limit the result.
        layer.fillRect(QRectF(-1e6, -1e6, 2e6, 2e6), Qt::red);
    }));
    EXPECT_TRUE(called);
    // Fully outside, or fully transparent: nothing to draw.
    called = false;
    EXPECT_TRUE(paintInOpacityLayer(painter, QRectF(200, 200, 10, 10), 0.5, [&](QPainter&) { called = true; }));
    EXPECT_TRUE(paintInOpacityLayer(painter, QRectF(0, 0, 10, 10), 0, [&](QPainter&) { called = true; }));
    EXPECT_FALSE(called);
    painter.end();
    EXPECT_NE(image.pixel(10, 10), before.pixel(10, 10));
    EXPECT_EQ(image.pixel(80, 80), before.pixel(80, 80));
}

TEST(OpacityLayerTest, DeclinesWhereTheLayerCouldNotBePixelExact)
{
    // Fails the test if it runs: a declined call must not invoke the callback, or the caller's own
    // drawing would come on top.
    const auto never = [](QPainter&) { ADD_FAILURE() << "drawn"; };
    testing::RecordingPaintDevice device(QSize(100, 100));
    {
        QPainter painter(&device);
        EXPECT_FALSE(paintInOpacityLayer(painter, QRectF(0, 0, 10, 10), 0.5, never));
    }
    EXPECT_TRUE(device.ops().empty());

    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.rotate(10);
    EXPECT_FALSE(paintInOpacityLayer(painter, QRectF(0, 0, 10, 10), 0.5, never));
    // Undoes the rotation, so the next refusal can only come from the uneven scale.
    painter.resetTransform();
    painter.scale(2, 1);
    EXPECT_FALSE(paintInOpacityLayer(painter, QRectF(0, 0, 10, 10), 0.5, never));
    painter.resetTransform();
    // NaN compares false with everything, so a test such as `opacity <= 0` doesn't catch it. It
    // has to be declined, unlike an opacity of 0, which counts as done.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(paintInOpacityLayer(painter, QRectF(0, 0, nan, 10), 0.5, never));
    EXPECT_FALSE(paintInOpacityLayer(painter, QRectF(0, 0, 10, 10), nan, never));
}

} // namespace
} // namespace lumo_kline
