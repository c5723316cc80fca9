// Painting that writes straight into raster images or replays earlier
// pictures must look like Qt painting it afresh.

#include "lumo_kline/src/render/axis_lines.h"
#include "lumo_kline/src/render/draw_circle.h"
#include "lumo_kline/src/render/draw_path.h"
#include "lumo_kline/src/render/draw_text.h"
#include "lumo_kline/src/render/paint.h"

#include "lumo_kline/tests/support/image_compare.h"
#include "lumo_kline/tests/support/recording_paint_device.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace lumo_kline {
namespace {

using testing::maxChannelDifference;

// The number of pixels where some channel of `a` and `b` differs by more
// than `threshold`.
int pixelsApart(const QImage& a, const QImage& b, int threshold)
{
    // Walks the size of `a`, so `b` must be at least as large. A pixel counts once however many
    // channels differ, and only beyond the threshold: with 3, a difference of 3 passes and 4
    // counts.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                    std::abs(qAlpha(p) - qAlpha(q)) })
                > threshold) {
                ++count;
            }
        }
    }
    return count;
}

QImage replayBackdrop(QSize size, qreal ratio)
{
    // `size` is logical here and scaled up for the image: 160 by 110 at ratio 2 allocates 320 by
    // 220 pixels.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRectF(0, 0, 30, size.height()), QColor(30, 30, 200));
    painter.fillRect(QRectF(30, 40, size.width(), 20), QColor(200, 200, 0, 120));
    return image;
}

// Dashes of a crosshair: horizontal and vertical, at fractional positions.
QList<QLineF> crossDashes()
{
    // Start and end share the same y or x value exactly, which lets the test below tell horizontal
    // from vertical lines with a plain `==`. Some dashes cross once the pen is wide enough, so
    // translucent colours also cover lines blended over each other.
    QList<QLineF> lines;
    for (double x = 0.5; x < 150; x += 6.25) {
        lines.append(QLineF(x, 50.3, x + 3.1, 50.3));
    }
    for (double y = 2.75; y < 100; y += 6) {
        lines.append(QLineF(70.6, y, 70.6, y + 3));
    }
    lines.append(QLineF(10, 90, 140, 90));
    return lines;
}

TEST(AxisAlignedLinesTest, BlendLikeQtFillingTheLinesRectangles)
{
    const struct {
        const char* name;
        qreal ratio;
        QPointF translate;
        double scale;
        double opacity;
        double width;
        Qt::PenCapStyle cap;
        QColor color;
        // Left empty, no clip is set at all.
        QRectF clip = {};
    } cases[] = {
        { "thin", 1, {}, 1, 1, 0.5, Qt::FlatCap, QColor(20, 20, 20) },
        { "wide, translated", 1, { 3.5, -1.25 }, 1, 1, 2.5, Qt::FlatCap, QColor(200, 40, 40) },
        { "square caps", 1, {}, 1, 1, 1.5, Qt::SquareCap, QColor(40, 160, 40) },
        { "hairline", 1, {}, 1, 1, 0, Qt::FlatCap, QColor(0, 0, 0) },
        { "device pixel ratio 2", 2, { 1.25, 0 }, 1, 1, 0.5, Qt::FlatCap, QColor(20, 20, 20) },
        { "scaled painter", 1, {}, 1.5, 1, 1, Qt::FlatCap, QColor(20, 20, 20) },
        { "translucent colour and painter", 1, {}, 1, 0.6, 1.25, Qt::FlatCap, QColor(0, 90, 255, 140) },
        { "clipped around the image", 2, {}, 1, 1, 1, Qt::FlatCap, QColor(20, 20, 20), QRectF(-5, 0, 200, 110) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size(160, 110);
        QImage blended = replayBackdrop(size, c.ratio);
        QImage expected = replayBackdrop(size, c.ratio);
        Paint paint = Paint::stroke(c.color, c.width);
        paint.strokeCap = c.cap;
        const auto prepare = [&](QPainter& painter) {
            // The clip comes last and is therefore given in the translated and scaled coordinates.
            // The one case with a clip has neither, and its rectangle from -5 to 195 by 0 to 110
            // holds the whole 160 by 110 image, so it must not stop the blending.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(c.translate);
            painter.scale(c.scale, c.scale);
            painter.setOpacity(c.opacity);
            if (!c.clip.isEmpty()) {
                painter.setClipRect(c.clip);
            }
        };
        {
            QPainter painter(&blended);
            prepare(painter);
            ASSERT_TRUE(blendAxisAlignedLines(painter, crossDashes(), paint));
        }
        {
            QPainter painter(&expected);
            prepare(painter);
            // Without a pen, drawRect fills exactly the given rectangle; the line width is already
            // part of it.
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.color);
            // A width of 0 means one device pixel, so half of it in painter units is 0.5 / (ratio
            // * scale): 0.5 at ratio 1, and it would be 0.25 at ratio 2.
            const double half = c.width > 0 ? c.width / 2 : 0.5 / (c.ratio * c.scale);
            // Square caps lengthen the line by half its width at both ends; flat caps add nothing.
            const double along = c.cap == Qt::SquareCap ? half : 0;
            for (const QLineF& line : crossDashes()) {
                const QRectF r = QRectF(line.p1(), line.p2()).normalized();
                // A horizontal line grows by `half` up and down and by `along` at its ends, a
                // vertical one the other way round. With square caps and width 1.5, the dash from
                // 0.5 to 3.6 at y 50.3 becomes x -0.25 to 4.35 and y 49.55 to 51.05.
                painter.drawRect(line.y1() == line.y2() ? r.adjusted(-along, -half, along, half)
                                                        : r.adjusted(-half, -along, half, along));
            }
        }
        EXPECT_LE(maxChannelDifference(blended, expected), 3);
        // Guards against a hollow pass: two images on which nothing was drawn would agree as well.
        EXPECT_GT(maxChannelDifference(blended, replayBackdrop(size, c.ratio)), 10) << "the lines were drawn";
    }
}

