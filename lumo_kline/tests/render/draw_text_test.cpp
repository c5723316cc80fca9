/*
 * Checks the size, placement and look of drawn text: box and padding, background and border,
 * wrapping, alignment, nested spans, struts and overflow. Most tests fill in a TextDrawing, pass
 * it to drawText through the fixture and compare the returned size with the operations recorded by
 * the device. Expected numbers either follow from a font whose lines are exactly 10 px high and
 * boxes of fixed width, or are taken relative to a width measured first, so they do not depend on
 * the installed font. Because laid-out texts are reused between draws, several tests repeat a text
 * with one property changed.
 */
#include "lumo_kline/src/render/draw_text.h"

#include "lumo_kline/src/chart_part_config/text_area_config.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "lumo_kline/src/model/tips_config.h"
#include "lumo_kline/tests/support/qt_printers.h"
#include "lumo_kline/tests/support/recording_paint_device.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumo_kline {
namespace {

using testing::PaintOp;
using testing::RecordingPaintDevice;

// A 10 px font with line height 1 makes every line exactly 10 high; a
// fixed text width makes the box exactly that wide, whatever the font.
TextStyle tenPixels()
{
    TextStyle style;
    style.color = QColor(Qt::black);
    style.fontSize = 10;
    style.height = 1;
    return style;
}

// A one-line label whose box is known in advance to be width by 10. The background is what makes
// the box show up as a recorded path.
TextDrawing boxOf(double width)
{
    TextDrawing d;
    d.text = "label";
    d.style = tenPixels();
    d.textWidth = width;
    d.backgroundColor = QColor(Qt::yellow);
    return d;
}

// Fixture shared by the text tests. The device collects the operations of successive draws within
// a test, so a test that counts or indexes them clears it first or allows for the earlier ones.
class DrawTextTest : public ::testing::Test {
protected:
    // Opens and ends a painter within the call, so the recording can be read as soon as it
    // returns. The result is the size reported by drawText, not a position.
    QSizeF draw(QPointF offset, const TextDrawing& d)
    {
        QPainter painter(&device);
        return drawText(painter, offset, d);
    }

    // The background box, as filled.
    QRectF box() const
    {
        // Takes the last recorded path without asking whether it is a fill or a stroke, so it
        // suits drawings without a border. An empty rect means that no box was drawn.
        const auto fills = device.ops(PaintOp::Kind::path);
        return fills.empty() ? QRectF() : fills.back().rect;
    }

