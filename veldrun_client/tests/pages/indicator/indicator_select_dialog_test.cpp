// The indicator dialog over the training page: its rows, help, switches
// (main chart, a full sub-chart area, all off), nothing stored by toggles,
// and the way to the parameter pages.
#include "veldrun_client/src/widget/kline/indicator_help_dialog.h"
#include "veldrun_client/tests/pages/indicator/indicator_page_fixture.h"

#include "toolkit/src/overlay_dialog.h"
#include "veldrun_client/src/widget/page_app_bar.h"

#include <QAbstractButton>

namespace veldrun {
namespace {

using testing::IndicatorPageFixture;

class IndicatorSelectDialogTest : public IndicatorPageFixture {
protected:
    // A missing row reads as off, so an expected "off" does not prove that the row exists; the
    // first test checks the rows themselves.
    [[nodiscard]] bool switchOn(const QString& keyText) const
    {
        const auto* toggle = find<QAbstractButton>(QStringLiteral("indicatorSwitch_") + keyText);
        return toggle != nullptr && toggle->isChecked();
    }
    bool flip(const QString& keyText) { return clickInDialog(QStringLiteral("indicatorSwitch_") + keyText); }

};

TEST_F(IndicatorSelectDialogTest, RowsOfTheDefaultConfigurationWithSettingsOnSixOfThem)
{
    IndicatorSelectDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    const QStringList main{"volume", "ma", "ema", "boll", "sar", "AVL"};
    const QStringList sub{"macd", "kdj", "maVol", "subBoll", "subSar", "rsi", "subVol"};
    EXPECT_EQ(dialog->mainRowKeys(), main) << "no candle row";
    EXPECT_EQ(dialog->subRowKeys(), sub) << "no time-axis row";

    // The other seven rows must have no setting button: the loop compares presence with membership
    // in this list, so an extra button fails as well as a missing one.
    const QStringList withSettings{"ma", "ema", "boll", "macd", "kdj", "rsi"};
    for (const QString& key : main + sub) {
        SCOPED_TRACE(key.toStdString());
        const auto* label = find<QLabel>(QStringLiteral("indicatorLabel_") + key);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), key.toUpper());
        EXPECT_NE(find(QStringLiteral("indicatorHelp_") + key), nullptr);
        EXPECT_EQ(find(QStringLiteral("indicatorSetting_") + key) != nullptr, withSettings.contains(key));
        // A key's group decides which controller list its switch is compared with, so the switches
        // are checked against the chart and not against fixed defaults.
        const bool shown = main.contains(key) ? mainKeys().contains(key) : subKeys().contains(key);
        EXPECT_EQ(switchOn(key), shown);
    }

    // Window-wide, at most 70 % of the window high, at the bottom.
    const QWidget* frame = context().overlay().dialog(IndicatorSelectDialog::tag);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(dialog->width(), app->width());
    // An upper limit only, since a short list may need less: a window 800 high allows up to 560.
    EXPECT_LE(dialog->height(), qRound(app->height() * 0.7));
    // Maps the dialog's lower edge into window coordinates; it has to meet the window's lower edge
    // exactly.
    EXPECT_EQ(dialog->mapTo(app.get(), QPoint(0, dialog->height())).y(), app->height());

    click(QStringLiteral("indicatorDialogClose"));
    EXPECT_FALSE(dialogOpen());
}

TEST_F(IndicatorSelectDialogTest, HelpShowsTheTitleAndTextOfTheKey)
{
    struct Case {
        const char* key;
        const char* title;
        bool hasText;
    };
    // Covers both spellings of AVL, and keys without a help entry: "custom" falls back to its
    // upper-case form as title and has no text.
    const Case cases[] = {
        {"AVL", "Average Volume Line", true},
        {"avl", "Average Volume Line", true},
        {"maVol", "Moving Average Volume", true},
        {"vol", "Volume", true},
        {"stochRsi", "Stochastic RSI", true},
        {"custom", "CUSTOM", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(IndicatorHelpDialog::titleOf(QString::fromLatin1(c.key)), QString::fromUtf8(c.title));
        EXPECT_EQ(!IndicatorHelpDialog::textOf(QString::fromLatin1(c.key)).isEmpty(), c.hasText);
    }

    ASSERT_NE(openDialog(), nullptr);
    ASSERT_TRUE(clickInDialog(QStringLiteral("indicatorHelp_AVL")));
    ASSERT_NE(context().overlay().dialog(IndicatorHelpDialog::tag), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("indicatorHelpTitle"))->text(), QStringLiteral("Average Volume Line"));
    // The theme's small headline: 24 at the design window.
    EXPECT_EQ(find<QLabel>(QStringLiteral("indicatorHelpTitle"))->font().pixelSize(), 24);
    EXPECT_TRUE(find<QLabel>(QStringLiteral("indicatorHelpText"))->text().contains(QStringLiteral("average price")));
    const QWidget* help = find(QStringLiteral("indicatorHelpDialog"));
    // The tolerances here and on the height absorb the rounding of 0.9 and 0.3 of the window to
    // whole pixels.
    EXPECT_NEAR(help->width(), app->width() * 0.9, 2);
    EXPECT_GE(help->height(), qRound(app->height() * 0.3) - 1);
    click(QStringLiteral("indicatorHelpConfirm"));
    EXPECT_EQ(context().overlay().dialog(IndicatorHelpDialog::tag), nullptr);
    // Two overlay dialogs are open at this point, and confirming must remove just the upper one.
    EXPECT_TRUE(dialogOpen()) << "the help closes alone";
}

