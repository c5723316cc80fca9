// The battle page against the double: the session start, the battle clock
// and its correction by the room, the header's figures, the trade panel,
// the finishing loop up to the result page, leaving early, and input in the
// trade card's shadow.
#include "veldrun_client/src/pages/pk/pk_battle_page.h"

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/view/lumo_kline_widget.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/chart/trade_panel.h"
#include "veldrun_client/src/pages/pk/pk_battle_header.h"
#include "veldrun_client/src/pages/pk/pk_result_page.h"
#include "veldrun_client/src/pages/pk/pk_widgets.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/kline/kline_setting_dialog.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/kline/lumo_kline_size_slider.h"
#include "veldrun_client/src/widget/kline/market_tooltip_custom_view.h"
#include "veldrun_client/src/widget/loading_widget.h"
#include "veldrun_client/src/widget/rounded_panel.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"
#include "veldrun_client/tests/support/clipped_texts.h"
#include "veldrun_client/tests/support/newest_candle_place.h"
#include "veldrun_client/tests/support/painted_shapes.h"
#include "veldrun_client/tests/support/shadow_room.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace veldrun {
namespace {

using namespace std::chrono_literals;
using service_double::Fault;

// The asterisk stands where the room's id goes, so a fault can be queued before the match has
// given the room an id. Counting sent requests needs the full path instead, which syncPath()
// builds.
const QString kBattleSync = QStringLiteral("/api/v1/pk/room/*/sync");
const QString kBattleSessionDetail = QStringLiteral("/api/v1/training/detail");
const QString kBattleTrade = QStringLiteral("/api/v1/training/trade");

// Builds the body of a sync reply for Fault::rawBody. The opponent's score is a fraction, not a
// percentage: the default 0.01 reads as 1.00% in the header.
QByteArray battleSyncReply(const QString& status, std::optional<std::int64_t> timeLeft, double opponent = 0.01)
{
    nlohmann::json body = {{"status", status.toStdString()}, {"opponent_score", opponent}};
    // Without a time the key is left out altogether, so "no time" and "time 0" reach the page as
    // two different replies.
    if (timeLeft) {
        body["time_left"] = *timeLeft;
    }
    return QByteArray::fromStdString(body.dump());
}

// Adds to the page fixture what the battle tests share: the id of the room being played, the paths
// built from it, and helpers that step, type an amount and count reports. The paths are right only
// once roomId_ is set, either by openBattle() or by a test that enters the battle another way.
class PkBattlePageTest : public testing::PkPageFixture {
protected:
    // The room's own paths; faults take the patterns above.
    [[nodiscard]] QString roomPath(const char* tail) const
    {
        // Reads roomId_ at the time of the call, so a path taken before the battle opened would
        // lack the id.
        return kPk + QStringLiteral("/room/") + roomId_ + QString::fromLatin1(tail);
    }
    [[nodiscard]] QString syncPath() const { return roomPath("/sync"); }
    const LearnCandleState& session() { return pageSession<PKBattlePage>(); }

    // The fixture's battle from the lobby, its room's id kept.
    PKBattlePage* openBattle()
    {
        // The base class has to be named: this method hides the fixture's one, and a plain
        // openBattle() here would call itself without end.
        PKBattlePage* page = PkPageFixture::openBattle();
        if (page == nullptr) {
            return nullptr;
        }
        // Kept here because the tests go on asking for the room's requests after the battle page
        // is gone.
        roomId_ = pkState().currentRoomId.value_or(QString());
        return page;
    }

    [[nodiscard]] QLineEdit* amountInput() const { return find<QLineEdit>(QStringLiteral("amountInput")); }
    void setAmount(const QString& text)
    {
        // A failed ASSERT in a helper returns from the helper, not from the test, so the caller
        // goes on to its own checks.
        QLineEdit* input = amountInput();
        ASSERT_NE(input, nullptr);
        // Cleared first so that the new text replaces the old one. An empty text stops after this
        // and leaves the field really empty, which is one of the refused inputs in the trade test.
        input->clear();
        if (!text.isEmpty()) {
            ASSERT_TRUE(type(input, text));
        }
    }
    // Syncs sent so far with "is_finished" true.
    [[nodiscard]] int finishingReports() const
    {
        // The finishing report and the later re-syncs both carry the flag, so one finish followed
        // by one re-sync counts 2.
        int count = 0;
        for (const auto& request : double_.requestsTo(syncPath())) {
            // With exceptions turned off a body that is not JSON becomes a discarded value; it is
            // no object, so it counts as not finishing instead of ending the test with a throw.
            const auto body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
            count += body.is_object() && body.value("is_finished", false) ? 1 : 0;
        }
        return count;
    }
    // The last toast was `text`, asked to stay the battle's long time.
    [[nodiscard]] bool lastToastIsLong(const QString& text) const
    {
        // The emptiness check has to come before back(), which is undefined on an empty container.
        return lastToast() == text && !feedback->durations.empty() &&
            feedback->durations.back() == PKBattlePage::kLongToast;
    }
    // Takes `count` steps, each one's report answered.
    void step(int count)
    {
        // Counted before the clicks, so reports sent earlier in the same room are not taken for
        // the new ones. With 4 sent before and 2 steps the wait is for the sixth.
        const int before = requestCount(syncPath());
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(click(QStringLiteral("stepButton")));
        }
        ASSERT_TRUE(waitForRequest(syncPath(), before + count));
    }

    // On the battle the poll opens, as a user who only uses the keyboard:
    // Esc asks, Esc closes the question, space steps.
    void expectBattleKeys()
    {
        ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
        auto* page = qobject_cast<PKBattlePage*>(currentPage());
        ASSERT_NE(page, nullptr);
        // A dialog still on its way out, such as the searching one, would otherwise take the Esc
        // meant for the battle.
        ASSERT_TRUE(waitUntil([&] { return page->isReady() && context().overlay().dialogCount() == 0; }));

        pressKey(Qt::Key_Escape);
        ASSERT_NE(dialog(PKBattlePage::kExitDialogTag), nullptr) << "Esc did not ask";
        EXPECT_EQ(labelText(QStringLiteral("alertContent")), S::current().exitWillLose());
        pressKey(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return dialog(PKBattlePage::kExitDialogTag) == nullptr; }));
        // The keyboard is the battle's again.
        ASSERT_TRUE(waitUntil([&] {
            // There may be no focus widget for a moment while the dialog closes, hence the null
            // check. The page is compared separately because isAncestorOf() is false for the
            // widget itself.
            const QWidget* focused = QApplication::focusWidget();
            return focused != nullptr && (focused == page || page->isAncestorOf(focused));
        }));
        EXPECT_TRUE(onBattle());
        // Read just before the key press, so that the wait below can be met only by a trade
        // request sent from here on.
        const int steps = requestCount(kBattleTrade);
        pressKey(Qt::Key_Space);
        EXPECT_TRUE(waitForRequest(kBattleTrade, steps + 1)) << "space did not step";
    }

    // Id of the room the current battle is played in, empty until a battle has been opened. Tests
    // that open several battles overwrite it each time.
    QString roomId_;
};

TEST_F(PkBattlePageTest, BuyAndAProfitAreRedSellAndALossGreenInTheBattlesShades)
{
    ASSERT_NE(openBattle(), nullptr);
    const QColor red(0xFFF44336u);
    const QColor green(0xFF4CAF50u);
    const auto profitColour = [&] {
        const auto* profit = find<QLabel>(QStringLiteral("profitValue"));
        // A missing label gives an invalid colour, which fails the comparison instead of
        // dereferencing null.
        return profit != nullptr ? profit->palette().color(profit->foregroundRole()) : QColor();
    };
    // No profit yet counts as one.
    EXPECT_EQ(profitColour(), red);
    // Sell comes first because the panel opens on the buy side: in this order both clicks really
    // switch the side, and the second shows that red comes back after green.
    for (const auto& [side, colour] : {std::pair{"sellSideButton", green}, std::pair{"buySideButton", red}}) {
        SCOPED_TRACE(side);
        ASSERT_TRUE(click(QString::fromLatin1(side)));
        EXPECT_EQ(testing::dominantColour(*find(QString::fromLatin1(side))), colour);
        EXPECT_EQ(testing::dominantColour(*find(QStringLiteral("confirmTradeButton"))), colour);
    }
}

