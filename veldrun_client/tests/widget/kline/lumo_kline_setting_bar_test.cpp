// The setting bar: its clock (anew each time its page shows it), its texts,
// the drawing mode with the drawing menu bar under it, and the dialogs its
// icons open.
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"

#include "lumo_kline/src/framework/draw/draw_state.h"
#include "lumo_kline/src/framework/draw/draw_type.h"
#include "lumo_kline/src/kline_controller/draw_binding.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/widget/kline/kline_setting_dialog.h"
#include "veldrun_client/src/widget/kline/lumo_kline_draw_menubar.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"
#include "veldrun_client/tests/support/chart_chrome_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace veldrun {
namespace {

using namespace std::chrono_literals;

// Checks the setting bar with a clock that moves only when a test advances it, so elapsed times
// are exact and no test waits. The bar counts seconds while its page shows it, and most clock
// tests pair a show, hide or stop with an advance and then read the label. Other tests click the
// bar's icons and look at the drawing state of the controller or at the dialog that opens. The
// duration format is a static function, so it is tested first, without a chart.
TEST(LumoKlineSettingBarFormat, DurationTexts)
{
    // Hours appear only from 3600 seconds on and are not padded, while minutes and seconds have
    // two digits. So 3599 is "59:59", and 3725 = 3600 + 2 * 60 + 5 gives "1:02:05".
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},      {9, "00:09"},      {75, "01:15"},       {3599, "59:59"},
        {3600, "1:00:00"}, {3725, "1:02:05"}, {36000, "10:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LumoKlineSettingBar::formatDuration(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    }
}

class SettingBarTest : public testing::ChartChromeFixture {
protected:
    // Mounts the bar directly in the window. Tests that must hide the bar with its surroundings
    // build it themselves, with a parent they can hide.
    LumoKlineSettingBar* makeBar(bool isTraining, int remaining = 0)
    {
        bar = mount(new LumoKlineSettingBar(chart(), isTraining, QStringLiteral("Random"), remaining, clock));
        return bar;
    }
    lumo_kline::DrawBinding& draw() { return controller().drawBinding(); }
    const lumo_kline::DrawState& drawState() { return draw().drawState(); }

    LumoKlineSettingBar* bar = nullptr;
};

TEST_F(SettingBarTest, TheTrainingClockTicksFromTheBarsCreationAndSurvivesNewTexts)
{
    makeBar(true, 5);
    showChart();
    ASSERT_NE(bar->elapsedLabel(), nullptr);
    EXPECT_EQ(bar->elapsedLabel()->text(), QStringLiteral("00:00"));
    EXPECT_EQ(bar->remainingLabel()->text(), QStringLiteral("Remaining 5 days"));
    EXPECT_TRUE(bar->remainingLabel()->isVisible());

    clock.advance(75s);
    EXPECT_EQ(bar->elapsedLabel()->text(), QStringLiteral("01:15"));
    // The label is remembered before the texts change. Had the bar been rebuilt, the pointer would
    // differ, and the count might have begun again instead of going from 01:15 to 01:16.
    QLabel* elapsed = bar->elapsedLabel();
    bar->setTitle(QStringLiteral("Minute"));
    bar->setRemainingCount(0);
    clock.advance(1s);
    EXPECT_EQ(bar->elapsedLabel(), elapsed) << "updated in place";
    EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("Minute"));
    EXPECT_EQ(elapsed->text(), QStringLiteral("01:16"));
    EXPECT_FALSE(bar->remainingLabel()->isVisible()) << "no count, no calendar group";
    EXPECT_TRUE(elapsed->isVisible());

    // Deleting the bar must also take its timer off the clock. A timer left behind would call into
    // freed memory at the next advance.
    delete bar;
    EXPECT_EQ(clock.activeTimers(), 0);
    clock.advance(5s); // nothing ticks into the gone bar
}

