// The zoom buttons, the size slider, the chart setting dialog and what
// becomes of the chrome's dialogs when the chart's page goes.
#include "veldrun_client/src/widget/kline/kline_setting_dialog.h"

#include "lumo_kline/src/chart_config/indicators_config.h"
#include "lumo_kline/src/chart_config/lumo_kline_config.h"
#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/indicators/candle_indicator.h"
#include "testing/test_main/manual_animation_driver.h"
#include "toolkit/src/overlay_dialog.h"
#include "veldrun_client/src/chart/training_chart_feed.h"
#include "veldrun_client/src/config/chart_choice.h"
#include "veldrun_client/src/config/default_lumo_kline_configuration.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/src/widget/kline/lumo_kline_draw_toolbar.h"
#include "veldrun_client/src/widget/kline/lumo_kline_mark_view.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/kline/lumo_kline_size_slider.h"
#include "veldrun_client/src/widget/kline/lumo_kline_zoom_buttons.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"
#include "veldrun_client/tests/support/chart_chrome_fixture.h"

#include <QCheckBox>
#include <QImage>
#include <QScrollArea>
#include <QSlider>
#include <QStyleOption>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace veldrun {
namespace {

// The raw cache key, read straight from CacheUtil so that a test can see the stored text itself
// change. It names the light theme's entry, so the test that uses it counts on the settings being
// stored under that theme.
const QString kLightConfigKey = QStringLiteral("lumo_kline_config_key-light");

// Adds a zoom session to the chart fixture. Buttons and dialog reach the level through
// sessionLevel(), while the tests read and set it on the same notifier through level() and
// setLevel(), so both sides work on one value.
class ChartSettingsTest : public testing::ChartChromeFixture {
protected:
    void SetUp() override
    {
        ChartChromeFixture::SetUp();
        // The session is made from root_, so the base SetUp has to run first.
        zoomSession = SessionHandle::create(*root_);
    }
    void TearDown() override
    {
        // Assigning an empty handle lets go of the session before the base fixture takes down what
        // it was made from; the reverse order would leave the handle outliving its root.
        zoomSession = SessionHandle();
        ChartChromeFixture::TearDown();
    }
    // The zoom level lives in the page's session.
    double level() { return zoomSession.notifier()->state().zoomLevel; }
    ZoomLevelAccess sessionLevel() { return sessionZoomLevel(*zoomSession.notifier()); }
    // Opens the dialog from a setting bar over a shown chart.
    KlineSettingDialog* openSettings()
    {
        auto* bar = mount(new LumoKlineSettingBar(chart(), false, QStringLiteral("Chart"), 0, clock));
        // The level access is handed over before the click, so the dialog the bar opens already
        // has a level to work on.
        bar->setZoomLevelAccess(sessionLevel());
        showChart();
        bar->settingsButton()->click();
        QApplication::processEvents();
        toolkit::OverlayDialog* open = dialog(LumoKlineSettingBar::settingDialogTag);
        // Null when the click opened no dialog, or one without the settings in it; callers assert
        // on the result before they use it.
        return open != nullptr ? open->findChild<KlineSettingDialog*>() : nullptr;
    }
    // The colour the window shows at `point` of `widget`.
    QColor shownAt(QWidget* widget, QPoint point)
    {
        // The grab is of the window and not of `widget`, so the pixel includes whatever lies under
        // a translucent widget or over it. Grabbing the widget alone would miss the chart behind
        // it.
        return window->grab(QRect(widget->mapTo(window.get(), point), QSize(1, 1))).toImage().pixelColor(0, 0);
    }
    void setLevel(double value) { zoomSession.notifier()->setZoomLevel(value); }