TEST_F(PkBattlePageTest, TheSettingBarsClockStartsWithTheChartNotDuringTheLoad)
{
    ASSERT_NE(openLobby(), nullptr);
    double_.state().setBotJoinDelay(0);
    // Queued before the match starts, since the page asks for the session as soon as it opens. The
    // delay leaves time to move the test's clock while the load is under way.
    double_.addFault("GET", kBattleSessionDetail, Fault::delayed(300));
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
    auto* page = qobject_cast<PKBattlePage*>(currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForRequest(kBattleSessionDetail));
    // Moved only after the request has gone out, so these five seconds fall inside the load.
    // Clocks started too early would show 00:05 and 2:55 below.
    clock->advance(5s);
    ASSERT_TRUE(waitUntil([&] { return page->isReady(); }));
    EXPECT_EQ(labelText(QStringLiteral("settingBarElapsed")), "00:00");
    EXPECT_EQ(labelText(QStringLiteral("pkClock")), "3:00");
    // Proves that both clocks do run once the chart is there: one counts up from 0 to 2 seconds,
    // the other down from 180 to 178, shown as 2:58.
    clock->advance(2s);
    EXPECT_EQ(labelText(QStringLiteral("settingBarElapsed")), "00:02");
    EXPECT_EQ(labelText(QStringLiteral("pkClock")), "2:58");
}

// Whether `label` shows its whole text on one line.
bool wholeText(const QLabel* label)
{
    // Compares the width the font needs for the text with the width inside the label's margins. A
    // missing or empty label counts as not whole, so a figure that never arrived fails too.
    return label != nullptr && !label->text().isEmpty() &&
        label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text());
}

TEST_F(PkBattlePageTest, TheChartFillsTheHeightDownToThePanelFromTheFirstFrame)
{
    ASSERT_NE(openLobby(), nullptr);
    double_.state().setBotJoinDelay(0);
    PKBattlePage* page = startBattle();
    ASSERT_NE(page, nullptr);

    // The first frame, as shown before anything else runs.
    auto* view = find<lumo_kline::LumoKlineWidget>(QStringLiteral("pkBattleChart"));
    auto* card = find(QStringLiteral("pkTradeCard"));
    auto* header = find<MarketTooltipCustomView>(QStringLiteral("quoteHeader"));
    ASSERT_TRUE(view != nullptr && card != nullptr && header != nullptr);
    // Climbs exactly four parents from the chart to its scroll area. A widget added or removed
    // between them in the page changes this count.
    auto* scroll = qobject_cast<QScrollArea*>(view->parentWidget()->parentWidget()->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    // The y just below the chart's last row, in the page's coordinates, so that it can be compared
    // with the card's top although the two have different parents.
    const auto chartBottom = [&] { return view->mapTo(page, QPoint(0, view->height())).y(); };
    // The card's own top: the room of its shadow reaches over the chart.
    const auto cardTop = [&] { return card->mapTo(page, card->contentsRect().topLeft()).y(); };
    // The same four conditions as checkFilled(), but as a silent answer that waitUntil() can ask
    // again and again. A condition changed in one belongs in the other as well.
    const auto filled = [&] {
        return !scroll->verticalScrollBar()->isVisible() && view->width() == scroll->viewport()->width() &&
            std::abs(chartBottom() - cardTop()) <= 1 &&
            qRound(view->controller().canvasRect().height()) == view->height();
    };
    // Reports each condition by itself, so a failure names the part that is off; the trace tells
    // at which of the three stages it happened.
    const auto checkFilled = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "nothing covers the price labels";
        EXPECT_EQ(view->width(), scroll->viewport()->width());
        EXPECT_NEAR(chartBottom(), cardTop(), 1) << "no band under the chart";
        EXPECT_EQ(qRound(view->controller().canvasRect().height()), view->height());
    };
    // Called without any wait: the layout has to be right already in the first frame, and a wait
    // would hide a chart that jumps into place later.
    checkFilled("first frame");
    EXPECT_TRUE(wholeText(header->closeLabel())) << header->closeLabel()->text().toStdString();
    EXPECT_TRUE(wholeText(header->changeLabel()));
    const auto* available = find<QLabel>(QStringLiteral("availableValue"));
    ASSERT_NE(available, nullptr);
    EXPECT_TRUE(wholeText(available)) << available->text().toStdString();
    EXPECT_EQ(testing::describe(testing::clippedTexts(*app, page)).toStdString(), "");

    // The drawing menu takes its room from the chart.
    const int before = view->height();
    auto* bar = find<LumoKlineSettingBar>(QStringLiteral("pkSettingBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(click(bar->drawModeButton()));
    ASSERT_NE(bar->drawMenubar(), nullptr);
    // Both conditions are waited for together, because a chart may already be smaller while the
    // scroll area or the canvas has not yet followed.
    EXPECT_TRUE(waitUntil([&] { return view->height() < before && filled(); }));
    checkFilled("with the drawing menu");

    // A taller window, a taller chart.
    ASSERT_TRUE(click(bar->drawModeButton()));
    app->resize(app->width(), app->height() + 120);
    // The window grows by 120, and more than 60 of it must reach the chart. Closing the menu gives
    // back no more than the old height, so passing this bound takes the taller window.
    EXPECT_TRUE(waitUntil([&] { return view->height() > before + 60 && filled(); }));
    checkFilled("taller window");
}

// The default window, where the battle's chart is fitted taller than the
// stored height.
class WideBattleTest : public PkBattlePageTest {
protected:
    // Overrides the fixture's size, so the window already has it when the battle is first laid
    // out.
    QSize windowSize() const override { return {1200, 852}; }

    [[nodiscard]] double mainHeight(const QString& chartName) const
    {
        // Without such a chart the answer is -1, which no real height can be; trainingMainHeight()
        // relies on it to go on waiting.
        const auto* view = find<lumo_kline::LumoKlineWidget>(chartName);
        return view != nullptr ? view->controller().mainRect().height() : -1;
    }
    // The main height stored in the preferences; none while nothing is stored.
    [[nodiscard]] static std::optional<double> storedMainHeight()
    {
        const std::optional<QString> text = CacheUtil::instance().get<QString>(kLightChartConfig);
        if (!text) {
            return std::nullopt;
        }
        // Uses at(), which throws on a missing key: stored settings of another shape end the test
        // with an error rather than passing as "nothing stored".
        const nlohmann::json rect = nlohmann::json::parse(text->toStdString()).at("setting").at("mainRect");
        // The stored setting is a rectangle, so the height has to be worked out: a top of 20 and a
        // bottom of 320 give 300.
        return rect.at("bottom").get<double>() - rect.at("top").get<double>();
    }
    // Leaves the battle, the room over at once, and waits for the page to go.
    void leaveBattle(PKBattlePage* page)
    {
        // The QPointer turns null when the page is destroyed, which the last wait needs; the raw
        // pointer would dangle by then.
        const QPointer<PKBattlePage> battle(page);
        // Queued before the exit is confirmed, so the finishing report itself is answered
        // "finished" and no re-sync is needed to reach the result.
        double_.addFault("POST", kBattleSync, Fault::rawBody(battleSyncReply(QStringLiteral("finished"), 0)));
        ASSERT_TRUE(click(QStringLiteral("pkBackButton")));
        ASSERT_TRUE(click(QStringLiteral("pkCowardlyExitButton")));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKResultPage*>(currentPage()) != nullptr; }));
        // The result page showing does not yet mean that the battle is destroyed. Waiting for that
        // lets callers read the preferences after anything the page might still write on its way
        // out.
        ASSERT_TRUE(waitUntil([&] { return battle.isNull(); }));
    }
    // The main height of a training session opened now.
    double trainingMainHeight()
    {
        // EXPECT rather than ASSERT, since a failing ASSERT returns without a value and so cannot
        // be used in a function that returns a double.
        EXPECT_NE(openTraining(TrainType::random), nullptr);
        double height = -1;
        EXPECT_TRUE(waitUntil([&] {
            height = mainHeight(QStringLiteral("trainingChart"));
            return height > 0;
        }));
        return height;
    }

    static inline const QString kLightChartConfig = QStringLiteral("lumo_kline_config_key-light");
};

