// The quote header: the shown candle, its direction colour, the six figures
// and the two layouts.
#include "veldrun_client/src/widget/kline/market_tooltip_custom_view.h"

#include "veldrun_client/src/provider/common_util.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/tests/support/chart_chrome_fixture.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using lumo_kline::Decimal;

// Only the close, the change and the turnover vary between tests; the other figures are fixed. The
// percent change stays at 1.5 whatever `prechange` says, so a test cannot expect the two to agree
// in size or sign. Passing std::nullopt leaves the candle without a turnover, which is not the
// same input as a turnover of "0".
lumo_kline::CandlePtr quoteCandle(const char* close, const char* prechange, std::optional<const char*> turnover = "0.5")
{
    return lumo_kline::CandleModel::create({
        .ts = 1700000000000,
        .o = Decimal::parse("10.1"),
        .h = Decimal::parse("10.9"),
        .l = Decimal::parse("9.8"),
        .c = Decimal::parse(close),
        .v = Decimal::parse("123456"),
        .prechange = Decimal::parse(prechange),
        .perPrechange = Decimal::parse("1.5"),
        .turnover = turnover ? std::optional<Decimal>(Decimal::parse(*turnover)) : std::nullopt,
        .volumeRate = Decimal::parse("1.2"),
        .amplitude = Decimal::parse("3.25"),
        .avePrice = Decimal::parse("10.4"),
    });
}

class MarketTooltipTest : public testing::ChartChromeFixture {
protected:
    // Window and page get the same width, then the call waits for exposure and runs pending
    // events, so texts and geometry can be read at once. A test that calls this in a loop deletes
    // the view itself before it mounts the next one.
    MarketTooltipCustomView* header(lumo_kline::CandlePtr fallback, bool isMinute, int width = 960)
    {
        auto* view = mount(new MarketTooltipCustomView(2, std::move(fallback), isMinute));
        window->resize(width, 852);
        page->resize(width, 852);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::processEvents();
        return view;
    }
    static QString value(MarketTooltipCustomView* view, int index) { return view->figureValue(index)->text(); }
    static QString label(MarketTooltipCustomView* view, int index) { return view->figureLabel(index)->text(); }
    MarketCandleNotifier* stream() { return root_->notifier(marketCandleProvider); }
};

TEST_F(MarketTooltipTest, WithoutACandleEveryFigureIsMissing)
{
    // Both modes share the placeholders for the close, the change and the first five figures; only
    // the sixth differs.
    for (const bool minute : {false, true}) {
        MarketTooltipCustomView* view = header(nullptr, minute);
        EXPECT_EQ(view->closeLabel()->text(), QStringLiteral("--"));
        EXPECT_EQ(view->changeLabel()->text(), QStringLiteral("--  --"));
        EXPECT_EQ(view->closeLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(value(view, i), QStringLiteral("--")) << minute << " figure " << i;
        }
        // The sixth figure is the time in minute mode, and with no candle it stays blank instead
        // of showing dashes.
        EXPECT_EQ(value(view, 5), minute ? QString() : QStringLiteral("--"));
        delete view;
    }
}