    SessionHandle zoomSession;
};

TEST_F(ChartSettingsTest, ZoomStepsStopAtTheLevelsBounds)
{
    auto* zoom = mount(new LumoKlineZoomButtons(chart(), sessionLevel()));
    showChart();
    const double startWidth = chart().settingConfig().candleWidth();
    // Twelve additions of 0.1 to the starting 1.0 would end at 2.2, short of the bound. Steps by a
    // factor of 1.1 give about 2.85 after eleven presses and 3.14 after twelve, which the bound
    // cuts to 3.0.
    for (int i = 0; i < 12; ++i) {
        zoom->plusButton()->click();
    }
    EXPECT_DOUBLE_EQ(level(), 3.0);
    EXPECT_GT(chart().settingConfig().candleWidth(), startWidth);
    // This is the width reached at the highest level, not candleMaxWidth(). The extra press must
    // leave it alone too, so a press refused by the level may not widen the candles either.
    const double widest = chart().settingConfig().candleWidth();
    zoom->plusButton()->click();
    EXPECT_DOUBLE_EQ(level(), 3.0) << "the 13th press does nothing";
    EXPECT_DOUBLE_EQ(chart().settingConfig().candleWidth(), widest);

    // Starting again from 1.0 keeps the count of presses independent of the climb above. By a
    // factor of 0.9, six presses give about 0.53 and the seventh about 0.48, which is held at 0.5.
    setLevel(1.0);
    for (int i = 0; i < 7; ++i) {
        zoom->minusButton()->click();
    }
    EXPECT_DOUBLE_EQ(level(), 0.5);
    zoom->minusButton()->click();
    EXPECT_DOUBLE_EQ(level(), 0.5);
}

TEST_F(ChartSettingsTest, AtTheWidestCandlesThePlusStillRaisesTheLevel)
{
    auto* zoom = mount(new LumoKlineZoomButtons(chart(), sessionLevel()));
    showChart();
    const double widest = chart().settingConfig().candleMaxWidth();
    // Puts the candles at their limit while the level is still 1.0. The level and the candle width
    // have separate limits: the press moves the level to 1.1 though the width has no room left.
    chart().setSettingConfig(chart().settingConfig().copyWith({.candleWidth = widest}));
    zoom->plusButton()->click();
    EXPECT_NEAR(level(), 1.1, 1e-9);
    EXPECT_DOUBLE_EQ(chart().settingConfig().candleWidth(), widest);
}

TEST_F(ChartSettingsTest, WithoutAMainRectangleZoomDoesNothing)
{
    // The buttons are built without mount() and showChart() is not called, so the chart has had no
    // layout. The level must then stay at its starting 1.0, because a level that moved without the
    // candles would no longer match the chart.
    LumoKlineZoomButtons zoom(chart(), sessionLevel());
    ASSERT_TRUE(chart().mainRect().isEmpty()) << "a chart not yet laid out";
    zoom.plusButton()->click();
    EXPECT_DOUBLE_EQ(level(), 1.0);
}

TEST_F(ChartSettingsTest, SliderRangeHoldsThePresentSizeAndDragsSetTheHeight)
{
    showChart();
    const QSizeF current = chart().mainRect().size();
    ASSERT_FALSE(current.isEmpty());
    // The bound is the larger of wished and present size, taken for width and height separately. A
    // wish 100 px wider but only 10 high keeps the wished width and the present height. The last
    // row needs a chart smaller than 5000 each way.
    const struct {
        QSizeF wished;
        QSizeF bound;
    } cases[] = {
        {{10, 10}, current},
        {{current.width() + 100, 10}, {current.width() + 100, current.height()}},
        {{5000, 5000}, {5000, 5000}},
    };
    for (const auto& c : cases) {
        LumoKlineSizeSlider slider(chart(), c.wished, Qt::Vertical);
        EXPECT_EQ(slider.maxSize(), c.bound) << c.wished.width() << "x" << c.wished.height();
        EXPECT_DOUBLE_EQ(slider.maxValue(), c.bound.height());
        EXPECT_DOUBLE_EQ(slider.minValue(), chart().mainMinSize().height());
    }
    // With a wish below the present size the maximum is the present height itself, so the thumb
    // has to stand on the last division.
    LumoKlineSizeSlider full(chart(), {10, 10}, Qt::Vertical);
    EXPECT_EQ(full.slider()->value(), LumoKlineSizeSlider::kDivisions) << "the thumb starts at the right end";

    // Declared before the slider whose callback refers to it, so it is destroyed after that
    // slider.
    std::vector<bool> drags;
    LumoKlineSizeSlider slider(chart(), {current.width(), current.height() * 2}, Qt::Vertical,
                               [&drags](bool dragging) { drags.push_back(dragging); });
    // setSliderDown() emits Qt's pressed and released signals just as a mouse drag does, so the
    // callback is expected once with true and once with false, however often the position changes
    // in between.
    slider.slider()->setSliderDown(true);
    slider.slider()->setSliderPosition(75);
    slider.slider()->setSliderDown(false);
    EXPECT_EQ(drags, (std::vector<bool>{true, false}));
    EXPECT_DOUBLE_EQ(chart().mainRect().height(), slider.valueAt(75));
    EXPECT_DOUBLE_EQ(chart().mainRect().width(), current.width());
}

// A turn of the mouse wheel over the height slider is a step: the chart
// takes the height the thumb shows, and it is stored once per turn.
TEST_F(ChartSettingsTest, TheWheelOnTheHeightSliderMovesTheChartAndStoresEachStep)
{
    showChart();
    const QSizeF current = chart().mainRect().size();
    ASSERT_FALSE(current.isEmpty());
    // Twice the present height as the maximum leaves the thumb short of the end, so there is room
    // to step in either direction.
    LumoKlineSizeSlider slider(chart(), {current.width(), current.height() * 2}, Qt::Vertical);
    // Builds a new configuration object at each call, so the checks compare the chart with what a
    // fresh reader gets and not with an object kept from before the turn.
    const auto stored = [this] { return DefaultLumoKlineConfiguration(ref()).getLumoKlineConfig(); };
    const int start = slider.slider()->value();
    // The counter is static and may already hold writes from the setup, so only the difference is
    // checked.
    const std::uint64_t writes = ChartChoice::writes();
    // Two turns one way and one back leave the thumb a step away from its start. An even number
    // each way would end where it began and prove nothing.
    for (const int notches : {-1, -1, 1}) {
        // An angle delta of 120 is one notch of an ordinary wheel. The pixel delta is left null
        // and there is no scroll phase, as for a plain mouse.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider.slider(), &wheel);
        EXPECT_DOUBLE_EQ(chart().mainRect().height(), slider.valueAt(slider.slider()->value()))
            << "the thumb shows the chart's height";
        EXPECT_DOUBLE_EQ(stored()->setting().mainRect().height(), chart().mainRect().height());
    }
    EXPECT_NE(slider.slider()->value(), start);
    EXPECT_EQ(ChartChoice::writes() - writes, 3u) << "one store per turn";
}

TEST_F(ChartSettingsTest, BoxesChangeTheChartAndStoreTheChoiceAsItIsMade)
{
    auto* bar = mount(new LumoKlineSettingBar(chart(), false, QStringLiteral("Chart"), 0, clock));
    showChart();
    bar->settingsButton()->click();
    QApplication::processEvents();
    auto* settings = dialog(LumoKlineSettingBar::settingDialogTag)->findChild<KlineSettingDialog*>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->lastPriceBox()->isChecked());
    ASSERT_TRUE(settings->yAxisBox()->isChecked());
    const auto stored = [this] { return DefaultLumoKlineConfiguration(ref()).getLumoKlineConfig(); };
    // An optional, so the comparison after the clicks holds whether the key was missing before or
    // held another text.
    const std::optional<QString> before = CacheUtil::instance().get<QString>(kLightConfigKey);

