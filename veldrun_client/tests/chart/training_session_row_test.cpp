// One past session's row, as both session lists paint it: the return and
// the profit are never cut, whatever their text's width in the font.
#include "veldrun_client/src/chart/training_session_row.h"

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
    view.resize(360, trainingSessionRowHeight(view.font()));
    view.row = {.title = QStringLiteral("Brightwave Media (300001.SZ)"),
                .time = QStringLiteral("2026-12-16 22:13"),
                .kind = QStringLiteral("Random Practice")};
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

} // namespace
} // namespace veldrun