// The battle's height fitted to its room stays with the battle: the next
// training session shows the stored (here the default) height.
TEST_F(WideBattleTest, TheBattlesFittedHeightIsNeverStored)
{
    // 300 is a design height; the screen scale turns it into the height used on this screen, so
    // the comparison holds at other scales too.
    const double standard = toolkit::ScreenScale::instance().r(300);
    PKBattlePage* page = openBattle();
    ASSERT_NE(page, nullptr);
    const double fitted = mainHeight(QStringLiteral("pkBattleChart"));
    // Guards the test's own meaning: were the fitted height close to the default, storing it by
    // mistake could not be told from not storing it.
    ASSERT_GT(std::abs(fitted - standard), 10) << "fitted " << fitted;
    leaveBattle(page);
    // leaveBattle() stops at its own failed assert without stopping the test, so that is asked for
    // here before the preferences are read.
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<double> stored = storedMainHeight();
    // Nothing stored and the default stored are both right. The message may read the value freely,
    // because it is built only on failure, and the check can fail only when there is a value.
    EXPECT_TRUE(!stored || std::abs(*stored - standard) < 0.5) << *stored;

    EXPECT_NEAR(trainingMainHeight(), standard, 0.5);
}

// A height the user chooses with the chart settings' slider is stored, on
// the battle too, and the next training session shows it.
TEST_F(WideBattleTest, AHeightChosenWithTheSliderIsStored)
{
    // The slider's height has to take the path the fitted one must not: through the dialog into
    // the preferences, and from there into a training session.
    PKBattlePage* page = openBattle();
    ASSERT_NE(page, nullptr);
    const double fitted = mainHeight(QStringLiteral("pkBattleChart"));
    auto* bar = find<LumoKlineSettingBar>(QStringLiteral("pkSettingBar"));
    ASSERT_NE(bar, nullptr);
    bar->settingsButton()->click();
    auto* settings = app->findChild<KlineSettingDialog*>();
    ASSERT_NE(settings, nullptr);
    LumoKlineSizeSlider* slider = settings->heightSlider();
    const int step = 30;
    const double chosen = slider->valueAt(step);
    // The chosen height must differ clearly from the fitted one and, in the next line, from the
    // default; otherwise the last checks could pass with the wrong one of the three stored.
    ASSERT_GT(std::abs(chosen - fitted), 10);
    ASSERT_GT(std::abs(chosen - toolkit::ScreenScale::instance().r(300)), 10);
    // Press, move and release in this order, as a drag does it: the slider signals a press and a
    // release only when its down state changes, so setting the position alone would skip both.
    slider->slider()->setSliderDown(true);
    slider->slider()->setSliderPosition(step);
    slider->slider()->setSliderDown(false);
    // Checked while the dialog is still open: the chart takes the new height from the slider
    // itself, not from closing the settings.
    ASSERT_NEAR(mainHeight(QStringLiteral("pkBattleChart")), chosen, 0.5);
    ASSERT_TRUE(clickMask(LumoKlineSettingBar::settingDialogTag));
    // The dialog has to be gone before leaveBattle(), whose first click is on the back button
    // beneath it.
    ASSERT_TRUE(waitUntil([&] { return dialog(LumoKlineSettingBar::settingDialogTag) == nullptr; }));

    leaveBattle(page);
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<double> stored = storedMainHeight();
    ASSERT_TRUE(stored.has_value());
    EXPECT_NEAR(*stored, chosen, 0.5);
    EXPECT_NEAR(trainingMainHeight(), chosen, 0.5);
}

// The chart fills the column down to the trade card, whose shadow reaches
// over the chart's foot: the pointer, a click and the wheel there are the
// chart's; a click on the card's own box is the card's.
TEST_F(WideBattleTest, TheTradeCardsShadowLetsInputThroughToTheChart)
{
    ASSERT_NE(openBattle(), nullptr);
    auto* card = qobject_cast<RoundedPanel*>(find(QStringLiteral("pkTradeCard")));
    auto* view = find<lumo_kline::LumoKlineWidget>(QStringLiteral("pkBattleChart"));
    ASSERT_TRUE(card != nullptr && view != nullptr);
    EXPECT_EQ(testing::roomInputFaults(*card, *view).toStdString(), "");
}

TEST_F(PkBattlePageTest, TheFirstFrameInsetsTheNewestCandleFromThePriceLabels)
{
    // The candles came while the chart was hidden behind the spinner.
    ASSERT_NE(openBattle(), nullptr);
    auto* view = find<lumo_kline::LumoKlineWidget>(QStringLiteral("pkBattleChart"));
    ASSERT_NE(view, nullptr);
    const testing::NewestCandlePlace place = testing::newestCandlePlace(*view);
    // Measured against the chart's own setting instead of a fixed number, so the test follows the
    // setting when it changes.
    EXPECT_DOUBLE_EQ(place.inset, view->controller().settingConfig().firstCandleInitOffset())
        << "inset as on the training page";
    EXPECT_TRUE(place.tagBeside) << "the latest price beside the candle, not over it";
}

// On a wide window the battle's candles, fewer than the chart holds, start
// at the chart's left edge.
TEST_F(PkBattlePageTest, OnAWideWindowTheOldestCandleStartsAtTheChartsLeftEdge)
{
    app->resize(1200, 852);
    // Lets the resize be handled first, so that the battle is opened in a window already wide and
    // not widened afterwards.
    QCoreApplication::processEvents();
    ASSERT_NE(openBattle(), nullptr);
    auto* view = find<lumo_kline::LumoKlineWidget>(QStringLiteral("pkBattleChart"));
    ASSERT_NE(view, nullptr);
    const lumo_kline::LumoKlineController& chart = view->controller();
    ASSERT_GT(chart.curKlineData().length(), 0);
    // Makes sure the case is the intended one: all candles side by side are narrower than the
    // chart. With more candles the oldest would lie outside the view and the gap would say
    // nothing.
    ASSERT_LT(chart.curKlineData().length() * chart.candleActualWidth(), chart.mainChartWidth());
    EXPECT_NEAR(testing::oldestCandleGap(*view), 0, 0.5);
}

TEST_F(PkBattlePageTest, WithoutASessionTheBattleLeavesAtOnce)
{
    ASSERT_NE(openLobby(), nullptr);
    // Goes to the page directly, without a match, so there is no session for it to show.
    push(QStringLiteral("/pk-battle"));
    ASSERT_TRUE(waitUntil([&] { return !onBattle(); }));
    EXPECT_EQ(router().location(), "/pk");
    EXPECT_EQ(lastToast(), S::current().errorNoBattleInfo());
    // The page must turn back before it asks for anything: the missing session is noticed on the
    // client's side.
    EXPECT_EQ(requestCount(kBattleSessionDetail), 0);
    EXPECT_FALSE(covered());
}

