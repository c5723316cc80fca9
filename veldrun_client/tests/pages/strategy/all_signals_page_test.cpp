// The signal list against the double: one load per tab change, the newest
// request's reply only, and the card texts.
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/pages/strategy/all_signals_page.h"
#include "veldrun_client/src/widget/empty_widget.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/page_state_view.h"
#include "veldrun_client/src/widget/tab_strip.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/tests/pages/strategy/strategy_page_fixture.h"

#include <QListView>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;

// Faults are scripted, requests awaited and requests counted under this one path, so all three
// speak of the same load.
const QString kRecent = QStringLiteral("/api/v1/signals/recent");

// The page loads as soon as it is pushed, so a test scripts its fault on the double before it
// calls open().
class AllSignalsPageTest : public testing::StrategyPageFixture {
protected:
    // Returns once the first request has gone out, not once its reply is in, so each test waits
    // for rows or a state itself. The result is null when the route gave another kind of page.
    AllSignalsPage* open()
    {
        auto* page = qobject_cast<AllSignalsPage*>(push(QStringLiteral("/all-signals")));
        if (page != nullptr) {
            waitForRequest(kRecent);
        }
        return page;
    }
    static QAbstractItemModel* model(AllSignalsPage* page) { return page->body()->list()->view()->model(); }
    // The ASSERT leaves only this helper: after a failed click the calling test runs on and fails
    // at its next wait.
    void clickTab(AllSignalsPage* page, int index)
    {
        ASSERT_TRUE(clickAt(page->tabs(), page->tabs()->tabRect(index).center()));
    }
    // Gives the requests recorded up to this call, so each check below reads them anew.
    [[nodiscard]] std::vector<service_double::RecordedRequest> requests() const { return double_.requestsTo(kRecent); }
};

TEST_F(AllSignalsPageTest, EachTabChangeLoadsTwentyOfItsKindOnce)
{
    AllSignalsPage* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(requests().size(), 1U);
    EXPECT_EQ(requests()[0].queryValue(QStringLiteral("limit")), "20");
    // value_or lets a missing parameter and an empty one both count as "all kinds".
    EXPECT_EQ(requests()[0].queryValue(QStringLiteral("signal_type")).value_or(QString()), ""); // all kinds
    ASSERT_TRUE(waitUntil([&] { return model(page)->rowCount() > 0; }, 5000));

    clickTab(page, 2);
    ASSERT_TRUE(waitForRequest(kRecent, 2));
    EXPECT_EQ(requests()[1].queryValue(QStringLiteral("signal_type")), "SELL");
    // Waiting for the replies before counting gives a wrongly sent third request time to show up.
    clickTab(page, 2); // already selected
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requests().size(), 2U);

    // Going back to the first tab asks the service again; the rows it loaded on opening are not
    // reused.
    clickTab(page, 0);
    ASSERT_TRUE(waitForRequest(kRecent, 3));
    EXPECT_EQ(requests()[2].queryValue(QStringLiteral("signal_type")).value_or(QString()), "");
}

TEST_F(AllSignalsPageTest, ALateReplyOfAnEarlierTabIsDropped)
{
    // Holds the opening request's reply back for 400 ms, so that the SELL request sent after it
    // can be answered first. The fault must be in place before the page opens.
    double_.addFault("GET", kRecent, Fault::delayed(400));
    AllSignalsPage* page = open();
    ASSERT_NE(page, nullptr);
    // The spinner while loading.
    EXPECT_EQ(page->body()->shown(), ListStateView::Shown::spinner);
    clickTab(page, 2);
    ASSERT_TRUE(waitForRequest(kRecent, 2));
    ASSERT_TRUE(waitUntil([&] { return model(page)->rowCount() > 0; }, 5000));
    ASSERT_TRUE(allRepliesIn()); // the first reply arrives meanwhile
    // Checked again after the late reply, since with no rows the loop below would pass without
    // testing anything.
    ASSERT_GT(model(page)->rowCount(), 0);
    // A bullish row here would mean the reply for all kinds had replaced the SELL rows.
    for (int i = 0; i < model(page)->rowCount(); ++i) {
        EXPECT_FALSE(model(page)->index(i, 0).data(SignalBullishRole).toBool()) << i;
    }
}