    settings->lastPriceBox()->click();
    EXPECT_FALSE(chart().isShowLatestPrice());
    EXPECT_FALSE(settings->lastPriceBox()->isChecked());
    EXPECT_FALSE(stored()->indicators().candle()->latest().show()) << "stored at the click";
    EXPECT_TRUE(stored()->setting().showYAxisTick()) << "only what the click changed";
    settings->yAxisBox()->click();
    EXPECT_FALSE(chart().isShowYAxisTick());
    EXPECT_FALSE(stored()->setting().showYAxisTick());
    EXPECT_NE(CacheUtil::instance().get<QString>(kLightConfigKey), before);

    // A change made through the chart's display settings shows in the box;
    // it is no choice of the user's, and the store keeps the last one.
    root_->notifier(klineStateProvider(KlineControllerKey(chart())))->setShowYAxisTick(true);
    EXPECT_TRUE(settings->yAxisBox()->isChecked());
    EXPECT_FALSE(stored()->setting().showYAxisTick());
    // The box was ticked from outside, so this click must start from the state it shows and clear
    // it. Had the box kept its old state inside, the click would have turned the axis on.
    settings->yAxisBox()->click();
    EXPECT_FALSE(chart().isShowYAxisTick());

    // Dragging the height slider hides all but the slider; the height is
    // stored once the drag ends.
    QSlider* height = settings->heightSlider()->slider();
    const double storedHeight = stored()->setting().mainRect().height();
    height->setSliderDown(true);
    EXPECT_TRUE(settings->isHeightDragging());
    EXPECT_FALSE(settings->body()->isVisible());
    EXPECT_FALSE(settings->zoomCard()->isVisible());
    EXPECT_TRUE(height->isVisible());
    height->setSliderPosition(90);
    // Makes sure the drag really moved the chart; otherwise the next check would pass even if the
    // height had been stored at once.
    ASSERT_NE(chart().mainRect().height(), storedHeight);
    EXPECT_EQ(stored()->setting().mainRect().height(), storedHeight) << "not while dragging";
    height->setSliderDown(false);
    EXPECT_TRUE(settings->body()->isVisible());
    EXPECT_TRUE(settings->zoomCard()->isVisible());
    EXPECT_EQ(stored()->setting().mainRect().height(), chart().mainRect().height());
}

