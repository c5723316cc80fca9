// One past session's row, as both session lists paint it: the return and
// the profit are never cut, whatever their text's width in the font.
#include "veldrun_client/src/chart/training_session_card.h"

#include "veldrun_client/src/chart/training_figures.h"
#include "veldrun_client/tests/support/painted_texts.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

class RowView : public QWidget {
public:
    HistoryRowFigures row;

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        paintTrainingSessionRow(painter, rect(), row, palette(), font());
    }
};

TEST(TrainingSessionRow, TheFiguresAreDrawnWholeAtAnyWidthOfTheirText)
{
    RowView view;
    view.row = {.title = QStringLiteral("Brightwave Media (300001.SZ)"),
                .time = QStringLiteral("2026-12-16 22:13"),
                .kind = QStringLiteral("Random Practice")};
    view.resize(360, trainingSessionRowHeight(view.font(), 360, view.row));
    // Rates and profits of every last digit: each text's width has its own
    // fraction of a pixel.
    for (int step = 0; step < 120; ++step) {
        const double rate = step * 0.00137 - 0.05;
        const double amount = step * 7.31 - 200.0;
        view.row.up = rate >= 0;
        view.row.rate = signedText(rate * 100.0, 2, view.row.up) + QStringLiteral("%");
        view.row.amount = signedText(amount, 2, amount >= 0);
        const QStringList texts = testing::paintedTexts(&view);
        SCOPED_TRACE(texts.join(QStringLiteral(" | ")).toStdString());
        EXPECT_TRUE(texts.contains(view.row.rate));
        EXPECT_TRUE(texts.contains(view.row.amount));
    }
}

// The title, the time and the kind wrap at any width, and the row grows
// with them: nothing is cut.
TEST(TrainingSessionRow, LongTextsWrapWholeAndTheRowGrows)
{
    RowView view;
    const HistoryRowFigures shortRow{.title = QStringLiteral("Hexa Motors (600103.VX)"),
                                     .time = QStringLiteral("2026-12-16 22:13"),
                                     .kind = QStringLiteral("Random"),
                                     .rate = QStringLiteral("+1.00%"),
                                     .amount = QStringLiteral("+100.00")};
    view.row = shortRow;
    view.row.title = QStringLiteral("Novachem Advanced Materials and Specialty Chemicals Group (300108.VX)");
    view.row.kind = QStringLiteral("Limit-up board practice with a very long kind name");
    for (const int width : {260, 360}) {
        SCOPED_TRACE(width);
        const int height = trainingSessionRowHeight(view.font(), width, view.row);
        EXPECT_GT(height, trainingSessionRowHeight(view.font(), width, shortRow));
        view.resize(width, height);
        const QString painted = testing::paintedTexts(&view).join(QLatin1Char(' '));
        EXPECT_TRUE(painted.contains(view.row.title)) << painted.toStdString();
        EXPECT_TRUE(painted.contains(view.row.kind)) << painted.toStdString();
        EXPECT_FALSE(painted.contains(QChar(0x2026))) << painted.toStdString();
    }
}

} // namespace
} // namespace veldrun