TEST(AxisAlignedLinesTest, LeavesToQtWhatItCannotBlendExactly)
{
    // In the slanted case this same line comes first in the list, so the function must look at all
    // lines before it blends any; otherwise the image would have changed by the time it declines.
    const QList<QLineF> straight{ QLineF(0, 5, 50, 5) };
    const Paint plain = Paint::stroke(Qt::black, 1);
    const struct {
        const char* name;
        QList<QLineF> lines;
        Paint paint;
        QImage::Format format;
        std::function<void(QPainter&)> prepare;
    } cases[] = {
        { "a slanted line", { QLineF(0, 5, 50, 5), QLineF(0, 0, 50, 20) }, plain,
            QImage::Format_ARGB32_Premultiplied, {} },
        { "round caps", straight, [] { Paint p = Paint::stroke(Qt::black, 1); p.strokeCap = Qt::RoundCap; return p; }(),
            QImage::Format_ARGB32_Premultiplied, {} },
        { "not anti-aliased", straight, [] { Paint p = Paint::stroke(Qt::black, 1); p.isAntiAlias = false; return p; }(),
            QImage::Format_ARGB32_Premultiplied, {} },
        { "another blend mode", straight,
            [] { Paint p = Paint::stroke(Qt::black, 1); p.blendMode = BlendMode::multiply; return p; }(),
            QImage::Format_ARGB32_Premultiplied, {} },
        { "a fill", straight, Paint::fill(Qt::black), QImage::Format_ARGB32_Premultiplied, {} },
        { "another image format", straight, plain, QImage::Format_RGB32, {} },
        { "a clip", straight, plain, QImage::Format_ARGB32_Premultiplied,
            [](QPainter& p) { p.setClipRect(QRectF(0, 0, 20, 20)); } },
        { "a clip around the image that is no rectangle", straight, plain, QImage::Format_ARGB32_Premultiplied,
            [](QPainter& p) {
                // The ellipse is centred on (30, 15) with radii 130 and 115, so the whole 60 by 30
                // image lies inside it. It would hide nothing, yet a clip that isn't a rectangle
                // is declined all the same.
                QPainterPath ellipse;
                ellipse.addEllipse(QRectF(-100, -100, 260, 230));
                p.setClipPath(ellipse);
            } },
        { "a rotation", straight, plain, QImage::Format_ARGB32_Premultiplied, [](QPainter& p) { p.rotate(30); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(60, 30, c.format);
        image.fill(Qt::white);
        const QImage before = image;
        QPainter painter(&image);
        // Cases without a setup hold an empty std::function, and calling one would throw.
        if (c.prepare) {
            c.prepare(painter);
        }
        // Declining is only half of the contract: the image must also stay untouched, since the
        // caller then draws the lines through Qt and would otherwise blend them twice.
        EXPECT_FALSE(blendAxisAlignedLines(painter, c.lines, c.paint));
        painter.end();
        EXPECT_EQ(image, before) << "nothing drawn";
    }

    testing::RecordingPaintDevice device(QSize(60, 30));
    // The same line and paint that would suit an image, so the refusal comes from the kind of
    // paint device alone.
    QPainter painter(&device);
    EXPECT_FALSE(blendAxisAlignedLines(painter, straight, plain)) << "not an image";
}

TEST(AxisAlignedRectsTest, BlendLikeQtFillingOrStrokingTheRectangles)
{
    // Candle bodies and hollow bars: fractional positions, one of no height.
    const QList<QRectF> rects{ QRectF(10.25, 20.5, 7.5, 30.25), QRectF(30.6, 15, 5, 0.4), QRectF(50, 60.75, 9.5, 20),
        QRectF(70.3, 5.2, 3, 70.1) };
    const struct {
        const char* name;
        qreal ratio;
        Paint paint;
        double opacity;
        // An empty rectangle means no clip. The one given covers the whole 100 by 90 image and
        // must not cause a refusal.
        QRectF clip;
    } cases[] = {
        { "fill at ratio 2", 2, Paint::fill(QColor(200, 40, 40)), 1, {} },
        { "fill at ratio 1", 1, Paint::fill(QColor(40, 160, 40)), 1, {} },
        { "outline at ratio 2", 2, Paint::stroke(QColor(20, 20, 20), 1), 1, {} },
        { "wide outline, translucent", 1, Paint::stroke(QColor(0, 90, 255, 140), 2.5), 0.6, {} },
        { "outline clipped around the image", 2, Paint::stroke(QColor(20, 20, 20), 1), 1, QRectF(0, 0, 100, 90) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size(100, 90);
        QImage blended = replayBackdrop(size, c.ratio);
        QImage expected = replayBackdrop(size, c.ratio);
        const auto prepare = [&](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(c.opacity);
            if (!c.clip.isEmpty()) {
                painter.setClipRect(c.clip);
            }
        };
        {
            QPainter painter(&blended);
            prepare(painter);
            // An assertion rather than an expectation: after a refusal the image would hold only
            // the backdrop, and the comparisons below would say nothing useful.
            ASSERT_TRUE(blendAxisAlignedRects(painter, rects, c.paint));
        }
        {
            QPainter painter(&expected);
            prepare(painter);
            // Lets the paint set up pen and brush itself, so fills and outlines go through the
            // same drawRects call.
            c.paint.applyTo(painter);
            painter.drawRects(rects);
        }
        // Qt's rasterizer gives an outline's inner corner pixels a little more
        // than their exact cover; everything else agrees.
        const int innerCorners = c.paint.style == PaintingStyle::stroke ? 4 * static_cast<int>(rects.size()) : 0;
        EXPECT_LE(pixelsApart(blended, expected, 3), innerCorners);
        // Bounds the corner pixels left out of the count above, so they may be somewhat off but
        // not plainly wrong.
        EXPECT_LE(maxChannelDifference(blended, expected), 64);
        EXPECT_GT(maxChannelDifference(blended, replayBackdrop(size, c.ratio)), 10) << "the rectangles were drawn";
    }

    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Lines of width 0 are blended, but rectangle outlines of width 0 are left to Qt.
    EXPECT_FALSE(blendAxisAlignedRects(painter, rects, Paint::stroke(Qt::black, 0))) << "a hairline";
    // Blending produces square outer corners, which a bevel join would cut off, so only the join
    // differs from an outline that is accepted.
    Paint bevel = Paint::stroke(Qt::black, 2);
    bevel.strokeJoin = Qt::BevelJoin;
    EXPECT_FALSE(blendAxisAlignedRects(painter, rects, bevel)) << "cut corners";
    // A height of exactly 0 is declined, while the height of 0.4 in the list above is blended.
    EXPECT_FALSE(blendAxisAlignedRects(painter, { QRectF(5, 5, 10, 0) }, Paint::stroke(Qt::black, 1))) << "no height";
    painter.end();
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255)) << "nothing drawn";
}

TEST(OnePixelStrokeTest, StrokesUpToOneDevicePixelAcross)
{
    // What counts is the width in device pixels, width * ratio * scale, with 1 still included:
    // ratio 2 and width 0.5 give 1 and pass, width 1 gives 2 and fails, and a scale of 0.5 brings
    // width 2 down to 1. Width 0 passes at both ratios.
    const struct {
        qreal ratio;
        double scale;
        double width;
        bool onePixel;
    } cases[] = {
        { 1, 1, 0, true }, { 1, 1, 1, true }, { 1, 1, 1.5, false }, { 2, 1, 0, true }, { 2, 1, 0.5, true },
        { 2, 1, 1, false }, { 1, 0.5, 2, true }, { 1, 3, 0.5, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ratio) + " " + std::to_string(c.scale) + " " + std::to_string(c.width));
        QImage image(QSize(10, 10) * c.ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.ratio);
        QPainter painter(&image);
        painter.scale(c.scale, c.scale);
        EXPECT_EQ(isOnePixelStroke(painter, c.width), c.onePixel);
    }
}