    RecordingPaintDevice device;
};

TEST_F(DrawTextTest, NothingToDrawGivesAZeroSize)
{
    TextDrawing d = boxOf(40);
    d.text.clear();
    EXPECT_EQ(draw({ 10, 10 }, d), QSizeF(0, 0));
    EXPECT_TRUE(device.ops().empty());

    // An empty span, unlike an empty text, still counts as something to lay out and gives one line
    // of 10.
    d.textSpan = TextSpan{ .text = "", .style = tenPixels() };
    EXPECT_EQ(draw({ 10, 10 }, d).height(), 10);
}

TEST_F(DrawTextTest, BoxPlacement)
{
    const QRectF rect(0, 0, 100, 100);
    // The offset is the left edge for ltr, the right edge for rtl and the middle for center. A
    // rect then shifts the box inwards: centred at 95 a 40 px box would span 75 to 115, so it
    // moves to 60. When the box is wider than the rect, the left edge wins. Vertically only the
    // top edge is limited, so y = 130 becomes 100 and the box hangs below.
    const struct {
        const char* name;
        DrawDirection direction;
        double width;
        QPointF offset;
        std::optional<QRectF> rect;
        QRectF box;
    } cases[] = {
        { "ltr", DrawDirection::ltr, 40, { 30, 5 }, std::nullopt, { 30, 5, 40, 10 } },
        { "rtl", DrawDirection::rtl, 40, { 100, 5 }, std::nullopt, { 60, 5, 40, 10 } },
        { "center", DrawDirection::center, 40, { 100, 5 }, std::nullopt, { 80, 5, 40, 10 } },
        { "ltr past the right edge", DrawDirection::ltr, 40, { 90, 5 }, rect, { 60, 5, 40, 10 } },
        { "rtl past the left edge", DrawDirection::rtl, 40, { 20, 5 }, rect, { 0, 5, 40, 10 } },
        { "center near the right edge", DrawDirection::center, 40, { 95, 5 }, rect, { 60, 5, 40, 10 } },
        { "center inside", DrawDirection::center, 40, { 50, 5 }, rect, { 30, 5, 40, 10 } },
        { "wider than the rect", DrawDirection::rtl, 140, { 90, 5 }, rect, { 0, 5, 140, 10 } },
        { "below the bottom hangs below", DrawDirection::ltr, 40, { 10, 130 }, rect, { 10, 100, 40, 10 } },
        { "above the top", DrawDirection::ltr, 40, { 10, -30 }, rect, { 10, 0, 40, 10 } },
        { "no rect, anywhere", DrawDirection::ltr, 40, { -30, -30 }, std::nullopt, { -30, -30, 40, 10 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise a case that draws no box would be compared with the box of the case before.
        device.clear();
        TextDrawing d = boxOf(c.width);
        d.drawDirection = c.direction;
        d.drawableRect = c.rect;
        EXPECT_EQ(draw(c.offset, d), c.box.size());
        EXPECT_EQ(box(), c.box);
    }
}

TEST_F(DrawTextTest, PaddingGrowsTheBoxAndMovesTheText)
{
    TextDrawing d = boxOf(40);
    // With no background, a path recorded later in this test could come only from the padding.
    d.backgroundColor.reset();
    const QSizeF plain = draw({ 20, 30 }, d);
    const PaintOp plainText = device.ops(PaintOp::Kind::text).at(0);

    device.clear();
    d.padding = EdgeInsets{ 4, 2, 4, 2 };
    EXPECT_EQ(draw({ 20, 30 }, d), plain + QSizeF(8, 4));
    const PaintOp padded = device.ops(PaintOp::Kind::text).at(0);
    // The difference between two origins leaves out the font's ascent, which a fixed expected
    // point would have to know.
    EXPECT_EQ(padded.origin - plainText.origin, QPointF(4, 2));
    // Padding alone draws no box.
    EXPECT_TRUE(device.ops(PaintOp::Kind::path).empty());
}

TEST_F(DrawTextTest, BackgroundAndBorderOnlyWhenVisible)
{
    // An unset value, a fully transparent colour and a zero width all count as invisible and must
    // record no path.
    const struct {
        const char* name;
        std::optional<QColor> background;
        std::optional<BorderSide> border;
        int fills;
        int strokes;
    } cases[] = {
        { "none", std::nullopt, std::nullopt, 0, 0 },
        { "transparent background", QColor(0, 0, 0, 0), std::nullopt, 0, 0 },
        { "background", QColor(Qt::red), std::nullopt, 1, 0 },
        { "zero-width border", std::nullopt, BorderSide{ QColor(Qt::red), 0, BorderStyle::solid }, 0, 0 },
        { "transparent border", std::nullopt, BorderSide{ QColor(0, 0, 0, 0), 2, BorderStyle::solid }, 0, 0 },
        { "both", QColor(Qt::red), BorderSide{ QColor(Qt::blue), 1.5, BorderStyle::solid }, 1, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device.clear();
        TextDrawing d = boxOf(40);
        d.backgroundColor = c.background;
        d.borderSide = c.border;
        draw({ 0, 0 }, d);
        int fills = 0;
        int strokes = 0;
        for (const PaintOp& op : device.ops(PaintOp::Kind::path)) {
            // The conditions add 0 or 1. A path that is filled and stroked at once adds to neither
            // count, so background and border have to arrive as two separate operations.
            fills += op.filled() && !op.stroked();
            strokes += op.stroked() && !op.filled();
            if (op.stroked()) {
                EXPECT_EQ(op.pen.widthF(), 1.5);
                EXPECT_EQ(op.pen.color(), QColor(Qt::blue));
            }
            if (op.filled()) {
                EXPECT_EQ(op.brush.color(), QColor(Qt::red));
            }
        }
        EXPECT_EQ(fills, c.fills);
        EXPECT_EQ(strokes, c.strokes);
        // The label is drawn in every case, whatever happens to its box.
        EXPECT_EQ(device.texts(), QStringList{ "label" });
    }
}

TEST_F(DrawTextTest, RoundedCornersShapeTheBox)
{
    TextDrawing d = boxOf(40);
    d.borderRadius = BorderRadius::all(Radius::circular(4));
    draw({ 0, 0 }, d);
    const PaintOp fill = device.ops(PaintOp::Kind::path).at(0);
    EXPECT_EQ(fill.rect, QRectF(0, 0, 40, 10));
    EXPECT_TRUE(fill.path.contains(QPointF(20, 1)));
    // The corner's centre is (4, 4). This point is about 5.2 away from it, beyond the radius of 4,
    // so it lies outside the rounded box.
    EXPECT_FALSE(fill.path.contains(QPointF(0.3, 0.3)));
}

// Fractional font sizes keep their metrics (Qt would round a font's pixel
// size): a text at 10.5 px is half as wide as at 21 px.
TEST_F(DrawTextTest, FractionalFontSizes)
{
    TextDrawing d;
    d.text = "12345.678 Vol";
    d.style.fontSize = 21;
    const double wide = draw({ 0, 0 }, d).width();
    d.style.fontSize = 10.5;
    const double narrow = draw({ 0, 0 }, d).width();
    EXPECT_NEAR(narrow * 2, wide, wide * 0.01);
    d.style.fontSize = 10.25;
    // Rounded to whole pixels, 10.25 and 10 would give the same width, so the comparison is
    // strict. The lambda changes a copy, and d keeps 10.25 for the height check below.
    EXPECT_GT(draw({ 0, 0 }, d).width(), draw({ 0, 0 }, [&] {
        TextDrawing ten = d;
        ten.style.fontSize = 10;
        return ten;
    }()).width());

    d.style.height = 2;
    // The line height is the factor times the font size: 2 × 10.25.
    EXPECT_DOUBLE_EQ(draw({ 0, 0 }, d).height(), 20.5);
    const PaintOp text = device.ops(PaintOp::Kind::text).back();
    EXPECT_NEAR(text.rect.left(), 0, 1e-9);
    // The factor makes the line taller, not the glyphs, so the recorded text stays lower than its
    // line.
    EXPECT_LT(text.rect.height(), 20.5);
}

// Scaled-down text still lands inside its box on a real raster.
TEST_F(DrawTextTest, FractionalTextRendersInsideItsBox)
{
    QImage image(120, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    TextDrawing d;
    d.text = "HgH";
    d.style.fontSize = 12.5;
    // Declared outside the block because it is needed after the painter has ended, when the pixels
    // are read.
    QSizeF size;
    {
        QPainter painter(&image);
        size = drawText(painter, { 10, 5 }, d);
    }
    // Rounds outwards to whole pixels, so a pixel that the box covers only in part still counts as
    // inside.
    const QRect inside = QRectF(QPointF(10, 5), size).toAlignedRect();
    int dark = 0;
    int strays = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Counts pixels darker than mid grey and passes over the pale fringe that antialiasing
            // leaves around glyphs.
            if (qGray(image.pixel(x, y)) < 128) {
                (inside.contains(x, y) ? dark : strays)++;
            }
        }
    }
    // Without a minimum of dark pixels, a blank image would pass the check for strays.
    EXPECT_GT(dark, 20);
    EXPECT_EQ(strays, 0);
}

TEST_F(DrawTextTest, LinesWidthsAndAlignment)
{
    TextDrawing d;
    d.text = "aaaa bbbb cccc dddd";
    d.style = tenPixels();
    const double oneLine = draw({ 0, 0 }, d).width();

    // Half of the measured width forces a wrap with whatever font is in use.
    d.maxWidth = oneLine / 2;
    const QSizeF wrapped = draw({ 0, 0 }, d);
    EXPECT_EQ(wrapped.width(), oneLine / 2); // parent basis: the limit
    EXPECT_GE(wrapped.height(), 20);

    d.textWidthBasis = TextWidthBasis::longestLine;
    EXPECT_LT(draw({ 0, 0 }, d).width(), oneLine / 2);

    device.clear();
    d.maxLines = 1;
    EXPECT_EQ(draw({ 0, 0 }, d).height(), 10);
    // The four words are twice "aaaa bbbb" plus a blank, so half the width holds exactly two of
    // them. With one line allowed, the rest is dropped.
    EXPECT_EQ(device.texts().join(""), "aaaa bbbb");

    device.clear();
    TextDrawing right = boxOf(200);
    right.backgroundColor.reset();
    right.textAlign = TextAlign::end;
    draw({ 0, 0 }, right);
    const PaintOp item = device.ops(PaintOp::Kind::text).at(0);
    // The box is fixed at 200, so text aligned to the end has to finish there; half a pixel is
    // allowed for glyph bounds.
    EXPECT_NEAR(item.rect.right(), 200, 0.5);

    // Starts from a new drawing so that the width and line limits set above do not carry over.
    d = TextDrawing{};
    d.text = "one\ntwo";
    d.style = tenPixels();
    EXPECT_EQ(draw({ 0, 0 }, d).height(), 20);
    d.minWidth = 500;
    EXPECT_EQ(draw({ 0, 0 }, d).width(), 500);
}

TEST_F(DrawTextTest, SpansInheritUnsetStyleFromTheirParent)
{
    TextStyle big = tenPixels();
    big.fontSize = 20;
    TextStyle red;
    red.color = QColor(Qt::red);
    TextStyle blue;
    blue.color = QColor(Qt::blue);
    TextDrawing d;
    // Set only to show that textSpan takes precedence: this word must not turn up among the
    // recorded texts.
    d.text = "ignored";
    d.textSpan = TextSpan{ .text = "", .style = big,
        .children = { { .text = "MA5:1.0  ", .style = red }, { .text = "MA10:2.0", .style = blue } } };
    const QSizeF size = draw({ 0, 0 }, d);
    EXPECT_EQ(size.height(), 20);
    const auto texts = device.ops(PaintOp::Kind::text);
    // Two operations for three spans, since the root's empty text draws nothing. The children set
    // only a colour, so the size of 20 checked below comes from the root.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "MA5:1.0  ");
    EXPECT_EQ(texts[0].pen.color(), QColor(Qt::red));
    EXPECT_EQ(texts[1].pen.color(), QColor(Qt::blue));
    EXPECT_EQ(texts[0].font.pixelSize(), 20);
    EXPECT_EQ(texts[1].font.pixelSize(), 20);
}

TEST_F(DrawTextTest, RepeatedTextsDrawWhatTheirOwnStyleAndLimitsSay)
{
    // Laid-out texts are reused; every property that shapes or colours a text
    // still counts, whatever was drawn before.
    TextDrawing d;
    d.text = "12.50";
    d.style = tenPixels();
    const QSizeF first = draw({ 0, 0 }, d);
    // The position is no part of the layout, so the same text drawn elsewhere reports the same
    // size.
    EXPECT_EQ(draw({ 0, 30 }, d), first);

    // From here on the changes add up on the same drawing. Each draw differs from the one before
    // in a single property, so a reused layout that overlooked that property would show the old
    // value.
    d.style.color = QColor(Qt::red);
    draw({ 0, 60 }, d);
    d.style.fontSize = 20;
    const QSizeF bigger = draw({ 0, 90 }, d);
    d.style.fontWeight = FontWeight::w700;
    draw({ 0, 120 }, d);
    d.textWidth = 7; // wraps to one glyph per line
    const QSizeF narrow = draw({ 0, 150 }, d);

    const auto texts = device.ops(PaintOp::Kind::text);
    // At least six, not exactly six, because the last draw wraps and can record several pieces.
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(texts[0].pen.color(), QColor(Qt::black));
    EXPECT_EQ(texts[1].pen.color(), QColor(Qt::black));
    EXPECT_EQ(texts[2].pen.color(), QColor(Qt::red));
    EXPECT_EQ(texts[2].font.pixelSize(), 10);
    EXPECT_EQ(texts[3].font.pixelSize(), 20);
    EXPECT_GT(bigger.width(), first.width());
    EXPECT_EQ(texts[4].font.weight(), QFont::Bold);
    EXPECT_EQ(narrow.width(), 7);
    EXPECT_GT(narrow.height(), bigger.height());
}

TEST_F(DrawTextTest, ANewApplicationFontReachesRepeatedTexts)
{
    TextDrawing d;
    d.text = "12.50";
    d.style = tenPixels();
    const double plain = draw({ 0, 0 }, d).width();
    // The application font is shared by the whole process. It is kept here and put back right
    // after the measurement, so that later tests do not run with the spaced one.
    const QFont appFont = QGuiApplication::font();
    QFont spaced = appFont;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    QGuiApplication::setFont(spaced);
    const double wide = draw({ 0, 0 }, d).width();
    QGuiApplication::setFont(appFont);
    // Spacing of 4 px on the five glyphs of "12.50" adds roughly 20 px, well above the margin of
    // 10.
    EXPECT_GT(wide, plain + 10);
    // Going back to the first font has to bring back the first width, not the one measured in
    // between.
    EXPECT_EQ(draw({ 0, 0 }, d).width(), plain);
}

TEST_F(DrawTextTest, StrutForcesTheLineHeight)
{
    TextDrawing d;
    d.text = "x";
    d.style = tenPixels();
    StrutStyle strut;
    strut.height = 3;
    strut.forceStrutHeight = true;
    d.strutStyle = strut;
    // The strut's factor of 3 replaces the style's factor of 1, so the 10 px text gets a line of
    // 30. A default strut, below, leaves the line at 10.
    EXPECT_DOUBLE_EQ(draw({ 0, 0 }, d).height(), 30);
    d.strutStyle = StrutStyle{};
    EXPECT_DOUBLE_EQ(draw({ 0, 0 }, d).height(), 10);
}

TEST_F(DrawTextTest, TextAreaAppliesItsConfig)
{
    TextAreaConfig::Fields f;
    f.style = tenPixels();
    f.textWidth = 40;
    f.background = QColor(Qt::gray);
    f.padding = EdgeInsets{ 2, 1, 2, 1 };
    const TextAreaConfig config(f);

    QPainter painter(&device);
    // The options passed here win over the config: green replaces gray. The size is 40 + 2 + 2 by
    // 10 + 1 + 1, and with rtl the box ends at 100 and so starts at 56.
    EXPECT_EQ(drawTextArea(painter, { 100, 50 }, "line one\nline two", config,
                  { .drawDirection = DrawDirection::rtl, .backgroundColor = QColor(Qt::green) }),
        QSizeF(44, 12));
    painter.end();
    const PaintOp fill = device.ops(PaintOp::Kind::path).at(0);
    EXPECT_EQ(fill.rect, QRectF(56, 50, 44, 12));
    EXPECT_EQ(fill.brush.color(), QColor(Qt::green));
    // The test sets no line limit, yet only the first of the two lines is drawn.
    EXPECT_EQ(device.texts().join(""), "line one");
}

// One single character, which is why chopping one character below removes the whole mark.
constexpr QChar kEllipsis(0x2026);

// What a text drawn within a width shows, and how wide it is drawn.
struct Shown {
    QString text;
    double right = 0;
};

TEST_F(DrawTextTest, OverflowCutsWithAnEllipsisOrClips)
{
    const QString tips = "MA5: 12.34  MA10: 56.78";
    TextDrawing probe;
    probe.text = tips;
    probe.style = tenPixels();
    // Limits in the table are multiples of this measured width, so the cases hold for different
    // fonts.
    const double full = draw({ 0, 0 }, probe).width();
    ASSERT_GT(full, 60);

    // An unset overflow behaves like clip. An ellipsis needs a finite width: with INFINITY the
    // second line is left out without a mark, while at 1.5 the same text gets one. Two copies of
    // the text at 0.8 need about 2.5 lines, so the second of two is cut. With an ellipsis and no
    // line limit, the text stops at the first line that would wrap.
    const struct {
        const char* name;
        QString text;
        std::optional<TextOverflow> overflow;
        double maxWidth; // times the width of `tips` on one line
        std::optional<int> maxLines;
        bool ellipsis;
        bool whole; // shows all of the text
    } cases[] = {
        { "too wide, ellipsis", tips, TextOverflow::ellipsis, 0.6, 1, true, false },
        { "too wide, clip", tips, TextOverflow::clip, 0.6, 1, false, false },
        { "too wide, overflow unset", tips, std::nullopt, 0.6, 1, false, false },
        { "fits, ellipsis", tips, TextOverflow::ellipsis, 1.5, 1, false, true },
        { "fits exactly, ellipsis", tips, TextOverflow::ellipsis, 1.0, 1, false, true },
        { "no width limit, ellipsis", "one\ntwo", TextOverflow::ellipsis, INFINITY, 1, false, false },
        { "lines left out after a hard break", "one\ntwo", TextOverflow::ellipsis, 1.5, 1, true, false },
        { "last of two lines cut", tips + tips, TextOverflow::ellipsis, 0.8, 2, true, false },
        { "no line limit: the first wrapping line", tips, TextOverflow::ellipsis, 0.6, std::nullopt, true, false },
        { "no line limit, clip: wraps", tips, TextOverflow::clip, 0.6, std::nullopt, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device.clear();
        TextDrawing d;
        d.text = c.text;
        d.style = tenPixels();
        d.style.overflow = c.overflow;
        d.maxWidth = c.maxWidth * full;
        d.maxLines = c.maxLines;
        const QSizeF size = draw({ 0, 0 }, d);
        const QString shown = device.texts().join("");
        EXPECT_EQ(shown.endsWith(kEllipsis), c.ellipsis) << shown.toStdString();
        // Lines may be drawn without their breaking blanks.
        const auto bare = [](QString text) { return text.remove(' ').remove('\n'); };
        QString kept = bare(shown);
        kept.chop(c.ellipsis ? 1 : 0);
        // What remains without the mark must be a prefix of the text, so nothing is lost at the
        // start or in the middle.
        EXPECT_TRUE(bare(c.text).startsWith(kept)) << shown.toStdString();
        if (c.whole) {
            EXPECT_EQ(kept, bare(c.text));
        } else {
            EXPECT_LT(kept.size(), bare(c.text).size());
        }
        // Nothing is drawn past the limit.
        for (const PaintOp& item : device.ops(PaintOp::Kind::text)) {
            EXPECT_LE(item.rect.right(), d.maxWidth + 0.5) << item.text.toStdString();
        }
        EXPECT_LE(size.width(), d.maxWidth);
        if (c.maxLines == 1) {
            EXPECT_EQ(size.height(), 10);
        }
    }
}

TEST_F(DrawTextTest, EllipsisTakesTheStyleOfTheLastCharacterKept)
{
    TextStyle red = tenPixels();
    red.color = QColor(Qt::red);
    TextStyle blue = tenPixels();
    blue.color = QColor(Qt::blue);
    TextSpan line{ .text = "",
        .children = { { .text = "MA5: 12.34  ", .style = red }, { .text = "MA10: 56.78", .style = blue } } };
    // Overflow is set on the root span alone; neither the children nor d.style mention it.
    line.style.overflow = TextOverflow::ellipsis;
    TextDrawing d;
    d.textSpan = line;
    const double full = draw({ 0, 0 }, d).width();

    // The first span holds 12 of the 23 characters, about half the width. A limit of 0.8 therefore
    // cuts within the blue span and 0.3 within the red one.
    for (const auto& [limit, colour] : { std::pair{ 0.8, QColor(Qt::blue) }, std::pair{ 0.3, QColor(Qt::red) } }) {
        SCOPED_TRACE(limit);
        device.clear();
        d.maxWidth = limit * full;
        d.maxLines = 1;
        draw({ 0, 0 }, d);
        const auto items = device.ops(PaintOp::Kind::text);
        ASSERT_FALSE(items.empty());
        EXPECT_TRUE(items.back().text.endsWith(kEllipsis));
        EXPECT_EQ(items.back().pen.color(), colour);
        EXPECT_LE(items.back().rect.right(), d.maxWidth + 0.5);
    }
}

TEST_F(DrawTextTest, OverflowKeepsRepeatedTextsApart)
{
    // The same text and limits drawn with either overflow, in turn: each
    // draw shows its own, however the laid-out texts are reused.
    TextDrawing d;
    d.text = "MA5: 12.34  MA10: 56.78";
    d.style = tenPixels();
    d.maxWidth = 60;
    d.maxLines = 1;
    // Clip comes twice so that both changes are seen, from clip to ellipsis and back again.
    for (const TextOverflow overflow : { TextOverflow::clip, TextOverflow::ellipsis, TextOverflow::clip }) {
        device.clear();
        d.style.overflow = overflow;
        draw({ 0, 0 }, d);
        EXPECT_EQ(device.texts().join("").endsWith(kEllipsis), overflow == TextOverflow::ellipsis);
    }
}

TEST_F(DrawTextTest, ATipsLineWiderThanItsRectEndsInAnEllipsis)
{
    TextStyle style = TipsConfig::defaultStyle();
    const std::vector<TipsSpan> spans{ { "MA5: 12.34  ", style }, { "MA10: 56.78  ", style } };
    const EdgeInsets padding{ 8, 0, 0, 0 };
    QPainter painter(&device);
    ASSERT_TRUE(paintTipsLine(painter, spans, QRectF(0, 0, 400, 50), padding));
    const QString wide = device.texts().join("");
    // Drops the recording of the wide line while the same painter stays active for the narrow one.
    device.clear();
    const std::optional<QSizeF> size = paintTipsLine(painter, spans, QRectF(0, 0, 80, 50), padding);
    painter.end();

    // Trimmed because the second span ends in blanks.
    EXPECT_EQ(wide.trimmed(), "MA5: 12.34  MA10: 56.78");
    // Has to stop the test on an empty result, since the next line dereferences the optional.
    ASSERT_TRUE(size);
    EXPECT_LE(size->width(), 80);
    const QString cut = device.texts().join("");
    EXPECT_TRUE(cut.endsWith(kEllipsis)) << cut.toStdString();
    for (const PaintOp& item : device.ops(PaintOp::Kind::text)) {
        EXPECT_LE(item.rect.right(), 80.5);
    }
}

TEST_F(DrawTextTest, TextAreaDefaultEndsInAnEllipsisUntilReadBackFromJson)
{
    const TextAreaConfig area;
    EXPECT_EQ(area.style().overflow, TextOverflow::ellipsis);
    EXPECT_EQ(TipsConfig::defaultStyle().overflow, TextOverflow::ellipsis);
    // The style's JSON has no overflow.
    const TextAreaConfig back = TextAreaConfig::fromJson(area.toJson());
    // The style is present in the JSON, so it is taken as written and the absent overflow stays
    // unset; it is not filled in from the default style.
    EXPECT_EQ(back.style().overflow, std::nullopt);
    EXPECT_FALSE(back.toJson()["style"].contains("overflow"));
    EXPECT_EQ(TipsConfig::fromJson(TipsConfig{}.toJson()).style.overflow, std::nullopt);
    // An absent style is the default one.
    EXPECT_EQ(TipsConfig::fromJson(Json::object()).style.overflow, TextOverflow::ellipsis);

    const auto drawn = [this](const TextAreaConfig& config) {
        device.clear();
        QPainter painter(&device);
        // copyWith gives both configs the same limit of 40 px, so the overflow setting decides how
        // the label ends.
        drawTextArea(painter, { 0, 0 }, "a label far too long", config.copyWith({ .maxWidth = 40.0 }));
        painter.end();
        return device.texts().join("");
    };
    EXPECT_TRUE(drawn(area).endsWith(kEllipsis));
    // A config that went through JSON thus clips a long label where the original ended it with an
    // ellipsis.
    EXPECT_FALSE(drawn(back).endsWith(kEllipsis));
}

} // namespace
} // namespace lumo_kline