TEST_F(PkBattlePageTest, AMatchShowsItsSessionOnTheChartWithTheBattleClock)
{
    PKBattlePage* page = openBattle();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(requestCount(kBattleSessionDetail), 1);
    // The cover's message is looked up among those shown so far, because by now the battle is
    // loaded and the cover is down again.
    EXPECT_TRUE(covers.messages.contains(S::current().creatingBattlefield()));
    EXPECT_FALSE(covered());

    auto* view = find<lumo_kline::LumoKlineWidget>(QStringLiteral("pkBattleChart"));
    ASSERT_NE(view, nullptr);
    lumo_kline::LumoKlineController& chart = view->controller();
    EXPECT_EQ(chart.curKlineData().list().size(), session().curlist.size());
    // The newest candle is at the front of both lists, which is also why a step is checked at the
    // front below.
    EXPECT_EQ(chart.curKlineData().list().front(), session().curlist.front());
    EXPECT_TRUE(chart.mainIndicatorKeys().contains(lumo_kline::IndicatorType::ma));
    EXPECT_TRUE(chart.subIndicatorKeys().contains(lumo_kline::IndicatorType::subVol));
    // The session runs under the battle's own request.
    EXPECT_EQ(chart.curKlineData().req().instId, "pk_battle");
    EXPECT_EQ(chart.curKlineData().req().sourceTag, std::optional<std::string>("pk"));

    // Three minutes, the rates at zero, the panel at "0".
    EXPECT_EQ(page->remainingSeconds(), 180);
    EXPECT_EQ(labelText(QStringLiteral("pkClock")), "3:00");
    EXPECT_EQ(labelText(QStringLiteral("pkMyRate")), S::current().me() + "  0.00%");
    EXPECT_EQ(labelText(QStringLiteral("pkOpponentRate")), "0.00%  " + S::current().opponent());
    EXPECT_EQ(amountInput()->text(), "0");
    EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().nextDay());
    EXPECT_EQ(buttonText(QStringLiteral("confirmTradeButton")), S::current().buy());
    EXPECT_TRUE(page->isClockRunning());

    // A step shows one more candle and reports it.
    const std::size_t shown = session().curlist.size();
    step(1);
    EXPECT_EQ(session().curlist.size(), shown + 1);
    EXPECT_EQ(chart.curKlineData().list().front(), session().curlist.front());
    const nlohmann::json report = lastJsonBody(syncPath());
    EXPECT_EQ(report["is_finished"], false);
    // The date is made from the newest candle's milliseconds in local time, the default of
    // fromMSecsSinceEpoch, so the expected day depends on the machine's time zone just as the test
    // computes it.
    EXPECT_EQ(QString::fromStdString(report["current_date"].get<std::string>()),
              QDateTime::fromMSecsSinceEpoch(session().curlist.front()->ts).toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_DOUBLE_EQ(report["current_price"].get<double>(), session().tradeInfo.currentPrice());
}

// A correction of up to three seconds is ignored so that small delays do not make the clock jump;
// a larger one is taken over at once.
TEST_F(PkBattlePageTest, TheClockFollowsTheRoomOnlyWhenItIsMoreThanThreeSecondsAway)
{
    PKBattlePage* page = openBattle();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->remainingSeconds(), 180);
    // The cases run in this order on one battle, and each starts from the clock the one before
    // left: 180 up to "3 earlier", 184 after "4 later", and 180 again after "4 earlier". A time of
    // 0 changes nothing although it is 180 away.
    const struct {
        const char* name;
        std::optional<int> status; // a failed reply
        bool hasTime;
        std::int64_t timeLeft; // relative to the clock, unless `absolute`
        bool absolute;
        int expected; // relative change of the clock
    } cases[] = {
        {"failed first report", 500, false, 0, false, 0}, {"no time", std::nullopt, false, 0, false, 0},
        {"time 0", std::nullopt, true, 0, true, 0},       {"3 later", std::nullopt, true, 3, false, 0},
        {"3 earlier", std::nullopt, true, -3, false, 0},  {"4 later", std::nullopt, true, 4, false, 4},
        {"4 earlier", std::nullopt, true, -4, false, -4},
    };
    // Raised by 0.01 for each answered case, so that a new score shows when its reply has been
    // taken in. Six of the seven cases are answered, hence the 6.00% at the end.
    double opponent = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = page->remainingSeconds();
        const int reports = requestCount(syncPath());
        if (c.status) {
            double_.addFault("POST", kBattleSync, Fault::withStatus(*c.status, QStringLiteral("Room busy")));
        } else {
            opponent += 0.01;
            // Relative times are added to the clock as it stands: at 180, "3 later" sends 183 and
            // "3 earlier" sends 177.
            const std::optional<std::int64_t> left =
                c.hasTime ? std::optional<std::int64_t>(c.absolute ? c.timeLeft : before + c.timeLeft) : std::nullopt;
            double_.addFault("POST", kBattleSync,
                             Fault::rawBody(battleSyncReply(QStringLiteral("racing"), left, opponent)));
        }
        ASSERT_TRUE(click(QStringLiteral("stepButton")));
        ASSERT_TRUE(waitForRequest(syncPath(), reports + 1));
        if (c.status) {
            // A failed reply brings no new score to wait for, so the test waits until nothing is
            // outstanding.
            ASSERT_TRUE(allRepliesIn());
        } else {
            // The expected score is a sum of many 0.01, which floating point does not hit exactly,
            // so a tiny difference is allowed.
            ASSERT_TRUE(waitUntil([&] { return std::abs(battleState().opponentScore - opponent) < 1e-9; }));
        }
        EXPECT_EQ(page->remainingSeconds(), before + c.expected);
        EXPECT_EQ(labelText(QStringLiteral("pkClock")), PkBattleHeader::clockText(before + c.expected));
    }
    // The opponent's rate as reported.
    EXPECT_EQ(labelText(QStringLiteral("pkOpponentRate")), "6.00%  " + S::current().opponent());
}

TEST_F(PkBattlePageTest, TimeUpComesOneTickAfterZeroAndEndsTheBattle)
{
    PKBattlePage* page = openBattle();
    ASSERT_NE(page, nullptr);
    clock->advance(179s);
    EXPECT_EQ(labelText(QStringLiteral("pkClock")), "0:01");
    // Reaching zero does not end the battle yet: the clock shows 0:00 for one second, and the next
    // tick is the one that means time up.
    clock->advance(1s);
    EXPECT_EQ(labelText(QStringLiteral("pkClock")), "0:00");
    // Settles the traffic first; otherwise a finishing report still on its way would be missed by
    // the count of zero.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(finishingReports(), 0);
    // Taken before the last tick, because that tick starts the way to the result page, which
    // destroys the battle.
    QPointer<PKBattlePage> battle(page);
    clock->advance(1s);
    EXPECT_TRUE(lastToastIsLong(S::current().battleTimeUp())) << lastToast().toStdString();
    EXPECT_FALSE(page->isClockRunning());
    ASSERT_TRUE(waitForRequest(syncPath()));
    EXPECT_EQ(finishingReports(), 1);
    // The double's opponent finishes with the player: the room is over.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKResultPage*>(currentPage()) != nullptr; }));
    EXPECT_EQ(router().location(), "/pk-result");
    EXPECT_TRUE(waitUntil([&] { return battle.isNull(); }));
    EXPECT_EQ(battlePages(), 0);
}

