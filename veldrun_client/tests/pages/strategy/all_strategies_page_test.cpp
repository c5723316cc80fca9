// The list of all strategies against the double: one load, the card texts
// and colours, and the way to a strategy's detail.
#include "toolkit/src/locale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/pages/strategy/all_strategies_page.h"
#include "veldrun_client/src/pages/strategy/strategy_icon.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/tests/pages/strategy/strategy_page_fixture.h"
#include "veldrun_client/tests/support/painted_texts.h"

#include <QListView>

#include <iterator>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;

// The home tab loads this same path, so a fault scripted here can meet its loads as well as the
// page's.
const QString kList = QStringLiteral("/api/v1/strategy/list");

// A strategy without statistics and an unknown icon, then one losing 3.3 %
// in three months and one losing less than 0.05 %.
const QByteArray kStrategies = R"([
  {"id": "quiet", "name": "Quiet Drift", "icon_name": "no_such_icon", "backtest_configs": [],
   "stats_cache": {}, "signal_count": 0},
  {"id": "a/b&c", "name": "Falling Knife", "icon_name": "bolt_rounded",
   "backtest_configs": [{"id": "c1", "type": "fixed", "label": "5 days"}],
   "stats_cache": {"c1": {"label": "5 days", "win_rate": 0.654, "return_3m": -3.3}}, "signal_count": 7},
  {"id": "slip", "name": "Slight Slip", "icon_name": "bolt_rounded",
   "backtest_configs": [{"id": "c1", "type": "fixed", "label": "5 days"}],
   "stats_cache": {"c1": {"label": "5 days", "win_rate": 0.5, "return_3m": -0.04}}, "signal_count": 2}
])";

// A card's summary as it shows: no break after its middle dot.
QString summaryOf(const QString& rate, const QString& count)
{
    // The text comes from the current language, so call this after any switch of language. The two
    // plain spaces behind the dot become no-break spaces, which keep the dot on one line with the
    // word after it.
    return S::current()
        .backtestWinRate(rate, count)
        .replace(QString(QChar(0x00B7)) + QStringLiteral("  "), QString(QChar(0x00B7)) + QChar(0x00A0) + QChar(0x00A0));
}

class AllStrategiesPageTest : public testing::StrategyPageFixture {
protected:
    // Reads through the view's own model, so the tests check what the list is given to paint.
    static QModelIndex row(AllStrategiesPage* page, int index)
    {
        return page->body()->list()->view()->model()->index(index, 0);
    }
};

TEST_F(AllStrategiesPageTest, CardsShowRateSignalsAndReturnAndOpenTheDetail)
{
    // Scripted before the push, because the page sends its request on opening.
    double_.addFault("GET", kList, Fault::rawBody(kStrategies));
    auto* page = qobject_cast<AllStrategiesPage*>(push(QStringLiteral("/all-strategies")));
    ASSERT_NE(page, nullptr);
    QAbstractItemModel* model = page->body()->list()->view()->model();
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 3; }, 5000));
    EXPECT_EQ(double_.requestsTo(kList).size(), 1U);

    // The colour is expected for the return's text, not for its number, as returnColor() takes the
    // text.
    struct Expected {
        const char* name;
        QString summary;
        const char* profit;
        QRgb colour;
        char16_t glyph;
    };
    // The two figures have different scales: win_rate is a fraction (0.654 shows as 65.4%),
    // return_3m is already in percent (-3.3 shows as -3.3%). Without statistics both show 0.0%,
    // the count is 0 and the return has the colour of a gain. The unknown icon name falls back to
    // autoGraph.
    const Expected rows[] = {
        {"Quiet Drift", summaryOf(QStringLiteral("0.0%"), QStringLiteral("0")), "0.0%", 0xFF33BD65u,
         material_icons::autoGraph},
        {"Falling Knife", summaryOf(QStringLiteral("65.4%"), QStringLiteral("7")), "-3.3%",
         0xFFF54346u, material_icons::bolt},
        // Rounded to nothing, still a loss: minus and red.
        {"Slight Slip", summaryOf(QStringLiteral("50.0%"), QStringLiteral("2")), "-0.0%",
         0xFFF54346u, material_icons::bolt},
    };
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row(page, i).data(StrategyNameRole).toString(), QString::fromUtf8(rows[i].name));
        EXPECT_EQ(row(page, i).data(StrategySummaryRole).toString(), rows[i].summary);
        const QString profit = row(page, i).data(StrategyReturnRole).toString();
        EXPECT_EQ(profit, QString::fromUtf8(rows[i].profit));
        // The text as shown is passed on: for -0.04 it is "-0.0%", and the minus sign left in it
        // has to be enough to give the colour of a loss.
        EXPECT_EQ(StrategyCardDelegate::returnColor(profit).rgba(), rows[i].colour);
        EXPECT_EQ(row(page, i).data(StrategyGlyphRole).toInt(), static_cast<int>(rows[i].glyph));
    }

    // Enter on a card opens its detail with the id and name encoded.
    QListView* view = page->body()->list()->view();
    view->setFocus();
    // Row 1 has the id "a/b&c"; its slash and ampersand would cut the location into wrong parts if
    // they were not encoded.
    view->setCurrentIndex(row(page, 1));
    // Set up before the key press, because no detail route is registered here; what counts is the
    // location the router ends up with.
    const auto missing = testing::expectMissingRoute(QStringLiteral("/strategy-detail"), context());
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(router().location(),
              AppLocations::strategyDetail(QStringLiteral("a/b&c"), QStringLiteral("Falling Knife")));
    EXPECT_TRUE(settled()); // the detail's load
}