TEST_F(IndicatorSelectDialogTest, MainSwitchOnThenOffLeavesTheChartAsItWas)
{
    ASSERT_NE(openDialog(), nullptr);
    const QStringList before = mainKeys();
    // The test needs EMA hidden at the start, or the first flip would switch it off.
    ASSERT_FALSE(before.contains(QStringLiteral("ema")));

    ASSERT_TRUE(flip(QStringLiteral("ema")));
    EXPECT_TRUE(mainKeys().contains(QStringLiteral("ema")));
    EXPECT_TRUE(switchOn(QStringLiteral("ema")));
    EXPECT_TRUE(storedKeys("main").contains(QStringLiteral("ema"))) << "each switch is stored as it is made";
    ASSERT_TRUE(flip(QStringLiteral("ema")));
    // Compares the whole list, so the order of the other indicators has to be unchanged too.
    EXPECT_EQ(mainKeys(), before);
    EXPECT_FALSE(switchOn(QStringLiteral("ema")));
    EXPECT_FALSE(storedKeys("main").contains(QStringLiteral("ema")));
}

TEST_F(IndicatorSelectDialogTest, AFifthSubChartPushesOutTheOldestForGood)
{
    ASSERT_NE(openDialog(), nullptr);
    // shownSubs() returns a list of its own, so the flips can change the chart's keys without
    // disturbing the loop.
    for (const QString& key : shownSubs()) {
        flip(key);
    }
    ASSERT_TRUE(shownSubs().isEmpty()) << shownSubs().join(',').toStdString();
    // The order of these flips sets the age of the sub-charts: macd becomes the oldest and is the
    // one to go when a fifth arrives.
    for (const char* key : {"macd", "kdj", "rsi", "subVol"}) {
        flip(QString::fromLatin1(key));
    }
    ASSERT_EQ(shownSubs(), (QStringList{"macd", "kdj", "rsi", "subVol"}));

    // Four are shown, so adding subBoll drops macd from the front and appends subBoll at the end.
    ASSERT_TRUE(flip(QStringLiteral("subBoll")));
    EXPECT_EQ(shownSubs(), (QStringList{"kdj", "rsi", "subVol", "subBoll"})) << "the time axis does not count";
    EXPECT_FALSE(switchOn(QStringLiteral("macd"))) << "the row follows the eviction";
    EXPECT_TRUE(switchOn(QStringLiteral("subBoll")));
    EXPECT_TRUE(subKeys().contains(QStringLiteral("time")));

    ASSERT_TRUE(flip(QStringLiteral("subBoll")));
    EXPECT_EQ(shownSubs(), (QStringList{"kdj", "rsi", "subVol"})) << "MACD does not come back";
    // shownSubs() leaves out "time", so equality also means that the time axis is not among the
    // stored keys.
    EXPECT_EQ(storedKeys("sub"), shownSubs()) << "the store follows the switches";
}

TEST_F(IndicatorSelectDialogTest, AllSubChartsOffLeavesTheTimeAxis)
{
    ASSERT_NE(openDialog(), nullptr);
    for (const QString& key : shownSubs()) {
        ASSERT_TRUE(flip(key));
    }
    // Uses subKeys() and not shownSubs(), because the time axis is what has to remain.
    EXPECT_EQ(subKeys(), QStringList{QStringLiteral("time")});
    for (const char* key : {"macd", "kdj", "maVol", "subBoll", "subSar", "rsi", "subVol"}) {
        EXPECT_FALSE(switchOn(QString::fromLatin1(key))) << key;
    }
}

TEST_F(IndicatorSelectDialogTest, RowsFollowChangesMadeElsewhere)
{
    ASSERT_NE(openDialog(), nullptr);
    ASSERT_FALSE(switchOn(QStringLiteral("sar")));
    // Goes through the notifier and not through a click, so the row can only be right if the open
    // dialog follows the chart's state.
    displayState()->onTapMainIndicator(lumo_kline::IndicatorType::sar);
    EXPECT_TRUE(switchOn(QStringLiteral("sar")));
}

TEST_F(IndicatorSelectDialogTest, ParameterPageCoversTheDialogWhichIsBackAfterwards)
{
    ASSERT_NE(openDialog(), nullptr);
    // The dialog is already open, so openSetting() goes straight to the macd row.
    IndicatorSettingPage* page = openSetting(QStringLiteral("macd"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->indicatorKey(), QStringLiteral("macd"));
    EXPECT_EQ(router().location(), QStringLiteral("/indicator-setting?indicatorKey=macd"));
    EXPECT_TRUE(dialogOpen()) << "not dismissed by the push";
    EXPECT_EQ(find(IndicatorSelectDialog::tag), nullptr) << "hidden while its page is covered";
    EXPECT_NE(find(QStringLiteral("indicatorSaveButton")), nullptr);

    // A change while covered: the rows are current on return.
    displayState()->onTapMainIndicator(lumo_kline::IndicatorType::boll);
    ASSERT_TRUE(click(page->appBar()->backButton()));
    EXPECT_EQ(currentPage(), trainingPage);
    ASSERT_NE(find(IndicatorSelectDialog::tag), nullptr) << "back with its page";
    // Compared with the chart and not with a fixed value, because the tap above toggles: whether
    // BOLL ends on or off depends on how it started.
    EXPECT_EQ(switchOn(QStringLiteral("boll")), mainKeys().contains(QStringLiteral("boll")));
}

} // namespace
} // namespace veldrun