// `over` at `opacity` on `under`, as the window composes them.
QColor composed(const QColor& over, double opacity, const QColor& under)
{
    // Ordinary alpha blending for each channel: 200 at 0.3 on 100 gives 60 + 70 = 130. The result
    // is opaque.
    const auto mixed = [&](int a, int b) { return qRound(a * opacity + b * (1 - opacity)); };
    return QColor(mixed(over.red(), under.red()), mixed(over.green(), under.green()), mixed(over.blue(), under.blue()));
}

// Compares channel by channel with the tolerance included, so 10 and 13 are near by default and 10
// and 14 are not. This absorbs rounding in the blending; alpha is not compared.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
        std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST_F(ChartSettingsTest, TheDialogSpansTheWindowAndWhileDraggingOnlyTheSliderCardShows)
{
    // Created before the dialog opens so that the opening animation runs on this clock. Advancing
    // it by 1000 brings the dialog to rest; pixels read halfway through would be mixed with the
    // chart.
    testing::ManualAnimationDriver time;
    KlineSettingDialog* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    time.advanceBy(1000);
    toolkit::OverlayDialog* open = dialog(LumoKlineSettingBar::settingDialogTag);
    EXPECT_EQ(open->frame()->width(), window->width());
    EXPECT_EQ(open->frame()->geometry().bottom(), window->rect().bottom());
    const QColor page = currentLKTheme().pageBg();
    EXPECT_EQ(KlineSettingDialog::cardColor(), QColor::fromRgbF(page.redF(), page.greenF(), page.blueF(), 0.3f));

    // Points on the body (above the cards, beside the title) and on the
    // height card's top edge, beside its label.
    QWidget* title = settings->findChild<QWidget*>(QStringLiteral("settingDialogTitle"));
    ASSERT_NE(title, nullptr);
    const QPoint onBody(settings->width() - 30, title->mapTo(settings, title->rect().center()).y());
    const QPoint onCard(settings->heightCard()->width() / 2, 3);
    // Hides only the dialog's frame, so the pixel read is the chart with the mask still over it,
    // which is what must show through once the body disappears. The frame is shown again before
    // returning.
    const auto behind = [&](QWidget* widget, QPoint point) {
        open->frame()->hide();
        const QColor seen = shownAt(widget, point);
        open->frame()->show();
        return seen;
    };
    const QColor behindBody = behind(settings, onBody);
    const QColor behindCard = behind(settings->heightCard(), onCard);
    // If the two colours were alike, the checks below could not tell a painted body from a missing
    // one.
    ASSERT_FALSE(near(behindBody, page)) << "the masked chart differs from the page background";

    // At rest both points show the page colour: the body is opaque, and a card of the same colour
    // at 0.3 over it changes nothing, since 0.3 and 0.7 of one value add up to that value.
    EXPECT_TRUE(near(shownAt(settings, onBody), page)) << shownAt(settings, onBody).name().toStdString();
    EXPECT_TRUE(near(shownAt(settings->heightCard(), onCard), page))
        << "a card on the body: " << shownAt(settings->heightCard(), onCard).name().toStdString();

    QSlider* height = settings->heightSlider()->slider();
    height->setSliderDown(true);
    QApplication::processEvents();
    EXPECT_TRUE(near(shownAt(settings, onBody), behindBody)) << "nothing of the body over the chart";
    // With the body gone, the card's 0.3 lies straight on the masked chart, so the same point now
    // shows the blend and no longer the plain page colour.
    EXPECT_TRUE(near(shownAt(settings->heightCard(), onCard), composed(page, 0.3, behindCard)));
    EXPECT_TRUE(height->isVisible());
    EXPECT_FALSE(settings->zoomCard()->isVisible());

    height->setSliderDown(false);
    QApplication::processEvents();
    EXPECT_TRUE(near(shownAt(settings, onBody), page));
    EXPECT_TRUE(settings->zoomCard()->isVisible());
}