// At the narrow width the name and the summary wrap to the lines they need:
// every word is painted, nothing ends in "…", and the card grows with them.
TEST_F(AllStrategiesPageTest, NameAndSummaryWrapInsteadOfBeingCut)
{
    // A name of six words and a four-digit count, so that the summary needs more than one line at
    // 393 but fits on one at 1200.
    const QByteArray body = R"([
      {"id": "long", "name": "Slow Turning Mean Reversion Across Sectors", "icon_name": "bolt_rounded",
       "backtest_configs": [{"id": "c1", "type": "fixed", "label": "5 days"}],
       "stats_cache": {"c1": {"label": "5 days", "win_rate": 0.654, "return_3m": 12.3}}, "signal_count": 1234}
    ])";
    double_.addFault("GET", kList, Fault::rawBody(body));
    auto* page = qobject_cast<AllStrategiesPage*>(push(QStringLiteral("/all-strategies")));
    ASSERT_NE(page, nullptr);
    QListView* view = page->body()->list()->view();
    ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount() == 1; }, 5000));
    const QString name = QStringLiteral("Slow Turning Mean Reversion Across Sectors");
    const QString summary = summaryOf(QStringLiteral("65.4%"), QStringLiteral("1234"));
    // Wrapping splits a text into pieces and may drop the space at a break. Taking out plain and
    // no-break spaces on both sides leaves only the characters that must have been painted.
    const auto squeezed = [](QString text) { return text.remove(QLatin1Char(' ')).remove(QChar(0x00A0)); };

    struct Case {
        int width;
        bool wraps;
    };
    int narrowHeight = 0;
    int wideHeight = 0;
    for (const Case c : {Case{393, true}, Case{1200, false}}) {
        SCOPED_TRACE(c.width);
        // The order matters: the resize reaches the view through the event loop, and only then
        // does a fresh layout measure the row at the new width. Reading texts or heights earlier
        // could give those of the width before.
        app->resize(c.width, 852);
        QCoreApplication::processEvents();
        view->doItemsLayout();
        const QStringList texts = testing::paintedTexts(view);
        for (const QString& text : texts) {
            EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        }
        // Joined without a separator, so that a name or summary painted over several lines reads
        // as one run again.
        const QString all = squeezed(texts.join(QString()));
        EXPECT_TRUE(all.contains(squeezed(name))) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(all.contains(squeezed(summary))) << texts.join(QLatin1Char('|')).toStdString();
        // The whole summary is a single painted text only when it fits on one line, so finding it
        // means it did not wrap.
        EXPECT_EQ(texts.contains(summary), !c.wraps);
        (c.wraps ? narrowHeight : wideHeight) = view->visualRect(row(page, 0)).height();
    }
    // The same card has to be taller at 393 than at 1200, which shows that the row height follows
    // the wrapped lines.
    EXPECT_GT(narrowHeight, wideHeight);
}