TEST_F(MarketTooltipTest, DailyFiguresAndDirectionColours)
{
    MarketTooltipCustomView* view = header(quoteCandle("10.5", "0.25"), false);
    EXPECT_EQ(view->closeLabel()->text(), QStringLiteral("10.50"));
    // The percent is the candle's own 1.5, not worked out from the close and the change: 0.25 on a
    // close of 10.50 would be nearer 2.4%.
    EXPECT_EQ(view->changeLabel()->text(), QStringLiteral("+0.25  1.50%"));
    // A change above zero gives this green; further down, -1 gives the red and 0 falls back to
    // black or white with the theme.
    EXPECT_EQ(view->closeLabel()->palette().color(QPalette::WindowText), QColor(0xFF33BD65u));
    EXPECT_EQ(label(view, 0), QStringLiteral("Open"));
    EXPECT_EQ(value(view, 0), QStringLiteral("10.10"));
    // The expected volume goes through the same formatter, so this checks which field is shown and
    // not how large numbers are written.
    EXPECT_EQ(value(view, 3), CommonUtil::formatNum(123456));
    EXPECT_EQ(label(view, 4), QStringLiteral("VolRatio"));
    EXPECT_EQ(value(view, 4), QStringLiteral("1.20"));
    EXPECT_EQ(label(view, 5), QStringLiteral("Turnover"));
    EXPECT_EQ(value(view, 5), QStringLiteral("0.50%"));

    // The stream's candle wins over the fallback; turnover 0 shows the range.
    stream()->emitCandle(quoteCandle("12345.6", "-1", "0"));
    // Events run before each reading, so that an update left to the event loop has reached the
    // labels.
    QApplication::processEvents();
    EXPECT_EQ(view->closeLabel()->text(), CommonUtil::formatPrice(12345.6));
    // Comparing with formatPrice alone would also hold if both sides dropped the suffix, so the K
    // is checked on its own.
    EXPECT_TRUE(view->closeLabel()->text().endsWith(QLatin1Char('K'))) << view->closeLabel()->text().toStdString();
    EXPECT_EQ(view->closeLabel()->palette().color(QPalette::WindowText), QColor(0xFFF54346u));
    EXPECT_EQ(label(view, 5), QStringLiteral("Range"));
    EXPECT_EQ(value(view, 5), QStringLiteral("3.25%"));

    // This candle has the default turnover of 0.5 again; what matters here is the zero change,
    // which takes neither direction colour.
    stream()->emitCandle(quoteCandle("10", "0"));
    QApplication::processEvents();
    EXPECT_EQ(view->changeLabel()->text(), QStringLiteral("0.00  1.50%")) << "no sign on zero";
    EXPECT_EQ(view->closeLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
    // No new candle follows the switch, so the theme change alone has to recolour the close.
    setMode(ThemeMode::dark);
    QApplication::processEvents();
    EXPECT_EQ(view->closeLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(MarketTooltipTest, MinuteFiguresComeFromTheSessionWhileACrossedCandleShows)
{
    // The candle's open, high and low are 10.1, 10.9 and 9.8, all different from the session's
    // numbers below, so each figure shows which source it came from.
    MarketTooltipCustomView* view = header(quoteCandle("10.5", "0.25"), true);
    view->setMinuteFigures(LearnMinuteModel(9.5, 9.9, 11.2, 9.1));
    // The crossed candle replaces the fallback's close of 10.5 and supplies the average price and
    // the time, while open, high and low stay with the session.
    stream()->emitOnCross(quoteCandle("10.7", "0.45"));
    QApplication::processEvents();
    EXPECT_EQ(view->closeLabel()->text(), QStringLiteral("10.70"));
    EXPECT_EQ(value(view, 0), QStringLiteral("9.90"));
    EXPECT_EQ(value(view, 1), QStringLiteral("11.20"));
    EXPECT_EQ(value(view, 2), QStringLiteral("9.10"));
    EXPECT_EQ(label(view, 4), QStringLiteral("AvgPrice"));
    EXPECT_EQ(value(view, 4), QStringLiteral("10.40"));
    EXPECT_EQ(label(view, 5), QStringLiteral("time"));
    // 2023-11-14 22:13 UTC is the next morning in Shanghai.
    EXPECT_EQ(value(view, 5), QStringLiteral("11-15 06:13"));
}

TEST_F(MarketTooltipTest, OneRowOfFiguresAboveEightHundredPixelsOfRow)
{
    // The limit applies to the row inside the side margins, so both margins are added to reach the
    // width of the whole view.
    const int sides = 2 * MarketTooltipCustomView::kSideMargin;
    // 800 is the last narrow width and 801 the first wide one, which pins the comparison as
    // strictly greater.
    for (const auto& [rowWidth, wide] : {std::pair{800, false}, std::pair{801, true}}) {
        MarketTooltipCustomView* view = header(quoteCandle("10.5", "0.25"), false, rowWidth + sides);
        view->resize(rowWidth + sides, view->height());
        QApplication::processEvents();
        EXPECT_EQ(view->isWideLayout(), wide) << rowWidth;
        // Positions are mapped into the view because a label's own y is relative to its direct
        // parent. Equal tops for the first and the last figure mean one row.
        const int firstTop = view->figureValue(0)->mapTo(view, QPoint()).y();
        const int lastTop = view->figureValue(5)->mapTo(view, QPoint()).y();
        EXPECT_EQ(firstTop == lastTop, wide) << rowWidth;
        delete view;
    }
}

} // namespace
} // namespace veldrun