TEST_F(ChartSettingsTest, InAShortWindowTheBodyScrollsEverySettingIntoView)
{
    testing::ManualAnimationDriver time;
    // The window is made short before the dialog opens, so the dialog is laid out for this height
    // from the start.
    window->resize(960, 300);
    KlineSettingDialog* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    time.advanceBy(1000);
    QApplication::processEvents();
    toolkit::OverlayDialog* open = dialog(LumoKlineSettingBar::settingDialogTag);
    ASSERT_TRUE(window->rect().contains(open->frame()->geometry()));
    // Brings every rectangle into the dialog's coordinates; settings inside the scrolled body and
    // cards outside it could not be compared in their own.
    const auto inDialog = [&](QWidget* widget) { return QRect(widget->mapTo(settings, QPoint(0, 0)), widget->size()); };
    const QRect cards = inDialog(settings->heightCard()).united(inDialog(settings->zoomCard()));
    EXPECT_TRUE(settings->rect().contains(cards)) << "the cards show whole";
    QWidget* title = settings->findChild<QWidget*>(QStringLiteral("settingDialogTitle"));
    ASSERT_NE(title, nullptr);
    // The casts give the braced list a single element type, which the range loop needs to deduce
    // it.
    for (QWidget* setting :
         {title, static_cast<QWidget*>(settings->lastPriceBox()), static_cast<QWidget*>(settings->yAxisBox())}) {
        SCOPED_TRACE(setting->objectName().toStdString());
        // Scrolled to it, the setting shows whole above the cards.
        QScrollArea* scroll = nullptr;
        // Climbs to the nearest scroll area around the setting and stops there; it stays null when
        // no ancestor is one.
        for (QWidget* up = setting->parentWidget(); up != nullptr && scroll == nullptr; up = up->parentWidget()) {
            scroll = qobject_cast<QScrollArea*>(up);
        }
        ASSERT_NE(scroll, nullptr) << "the body does not scroll";
        // Zero margins scroll no further than needed, so the setting may end right at the
        // viewport's edge, where a card overlapping the body would cover it.
        scroll->ensureWidgetVisible(setting, 0, 0);
        QApplication::processEvents();
        const QRect shown = inDialog(setting);
        // A layout short of room could also squeeze the setting until it fits; its full hinted
        // height rules that out.
        EXPECT_EQ(shown.height(), setting->sizeHint().height());
        EXPECT_TRUE(
            QRect(scroll->viewport()->mapTo(settings, QPoint(0, 0)), scroll->viewport()->size()).contains(shown));
        EXPECT_FALSE(shown.intersects(cards)) << "under the cards";
    }
}