TEST_F(PkBattlePageTest, HeaderTextsAndBalance)
{
    // Minutes are not padded while seconds have two digits, and a negative time, possible when a
    // tick comes late, shows as 0:00.
    const struct {
        int seconds;
        const char* text;
    } clocks[] = {{0, "0:00"}, {59, "0:59"}, {180, "3:00"}, {600, "10:00"}, {-5, "0:00"}};
    for (const auto& c : clocks) {
        EXPECT_EQ(PkBattleHeader::clockText(c.seconds), c.text) << c.seconds;
    }
    // The shares follow the difference of the two rates: 0.05 against -0.03 gives 70 to 30. The
    // lead is capped, so 0.5 against -0.5 looks like 0.2 against 0.0. The pair need not add up to
    // 100, as 90 and 9 show, and a rate that is not a number counts as even.
    const struct {
        double mine;
        double theirs;
        PkBattleHeader::Balance balance;
    } balances[] = {
        {0.05, -0.03, {70, 30}}, {0.0, 0.0, {50, 50}}, {0.2, 0.0, {90, 9}},
        {0.0, 0.2, {10, 90}},    {0.5, -0.5, {90, 9}}, {std::nan(""), 0.0, {50, 50}},
    };
    for (const auto& c : balances) {
        const PkBattleHeader::Balance balance = PkBattleHeader::balance(c.mine, c.theirs);
        EXPECT_EQ(balance.mine, c.balance.mine) << c.mine << " vs " << c.theirs;
        EXPECT_EQ(balance.theirs, c.balance.theirs) << c.mine << " vs " << c.theirs;
    }
    EXPECT_EQ(PkBattleHeader::rateText(0.05), "5.00%");
    EXPECT_EQ(PkBattleHeader::rateText(-0.03), "-3.00%");

    // A header by itself, on the stack and without a parent, is enough here: setRates() fills the
    // labels without a battle or a window.
    PkBattleHeader header(context(), nullptr);
    header.setRates(0.05, -0.03);
    EXPECT_EQ(header.findChild<QLabel*>(QStringLiteral("pkMyRate"))->text(), S::current().me() + "  5.00%");
    EXPECT_EQ(header.findChild<QLabel*>(QStringLiteral("pkOpponentRate"))->text(),
              "-3.00%  " + S::current().opponent());
    EXPECT_EQ(header.shownBalance(), (PkBattleHeader::Balance{70, 30}));
}

TEST_F(PkBattlePageTest, FractionChipsAndTheEstimate)
{
    // Shares are rounded down to lots of 100. A full buy has 10000 / 12.34, about 810, so 800;
    // half of 300 held is 150, so 100; 0.33 of 300 is 99, so 0. A battle buy without a price falls
    // back to the shares held: half of 500 is 250, so 200.
    const struct {
        const char* name;
        TradeType side;
        double price;
        double available;
        std::int64_t held;
        double fraction;
        std::int64_t shares;
    } cases[] = {
        {"full buy", TradeType::buy, 12.34, 10000, 0, 1.0, 800},
        {"half sell", TradeType::sell, 12.34, 0, 300, 0.5, 100},
        {"third sell", TradeType::sell, 12.34, 0, 300, 0.33, 0},
        {"buy without a price", TradeType::buy, 0, 10000, 500, 0.5, 200},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            TradePanel::fractionShares(TradePanel::Kind::battle, c.side, c.price, c.available, c.held, c.fraction),
            c.shares)
            << c.name;
    }
    // Training buys nothing without a price.
    EXPECT_EQ(TradePanel::fractionShares(TradePanel::Kind::training, TradeType::buy, 0, 10000, 500, 0.5), 0);

    QWidget holder;
    // The holder is the parent and deletes the panel at the end of the test, so there is no delete
    // here.
    auto* panel = new TradePanel(context(), &holder, TradePanel::Kind::battle);
    holder.show();
    // Price, money available and shares held, in that order; the chips and the estimate below are
    // worked out from these.
    panel->setQuote(10.0, 10000, 300);
    auto* amount = panel->amountInput();
    auto* estimate = panel->findChild<QLabel*>(QStringLiteral("estimateLabel"));
    EXPECT_EQ(amount->text(), "0");
    // The battle's panel leaves out the plus button and the tradable figure, so the lookups must
    // find nothing.
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("amountPlus")), nullptr);
    EXPECT_EQ(panel->findChild<QWidget*>(QStringLiteral("tradableLabel")), nullptr);
    // 50 shares at 10.00 are 500.00. The estimate takes the amount as typed and does not round it
    // to a lot of 100.
    amount->setText(QStringLiteral("50"));
    EXPECT_EQ(estimate->text(), S::current().estimatedAmount() + "500.00");
    amount->setText(QStringLiteral("abc"));
    EXPECT_EQ(estimate->text(), S::current().estimatedAmount() + "--");
    // The third chip sells 99 of 300: nothing. (Straight to the buttons: the
    // panel sits alone in a bare holder, not in the app's window.)
    ASSERT_TRUE(clickDirectly(panel->findChild<QAbstractButton*>(QStringLiteral("sellSideButton"))));
    ASSERT_TRUE(clickDirectly(panel->findChild<QPushButton*>(QStringLiteral("thirdButton"))));
    EXPECT_EQ(amount->text(), "0");
    // Half of 300 is 150, rounded down to one lot of 100. The change from "0" also shows that the
    // chip before really rounded to nothing and was not just without effect.
    ASSERT_TRUE(clickDirectly(panel->findChild<QPushButton*>(QStringLiteral("halfButton"))));
    EXPECT_EQ(amount->text(), "100");
}

TEST_F(PkBattlePageTest, TradesAreCheckedPostedAndReported)
{
    PKBattlePage* page = openBattle();
    ASSERT_NE(page, nullptr);

    // Every tap on a side, also the selected one, starts again at "0".
    for (const char* side : {"sellSideButton", "sellSideButton", "buySideButton"}) {
        // Typed anew in each round, so that the "0" after the click is a real reset and not left
        // over from the round before.
        setAmount(QStringLiteral("500"));
        ASSERT_TRUE(click(QString::fromLatin1(side)));
        EXPECT_EQ(amountInput()->text(), "0") << side;
    }
    EXPECT_EQ(buttonText(QStringLiteral("confirmTradeButton")), S::current().buy());

    // Nothing, letters, zero, a negative and a fractional number: an amount has to be a whole
    // number above zero, and the refusal comes before any request.
    for (const char* text : {"", "abc", "0", "-5", "1.5"}) {
        setAmount(QString::fromLatin1(text));
        ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
        EXPECT_EQ(lastToast(), S::current().enterValidShares()) << text;
    }
    // A trade request still on its way would be missed by the count below, so the traffic is
    // settled first.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(kBattleTrade), 0);

    ASSERT_TRUE(click(QStringLiteral("fullButton")));
    // Kept before confirming, since a successful trade sets the field back to "0".
    const QString shares = amountInput()->text();
    EXPECT_GT(shares.toLongLong(), 0);
    EXPECT_EQ(shares.toLongLong() % 100, 0);
    ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
    ASSERT_TRUE(waitForRequest(kBattleTrade));
    // The trade is reported only after it has gone through, so this wait also tells that the
    // session has the new holdings read below.
    ASSERT_TRUE(waitForRequest(syncPath()));
    EXPECT_EQ(amountInput()->text(), "0");
    EXPECT_EQ(session().tradeInfo.holdingShares(), shares.toLongLong());
    const nlohmann::json report = lastJsonBody(syncPath());
    EXPECT_EQ(report["is_finished"], false);
    EXPECT_NEAR(report["current_profit"].get<double>(), session().tradeInfo.returnRate(), 1e-9);
    EXPECT_EQ(labelText(QStringLiteral("holdingsValue")), ": " + shares);

    // A refused trade tells so, keeps the amount and reports nothing.
    double_.addFault("POST", kBattleTrade, Fault::withStatus(400, QStringLiteral("Market closed")));
    setAmount(QStringLiteral("100"));
    // Choosing a side resets the amount, so what was typed before is lost and has to be typed
    // again in the next line.
    ASSERT_TRUE(click(QStringLiteral("sellSideButton")));
    setAmount(QStringLiteral("100"));
    EXPECT_EQ(buttonText(QStringLiteral("confirmTradeButton")), S::current().sell());
    ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
    ASSERT_TRUE(waitUntil([&] { return lastToast() == S::current().tradeFailed(); }));
    EXPECT_EQ(amountInput()->text(), "100");
    ASSERT_TRUE(allRepliesIn());
    // The one report is that of the earlier buy; the refused sale added none.
    EXPECT_EQ(requestCount(syncPath()), 1);
}