TEST_F(SettingBarTest, TheClockStartsWhenTheBarShowsAndAnewWhenItShowsAgain)
{
    // On a page that shows the chart once it has loaded.
    auto* hidden = mount(new QWidget);
    // Hidden explicitly before the window shows, because showing a parent does not show a child
    // that was hidden this way. The bar inside it therefore stays unseen, and the 5 seconds that
    // follow do not count.
    hidden->hide();
    bar = new LumoKlineSettingBar(chart(), true, QStringLiteral("Review"), 0, clock, hidden);
    showChart();
    clock.advance(5s);
    EXPECT_FALSE(bar->isClockRunning());
    EXPECT_EQ(bar->elapsedLabel()->text(), QStringLiteral("00:00"));

    hidden->show();
    EXPECT_TRUE(bar->isClockRunning());
    EXPECT_EQ(bar->elapsedLabel()->text(), QStringLiteral("00:00"));
    clock.advance(2s);
    EXPECT_EQ(bar->elapsedLabel()->text(), QStringLiteral("00:02"));
    // The page shows something else in its place (a spinner), then the bar
    // again: a new clock.
    hidden->hide();
    // Hiding stops the clock and showing resets it: after 2 s shown and 1 s hidden the label reads
    // 00:00, neither 00:02 nor 00:03.
    EXPECT_FALSE(bar->isClockRunning());
    clock.advance(1s);
    hidden->show();
    EXPECT_EQ(bar->elapsedLabel()->text(), QStringLiteral("00:00"));
    clock.advance(1s);
    EXPECT_EQ(bar->elapsedLabel()->text(), QStringLiteral("00:01"));
    // Shown twice, yet one timer: the first must have been released, or each showing would add
    // another tick per second.
    EXPECT_EQ(clock.activeTimers(), 1);
}

TEST_F(SettingBarTest, AStoppedClockKeepsTheTimeItReachedForGood)
{
    auto* body = mount(new QWidget);
    bar = new LumoKlineSettingBar(chart(), true, QStringLiteral("Random"), 0, clock, body);
    showChart();
    clock.advance(3s);
    // Unlike hiding, this stop is final. The label stays at 00:03 through 10 more seconds, and
    // hiding and showing the body, which resets a running clock, changes nothing.
    bar->stopClock();
    EXPECT_FALSE(bar->isClockRunning());
    EXPECT_EQ(clock.activeTimers(), 0);
    clock.advance(10s);
    EXPECT_EQ(bar->elapsedLabel()->text(), QStringLiteral("00:03"));

    // Taken off its page and shown again, it neither starts anew nor runs.
    body->hide();
    clock.advance(1s);
    body->show();
    clock.advance(5s);
    EXPECT_FALSE(bar->isClockRunning());
    EXPECT_EQ(bar->elapsedLabel()->text(), QStringLiteral("00:03"));
    EXPECT_EQ(bar->elapsedSeconds(), 3);
}

