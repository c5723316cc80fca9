// A wrapped label keeps its last heights for a width: each change that moves
// the text gives the height QLabel itself works out, never a kept one. Asked
// to, it breaks a word wider than its line.
#include "veldrun_client/src/widget/page_label.h"

#include "toolkit/src/page_clock.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/tests/support/painted_texts.h"
#include "veldrun_client/tests/support/root_scope_fixture.h"

#include <QGraphicsDropShadowEffect>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace veldrun {
namespace {

using PageLabelTest = testing::RootScopeFixture;

// Every case gets a fresh label, so one change can't hide what another leaves behind. The widths
// are asked once before the change and once after it, and the second pass would meet any height
// kept from the first.
TEST_F(PageLabelTest, KeptHeightsFollowEveryChangeOfTheText)
{
    const PageContext context(*root_, toolkit::PageClock::system());
    const QString text = QStringLiteral("A text long enough to wrap over a few lines at the narrow widths asked");
    const struct {
        const char* change;
        std::function<void(PageLabel&)> apply;
    } cases[] = {
        {"text", [](PageLabel& label) { label.setPlainText(QStringLiteral("Short")); }},
        {"longer text", [&](PageLabel& label) { label.setPlainText(text + QLatin1Char(' ') + text); }},
        {"family", [](PageLabel& label) { label.setFamily(QStringLiteral("Monospace")); }},
        {"font size", [](PageLabel& label) {
             // Doubling works only on a font sized in pixels, since QFont reports a pixel size of
             // -1 for one sized in points.
             QFont font = label.font();
             font.setPixelSize(font.pixelSize() * 2);
             label.setFont(font);
         }},
        {"contents margins", [](PageLabel& label) { label.setContentsMargins(20, 0, 20, 0); }},
        {"margin", [](PageLabel& label) { label.setMargin(12); }},
        {"indent", [](PageLabel& label) { label.setIndent(30); }},
        {"no wrap", [](PageLabel& label) { label.setWordWrap(false); }},
        {"focus (drawn as a document)", [](PageLabel& label) { label.setFocusPolicy(Qt::StrongFocus); }},
    };
    // The last width lies between earlier ones, so the widths don't arrive in plain rising order.
    const int widths[] = {60, 120, 240, 480, 90};
    for (const auto& c : cases) {
        QWidget window;
        auto* label = new PageLabel(context, nullptr, 14, 400, &window);
        label->setWordWrap(true);
        label->setPlainText(text);
        // This pass checks the untouched label and also gives it heights to keep. Without it, the
        // pass after the change would have nothing outdated to find.
        for (const int width : widths) {
            // The qualified call bypasses virtual dispatch and runs QLabel's own calculation, so
            // it serves as the reference on the same label in the same state.
            EXPECT_EQ(label->heightForWidth(width), label->QLabel::heightForWidth(width)) << width;
        }
        c.apply(*label);
        for (const int width : widths) {
            EXPECT_EQ(label->heightForWidth(width), label->QLabel::heightForWidth(width)) << c.change << " at " << width;
        }
    }
}

// A wrapped label that breaks long words: a word wider than the line breaks
// inside it, the label as high as its lines, while words that fit still
// wrap whole; it asks for no more width than a letter's.
TEST_F(PageLabelTest, ALongWordBreaksInsideItWhereAskedAndOtherWordsStayWhole)
{
    const PageContext context(*root_, toolkit::PageClock::system());
    const QString word = QStringLiteral("Candlestickwhisperer");
    // The first room fits 11 of the word's 20 letters, so the word needs a second line at least.
    // The second room would fit "Maple Fox" and four letters more, yet the first line must hold
    // "Maple Fox" alone: a long word starts on its own line before it is broken. An empty
    // firstLine skips that check.
    const struct {
        const char* name;
        QString text;
        QString room; // the line is as wide as this text
        QString firstLine;
    } cases[] = {
        {"one long word", word, QStringLiteral("Candlestick"), QString()},
        {"words that fit, then a long one", QStringLiteral("Maple Fox ") + word, QStringLiteral("Maple Fox Cand"),
         QStringLiteral("Maple Fox")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* label = new PageLabel(context, nullptr, 14, 400, &window);
        label->setWordWrap(true);
        label->setBreakLongWords(true);
        label->setPlainText(c.text);
        const QFontMetrics metrics(label->font());
        const int width = metrics.horizontalAdvance(c.room);
        // If the minimum were as wide as the whole word, a layout could not make the label narrow
        // enough for the word to break.
        EXPECT_LT(label->minimumSizeHint().width(), width);
        // The height comes from the label's own answer for this width, so the last check below
        // compares that answer with the lines really painted.
        label->setGeometry(0, 0, width, label->heightForWidth(width));
        window.resize(width, label->height());
        window.show();
        const QStringList lines = testing::paintedTexts(label);
        // This must stop the test, not just note a failure, because front() below needs a line to
        // read.
        ASSERT_GE(lines.size(), 2);
        // A space at a break may be painted or dropped, so spaces are removed from both sides.
        // What remains shows that no letter is lost, repeated or moved by the breaking.
        EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')).toStdString(),
                  QString(c.text).remove(QLatin1Char(' ')).toStdString());
        if (!c.firstLine.isEmpty()) {
            EXPECT_EQ(lines.front().trimmed().toStdString(), c.firstLine.toStdString());
        }
        for (const QString& line : lines) {
            // Lines are trimmed first because a space at a break takes up width without showing.
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), width) << line.toStdString();
        }
        EXPECT_GE(label->height(), static_cast<int>(lines.size()) * metrics.height());
    }
}

// The palette is set on the window and never on the label, so the label sees a theme change only
// as its child. The steps build on each other: a named colour, a theme change under it, another
// name, then a fixed colour that the last theme change must leave alone.
TEST_F(PageLabelTest, ANamedColourFollowsTheThemeUntilAFixedOneIsSet)
{
    const PageContext context(*root_, toolkit::PageClock::system());
    QWidget window;
    window.setPalette(AppTheme::lightTheme().palette());
    auto* label = new PageLabel(context, nullptr, 14, 400, &window);
    // A child of the label's own, as a glow is.
    QPointer<QGraphicsDropShadowEffect> glow = new QGraphicsDropShadowEffect(label);
    label->setGraphicsEffect(glow);
    // Reading through the label's foreground role gives the colour it would draw with, whichever
    // palette role carries it.
    const auto shown = [label] { return label->palette().color(label->foregroundRole()); };

    // The argument is a pointer to a theme member, not a colour, so the value can be looked up
    // again in whichever theme applies.
    setTextColor(label, &LKTheme::t2);
    EXPECT_EQ(shown(), QColor(0xFF949494u));
    window.setPalette(AppTheme::darkTheme().palette());
    // Nothing was set on the label since the last check; the new value can only come from its
    // answering the window's palette change.
    EXPECT_EQ(shown(), QColor(0xFF909090u));
    setTextColor(label, &LKTheme::grey);
    EXPECT_EQ(shown(), QColor(0xFF9E9E9Eu));

    label->setColor(QColor(0xFF123456u));
    window.setPalette(AppTheme::lightTheme().palette());
    // The theme went from dark back to light after the fixed colour was set. A follower still in
    // place would have written the light theme's colour over it.
    EXPECT_EQ(shown(), QColor(0xFF123456u));
    // The QPointer turns null if the effect is destroyed, so this catches a clean-up that deletes
    // the label's children too broadly.
    EXPECT_FALSE(glow.isNull()) << "only the colour's keeper goes";
}

} // namespace
} // namespace veldrun
