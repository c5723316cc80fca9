#include "veldrun_client/tests/support/clipped_texts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace veldrun::testing {
namespace {

const QString kWord = QStringLiteral("Quorvane");

// Labels placed by hand in a window, as the pages' labels end up after their
// layouts: a label named "probe" is checked alone.
TEST(ClippedTexts, NamesCutLabelsWhetherOneLineOrWrapped)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    const int word = QFontMetrics(window.font()).horizontalAdvance(kWord);
    const int line = QFontMetrics(window.font()).height();
    const struct {
        const char* name;
        QString text;
        bool wrapped;
        Qt::Alignment alignment;
        QSize size;
        QString found; // where the check names it, empty when nothing is cut
    } cases[] = {
        {"one line that fits", kWord, false, Qt::AlignLeft, {word + 4, line}, {}},
        {"one line cut at its end", kWord, false, Qt::AlignLeft, {word / 2, line}, QStringLiteral("probe QLabel")},
        {"one line cut at both ends", kWord, false, Qt::AlignCenter, {word / 2, line}, QStringLiteral("probe QLabel")},
        {"one line ending in an ellipsis", kWord.left(3) + QChar(0x2026), false, Qt::AlignLeft, {word / 2, line}, {}},
        {"wrapped words that fit", kWord + QStringLiteral(" ") + kWord, true, Qt::AlignLeft, {word + 4, 3 * line}, {}},
        {"wrapped word wider than the label",
         kWord,
         true,
         Qt::AlignCenter,
         {word / 2, 3 * line},
         QStringLiteral("probe QLabel")},
        {"wrapped lines lower than they need",
         kWord + QStringLiteral(" ") + kWord,
         true,
         Qt::AlignLeft,
         {word + 4, line},
         QStringLiteral("probe QLabel (height)")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        auto* label = new QLabel(each.text, &window);
        label->setObjectName(QStringLiteral("probe"));
        label->setWordWrap(each.wrapped);
        label->setAlignment(each.alignment);
        label->setGeometry(QRect(QPoint(10, 10), each.size));
        label->show();
        const std::vector<ClippedText> found = clippedTexts(window, label);
        if (each.found.isEmpty()) {
            EXPECT_TRUE(found.empty()) << describe(found).toStdString();
        } else {
            ASSERT_EQ(found.size(), 1u) << describe(found).toStdString();
            EXPECT_EQ(found.front().where, each.found);
            EXPECT_EQ(found.front().text, each.text);
            EXPECT_LT(found.front().shown, found.front().needed);
        }
        delete label;
    }

    // A parent narrower than its label cuts the text the label would show.
    auto* narrow = new QWidget(&window);
    narrow->setGeometry(10, 10, word / 2, line);
    auto* inside = new QLabel(kWord, narrow);
    inside->setObjectName(QStringLiteral("probe"));
    inside->setGeometry(0, 0, word + 4, line);
    narrow->show();
    const std::vector<ClippedText> found = clippedTexts(window, inside);
    ASSERT_EQ(found.size(), 1u) << describe(found).toStdString();
    EXPECT_EQ(found.front().shown, word / 2);
}

} // namespace
} // namespace veldrun::testing