// However the summary wraps, its middle dot starts a line with what follows
// it ("·  Signals: 11"); no line ends in it. In both languages.
TEST_F(AllStrategiesPageTest, TheSummarysMiddleDotWrapsWithWhatFollows)
{
    const QByteArray body = R"([
      {"id": "one", "name": "Drift", "icon_name": "bolt_rounded",
       "backtest_configs": [{"id": "c1", "type": "fixed", "label": "5 days"}],
       "stats_cache": {"c1": {"label": "5 days", "win_rate": 0.536, "return_3m": 1.2}}, "signal_count": 11}
    ])";
    double_.addFault("GET", kList, Fault::rawBody(body));
    auto* page = qobject_cast<AllStrategiesPage*>(push(QStringLiteral("/all-strategies")));
    ASSERT_NE(page, nullptr);
    QListView* view = page->body()->list()->view();
    ASSERT_TRUE(waitUntil([&] { return view->model()->rowCount() == 1; }, 5000));
    // The language is shared by the whole process. The destructor sets it back to English on each
    // way out of the test, so later tests do not run in Chinese.
    struct English {
        ~English() { QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QStringLiteral("en")))); }
    } restore;
    const QChar dot(0x00B7);
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        // Blocks until the switch is complete, so that the painting below uses the new language.
        QCoro::waitFor(I18nManager::switchLocale(toolkit::Locale(QString::fromLatin1(language))));
        int wrapped = 0;
        // Steps through 91 widths, from 420 down to 240, so that the line break falls at many
        // different places in the summary.
        for (int width = 420; width >= 240; width -= 2) {
            app->resize(width, 852);
            QCoreApplication::processEvents();
            view->doItemsLayout();
            for (const QString& text : testing::paintedTexts(view)) {
                // trimmed() takes off no-break spaces too, so a line that ends in the dot and its
                // two spaces is still seen as ending in the dot.
                const QString line = text.trimmed();
                if (!line.contains(dot)) {
                    continue;
                }
                // back() needs a text that is not empty; the check for the dot above has made sure
                // of that.
                EXPECT_NE(line.back(), dot) << width << ": " << text.toStdString();
                // Counts the lines that begin with the dot, as proof that the sweep reached a
                // break there. Without it the check above could pass on lines that never wrapped.
                wrapped += line.startsWith(dot) ? 1 : 0;
            }
        }
        // Some width broke the English line before the dot (the Chinese one
        // may break between the characters after it).
        if (QLatin1String(language) == QLatin1String("en")) {
            EXPECT_GT(wrapped, 0);
        }
    }
}

// Every list load fails, the home tab's at start too.
class AllStrategiesFailingTest : public AllStrategiesPageTest {
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp, during which the home tab already loads the list. The
        // -1 keeps the fault in force for each further load instead of using it up on the first.
        double_.addFault("GET", kList, Fault::withStatus(503, QStringLiteral("down")), -1);
        AllStrategiesPageTest::SetUp();
    }
};

TEST_F(AllStrategiesFailingTest, AFailedLoadSaysWhyWithRetry)
{
    auto* page = qobject_cast<AllStrategiesPage*>(push(QStringLiteral("/all-strategies")));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForRequest(kList));
    ASSERT_TRUE(waitUntil([&] { return page->body()->shown() == ListStateView::Shown::failed; }, 5000));
    // The words shown are those the service sent with the 503.
    EXPECT_EQ(page->body()->failureView()->text(), "down");
    // With the failure on show, the list cannot be pulled to load again.
    EXPECT_FALSE(page->body()->list()->isPullEnabled());
}

// While the list loads with nothing to show the page is empty, as for an
// empty list: no spinner, no text; a failure then says why with Retry,
// which loads the same way.
TEST_F(AllStrategiesFailingTest, ALoadShowsNothingUntilItEnds)
{
    // The fault from SetUp answers at once, which would leave no loading state to look at. It
    // gives way to one that holds each 503 back, the one for the retry included.
    double_.clearFaults();
    double_.addFault("GET", kList, Fault::withStatus(503, QStringLiteral("down")).hold(), -1);
    auto* page = qobject_cast<AllStrategiesPage*>(push(QStringLiteral("/all-strategies")));
    ASSERT_NE(page, nullptr);
    // Load 1 is the opening, load 2 the click on Retry; both have to pass through the same blank
    // state.
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        if (load > 1) {
            ASSERT_TRUE(click(QStringLiteral("pageRetry")));
        }
        // A held reply proves that the request has reached the double, so the checks below do see
        // a load in progress.
        ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() > 0; }, 5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(page->body()->list()->view()->model()->rowCount(), 0);
        // Unlike the signal list, this page reports its empty state while loading, and the second
        // pass also shows that the earlier failure text is gone.
        EXPECT_EQ(page->body()->shown(), ListStateView::Shown::empty);
        EXPECT_EQ(find(QStringLiteral("pageLoading")), nullptr);
        EXPECT_EQ(find(QStringLiteral("pageFailure")), nullptr);
        // Releases until nothing is left, as more than one reply may be waiting.
        while (double_.releaseHeld()) { }
        ASSERT_TRUE(waitUntil([&] { return page->body()->shown() == ListStateView::Shown::failed; }, 5000));
        EXPECT_EQ(page->body()->failureView()->text(), "down");
    }
}

TEST(StrategyIconTest, KnownNamesAndTheFallback)
{
    EXPECT_EQ(strategyGlyph(QStringLiteral("radar_rounded")), material_icons::radar);
    EXPECT_EQ(strategyGlyph(QStringLiteral("stacked_line_chart")), material_icons::stackedLineChart);
    EXPECT_EQ(strategyGlyph(QStringLiteral("account_balance_wallet")), material_icons::accountBalanceWallet);
    // An empty name and one in the wrong case both get the fallback glyph: names are matched
    // exactly, capitals included.
    EXPECT_EQ(strategyGlyph(QStringLiteral("")), material_icons::autoGraph);
    EXPECT_EQ(strategyGlyph(QStringLiteral("Radar_Rounded")), material_icons::autoGraph);
}

} // namespace
} // namespace veldrun