TEST_F(PkBattlePageTest, TheLastStepWaitsForTheOpponentThenOpensTheResult)
{
    PKBattlePage* page = openBattle();
    ASSERT_NE(page, nullptr);
    // The steps left until the session's last candle. The signed size keeps the subtraction free
    // of unsigned wrap-around.
    const int left = static_cast<int>(session().listSize - std::ssize(session().curlist));
    // With just one step left, the part before the last step would be empty and would show
    // nothing.
    ASSERT_GT(left, 1);
    step(left - 1);
    EXPECT_EQ(finishingReports(), 0);
    EXPECT_FALSE(page->isFinished());

    // The room answers "racing" twice before it ends.
    double_.addFault("POST", kBattleSync, Fault::rawBody(battleSyncReply(QStringLiteral("racing"), 170)), 2);
    step(1);
    EXPECT_TRUE(toasts().contains(S::current().waitingForFinalSettlement()));
    EXPECT_EQ(finishingReports(), 1);
    ASSERT_TRUE(waitUntil([&] { return page->isResyncing(); }));
    EXPECT_TRUE(page->isFinished());
    EXPECT_EQ(buttonText(QStringLiteral("stepButton")), S::current().completed());
    EXPECT_TRUE(lastToastIsLong(S::current().waitingForOpponentToFinish())) << lastToast().toStdString();
    // The clock runs on after the last step.
    EXPECT_TRUE(page->isClockRunning());

    // A further step does nothing; the second "racing" adds no message and
    // no timer.
    ASSERT_TRUE(click(QStringLiteral("stepButton")));
    // Counted while the page waits to re-sync; the same number after the next "racing" means that
    // the repeat did not start another timer beside the first.
    const int timers = clock->activeTimers();
    clock->advance(3s);
    // The steps have sent `left` reports, the last one included, and the re-sync adds one. The
    // click on the completed button must not have sent any.
    ASSERT_TRUE(waitForRequest(syncPath(), left + 1));
    ASSERT_TRUE(allRepliesIn());
    // A re-sync repeats the finishing report, so the flag has now been sent twice.
    EXPECT_EQ(finishingReports(), 2);
    EXPECT_EQ(toasts().count(S::current().waitingForOpponentToFinish()), 1);
    EXPECT_EQ(clock->activeTimers(), timers);
    EXPECT_TRUE(onBattle());

    // The next re-sync finds the room over.
    QPointer<PKBattlePage> battle(page);
    clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKResultPage*>(currentPage()) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return battle.isNull(); }));
    // Counted after the page is destroyed. Ten more seconds would cover several re-syncs, so an
    // equal count shows that the timer went with the page.
    const int reports = requestCount(syncPath());
    clock->advance(10s);
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(requestCount(syncPath()), reports);
    EXPECT_TRUE(waitForRequest(roomPath("/detail")));
}

// The setting bar's clock keeps the time it reached once the player has
// finished, by the last step or at time up, while the room waits for the
// opponent.
TEST_F(PkBattlePageTest, TheSettingBarsClockStopsOnceThePlayerHasFinished)
{
    const auto elapsed = [&] {
        const auto* label = find<QLabel>(QStringLiteral("settingBarElapsed"));
        return label != nullptr ? label->text().toStdString() : std::string();
    };
    // Two ways to finish that share the same checks; a function does the finishing, so the loop
    // below does not need to know which way it is.
    struct Case {
        const char* name;
        std::function<void()> finish;
    };
    const Case cases[] = {
        {"the last step",
         [&] {
             // Lets some time pass before the steps, which take none on the test's clock;
             // otherwise the bar would stop at 00:00 and look as if it had not started.
             clock->advance(2s);
             step(static_cast<int>(session().listSize - std::ssize(session().curlist)));
         }},
        {"time up", [&] { clock->advance(181s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PKBattlePage* page = openBattle();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(elapsed(), "00:00");
        // The second opens the first again, under way: its clock runs once
        // the room has told its time.
        ASSERT_TRUE(waitUntil([&] { return page->isClockRunning(); }));
        // The room answers "racing" on: the battle stays.
        double_.addFault("POST", kBattleSync, Fault::rawBody(battleSyncReply(QStringLiteral("racing"), 170)), 100);
        c.finish();
        ASSERT_TRUE(waitUntil([&] { return page->isFinished(); }));
        const std::string reached = elapsed();
        // Compared as text, which gives the order in time here because minutes and seconds both
        // have two digits.
        EXPECT_GE(reached, "00:02");
        // Two re-sync intervals, so the bar's clock has to stand still across answered re-syncs as
        // well, not just until the first.
        clock->advance(6s);
        ASSERT_TRUE(allRepliesIn());
        EXPECT_TRUE(onBattle());
        EXPECT_EQ(elapsed(), reached);
        // Takes away the "racing" answers not yet used, so that none of them is left over for the
        // next case.
        double_.clearFaults();
        router().go(QStringLiteral("/pk"));
        ASSERT_TRUE(waitUntil([&] { return !onBattle(); }));
    }
}

TEST_F(PkBattlePageTest, EscAndSpaceWorkOnTheBattleARandomMatchOpenedWithNoClickFirst)
{
    ASSERT_NE(openLobby(), nullptr);
    // Long enough that the searching dialog is seen before the rival arrives, unlike the delay of
    // 0 in other tests, which starts the battle straight away.
    double_.state().setBotJoinDelay(600);
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr; }));
    // The poll opens the battle while the searching dialog is up.
    expectBattleKeys();
}

TEST_F(PkBattlePageTest, EscAndSpaceWorkOnTheBattleARivalJoiningOpenedWithNoClickFirst)
{
    ASSERT_NE(openLobby(), nullptr);
    ASSERT_TRUE(click(QStringLiteral("pkRoomButton")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKWaitingRoomPage*>(currentPage()) != nullptr; }));
    ASSERT_TRUE(click(QStringLiteral("pkDissolveButton")));
    ASSERT_NE(dialog(PKWaitingRoomPage::kConfirmDialogTag), nullptr);
    // The rival joins while the waiting room's question is up.
    const QString code = pkState().activeRoomCode.value_or(QString());
    // The rival joins inside the double, with no click in the app: the waiting room can learn of
    // it only by asking.
    ASSERT_TRUE(double_.state().joinPrivateRoom(service_double::ServiceState::rivalEmail(), code));
    expectBattleKeys();
}

