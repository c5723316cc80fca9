// The indicator parameter pages over the training page's chart: start
// values, stepper ranges, saves (chart record, recomputed candles, rows,
// store, toast, pop), back discarding every edit, the MA and EMA switches,
// keys without a view and a missing or gone chart.
#include "veldrun_client/tests/pages/indicator/indicator_page_fixture.h"

#include "lumo_kline/src/model/candle_model.h"
#include "veldrun_client/src/config/chart_choice.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/page_app_bar.h"
#include "veldrun_client/src/widget/toggle_switch.h"

#include <nlohmann/json.hpp>

#include <any>

namespace veldrun {
namespace {

using testing::IndicatorPageFixture;

class IndicatorSettingPageTest : public IndicatorPageFixture {
protected:
    // Fetched from the controller on each call, so a test sees the candles as they are after a
    // save.
    [[nodiscard]] lumo_kline::KlineData& data() const { return controller().curKlineData(); }
    // A visible candle far enough from the oldest to carry every value.
    [[nodiscard]] const lumo_kline::CandleModel& visibleCandle() const { return *data().list().at(data().start()); }
    [[nodiscard]] QString valueText(StepperIndicatorSetting& view, int row) const
    {
        return view.valueLabel(row)->text();
    }
    // The stored configuration's record of `name`.
    [[nodiscard]] static nlohmann::ordered_json storedRecord(const char* name)
    {
        const auto json = nlohmann::ordered_json::parse(stored().toStdString(), nullptr, false);
        // The checks run in this order because contains() needs a parsed object, and reading an
        // absent key from a const json object is not allowed. Without a record the result is a
        // null json value.
        if (json.is_discarded() || !json.contains("indicators") || !json["indicators"].contains(name)) {
            return {};
        }
        return json["indicators"][name];
    }
    void pressBack()
    {
        auto* page = qobject_cast<IndicatorSettingPage*>(currentPage());
        // A failure here ends only this helper; the calling test goes on with its next statement.
        ASSERT_NE(page, nullptr);
        click(page->appBar()->backButton());
    }
};

TEST_F(IndicatorSettingPageTest, ViewsStartFromTheChartsCurrentValues)
{
    auto* macd = openView<MACDIndicatorSetting>(QStringLiteral("macd"));
    ASSERT_NE(macd, nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("settingName_0"))->text(), QStringLiteral("Short Period"));
    EXPECT_EQ((QStringList{valueText(*macd, 0), valueText(*macd, 1), valueText(*macd, 2)}),
              (QStringList{"12", "26", "9"}));
    EXPECT_EQ(qobject_cast<IndicatorSettingPage*>(currentPage())->appBar()->titleLabel()->text(),
              QStringLiteral("Indicator settings macd"));
    EXPECT_EQ(macd->saveButton()->text(), QStringLiteral("save"));
    // Leaves without saving, so the chart keeps its values and the dialog is there again for the
    // next openView().
    pressBack();

    // The main-chart BOLL is read, not the sub-chart one.
    chart().setIndicatorsConfig(indicators().copyWith({.boll = indicators().boll()->copyWith({30, 3})}));
    auto* boll = openView<BOLLIndicatorSetting>(QStringLiteral("boll"));
    ASSERT_NE(boll, nullptr);
    // Periods are shown as whole numbers and the deviation with one decimal, so 30 and 3 read "30"
    // and "3.0".
    EXPECT_EQ((QStringList{valueText(*boll, 0), valueText(*boll, 1)}), (QStringList{"30", "3.0"}));
    EXPECT_EQ(find<QLabel>(QStringLiteral("settingName_1"))->text(), QStringLiteral("Std"));
    EXPECT_EQ(boll->saveButton()->text(), QStringLiteral("Save"));
    pressBack();

    auto* kdj = openView<KDJIndicatorSetting>(QStringLiteral("kdj"));
    ASSERT_NE(kdj, nullptr);
    EXPECT_EQ((QStringList{valueText(*kdj, 0), valueText(*kdj, 1), valueText(*kdj, 2)}), (QStringList{"9", "3", "3"}));
    pressBack();

    auto* rsi = openView<RSIIndicatorSetting>(QStringLiteral("rsi"));
    ASSERT_NE(rsi, nullptr);
    ASSERT_EQ(rsi->rowCount(), 3);
    EXPECT_EQ((QStringList{rsi->nameLabel(0)->text(), rsi->nameLabel(1)->text(), rsi->nameLabel(2)->text()}),
              (QStringList{"RSI6:", "RSI12:", "RSI24:"}));
    pressBack();

