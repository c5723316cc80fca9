// Painted texts keep the heights they measured: a height asked again, after
// other fonts, widths and texts were measured, is the one first measured,
// never another's.
#include "veldrun_client/src/widget/painted_lines.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <QTextLayout>
#include <QtMath>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace veldrun {
namespace {

TEST(PaintedLinesTest, AKeptHeightIsTheOneMeasuredForItsFontWidthAndText)
{
    QFont base = QApplication::font();
    base.setPixelSize(14);
    const QString text = QStringLiteral("A painted text long enough to wrap over a few lines when narrow");
    const struct {
        const char* change;
        std::function<QFont(QFont)> font;
        int width;
        QString text;
    } cases[] = {
        {"as given", [](QFont font) { return font; }, 120, text},
        {"wider", [](QFont font) { return font; }, 600, text},
        {"narrower", [](QFont font) { return font; }, 60, text},
        {"larger", [](QFont font) {
             font.setPixelSize(28);
             return font;
         }, 120, text},
        {"letter spacing", [](QFont font) {
             font.setLetterSpacing(QFont::AbsoluteSpacing, 6);
             return font;
         }, 120, text},
        {"another text", [](QFont font) { return font; }, 120, text + QLatin1Char(' ') + text},
        {"one word", [](QFont font) { return font; }, 120, QStringLiteral("Word")},
    };
    // Measured in turn, each height is the one a fresh layout gives: the
    // first case's differs from the others', so a kept height answered for
    // the wrong key shows.
    std::vector<int> first;
    for (const auto& c : cases) {
        first.push_back(PaintedLines::height(c.font(base), c.width, c.text));
    }
    for (std::size_t i = 1; i < std::size(cases); ++i) {
        EXPECT_NE(first[i], first[0]) << cases[i].change << ": the case no longer tells its key apart";
    }
    // Asked again in the other order.
    for (std::size_t i = std::size(cases); i-- > 0;) {
        const auto& c = cases[i];
        EXPECT_EQ(PaintedLines::height(c.font(base), c.width, c.text), first[i]) << c.change;
    }
}

// Around the width where a text stops fitting on one line, it takes as many
// lines as the text layout breaks it into.
TEST(PaintedLinesTest, TextsNearTheirWidthTakeTheLinesTheLayoutGives)
{
    const auto layoutLines = [](const QFont& font, int width, const QString& text) {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
        return lines;
    };
    QFont base = QApplication::font();
    base.setPixelSize(15);
    QFont italic = base;
    italic.setItalic(true);
    italic.setWeight(QFont::Bold);
    for (const QFont& font : {base, italic}) {
        for (const QString& text : {QStringLiteral("Volume Breakout"), QStringLiteral("fff"), QStringLiteral("Wj")}) {
            const int advance = qCeil(QFontMetricsF(font).horizontalAdvance(text));
            for (int width = advance - 3; width <= advance + 3; ++width) {
                EXPECT_EQ(PaintedLines::height(font, width, text),
                          layoutLines(font, width, text) * QFontMetrics(font).height())
                    << qPrintable(text) << " at " << width << (font.italic() ? " italic" : "");
            }
        }
    }
}

} // namespace
} // namespace veldrun