TEST_F(SettingBarTest, AnotherPageOrTabOverTheBarsPageLeavesTheClockRunning)
{
    // The bar in the body of a tab's page, on a router beside another tab
    // and a page that covers the tabs.
    QPointer<QWidget> body;
    toolkit::Router::Config config;
    config.initialLocation = QStringLiteral("/chart");
    config.branches = {
        {QStringLiteral("/chart"),
         [&](const toolkit::RouteMatch&) {
             auto* page = new QWidget;
             body = new QWidget(page);
             (new QVBoxLayout(page))->addWidget(body);
             bar = new LumoKlineSettingBar(chart(), true, QStringLiteral("Random"), 0, clock, body);
             (new QVBoxLayout(body))->addWidget(bar);
             return page;
         },
         {}},
        {QStringLiteral("/tab"), [](const toolkit::RouteMatch&) { return new QWidget; }, {}},
    };
    // The shell wraps the area that holds the two tabs, and the cover route lies outside the
    // branches, so it can lie over both.
    config.shell = [](toolkit::Router&, QWidget* branchArea) {
        auto* shell = new QWidget;
        (new QVBoxLayout(shell))->addWidget(branchArea);
        return shell;
    };
    config.routes = {{QStringLiteral("/cover"), [](const toolkit::RouteMatch&) { return new QWidget; }}};
    auto* router = mount(new toolkit::Router(std::move(config)));
    showChart();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    clock.advance(2s);

    struct Case {
        const char* away;
        std::function<void()> leave;
        std::function<void()> back;
        const char* shown; // after 1 s away and 1 s back
    };
    // The cases run in order on one clock that already stands at 2 s. The covering page adds 1 s
    // away and 1 s back, giving 4, and the other tab gives 6 the same way. Hiding the body starts
    // anew, so only the second after it comes back counts.
    const Case cases[] = {
        {"a page over it", [&] { router->push(QStringLiteral("/cover")); }, [&] { router->pop(); }, "00:04"},
        {"another tab", [&] { router->goBranch(1); }, [&] { router->goBranch(0); }, "00:06"},
        {"its body hidden", [&] { body->hide(); }, [&] { body->show(); }, "00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        c.leave();
        // The bar is out of sight in all three cases, so visibility alone cannot decide about the
        // clock. Only the last case hides the bar's own body; the other two act on the router
        // around it.
        ASSERT_FALSE(bar->isVisible());
        clock.advance(1s);
        c.back();
        ASSERT_TRUE(bar->isVisible());
        clock.advance(1s);
        EXPECT_EQ(bar->elapsedLabel()->text(), QString::fromLatin1(c.shown));
    }
}

TEST_F(SettingBarTest, WithoutTheTrainingFlagNoClockRuns)
{
    // The 7 remaining days are passed on purpose to show that the flag decides: without it both
    // the elapsed and the remaining label are absent, not just hidden.
    makeBar(false, 7);
    showChart();
    EXPECT_FALSE(bar->hasClock());
    EXPECT_FALSE(bar->isClockRunning());
    EXPECT_EQ(bar->elapsedLabel(), nullptr);
    EXPECT_EQ(bar->remainingLabel(), nullptr);
    EXPECT_EQ(clock.activeTimers(), 0);
}

TEST_F(SettingBarTest, DrawingModeOffDropsTheDrawingBeingPlacedAndKeepsFinishedOnes)
{
    makeBar(true);
    showChart();
    // This fixture does not prepare drawing, so the state starts as Exited and the button alone
    // has to bring it to Prepared.
    EXPECT_TRUE(drawState().isExited());
    EXPECT_EQ(bar->drawMenubar(), nullptr);

    bar->drawModeButton()->click();
    EXPECT_TRUE(bar->isDrawMode());
    EXPECT_TRUE(drawState().isPrepared());
    ASSERT_NE(bar->drawMenubar(), nullptr);
    EXPECT_EQ(bar->drawModeButton()->color(), QColor(0xFF33BD65u));

    placeSelectedLine();
    // Begins a second line and leaves it unfinished. Switching the mode off must drop this one and
    // keep the first, so one drawing remains.
    startLine();
    bar->drawModeButton()->click();
    EXPECT_FALSE(bar->isDrawMode());
    EXPECT_TRUE(drawState().isExited());
    EXPECT_EQ(drawingCount(), 1u) << "the finished line stays, the started one is dropped";
    QApplication::processEvents();
    EXPECT_EQ(bar->drawMenubar(), nullptr) << "the menu bar leaves the tree";
}

TEST_F(SettingBarTest, IndicatorsIconOpensTheHookedDialogOwnedByThePage)
{
    makeBar(true);
    showChart();
    bar->indicatorsButton()->click();
    // Until a builder is set, the click is accepted and opens nothing.
    EXPECT_EQ(overlay->dialogCount(), 0) << "no dialog hooked";

    int built = 0;
    // The builder supplies the dialog's content and is called when the icon is clicked, once for
    // the one dialog opened here.
    bar->setIndicatorDialogBuilder([&built](const lumo_kline::KlineChart&, const DialogManager::Handle&) {
        ++built;
        return new QLabel(QStringLiteral("indicators"));
    });
    bar->indicatorsButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(built, 1);
    toolkit::OverlayDialog* shown = dialog(QStringLiteral("IndicatorSelectDialog"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->alignment(), Qt::AlignBottom | Qt::AlignHCenter);
    // The dialog names the bar as its owner, which ties it to the page the bar is on.
    EXPECT_EQ(shown->owner(), bar);
}

TEST_F(SettingBarTest, SettingsIconOpensTheSettingDialogAtTheBottom)
{
    makeBar(false);
    showChart();
    bar->settingsButton()->click();
    QApplication::processEvents();
    toolkit::OverlayDialog* shown = dialog(QStringLiteral("KlineSettingDialog"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->alignment(), Qt::AlignBottom | Qt::AlignHCenter);
    // The dialog is found by its tag, and its content by type. The bar was made without the
    // training flag, so the settings do not depend on the clock.
    EXPECT_NE(shown->findChild<KlineSettingDialog*>(), nullptr);
}

} // namespace
} // namespace veldrun