TEST_F(PkBattlePageTest, LeavingAsksAndACowardlyExitStaysUntilTheRoomEnds)
{
    PKBattlePage* page = openBattle();
    ASSERT_NE(page, nullptr);
    // Continue, a click beside the dialog and Esc keep the battle going.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(click(QStringLiteral("pkBackButton")));
        ASSERT_NE(dialog(PKBattlePage::kExitDialogTag), nullptr);
        EXPECT_EQ(labelText(QStringLiteral("alertTitle")), S::current().warning());
        // Staying is a text button, leaving a filled red one.
        const auto* stay = find<AppButton>(QStringLiteral("pkContinueBattleButton"));
        auto* leave = find<AppButton>(QStringLiteral("pkCowardlyExitButton"));
        ASSERT_TRUE(stay != nullptr && leave != nullptr);
        EXPECT_EQ(stay->kind(), AppButton::Kind::text);
        EXPECT_EQ(leave->kind(), AppButton::Kind::danger);
        const QImage look = leave->grab().toImage();
        // Samples the fill halfway across and a fifth of the way down, away from the button's
        // middle line, so that the caption's pixels are not picked.
        EXPECT_EQ(look.pixelColor(look.width() / 2, look.height() / 5).rgb(), pkDanger().rgb());
        if (way == 0) {
            ASSERT_TRUE(click(QStringLiteral("pkContinueBattleButton")));
        } else if (way == 1) {
            ASSERT_TRUE(clickMask(PKBattlePage::kExitDialogTag));
        } else {
            // Sent to the dialog itself, so this way does not depend on where the focus is;
            // expectBattleKeys() covers the keyboard as the user has it.
            QTest::keyClick(dialog(PKBattlePage::kExitDialogTag), Qt::Key_Escape);
        }
        ASSERT_TRUE(waitUntil([&] { return dialog(PKBattlePage::kExitDialogTag) == nullptr; }));
        EXPECT_TRUE(page->isClockRunning());
        EXPECT_TRUE(onBattle());
    }
    // Asking to leave and staying must not reach the room; a report here could already have given
    // the battle up.
    EXPECT_EQ(requestCount(syncPath()), 0);

    // The room still races after the finishing report: the page stays.
    double_.addFault("POST", kBattleSync, Fault::rawBody(battleSyncReply(QStringLiteral("racing"), 170)));
    ASSERT_TRUE(click(QStringLiteral("pkBackButton")));
    ASSERT_TRUE(click(QStringLiteral("pkCowardlyExitButton")));
    ASSERT_TRUE(waitForRequest(syncPath()));
    EXPECT_EQ(finishingReports(), 1);
    EXPECT_FALSE(page->isClockRunning());
    ASSERT_TRUE(waitUntil([&] { return page->isResyncing(); }));
    EXPECT_TRUE(onBattle());
    // The player's clock is stopped but still takes the room's time: 170 against 180 is more than
    // three seconds away, so it is corrected.
    EXPECT_EQ(page->remainingSeconds(), 170);
    const QString shown = labelText(QStringLiteral("pkClock"));
    clock->advance(1s);
    EXPECT_EQ(labelText(QStringLiteral("pkClock")), shown);
    // The double's opponent then finishes too.
    clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKResultPage*>(currentPage()) != nullptr; }));
    EXPECT_TRUE(waitForRequest(roomPath("/detail")));
}

TEST_F(PkBattlePageTest, AFailedLoadIsToldAndCanStillBeLeft)
{
    double_.addFault("GET", kBattleSessionDetail, Fault::withStatus(500, QStringLiteral("Session store down")));
    ASSERT_NE(openLobby(), nullptr);
    double_.state().setBotJoinDelay(0);
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkBattleLoadError")) != nullptr; }));
    // The message of the service is shown, not just a general failure; the dropped connection in
    // the retry test has none and gets the general text instead.
    EXPECT_TRUE(labelText(QStringLiteral("pkBattleLoadError")).contains(QStringLiteral("Session store down")))
        << labelText(QStringLiteral("pkBattleLoadError")).toStdString();
    EXPECT_EQ(find(QStringLiteral("pkBattleSpinner")), nullptr);
    EXPECT_FALSE(covered());
    auto* page = qobject_cast<PKBattlePage*>(currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isClockRunning());
    // This test does not go through the fixture's openBattle(), so the id has to be set by hand or
    // syncPath() would name no room.
    roomId_ = pkState().currentRoomId.value_or(QString());
    // Makes the later check meaningful: the room is still known here, so its absence after the
    // exit is the work of leaving.
    ASSERT_TRUE(pkState().currentRoomId.has_value());

    // Nothing to report without a candle: the arena starts afresh.
    ASSERT_TRUE(click(QStringLiteral("pkBackButton")));
    ASSERT_TRUE(click(QStringLiteral("pkCowardlyExitButton")));
    ASSERT_TRUE(waitUntil([&] { return !onBattle(); }));
    EXPECT_EQ(router().location(), "/pk");
    ASSERT_TRUE(waitUntil([&] { return !pkState().currentRoomId.has_value(); }));
    // Leaving normally sends a finishing report; with no candle loaded there is no date or price
    // to put into it.
    EXPECT_EQ(requestCount(syncPath()), 0);
}

TEST_F(PkBattlePageTest, EachLoadShowsTheCoverWithNothingSpinningUnderIt)
{
    // The first load fails, the retry works; each reply waits until the
    // test has looked.
    double_.addFault("GET", kBattleSessionDetail, Fault::withStatus(500, QStringLiteral("down")).hold());
    double_.addFault("GET", kBattleSessionDetail, Fault::held());
    ASSERT_NE(openLobby(), nullptr);
    double_.state().setBotJoinDelay(0);
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
    auto* page = qobject_cast<PKBattlePage*>(currentPage());
    ASSERT_NE(page, nullptr);
    const auto spinning = [page] {
        const QList<LoadingWidget*> spinners = page->findChildren<LoadingWidget*>();
        // Asks isVisible() and not just whether a spinner exists, since a hidden one under the
        // cover is allowed.
        return std::any_of(spinners.begin(), spinners.end(), [](const LoadingWidget* s) { return s->isVisible(); });
    };
    for (const int load : {1, 2}) {
        SCOPED_TRACE(load == 1 ? "first load" : "retry");
        // The number of the load is also the number of session requests so far, so the second
        // round cannot be satisfied by the first load's request.
        ASSERT_TRUE(waitForRequest(kBattleSessionDetail, load));
        EXPECT_TRUE(covered());
        EXPECT_FALSE(spinning());
        // The looking has to be done before this line; once released, the reply takes the cover
        // down.
        ASSERT_TRUE(double_.releaseHeld());
        // Only the first load ends in an error, so only that round presses retry, which starts the
        // load the second round looks at.
        if (load == 1) {
            ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkBattleRetry")) != nullptr; }));
            EXPECT_FALSE(covered());
            ASSERT_TRUE(click(QStringLiteral("pkBattleRetry")));
        }
    }
    ASSERT_TRUE(waitUntil([&] { return page->isReady(); }));
    EXPECT_FALSE(covered());
    EXPECT_NE(find(QStringLiteral("pkBattleFrame")), nullptr);
}

TEST_F(PkBattlePageTest, RetryAfterAFailedLoadShowsTheSession)
{
    // Both drops have to be used up by the first load; one left over would make the retry fail as
    // well.
    double_.addFault("GET", kBattleSessionDetail, Fault::dropped(), 2);
    ASSERT_NE(openLobby(), nullptr);
    double_.state().setBotJoinDelay(0);
    ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
    ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkBattleLoadError")) != nullptr; }));
    EXPECT_EQ(labelText(QStringLiteral("pkBattleLoadError")), S::current().connectionError());
    auto* page = qobject_cast<PKBattlePage*>(currentPage());
    ASSERT_NE(page, nullptr);

    ASSERT_TRUE(click(QStringLiteral("pkBattleRetry")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("pkBattleFrame")) != nullptr; }));
    EXPECT_EQ(find(QStringLiteral("pkBattleLoadError")), nullptr);
    EXPECT_EQ(find(QStringLiteral("pkBattleRetry")), nullptr);
    EXPECT_TRUE(page->isClockRunning());
    // The retry loads into the same page: nothing was pushed or replaced to get the chart.
    EXPECT_EQ(currentPage(), page);
}