TEST_F(ChartSettingsTest, CheckBoxesShowTheirBoxInEitherTheme)
{
    KlineSettingDialog* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        SCOPED_TRACE(mode == ThemeMode::dark ? "dark" : "light");
        // The theme changes while the dialog is open, so the boxes have to follow it without being
        // built again. The ink colour is read only after the change.
        setMode(mode);
        QApplication::processEvents();
        const QColor ink = currentLKTheme().t1();
        for (QCheckBox* box : {settings->lastPriceBox(), settings->yAxisBox()}) {
            for (const bool ticked : {true, false}) {
                box->setChecked(ticked);
                QStyleOptionButton option;
                option.initFrom(box);
                // The style tells where the box itself is drawn, and only that part is grabbed;
                // the label's text is in ink too and would be counted otherwise.
                const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
                const QImage image = box->grab(indicator).toImage();
                int inked = 0;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        // The wide tolerance of 40 lets softened edge pixels count as ink.
                        inked += near(image.pixelColor(x, y), ink, 40) ? 1 : 0;
                    }
                }
                // For an 18 by 18 indicator, a ticked box needs 108 inked pixels, a third of its
                // area, and a clear one 18, about one side of its outline.
                EXPECT_GE(inked, ticked ? indicator.width() * indicator.height() / 3 : indicator.width())
                    << box->objectName().toStdString() << (ticked ? " ticked" : " clear");
            }
        }
    }
}

TEST_F(ChartSettingsTest, PoppingTheChartsPageClosesEveryDialogOfItsChrome)
{
    auto* bar = mount(new LumoKlineSettingBar(chart(), true, QStringLiteral("Chart"), 3, clock));
    auto* toolbar = new LumoKlineDrawToolbar(chart());
    showChart(toolbar, new LumoKlineMarkView);
    chart().drawingTools().prepareDraw();
    // A line is placed and selected before the toolbar's buttons are pressed, so that its colour
    // and order dialogs have a drawing to work on.
    placeSelectedLine();
    bar->settingsButton()->click();
    toolbar->colorButton()->click();
    toolbar->orderButton()->click();
    QApplication::processEvents();
    // All three dialogs must be open at once; otherwise a count of zero at the end could come from
    // one that never opened.
    ASSERT_NE(dialog(LumoKlineSettingBar::settingDialogTag), nullptr);
    ASSERT_NE(dialog(LumoKlineDrawToolbar::colorRowTag), nullptr);
    ASSERT_NE(dialog(LumoKlineDrawToolbar::visualOrderTag), nullptr);

    // Deletes the page outright, with no close call to any dialog, so each has to notice by itself
    // that its page is gone.
    delete page.data();
    QApplication::processEvents();
    EXPECT_EQ(overlay->dialogCount(), 0);
    // The bar was given this clock; a timer still active here would go on firing for a chart page
    // that no longer exists.
    EXPECT_EQ(clock.activeTimers(), 0);
}

} // namespace
} // namespace veldrun