    // MA shows its offered periods in stored order, on for the drawn ones.
    const auto& ma = *indicators().ma();
    // Offered periods are 5, 10, 20, 30 and 60, so entries 3 and 0 draw 30 and 5, deliberately out
    // of ascending order.
    chart().setIndicatorsConfig(indicators().copyWith({.ma = ma.copyWith({ma.allCalcParams().at(3), ma.allCalcParams().at(0)})}));
    auto* maView = openView<MAIndicatorSetting>(QStringLiteral("ma"));
    ASSERT_NE(maView, nullptr);
    std::vector<int> offered;
    std::vector<int> drawn;
    for (const auto& p : maView->allCalcParams()) {
        offered.push_back(p.count);
    }
    for (const auto& p : maView->calcParams()) {
        drawn.push_back(p.count);
    }
    EXPECT_EQ(offered, (std::vector<int>{5, 10, 20, 30, 60}));
    // The drawn list keeps the order in which it was set, 30 before 5; opening the page does not
    // sort it.
    EXPECT_EQ(drawn, (std::vector<int>{30, 5}));
    EXPECT_EQ(find<QLabel>(QStringLiteral("periodLabel_5"))->text(), QStringLiteral("MA5: "));
    // Switches are indexed by the offered list, not the drawn one: index 3 is 30, which is drawn,
    // and index 1 is 10, which is not.
    EXPECT_TRUE(maView->periodSwitch(3)->isChecked());
    EXPECT_FALSE(maView->periodSwitch(1)->isChecked());
}

TEST_F(IndicatorSettingPageTest, SteppersStopAtTheEndsOfTheirRanges)
{
    // Row index from the top, direction, and number of clicks.
    struct Press {
        int row;
        int delta;
        int times;
    };
    struct Case {
        const char* name;
        const char* key;
        std::vector<Press> presses;
        QStringList values; // every row afterwards
    };
    // Most cases press further than the range allows, so the result shows the limit. MACD starts
    // at 12, 26, 9: 45 steps up would give 57 but stop at 50, even though that lies above the long
    // period. The long period going down 20 would reach 6 but stops at 13, one above the short
    // one. BOLL starts at 20 and 2.0, and five steps down on the deviation stop at 0.0.
    const std::vector<Case> cases{
        {"MACD short reaches 50 with long 26", "macd", {{0, 1, 45}}, {"50", "26", "9"}},
        {"MACD long stops at short + 1", "macd", {{1, -1, 20}}, {"12", "13", "9"}},
        {"MACD long and signal stop at 100 and 20", "macd", {{1, 1, 80}, {2, 1, 15}}, {"12", "100", "20"}},
        {"MACD short and signal stop at 1", "macd", {{0, -1, 15}, {2, -1, 10}}, {"1", "26", "1"}},
        {"BOLL std down to 0.0", "boll", {{1, -1, 5}}, {"20", "0.0"}},
        {"BOLL std up to 20", "boll", {{1, 1, 25}}, {"20", "20.0"}},
        {"BOLL mid stops at 1", "boll", {{0, -1, 25}}, {"1", "2.0"}},
        {"BOLL mid stops at 100", "boll", {{0, 1, 85}}, {"100", "2.0"}},
        {"KDJ bounds", "kdj", {{0, 1, 25}, {1, -1, 5}, {2, 1, 10}}, {"30", "1", "10"}},
        {"RSI lines move alone", "rsi", {{0, 1, 1}, {2, 1, 80}}, {"7", "12", "100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorSettingPage* page = openSetting(QString::fromLatin1(c.key));
        ASSERT_NE(page, nullptr);
        // The common base of the stepper views is enough here, which lets one loop serve all four
        // indicators.
        auto* view = qobject_cast<StepperIndicatorSetting*>(page->view());
        ASSERT_NE(view, nullptr);
        for (const Press& p : c.presses) {
            press(*view, p.row, p.delta, p.times);
        }
        QStringList values;
        // Reads every row, including those not pressed, so a step that moves a neighbouring value
        // is caught.
        for (int row = 0; row < view->rowCount(); ++row) {
            values << valueText(*view, row);
        }
        EXPECT_EQ(values, c.values);
        // Back drops the edits, so the next case on the same key starts from the defaults again.
        pressBack();
    }
}

TEST_F(IndicatorSettingPageTest, RsiStepRenamesOnlyThatLine)
{
    auto* rsi = openView<RSIIndicatorSetting>(QStringLiteral("rsi"));
    ASSERT_NE(rsi, nullptr);
    // A copy taken before the steps, to compare the untouched parts of each line with.
    const std::vector<lumo_kline::RsiParam> before = rsi->calcParams();
    press(*rsi, 0, 1);
    // 12 minus 5 gives 7, the period the first line has just reached from 6; equal periods are
    // neither refused nor merged.
    press(*rsi, 1, -1, 5);
    ASSERT_EQ(rsi->calcParams().size(), 3u);
    EXPECT_EQ(rsi->calcParams()[0].tips.label, "RSI7:");
    EXPECT_EQ(rsi->calcParams()[1].tips.label, "RSI7:") << "two lines may share a period";
    EXPECT_EQ(rsi->calcParams()[2].tips.label, before[2].tips.label);
    // A step changes the period and the label made from it, while colour and precision stay with
    // the line.
    EXPECT_EQ(rsi->calcParams()[0].tips.style.color, before[0].tips.style.color);
    EXPECT_EQ(rsi->calcParams()[0].tips.precision, before[0].tips.precision);
    EXPECT_EQ(rsi->nameLabel(0)->text(), QStringLiteral("RSI7:"));
}

TEST_F(IndicatorSettingPageTest, SaveAppliesRecomputesStoresAndLeaves)
{
    // Opened before the parameter pages so that the later checks can find it again, with rebuilt
    // rows, after each save.
    IndicatorSelectDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    const lumo_kline::MACDParam oldMacd = indicators().macd()->calcParam();
    (void)data().calcuMacdMinmax(oldMacd, data().start(), data().end(), true);
    // Copied after calculating with the old periods, as a baseline that the saved periods must
    // move away from.
    const auto oldDif = visibleCandle().macdDif;
    ASSERT_TRUE(oldDif.has_value());

    // MACD 13/26/10.
    auto* macd = openView<MACDIndicatorSetting>(QStringLiteral("macd"));
    ASSERT_NE(macd, nullptr);
    // One step up on rows 0 and 2 turns 12, 26, 9 into 13, 26, 10; the long period is left alone.
    press(*macd, 0, 1);
    press(*macd, 2, 1);
    ASSERT_TRUE(click(macd->saveButton()));
    EXPECT_EQ(currentPage(), trainingPage) << "popped";
    EXPECT_EQ(lastToast(), QStringLiteral("success"));
    const lumo_kline::MACDParam saved{13, 26, 10};
    EXPECT_EQ(indicators().macd()->calcParam(), saved);
    EXPECT_EQ(indicators().macd()->name(), QStringLiteral("MACD")) << "other fields kept";
    // Has to be copied before the calculation below writes to the same candle. The copy is what
    // the save left behind, and the direct calculation gives the value to expect.
    const auto savedDif = visibleCandle().macdDif;
    (void)data().calcuMacdMinmax(saved, data().start(), data().end(), true);
    EXPECT_EQ(savedDif, visibleCandle().macdDif) << "recomputed with the new periods";
    EXPECT_NE(savedDif, oldDif);
    // The store holds the periods under the short names s, l and m, so renaming one of them would
    // fail here.
    EXPECT_EQ(storedRecord("macd")["calcParam"], (nlohmann::ordered_json{{"s", 13}, {"l", 26}, {"m", 10}}));
    EXPECT_TRUE(subKeys().contains(QStringLiteral("macd")));
    EXPECT_NE(find(IndicatorSelectDialog::tag), nullptr) << "the dialog is back";

    // BOLL 20 with std 0: saved as the Parts allow, values for the new set.
    auto* boll = openView<BOLLIndicatorSetting>(QStringLiteral("boll"));
    ASSERT_NE(boll, nullptr);
    press(*boll, 0, -1, 2);
    // The deviation moves by 1 per click, so two clicks take 2.0 to 0 while the period goes from
    // 20 to 18.
    press(*boll, 1, -1, 2);
    ASSERT_TRUE(click(boll->saveButton()));
    EXPECT_EQ(indicators().boll()->calcParam(), (lumo_kline::BOLLParam{18, 0}));
    // The main and the sub-chart BOLL have separate records, and saving the first must not write
    // to the second.
    EXPECT_NE(indicators().subBoll()->calcParam(), (lumo_kline::BOLLParam{18, 0})) << "sub-chart BOLL kept";
    EXPECT_EQ(storedRecord("boll")["calcParam"], (nlohmann::ordered_json{{"n", 18}, {"std", 0}}));
    EXPECT_TRUE(mainKeys().contains(QStringLiteral("boll"))) << "a hidden indicator is shown by a save";
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("indicatorSwitch_boll"))->isChecked(), true)
        << "the dialog rows rebuilt";

    // RSI first line 7.
    auto* rsi = openView<RSIIndicatorSetting>(QStringLiteral("rsi"));
    ASSERT_NE(rsi, nullptr);
    press(*rsi, 0, 1);
    ASSERT_TRUE(click(rsi->saveButton()));
    ASSERT_EQ(indicators().rsi()->calcParams().size(), 3u);
    // Only the count and the label of the first line follow the step from 6 to 7; the save keeps
    // all three lines.
    EXPECT_EQ(indicators().rsi()->calcParams()[0].count, 7);
    EXPECT_EQ(indicators().rsi()->calcParams()[0].tips.label, "RSI7:");
    EXPECT_EQ(storedRecord("rsi")["calcParams"][0]["count"], 7);
    // Copied first for the same reason as the MACD value: the next call calculates the candle's
    // list again.
    const auto savedRsi = visibleCandle().rsiList;
    (void)data().calcuRsiMinmax(indicators().rsi()->calcParams(), data().start(), data().end(), true);
    EXPECT_TRUE(savedRsi == visibleCandle().rsiList) << "recomputed with the new periods";
    // One toast for each of the MACD, BOLL and RSI saves.
    EXPECT_EQ(toasts().count(QStringLiteral("success")), 3);
}

TEST_F(IndicatorSettingPageTest, SavingHiddenKdjInAFullAreaShowsItAndEvictsTheOldest)
{
    // Switched as the indicator dialog does: each one stored as chosen, so
    // the chart page shows them again once the parameter page is gone.
    KlineStateNotifier* state = displayState();
    const auto tap = [&](const lumo_kline::IndicatorKey& key) {
        ChartChoice::make(toolkit::Ref(root_.get(), nullptr), chart(), [&] { state->onTapSubIndicator(key); });
    };
    // Walks the supported keys and asks for the current state each time, because every tap changes
    // the list of shown ones.
    for (const lumo_kline::IndicatorKey& key : state->supportSubIndicatorKeys()) {
        if (state->subIndicatorKeys().contains(key)) {
            tap(key);
        }
    }
    ASSERT_TRUE(shownSubs().isEmpty());
    // Fills the area to its four sub-charts, with macd first and therefore the oldest.
    for (auto type : {lumo_kline::IndicatorType::macd, lumo_kline::IndicatorType::rsi, lumo_kline::IndicatorType::subVol,
                      lumo_kline::IndicatorType::maVol}) {
        tap(type);
    }
    ASSERT_EQ(shownSubs(), (QStringList{"macd", "rsi", "subVol", "maVol"}));

    auto* kdj = openView<KDJIndicatorSetting>(QStringLiteral("kdj"));
    ASSERT_NE(kdj, nullptr);
    press(*kdj, 0, 1);
    ASSERT_TRUE(click(kdj->saveButton()));
    EXPECT_EQ(indicators().kdj()->calcParam(), (lumo_kline::KDJParam{10, 3, 3}));
    // Saving an indicator that is hidden also shows it. With four already there, kdj goes to the
    // end and macd drops out, just as when a fifth is switched on in the dialog.
    EXPECT_EQ(shownSubs(), (QStringList{"rsi", "subVol", "maVol", "kdj"}));
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("indicatorSwitch_kdj"))->isChecked());
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("indicatorSwitch_macd"))->isChecked());
}

