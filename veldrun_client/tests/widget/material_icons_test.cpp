/*
 * Checks the two icon sources: the glyph table against the icon font, and the SVG files rendered
 * in a tint. The glyph tests walk the whole table and then look up names, including ones that must
 * not resolve. The SVG tests read the rendered pixels to make sure that the tint reached them,
 * then cover repeated requests and input that gives no icon.
 */
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/svg_icon.h"
#include "veldrun_client/tests/support/log_capture.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

TEST(MaterialIconTable, EveryGlyphIsInTheFont)
{
    // Has to stop the test here, since without the font the metrics below would describe some
    // other one.
    ASSERT_TRUE(MaterialIcons::available());
    const QFontMetrics metrics(MaterialIcons::font(24));
    const auto glyphs = material_icons::all();
    ASSERT_FALSE(glyphs.empty());
    for (const auto& [name, glyph] : glyphs) {
        EXPECT_TRUE(metrics.inFontUcs4(glyph)) << name.toStdString();
    }
}

TEST(MaterialIconTable, NamesWithStyleSuffixesFindThePlainGlyph)
{
    // A style suffix is dropped before the lookup, but "outline" in add_circle_outline_rounded
    // belongs to the name and stays. A suffix with nothing before it finds nothing, and case
    // counts. `delete` is a C++ keyword, hence the constant's trailing underscore.
    const struct {
        const char16_t* name;
        std::optional<char16_t> glyph;
    } cases[] = {
        {u"bolt", material_icons::bolt},
        {u"bolt_rounded", material_icons::bolt},
        {u"analytics_outlined", material_icons::analytics},
        {u"account_balance_wallet", material_icons::accountBalanceWallet},
        {u"add_circle_outline_rounded", material_icons::addCircleOutline},
        {u"delete", material_icons::delete_},
        {u"", std::nullopt},
        {u"_rounded", std::nullopt},
        {u"no_such_icon", std::nullopt},
        {u"BOLT", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        EXPECT_EQ(material_icons::named(QStringView(c.name)), c.glyph);
    }
}

TEST(TintedSvgIcon, EveryAssetDrawsInTheTint)
{
    const QStringList names = {
        "magnet_mode_normal", "magnet_mode_weak", "magnet_mode_strong", "paint_color", "line_weight_1",
        "line_weight_2", "line_weight_3", "line_weight_4", "line_type_solid", "line_type_dashed",
        "line_type_dotted", "visual_order", "lock", "unlock", "delete",
    };
    const QColor tint(0xFF33BD65u);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // At a ratio of 2.0 the 22 logical pixels are 44 real ones, which is why the size is
        // checked through deviceIndependentSize().
        const QPixmap icon = tintedSvgIcon(QStringLiteral("assets/svgs/") + name + QStringLiteral(".svg"), tint, 22, 2.0);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.deviceIndependentSize().toSize(), QSize(22, 22));
        const QImage image = icon.toImage();
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() < 64) {
                    continue; // edges: too little left to tell the colour
                }
                ++drawn;
                // The small tolerance absorbs rounding on partly transparent pixels.
                ASSERT_NEAR(pixel.red(), tint.red(), 4);
                ASSERT_NEAR(pixel.green(), tint.green(), 4);
                ASSERT_NEAR(pixel.blue(), tint.blue(), 4);
            }
        }
        // A blank render would skip every pixel above and pass, so at least one has to be drawn.
        EXPECT_GT(drawn, 0);
    }
    // The resource path works as well, and the same request is the same render.
    const QPixmap a = tintedSvgIcon(QStringLiteral(":/assets/svgs/lock.svg"), tint, 22);
    const QPixmap b = tintedSvgIcon(QStringLiteral("assets/svgs/lock.svg"), tint, 22);
    // Equal cache keys mean that both pixmaps share one render, so the two spellings of the path
    // must lead to the same entry.
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
}

TEST(TintedSvgIcon, MissingOrBadInputGivesNothing)
{
    testing::LogCapture log;
    // A missing file, a file that is not an SVG and a size of zero each give a null pixmap, which
    // callers can test for.
    EXPECT_TRUE(tintedSvgIcon(QStringLiteral("assets/svgs/none.svg"), Qt::red, 22).isNull());
    EXPECT_TRUE(tintedSvgIcon(QStringLiteral("assets/imgs/logo.png"), Qt::red, 22).isNull());
    EXPECT_TRUE(tintedSvgIcon(QStringLiteral("assets/svgs/lock.svg"), Qt::red, 0).isNull());
}

} // namespace
} // namespace veldrun