TEST_F(PkBattlePageTest, ARoomEndingUnderAnotherPageShowsItsResultOnReturnAndBackAlwaysLeaves)
{
    enum class Back { once, twice };
    for (const Back back : {Back::once, Back::twice}) {
        SCOPED_TRACE(back == Back::once ? "back once" : "back twice");
        PKBattlePage* page = openBattle();
        ASSERT_NE(page, nullptr);
        // A step's report is answered "finished" while another page covers
        // the battle.
        double_.addFault("POST", kBattleSync,
                         Fault::rawBody(battleSyncReply(QStringLiteral("finished"), 0)).delay(300));
        ASSERT_TRUE(click(QStringLiteral("stepButton")));
        // The report must be on its way before the other page covers the battle; its delayed reply
        // then arrives underneath.
        ASSERT_TRUE(waitForRequest(syncPath()));
        QWidget* about = push(QStringLiteral("/about"));
        ASSERT_NE(about, nullptr);
        ASSERT_TRUE(waitUntil([&] { return pkState().roomStatus == pk_status::finished; }));
        ASSERT_TRUE(allRepliesIn());
        // The result must not push itself over the page the user is reading; the battle stays
        // below and waits for the return.
        EXPECT_EQ(currentPage(), about);
        EXPECT_EQ(battlePages(), 1);
        EXPECT_FALSE(page->isClockRunning());

        // Taken while the battle is still below the other page, because going back lets it be
        // replaced and destroyed.
        const QPointer<PKBattlePage> battle(page);
        EXPECT_TRUE(router().maybePop());
        if (back == Back::once) {
            // Back on the battle: the result replaces it.
            ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKResultPage*>(currentPage()) != nullptr; }));
            EXPECT_TRUE(waitForRequest(roomPath("/detail")));
        } else {
            // A second back before the result opens leaves without asking.
            EXPECT_TRUE(router().maybePop());
            // Lets a late reply come in first, so that a question or a result page opening
            // afterwards would be noticed by the checks below.
            ASSERT_TRUE(allRepliesIn());
            EXPECT_EQ(dialog(PKBattlePage::kExitDialogTag), nullptr);
            EXPECT_EQ(router().location(), "/pk");
        }
        EXPECT_TRUE(waitUntil([&] { return battle.isNull(); }));
        EXPECT_EQ(battlePages(), 0);
    }
}

TEST_F(PkBattlePageTest, AnOutdatedReportNeverMovesTheClock)
{
    PKBattlePage* page = openBattle();
    ASSERT_NE(page, nullptr);
    const int before = page->remainingSeconds();
    // The first report's reply comes last, a minute behind; the second is
    // on time.
    double_.addFault("POST", kBattleSync,
                     Fault::rawBody(battleSyncReply(QStringLiteral("racing"), before - 60, 0.02)).delay(300));
    // The faults go to the reports in order: the first step gets the delayed answer of 120
    // seconds, this one goes to the second step and overtakes it. Sixty seconds off is far over
    // the limit of three, so taking in the old reply would visibly move the clock.
    double_.addFault("POST", kBattleSync, Fault::rawBody(battleSyncReply(QStringLiteral("racing"), before, 0.05)));
    step(2);
    // The score 0.05 marks the newer reply as taken in. The wait after it then lets the older one
    // arrive, which must change neither clock nor score.
    ASSERT_TRUE(waitUntil([&] { return std::abs(battleState().opponentScore - 0.05) < 1e-9; }));
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(page->remainingSeconds(), before);
    EXPECT_EQ(labelText(QStringLiteral("pkClock")), PkBattleHeader::clockText(before));
    EXPECT_DOUBLE_EQ(battleState().opponentScore, 0.05);
    EXPECT_EQ(labelText(QStringLiteral("pkOpponentRate")), "5.00%  " + S::current().opponent());
}

TEST_F(PkBattlePageTest, EveryWayIntoABattleReportsEachStepAndTradeAndEndsWithTheResult)
{
    // The two room ways differ only in the open question, which must not be left over the battle;
    // the third comes from the searching dialog.
    enum class Way { roomWithQuestionOpen, room, randomMatch };
    const struct {
        const char* name;
        Way way;
    } ways[] = {
        {"a rival joins the room while its dissolve question is open", Way::roomWithQuestionOpen},
        {"a rival joins the room", Way::room},
        {"a random match is found while the searching dialog is up", Way::randomMatch},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        ASSERT_NE(openLobby(), nullptr);
        // The lobby's requests for the user's active room up to now. The count must stay the same
        // during the battle and rise by one on the return.
        const int checks = requestCount(kMyActive);
        if (way == Way::randomMatch) {
            double_.state().setBotJoinDelay(600);
            ASSERT_TRUE(click(QStringLiteral("pkStartMatchButton")));
            ASSERT_TRUE(waitUntil([&] { return dialog(PKLobbyPage::kSearchingDialogTag) != nullptr; }));
        } else {
            ASSERT_TRUE(click(QStringLiteral("pkRoomButton")));
            ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKWaitingRoomPage*>(currentPage()) != nullptr; }));
            if (way == Way::roomWithQuestionOpen) {
                // Its question goes with the waiting room the battle replaces.
                ASSERT_TRUE(click(QStringLiteral("pkDissolveButton")));
                ASSERT_NE(dialog(PKWaitingRoomPage::kConfirmDialogTag), nullptr);
            }
            const QString code = pkState().activeRoomCode.value_or(QString());
            ASSERT_TRUE(double_.state().joinPrivateRoom(service_double::ServiceState::rivalEmail(), code));
        }
        // These ways do not pass through openBattle(), so the room's id is taken here, before
        // anything is counted on its path.
        roomId_ = pkState().currentRoomId.value_or(QString());
        ASSERT_FALSE(roomId_.isEmpty());
        ASSERT_TRUE(waitUntil([&] { return onBattle(); }));
        auto* page = qobject_cast<PKBattlePage*>(currentPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { return page->isReady(); }));

        // A step, a trade and a step, each reported to the room.
        const int before = requestCount(syncPath());
        step(1);
        ASSERT_TRUE(click(QStringLiteral("fullButton")));
        ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
        // The second report since `before` is the trade's. Waiting for it keeps the next step's
        // report from being mistaken for it.
        ASSERT_TRUE(waitForRequest(syncPath(), before + 2));
        step(1);
        EXPECT_EQ(lastJsonBody(syncPath())["is_finished"], false);
        EXPECT_EQ(pkState().currentRoomId, roomId_);
        EXPECT_EQ(pkState().roomStatus, pk_status::racing);
        // The lobby under the battle asked nothing of the open room.
        EXPECT_EQ(requestCount(kMyActive), checks);

        // Time is up on both sides: the room ends and its result shows.
        double_.state().advanceClock(pkState().duration * 60);
        // One second more than is left, since time up comes with the tick after 0:00.
        clock->advance(std::chrono::seconds(page->remainingSeconds() + 1));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKResultPage*>(currentPage()) != nullptr; }));
        EXPECT_TRUE(waitForRequest(roomPath("/detail")));
        // Steps and trades before the end must not carry the flag, and a room that is over at once
        // needs no re-sync, so there is exactly one.
        EXPECT_EQ(finishingReports(), 1);

        // Back in the lobby, the room is over: a new one can be made.
        pressKey(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<PKLobbyPage*>(currentPage()) != nullptr; }));
        // Showing the lobby again makes it ask once more; the button in the next check depends on
        // that answer.
        ASSERT_TRUE(waitForRequest(kMyActive, checks + 1));
        EXPECT_TRUE(
            waitUntil([&] { return buttonText(QStringLiteral("pkRoomButton")) == S::current().createPrivateRoom(); }));
    }
}

} // namespace
} // namespace veldrun