TEST(PolylineTest, AWidePolylineIsDrawnAsItsSegments)
{
    // At ratio 2 a one-pixel pen is two device pixels wide: the segments one
    // by one look like Qt's polyline, but for a few pixels at each bend,
    // where the polyline has its miter joins.
    const struct {
        const char* name;
        QPolygonF points;
        // The most pixels that may differ by more than 40: none on the straight run, and 8 for the
        // two bends together.
        int farApart;
    } cases[] = {
        { "straight", QPolygonF{ QPointF(5.3, 20.2), QPointF(30.1, 25.7), QPointF(55.4, 31.3), QPointF(80.2, 36.8) }, 0 },
        { "bent", QPolygonF{ QPointF(5.3, 20.2), QPointF(30.1, 45.7), QPointF(55.4, 10.3), QPointF(80.2, 36.8) }, 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variants share image, pen and render hint, so any difference comes from how the
        // polyline is split.
        const auto draw = [&](bool segments) {
            QImage image(QSize(90, 60) * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // Has to come before both branches: strokePolyline receives no paint and draws with
            // the pen set here.
            Paint::stroke(QColor(200, 40, 40), 1).applyTo(painter);
            if (segments) {
                strokePolyline(painter, c.points);
            } else {
                painter.drawPolyline(c.points);
            }
            return image;
        };
        const QImage ours = draw(true);
        const QImage qts = draw(false);
        // Where two segments overlap, their edge pixels are blended twice.
        EXPECT_LE(pixelsApart(ours, qts, 40), c.farApart);
        // Every pixel Qt's polyline paints nearly solid is painted nearly solid too.
        int missed = 0;
        for (int y = 0; y < qts.height(); ++y) {
            for (int x = 0; x < qts.width(); ++x) {
                // Green runs from 255 on the white ground to 40 in the full colour, or 255 - 215 *
                // cover. Below 60 means about 91 percent cover or more, above 120 less than about
                // 63 percent, so this finds gaps between the segments.
                if (qGreen(qts.pixel(x, y)) < 60 && qGreen(ours.pixel(x, y)) > 120) {
                    ++missed;
                }
            }
        }
        EXPECT_EQ(missed, 0);
    }
}

// Draws `text` with a background box thrice at positions whole device
// pixels apart, and once on its own: the later copies (a picture made at the
// second, replayed at the third) look like the first.
TEST(TextPicturesTest, ARepeatedTextLooksLikeItsFirstDrawing)
{
    const struct {
        const char* name;
        qreal ratio;
        QPointF at;
        double opacity;
    } cases[] = {
        { "whole pixels", 1, { 40, 12 }, 1 },
        { "fractions", 1, { 40.3, 12.6 }, 1 },
        { "device pixel ratio 2", 2, { 40.3, 12.6 }, 1 },
        { "translucent painter", 1, { 40.7, 12.2 }, 0.5 },
    };
    // Counts across the cases, since the pictures outlive a single case and the same text would
    // find one from before.
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextDrawing d;
        // New text per case: no earlier pictures.
        d.text = QStringLiteral("O 123.45 (%1)\n+1.25%").arg(++run);
        d.style.color = QColor(200, 40, 40);
        d.style.fontSize = 12.5;
        d.backgroundColor = QColor(20, 20, 20, 200);
        d.borderRadius = BorderRadius::all(Radius::circular(3));
        d.padding = EdgeInsets{ .left = 4, .top = 2, .right = 4, .bottom = 2 };
        const QSize size(200, 90);
        const auto drawAt = [&](QPointF at) {
            // Even, so that copies can be compared where they lie.
            QImage image(size * c.ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            // The translucent ground makes the comparison cover alpha as well as colour.
            image.fill(QColor(240, 230, 200, 180));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(c.opacity);
            drawText(painter, at, d);
            return image;
        };
        const QImage first = drawAt(c.at);
        // A whole device pixel is 1 / ratio logical pixels.
        const QPointF step(-3 / c.ratio, 20 / c.ratio);
        // The result is dropped but the call is needed: without it the next drawing would be the
        // second one, which makes the picture instead of replaying it. The step is whole device
        // pixels, so the fraction of the position stays the same: at ratio 2, x 40.3 is 80.6
        // device pixels and moves to 77.6.
        drawAt(c.at + step);
        const QImage replayed = drawAt(c.at + 2 * step);
        // Move the replayed copy back onto the first.
        const int dx = qRound(2 * step.x() * c.ratio);
        const int dy = qRound(2 * step.y() * c.ratio);
        // QImage::copy takes device pixels and fills whatever lies outside the image with
        // transparent ones, so both boxes must fit. At ratio 1 the shifted box covers y 40 to 90
        // and just reaches the lower edge of the image.
        const QImage firstBox = first.copy(QRect(20 * c.ratio, 0, 150 * c.ratio, 50 * c.ratio));
        const QImage replayedBox = replayed.copy(QRect(20 * c.ratio + dx, dy, 150 * c.ratio, 50 * c.ratio));
        ASSERT_EQ(firstBox.size(), replayedBox.size());
        EXPECT_LE(maxChannelDifference(firstBox, replayedBox), 2);
        // Drawn far off the canvas, the text leaves the bare ground to compare with.
        EXPECT_GT(maxChannelDifference(first, drawAt(QPointF(-500, -500))), 50) << "the text was drawn";
    }
}

TEST(TextPicturesTest, AnotherColourOrARotationIsNotReplayedFromAPicture)
{
    TextDrawing red;
    red.text = QStringLiteral("replayed colour");
    red.style.color = QColor(255, 0, 0);
    TextDrawing blue = red;
    blue.style.color = QColor(0, 0, 255);
    // Without `prepare` the text is drawn upright; the default is an empty function, tested before
    // the call.
    const auto draw = [](const TextDrawing& d, const std::function<void(QPainter&)>& prepare = {}) {
        QImage image(160, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (prepare) {
            prepare(painter);
        }
        drawText(painter, { 5, 5 }, d);
        return image;
    };
    // Three drawings bring the red text to the point where it is replayed. If the colour didn't
    // count when a picture is looked up, the blue text would now appear in red.
    for (int i = 0; i < 3; ++i) {
        draw(red);
    }
    const QImage blueImage = draw(blue);
    int bluish = 0;
    for (int y = 0; y < blueImage.height(); ++y) {
        for (int x = 0; x < blueImage.width(); ++x) {
            const QRgb p = blueImage.pixel(x, y);
            // Blue text on white keeps its blue channel high even at soft edges, while red text
            // would leave pixels with high red and low green and blue.
            EXPECT_FALSE(qRed(p) > 200 && qGreen(p) < 150 && qBlue(p) < 150) << "red at " << x << "," << y;
            // The conditional binds tighter than `+=`, so this adds 1 or 0. The count shows that
            // the text was drawn at all.
            bluish += qBlue(p) > 200 && qRed(p) < 150 ? 1 : 0;
        }
    }
    EXPECT_GT(bluish, 5);

    // Moves the text to the right before turning it, so that it stays on the image.
    const auto rotate = [](QPainter& p) {
        p.translate(60, 0);
        p.rotate(20);
    };
    // Equality is exact here, with no tolerance as for replayed pictures: fresh drawings of the
    // same text give the same pixels. The third call is compared, since that is where an upright
    // text would be replayed.
    const QImage once = draw(red, rotate);
    draw(red, rotate);
    EXPECT_EQ(draw(red, rotate), once) << "drawn afresh each time";
}

// A crosshair's point and dashed lines, drawn thrice whole device pixels
// apart (the second makes a picture, the third replays it), look like the
// first drawing.
TEST(ShapePicturesTest, ARepeatedShapeLooksLikeItsFirstDrawing)
{
    const QPointF at(12.37, 10.61);
    const struct {
        const char* name;
        std::function<void(QPainter&, QPointF)> draw;
    } shapes[] = {
        { "point", [](QPainter& p, QPointF c) {
             drawBorderCircle(p, c, 3.3, Paint::fill(QColor(20, 90, 200)), 2.2, QColor(20, 90, 200, 128));
         } },
        { "dashed lines", [](QPainter& p, QPointF c) {
             // Two separate strokes, 20 wide and 16 high, that cross in `c`. Around the first
             // position they reach from (2.37, 2.61) to (22.37, 18.61).
             QPainterPath cross(c - QPointF(10, 0));
             cross.lineTo(c + QPointF(10, 0));
             cross.moveTo(c - QPointF(0, 8));
             cross.lineTo(c + QPointF(0, 8));
             drawLineType(p, LineType::dashed, cross, Paint::stroke(QColor(60, 60, 60), 0.5), std::vector<double>{ 3, 3 });
         } },
    };
    for (const auto& shape : shapes) {
        for (const qreal ratio : { 1.0, 2.0 }) {
            SCOPED_TRACE(std::string(shape.name) + " at ratio " + std::to_string(ratio));
            const auto drawAt = [&](QPointF center) {
                QImage image(QSize(80, 50) * ratio, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(QColor(240, 230, 200, 180));
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                shape.draw(painter, center);
                return image;
            };
            const QImage first = drawAt(at);
            // 20 and 9 device pixels at either ratio. Two steps give the 40 and 18 by which the
            // box is moved below; change them together.
            const QPointF step(20 / ratio, 9 / ratio);
            drawAt(at + step);
            const QImage replayed = drawAt(at + 2 * step);
            // 25 by 20 logical pixels hold the whole shape at its first position, and the moved
            // box still lies within the image at both ratios.
            const QRect box(QPoint(0, 0), QSize(25, 20) * ratio);
            EXPECT_LE(maxChannelDifference(first.copy(box), replayed.copy(box.translated(40, 18))), 2);
            // Shows that the shape left a mark, since two empty boxes would match too.
            EXPECT_GT(maxChannelDifference(first, drawAt({ -50, -50 })), 30) << "drawn";
        }
    }
}

TEST(TextPicturesTest, PicturesKeepMatchingAsOldOnesMakeWayForNew)
{
    // One image serves all drawings, so `draw` returns a deep copy; the next call fills the image
    // with white again.
    QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
    const auto draw = [&](int n, QPointF at) {
        image.fill(Qt::white);
        QPainter painter(&image);
        TextDrawing d;
        d.text = QStringLiteral("label %1").arg(n);
        d.backgroundColor = QColor(220, 220, 255);
        drawText(painter, at, d);
        // Ends the painting before the pixels are copied.
        painter.end();
        return image.copy();
    };
    const QImage first = draw(0, { 2.5, 3 });
    // Enough pictures to push the first ones out more than once.
    for (int n = 0; n < 3000; ++n) {
        // Three drawings per label, at x 2.5, 3.5 and 4.5. They are whole pixels apart, so every
        // label, number 0 included, gets its picture made and replayed before others push it out.
        for (int i = 0; i < 3; ++i) {
            draw(n, { 2.5 + i, 3 });
        }
    }
    // No tolerance: if the old picture of label 0 is gone, the text is drawn just as it was the
    // first time.
    EXPECT_EQ(maxChannelDifference(draw(0, { 2.5, 3 }), first), 0) << "drawn afresh again";
    // Makes the picture anew, so that the next call replays it; from there on the tolerance of 2
    // for replayed pictures applies.
    draw(0, { 2.5, 3 });
    EXPECT_LE(maxChannelDifference(draw(0, { 2.5, 3 }), first), 2) << "replayed again";
}

} // namespace
} // namespace lumo_kline
