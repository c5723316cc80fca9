// The drawing menu bar follows the chart's drawing values and acts on them.
#include "veldrun_client/src/widget/kline/lumo_kline_draw_menubar.h"

#include "lumo_kline/src/framework/draw/draw_state.h"
#include "lumo_kline/src/framework/draw/draw_type.h"
#include "lumo_kline/src/kline_controller/draw_binding.h"
#include "toolkit/src/locale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/widget/material_icons.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"
#include "veldrun_client/tests/support/chart_chrome_fixture.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using lumo_kline::MagnetMode;

// Drives the drawing menu bar in both directions: a click on a button changes the chart's draw
// binding, and a change in the binding recolours the buttons or swaps their icons. Each test
// starts from a bar mounted on the chart and a chart made ready to draw, since the tool tests
// compare against that prepared state. Tools are found by object name, and their highlight is read
// back from the button colour, so the tests see what the bar shows and not what it stores. The
// label test also grabs the window's pixels, because a text can be set and still be cut off.
class DrawMenubarTest : public testing::ChartChromeFixture {
protected:
    void SetUp() override
    {
        ChartChromeFixture::SetUp();
        menubar = mount(new LumoKlineDrawMenubar(chart()));
        showChart();
        chart().drawingTools().prepareDraw();
    }
    lumo_kline::DrawBinding& draw() { return controller().drawBinding(); }
    // Gives null when no child button has that object name. The tests use the result without a
    // check, so a renamed tool must be renamed here as well.
    ShrinkIconButton* tool(const char* name) const
    {
        return menubar->findChild<ShrinkIconButton*>(QString::fromLatin1(name));
    }
    // Names of the highlighted tools.
    std::vector<QString> highlighted() const
    {
        std::vector<QString> names;
        for (ShrinkIconButton* button : menubar->toolButtons()) {
            if (button->color() == LumoKlineDrawMenubar::activeColor()) {
                names.push_back(button->objectName());
            }
        }
        return names;
    }

    LumoKlineDrawMenubar* menubar = nullptr;
};

TEST_F(DrawMenubarTest, SixteenToolsInTheChartsOrderWithTheirLabels)
{
    const char* order[] = {"trendLine",      "trendAngle",        "crossLine",
                           "horizontalLine", "horizontalRayLine", "horizontalTrendLine",
                           "verticalLine",   "extendedTrendLine", "arrowLine",
                           "rayLine",        "priceLine",         "parallelChannel",
                           "rectangle",      "fibRetracement",    "fibExpansion",
                           "fibFans"};
    // The size is asserted, which ends the test on a mismatch, because the loop below indexes the
    // bar's list with positions of the expected one.
    ASSERT_EQ(menubar->toolButtons().size(), std::size(order));
    for (std::size_t i = 0; i < std::size(order); ++i) {
        EXPECT_EQ(menubar->toolButtons()[i]->objectName(), QString::fromLatin1(order[i]));
    }
    EXPECT_EQ(tool("trendLine")->label(), QStringLiteral("Line"));
    EXPECT_EQ(tool("horizontalRayLine")->label(), QStringLiteral("Horiz Ray"));
    EXPECT_EQ(tool("fibFans")->label(), QStringLiteral("Fan"));
    // A name the bar has no entry for comes back unchanged as its own label and gets the general
    // edit icon.
    EXPECT_EQ(LumoKlineDrawMenubar::toolName(QStringLiteral("myTool")), QStringLiteral("myTool"));
    EXPECT_EQ(LumoKlineDrawMenubar::toolIcon(QStringLiteral("myTool")), material_icons::editNote);
    EXPECT_TRUE(highlighted().empty());
}

// Pixels of the button's label band, as the window shows it, that differ
// from the band's left edge (the background); 0 when the band is cut off.
int shownLabelPixels(QWidget& window, ShrinkIconButton& button)
{
    // A button with the same icon and no label measures the part above the text. If it were 24
    // high and the labelled one 38, the band would be the 14 rows starting at y = 24.
    const ShrinkIconButton bare(button.icon());
    const int top = bare.sizeHint().height();
    const int height = button.sizeHint().height() - top;
    if (height <= 0) {
        return 0;
    }
    // The window is grabbed and not the button, so whatever a parent clips is missing from the
    // image too. A band wholly outside the window gives a null image, counted below as nothing
    // shown.
    const QImage band =
        window.grab(QRect(button.mapTo(&window, QPoint(0, top)), QSize(button.width(), height))).toImage();
    if (band.isNull()) {
        return 0;
    }
    int count = 0;
    for (int y = 0; y < band.height(); ++y) {
        for (int x = 0; x < band.width(); ++x) {
            // Each row is compared with its own first pixel, so a background that changes from row
            // to row adds nothing to the count.
            count += band.pixel(x, y) != band.pixel(0, y) ? 1 : 0;
        }
    }
    return count;
}