TEST_F(AllSignalsPageTest, CardTextsAndTheWayToTheStock)
{
    // Both entries leave "time" empty, so the date has to come from created_at: 20:04 UTC on 2
    // January is 04:04 on 3 January at UTC+8.
    double_.addFault("GET", kRecent, Fault::rawBody(R"([
      {"id": "1", "stock_name": "Flat Co", "ts_code": "600101.VX", "strategy_name": "Calm", "signal_type": "buy",
       "price": 10, "pct_chg": 0, "time": "", "created_at": "2026-01-02T20:04:05Z"},
      {"id": "2", "stock_name": "Up Co", "ts_code": "000106.VX", "strategy_name": "Rise", "signal_type": "BUY",
       "price": 12.345, "pct_chg": 1.254, "time": "", "created_at": "2026-01-02T03:04:05Z"}
    ])"));
    AllSignalsPage* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return model(page)->rowCount() == 2; }, 5000));
    const auto cell = [&](int row, int role) { return model(page)->index(row, 0).data(role); };
    EXPECT_EQ(cell(0, SignalTitleRole).toString(), "Flat Co (600101.VX)");
    EXPECT_EQ(cell(0, SignalDateRole).toString(), "2026-01-03"); // local time, UTC+8
    EXPECT_FALSE(cell(0, SignalBullishRole).toBool()); // only "BUY" is bullish
    // A change of 0 gets neither a sign nor a gain's colour; 1.254 in the next row is rounded to
    // two places and gets a plus.
    EXPECT_EQ(cell(0, SignalChangeRole).toString(), "0.00%");
    EXPECT_EQ(colourOrGrey(cell(0, SignalChangeColorRole).value<QColor>(), page->palette()).rgba(), 0xFF9E9E9Eu);
    EXPECT_EQ(cell(0, SignalStrategyRole).toString(), S::current().strategyName(QStringLiteral("Calm")));
    EXPECT_TRUE(cell(1, SignalBullishRole).toBool());
    EXPECT_EQ(cell(1, SignalPriceRole).toString(), "12.35");
    EXPECT_EQ(cell(1, SignalChangeRole).toString(), "+1.25%");
    EXPECT_EQ(cell(1, SignalChangeColorRole).value<QColor>().rgba(), 0xFF33BD65u);

    QListView* view = page->body()->list()->view();
    view->setFocus();
    // Return acts on the current row, so the second card is made current and its code is the one
    // expected in the location.
    view->setCurrentIndex(model(page)->index(1, 0));
    // Must be set up before the key press, which navigates to a route these tests do not register;
    // the location changes all the same.
    const auto missing = testing::expectMissingRoute(QStringLiteral("/stock-detail"), context());
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(router().location(), AppLocations::stockDetail(QStringLiteral("000106.VX")));
}

TEST_F(AllSignalsPageTest, NoSignalsSayNoSignalDataAlone)
{
    // A good reply with no entries, which has to look different from a failed load.
    double_.addFault("GET", kRecent, Fault::rawBody("[]"));
    AllSignalsPage* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->body()->shown() == ListStateView::Shown::empty; }, 5000));
    auto* empty = find<EmptyWidget>(QStringLiteral("noSignalData"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), S::current().noSignalData());
    EXPECT_EQ(empty->glyph(), 0) << "the text alone, no icon above it";
}

// A load empties the list first: the spinner shows while it runs, on
// opening and on a change of tab, never "No signal data" before a reply
// says so.
TEST_F(AllSignalsPageTest, TheSpinnerNotNoSignalDataShowsWhileALoadRuns)
{
    // A held reply stays back until releaseHeld(), so the loading state can be looked at without
    // racing a timer.
    double_.addFault("GET", kRecent, Fault::held());
    AllSignalsPage* page = open();
    ASSERT_NE(page, nullptr);
    // Pass 0 looks at the opening load. Pass 1 starts with the first tab's rows in the list, so a
    // row count of 0 there shows that the change of tab dropped them.
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        if (tab > 0) {
            double_.addFault("GET", kRecent, Fault::held());
            clickTab(page, tab);
            // Opening sent request 1, so the change to tab 1 is request 2.
            ASSERT_TRUE(waitForRequest(kRecent, tab + 1));
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(model(page)->rowCount(), 0);
        EXPECT_EQ(find<EmptyWidget>(QStringLiteral("noSignalData")), nullptr);
        EXPECT_NE(find(QStringLiteral("pageLoading")), nullptr);
        ASSERT_TRUE(double_.releaseHeld());
        ASSERT_TRUE(waitUntil([&] { return model(page)->rowCount() > 0; }, 5000));
        EXPECT_EQ(find<EmptyWidget>(QStringLiteral("noSignalData")), nullptr);
        EXPECT_EQ(find(QStringLiteral("pageLoading")), nullptr);
    }
}

TEST_F(AllSignalsPageTest, AFailedLoadSaysWhyNotNoSignalData)
{
    double_.addFault("GET", kRecent, Fault::withStatus(503, QStringLiteral("down")));
    AllSignalsPage* page = open();
    ASSERT_NE(page, nullptr);
    // Failed and empty both leave the list without rows; only the state tells them apart.
    ASSERT_TRUE(waitUntil([&] { return page->body()->shown() == ListStateView::Shown::failed; }, 5000));
    EXPECT_EQ(page->body()->failureView()->text(), "down");
    EXPECT_EQ(find<EmptyWidget>(QStringLiteral("noSignalData")), nullptr);
}

} // namespace
} // namespace veldrun