TEST_F(IndicatorSettingPageTest, EnterSavesAsTheButtonDoesWithoutAClickOnThePage)
{
    ASSERT_NE(openDialog(), nullptr);
    IndicatorSettingPage* page = openSetting(QStringLiteral("macd"));
    ASSERT_NE(page, nullptr);
    auto* view = qobject_cast<StepperIndicatorSetting*>(page->view());
    ASSERT_NE(view, nullptr);
    press(*view, 0, 1);
    // The save button is not clicked; the key press alone has to save the step from 12 to 13, show
    // the toast and pop the page.
    pressKey(Qt::Key_Return);
    EXPECT_EQ(currentPage(), trainingPage) << "saved and popped";
    EXPECT_EQ(indicators().macd()->calcParam(), (lumo_kline::MACDParam{13, 26, 9}));
    EXPECT_EQ(lastToast(), QStringLiteral("success"));
}

TEST_F(IndicatorSettingPageTest, BackDiscardsEveryEdit)
{
    ASSERT_NE(openDialog(), nullptr);
    const QString storedBefore = stored();
    // Holds on to the configuration from before the edits, so the records can be compared after
    // the pages have closed.
    const lumo_kline::IndicatorsConfig before = indicators();
    for (const char* key : {"boll", "macd", "kdj", "rsi"}) {
        SCOPED_TRACE(key);
        IndicatorSettingPage* page = openSetting(QString::fromLatin1(key));
        ASSERT_NE(page, nullptr);
        auto* view = qobject_cast<StepperIndicatorSetting*>(page->view());
        ASSERT_NE(view, nullptr);
        for (int row = 0; row < view->rowCount(); ++row) {
            // Edits every row, so a view that wrote any one of its values through to the chart or
            // the store would be noticed.
            press(*view, row, -1, 2);
        }
        pressBack();
        EXPECT_EQ(currentPage(), trainingPage);
    }
    EXPECT_EQ(indicators().boll(), before.boll());
    EXPECT_EQ(indicators().macd(), before.macd());
    EXPECT_EQ(indicators().kdj(), before.kdj());
    EXPECT_EQ(indicators().rsi(), before.rsi()) << "the same record";
    ASSERT_EQ(indicators().rsi()->calcParams().size(), 3u);
    // The record check above cannot show an edit made inside the record itself, since both sides
    // would then be the same changed object; a fixed value can.
    EXPECT_EQ(indicators().rsi()->calcParams()[0].count, 6) << "its list untouched";
    EXPECT_EQ(stored(), storedBefore);
    // Leaving by back gives no success message, as nothing was saved.
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(IndicatorSettingPageTest, MaSwitchesApplyAtOnceAndThePageStays)
{
    auto* ma = openView<MAIndicatorSetting>(QStringLiteral("ma"));
    ASSERT_NE(ma, nullptr);
    const QWidget* page = currentPage();
    // Reads the configuration anew on each call, because a switch can put a new MA record in place
    // of the old one.
    const auto counts = [this] {
        std::vector<int> list;
        for (const auto& p : indicators().ma()->calcParams()) {
            list.push_back(p.count);
        }
        return list;
    };
    ASSERT_EQ(counts(), (std::vector<int>{5, 10}));

    // 60 is switched on before 20, so the ascending result below cannot come from the order of the
    // clicks.
    ASSERT_TRUE(click(ma->periodSwitch(4))); // 60
    ASSERT_TRUE(click(ma->periodSwitch(2))); // 20
    EXPECT_EQ(counts(), (std::vector<int>{5, 10, 20, 60})) << "sorted by period";
    EXPECT_EQ(currentPage(), page);
    // Each switch is a save of its own: it stores, shows a toast and leaves the page open.
    EXPECT_EQ(toasts().count(QStringLiteral("success")), 2);
    EXPECT_EQ(storedRecord("ma")["calcParams"].size(), 4u);
    EXPECT_EQ(indicators().ma()->allCalcParams().size(), 5u) << "offered periods kept";
    const auto& candle = visibleCandle();
    // The candle holds one average per drawn period, so four drawn periods need four values right
    // after the switch.
    EXPECT_EQ(candle.maList.size(), 4u) << "values for every drawn period";

    for (int index = 0; index < 5; ++index) {
        // Clicks only switches that are on, since a click on the others would turn them on again.
        if (ma->periodSwitch(index)->isChecked()) {
            click(ma->periodSwitch(index));
        }
    }
    EXPECT_TRUE(indicators().ma()->calcParams().empty());
    EXPECT_TRUE(mainKeys().contains(QStringLiteral("ma"))) << "MA stays, without lines";
    EXPECT_EQ(storedRecord("ma")["calcParams"].size(), 0u);

    // Starts from an empty drawn list, so the new line can only be built from the offered entry at
    // the same index, here 10.
    ASSERT_TRUE(click(ma->periodSwitch(1)));
    ASSERT_EQ(indicators().ma()->calcParams().size(), 1u);
    EXPECT_EQ(indicators().ma()->calcParams()[0].tips.label, indicators().ma()->allCalcParams()[1].tips.label);
}

TEST_F(IndicatorSettingPageTest, EmaSwitchReplacesTheRecord)
{
    // Keeps the old record at hand so that the test can check it after the switch.
    const auto before = indicators().ema();
    auto* ema = openView<EMAIndicatorSetting>(QStringLiteral("ema"));
    ASSERT_NE(ema, nullptr);
    ASSERT_TRUE(click(ema->periodSwitch(0))); // 5 off
    EXPECT_NE(indicators().ema(), before);
    // The old record still has its two periods, which shows that the switch built a new one;
    // anyone still holding the old record sees no change.
    ASSERT_EQ(before->calcParams().size(), 2u) << "the old record is not edited";
    ASSERT_EQ(indicators().ema()->calcParams().size(), 1u);
    // The defaults are 5 and 10; with 5 switched off, 10 is left.
    EXPECT_EQ(indicators().ema()->calcParams()[0].count, 10);
    EXPECT_TRUE(mainKeys().contains(QStringLiteral("ema"))) << "shown by the change";
}

TEST_F(IndicatorSettingPageTest, KeysWithoutAViewAndAMissingChart)
{
    // Taken while the training page is in front and passed along with each push below, because the
    // page finds its chart through this key.
    const lumo_kline::KlineChart target = chart();
    for (const char* key : {"sar", "", "volume"}) {
        SCOPED_TRACE(key);
        // Pushes the route directly, since the dialog has no setting button for rows such as sar
        // and volume.
        router().push(AppLocations::indicatorSetting(QString::fromLatin1(key)), std::any(KlineControllerKey(target)));
        // Lets the router finish building the page before it is looked up.
        QCoreApplication::processEvents();
        auto* page = qobject_cast<IndicatorSettingPage*>(currentPage());
        ASSERT_NE(page, nullptr);
        // A page still opens for such a key; it has no view and shows a notice in its place, with
        // the key in the title.
        EXPECT_EQ(page->view(), nullptr);
        ASSERT_NE(find<QLabel>(QStringLiteral("noIndicatorSettings")), nullptr);
        EXPECT_EQ(find<QLabel>(QStringLiteral("noIndicatorSettings"))->text(), QStringLiteral("no settings available"));
        EXPECT_EQ(page->appBar()->titleLabel()->text(), QStringLiteral("Indicator settings ") + QString::fromLatin1(key));
        pressBack();
    }

    // Upper case picks the view too.
    router().push(AppLocations::indicatorSetting(QStringLiteral("MACD")), std::any(KlineControllerKey(target)));
    QCoreApplication::processEvents();
    EXPECT_NE(qobject_cast<MACDIndicatorSetting*>(qobject_cast<IndicatorSettingPage*>(currentPage())->view()), nullptr);
    pressBack();

    // Without the chart: the error page.
    push(AppLocations::indicatorSetting(QStringLiteral("macd")));
    EXPECT_EQ(qobject_cast<IndicatorSettingPage*>(currentPage()), nullptr);
    bool errorShown = false;
    // Searches all labels of the page, so the test does not depend on how the error page is built.
    for (const QLabel* label : currentPage()->findChildren<QLabel*>()) {
        errorShown = errorShown || label->text() == QStringLiteral("参数错误");
    }
    EXPECT_TRUE(errorShown);
}

TEST_F(IndicatorSettingPageTest, SaveAfterTheChartIsGoneDoesNothing)
{
    // Created directly and owned by the test, so that it outlives the page change below; a view
    // inside a page would be removed with it.
    auto view = std::make_unique<MACDIndicatorSetting>(context(), KlineControllerKey(chart()));
    // Leaves an unsaved step from 12 to 13, so that save() has something to write.
    view->step(0, 1);
    // The training page and its chart leave; the view holds the chart weakly.
    go(QStringLiteral("/home"));
    // Makes sure the chart is really gone, otherwise the save below would test the ordinary path.
    // From here on the fixture's chart accessors must not be used.
    ASSERT_FALSE(view->chartAlive());
    // Has to return quietly when its chart is gone, without a success toast.
    view->save();
    EXPECT_TRUE(toasts().isEmpty());
}

} // namespace
} // namespace veldrun