TEST_F(DrawMenubarTest, EveryButtonShowsItsWholeLabelInBothLanguages)
{
    std::vector<ShrinkIconButton*> buttons = menubar->toolButtons();
    buttons.insert(
        buttons.end(),
        {menubar->continuousButton(), menubar->magnetButton(), menubar->showButton(), menubar->clearButton()});
    const QWidget* strip = menubar->toolStrip();
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        S::load(toolkit::Locale(QString::fromLatin1(language)));
        // Loading the texts does not touch labels that are already set; the event makes the
        // widgets read them again. QWidget hands it on to its children, so sending it to the
        // window reaches the bar. The events are then processed so that the layout has settled
        // before the heights are measured.
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(window.get(), &change);
        QApplication::processEvents();
        EXPECT_EQ(tool("trendLine")->label(), S::current().straightLine());
        EXPECT_EQ(tool("fibFans")->label(), S::current().fan());
        EXPECT_EQ(menubar->clearButton()->label(), S::current().clear());
        for (ShrinkIconButton* button : buttons) {
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_FALSE(button->label().isEmpty());
            // Icon and label, uncut by the strip.
            EXPECT_GE(button->height(), button->sizeHint().height());
            const int top = button->mapTo(menubar, QPoint(0, 0)).y();
            EXPECT_GE(top, 0);
            EXPECT_LE(top + button->sizeHint().height(), menubar->height());
            // mapTo() needs an ancestor as its target, so only buttons inside the strip are
            // measured against it. The others have been checked against the whole bar just above.
            if (strip->isAncestorOf(button)) {
                const int inStrip = button->mapTo(strip, QPoint(0, 0)).y();
                EXPECT_GE(inStrip, 0);
                EXPECT_LE(inStrip + button->sizeHint().height(), strip->height());
            }
            // A button whose lower right corner lies outside the window, such as one further along
            // the strip, has no full band to grab, so its pixels are left out.
            if (window->rect().contains(button->mapTo(window.get(), button->rect().bottomRight()))) {
                EXPECT_GT(shownLabelPixels(*window, *button), 0);
            }
        }
    }
    // The loop ends in Chinese, while other tests compare English texts such as "Line".
    S::load(toolkit::Locale("en"));
}

TEST_F(DrawMenubarTest, TheHighlightFollowsTheHeldDrawing)
{
    tool("rectangle")->click();
    EXPECT_EQ(highlighted(), std::vector<QString>{QStringLiteral("rectangle")});
    tool("rectangle")->click();
    EXPECT_TRUE(draw().drawState().isPrepared()) << "a second tap returns to Prepared";
    EXPECT_TRUE(highlighted().empty());

    // A drawing selected on the chart.
    placeSelectedLine();
    EXPECT_EQ(highlighted(), std::vector<QString>{QStringLiteral("horizontalLine")});
    // The line selected on the chart is a horizontal one, so this counts as the second tap on its
    // tool and lets go of it, just as for a tool picked from the bar.
    tool("horizontalLine")->click();
    EXPECT_TRUE(draw().drawState().isPrepared());
    EXPECT_TRUE(highlighted().empty());
}

TEST_F(DrawMenubarTest, ModeButtonsCycleAndToggle)
{
    const MagnetMode expected[] = {MagnetMode::weak, MagnetMode::strong, MagnetMode::normal};
    for (const MagnetMode mode : expected) {
        menubar->magnetButton()->click();
        EXPECT_EQ(draw().drawMagnet(), mode);
        EXPECT_EQ(menubar->magnetButton()->icon(),
                  ShrinkIconButton::Icon(QStringLiteral("assets/svgs/magnet_mode_%1.svg")
                                             .arg(QLatin1String(lumo_kline::enumName(mode).data()))));
        // Comparing the two conditions checks both ways: the button must be idle in normal mode
        // and must not be idle in weak or strong.
        EXPECT_EQ(menubar->magnetButton()->color() == LumoKlineDrawMenubar::idleColor(), mode == MagnetMode::normal);
    }

    // The starting value is read and not assumed, so the test holds whichever way the setting
    // begins.
    const bool continuous = draw().isDrawContinuous();
    menubar->continuousButton()->click();
    EXPECT_EQ(draw().isDrawContinuous(), !continuous);
    EXPECT_EQ(menubar->continuousButton()->color() == LumoKlineDrawMenubar::activeColor(), !continuous);
    // A change made elsewhere shows too.
    chart().drawingTools().setDrawContinuous(continuous);
    EXPECT_EQ(menubar->continuousButton()->color() == LumoKlineDrawMenubar::activeColor(), continuous);
}

TEST_F(DrawMenubarTest, HiddenDrawingsMakeTheToolsInertUntilShown)
{
    menubar->showButton()->click();
    EXPECT_FALSE(draw().isDrawVisibility());
    EXPECT_EQ(menubar->showButton()->icon(), ShrinkIconButton::Icon(material_icons::visibilityOffOutlined));
    // With the drawings hidden, the tap must neither start a drawing nor highlight the tool.
    tool("trendLine")->click();
    EXPECT_FALSE(draw().drawState().isDrawing());
    EXPECT_TRUE(highlighted().empty());

    menubar->showButton()->click();
    EXPECT_TRUE(draw().isDrawVisibility());
    // Showing the drawings again returns to Prepared, not to the tool tapped in the meantime; a
    // new tap is needed to start drawing.
    EXPECT_TRUE(draw().drawState().isPrepared());
    tool("trendLine")->click();
    EXPECT_TRUE(draw().drawState().isDrawing());
}

TEST_F(DrawMenubarTest, ClearRemovesEveryDrawingAndKeepsDrawingModeOn)
{
    placeSelectedLine({200, 150});
    placeSelectedLine({200, 220}, lumo_kline::DrawType::priceLine);
    // Without two drawings here, the zero after the clear would prove nothing.
    ASSERT_EQ(drawingCount(), 2u);
    menubar->clearButton()->click();
    EXPECT_EQ(drawingCount(), 0u);
    EXPECT_FALSE(draw().drawState().isExited());
    EXPECT_TRUE(highlighted().empty());
}

} // namespace
} // namespace veldrun
