// Volume switched on in the main chart through the indicator dialog: the
// training pages take it out again at every display change, the other chart
// pages keep what the user chose.
#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "testing/service_double/src/service_state.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/provider/kline_state_notifier.h"
#include "veldrun_client/src/widget/kline/indicator_select_dialog.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"
#include "veldrun_client/tests/support/chart_page_fixture.h"

#include <QAbstractButton>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace veldrun {
namespace {

using service_double::ServiceState;

// Declared ahead because the case's opener takes the fixture by reference, while the fixture names
// the case as its parameter type.
class ChartPageIndicatorsTest;

struct IndicatorCase {
    const char* name;
    // Opens the page with its chart shown; false when it did not open.
    std::function<bool(ChartPageIndicatorsTest&)> open;
    // Expected both of the dialog's switch after the click and of the controller's main keys, then
    // and after one more notification.
    bool keepsMainVolume;
    bool signedOut = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages;
// without it the struct would show as raw bytes.
void PrintTo(const IndicatorCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChartPageIndicatorsTest : public testing::ChartPageFixtureOf<testing::PkPageFixture>,
                                 public ::testing::WithParamInterface<IndicatorCase> {
public:
    // Chosen per case: GuestTrial runs signed out, the other four as the demo trader.
    Account account() const override { return GetParam().signedOut ? Account::signedOut : Account::demoTrader; }
    using PkPageFixture::openBattle;

    bool waitFor(const QString& objectName)
    {
        return waitUntil([&] { return find(objectName) != nullptr; });
    }
    bool openTraining()
    {
        // Qualified because this class's own openTraining, which takes no argument, hides the
        // inherited one.
        if (PageFixture::openTraining(TrainType::random) == nullptr) {
            return false;
        }
        return waitFor(QStringLiteral("trainingChart"));
    }
    bool openReview()
    {
        // A review needs a finished session, so one is added for the trader first. With an empty
        // list value(0) yields an empty id instead of reading out of range.
        const QStringList ids = double_.state().addFinishedSessions(ServiceState::traderEmail(), 1);
        push(AppLocations::trainingReview(ids.value(0)));
        return waitFor(QStringLiteral("reviewFrame"));
    }
    // The main chart's volume switch in the indicator dialog of the bar on
    // screen, switched on; answers its state once the page has answered.
    bool switchMainVolumeOn()
    {
        LumoKlineSettingBar* shown = bar();
        EXPECT_NE(shown, nullptr);
        // EXPECT_NE records the failure but runs on, so null still has to be caught here; the
        // ASSERT macros can't be used in a function that returns bool.
        if (shown == nullptr || !click(shown->indicatorsButton())) {
            return false;
        }
        auto* toggle = find<QAbstractButton>(QStringLiteral("indicatorSwitch_volume"));
        EXPECT_NE(toggle, nullptr);
        if (toggle == nullptr) {
            return false;
        }
        // The click flips the switch, so it has to start off; from on, the same click would take
        // the volume out.
        EXPECT_FALSE(toggle->isChecked());
        if (auto* scroll = find<QScrollArea>(QStringLiteral("indicatorDialogScroll"))) {
            scroll->ensureWidgetVisible(toggle);
        }
        EXPECT_TRUE(click(toggle));
        // Lets queued events run before the switch is read, so that a page that takes the volume
        // out again can have done so.
        QCoreApplication::processEvents();
        // Read while the dialog is still up, before the dismissal below.
        const bool on = toggle->isChecked();
        context().overlay().dismissDialog(IndicatorSelectDialog::tag);
        return on;
    }
};

TEST_P(ChartPageIndicatorsTest, MainChartVolumeStaysWhereTheUserSwitchesItOn)
{
    using lumo_kline::IndicatorType;
    const IndicatorCase& c = GetParam();
    ASSERT_TRUE(c.open(*this));
    lumo_kline::LumoKlineController* controller = chart();
    ASSERT_NE(controller, nullptr);
    // With volume already in the main chart, the pages that keep it would pass without the click
    // having done anything.
    ASSERT_FALSE(controller->mainIndicatorKeys().contains(IndicatorType::volume));

    // For Training both sides are false: the switch is clicked on and reads off again. For Battle
    // both are true.
    EXPECT_EQ(switchMainVolumeOn(), c.keepsMainVolume);
    EXPECT_EQ(controller->mainIndicatorKeys().contains(IndicatorType::volume), c.keepsMainVolume);
    // Another display change.
    root_->notifier(klineStateProvider(KlineControllerKey(lumo_kline::KlineChart(*controller))))->notifyListeners();
    QCoreApplication::processEvents();
    // No new choice was made in between, so the result must equal the one before the notification.
    EXPECT_EQ(controller->mainIndicatorKeys().contains(IndicatorType::volume), c.keepsMainVolume);
    // Taking volume out must leave the other main indicators alone; MA stands for them in every
    // case.
    EXPECT_TRUE(controller->mainIndicatorKeys().contains(IndicatorType::ma));
}

// The last argument turns each name into the test's suffix, as in ".../Training", so names must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, ChartPageIndicatorsTest,
    ::testing::Values(
        IndicatorCase{"Training", [](ChartPageIndicatorsTest& t) { return t.openTraining(); }, false},
        IndicatorCase{"GuestTrial", [](ChartPageIndicatorsTest& t) { return t.openGuestTrial(); }, false, true},
        IndicatorCase{"Battle", [](ChartPageIndicatorsTest& t) { return t.openBattle() != nullptr; }, true},
        IndicatorCase{"Review", [](ChartPageIndicatorsTest& t) { return t.openReview(); }, true},
        IndicatorCase{"StockDetail", [](ChartPageIndicatorsTest& t) { return t.openStockDetail(); }, true}),
    [](const ::testing::TestParamInfo<IndicatorCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace veldrun
