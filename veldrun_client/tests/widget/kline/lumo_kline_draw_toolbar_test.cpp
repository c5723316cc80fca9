// The selected drawing's toolbar: what it shows of the drawing and what its
// choices change.
#include "veldrun_client/src/widget/kline/lumo_kline_draw_toolbar.h"

#include "lumo_kline/src/framework/draw/draw_state.h"
#include "lumo_kline/src/framework/draw/draw_state_object.h"
#include "lumo_kline/src/kline_controller/draw_binding.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/tests/support/chart_chrome_fixture.h"

#include <QLabel>
#include <QMenu>

#include <memory>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

// Checks the toolbar of the held drawing: it is empty until a drawing is selected, then shows that
// drawing's colour, width, line type, lock and order, and writes each choice back to it. The
// fixture hands the toolbar to the chart window and prepares drawing; the tests then place a
// selected line before using any button. Choices go through the real popups and menus, with events
// processed afterwards, and the outcome is read both from the held overlay and from the toolbar's
// own widgets.
class DrawToolbarTest : public testing::ChartChromeFixture {
protected:
    void SetUp() override
    {
        ChartChromeFixture::SetUp();
        toolbar = new LumoKlineDrawToolbar(chart());
        showChart(toolbar);
        chart().drawingTools().prepareDraw();
    }
    lumo_kline::DrawBinding& draw() { return controller().drawBinding(); }
    // Follows the state's object without a null check, so call it only while a drawing is held, as
    // after placeSelectedLine(). It looks the overlay up anew at each call, so a check after a
    // choice sees the current drawing.
    const lumo_kline::Overlay& held() { return draw().drawState().object()->overlay(); }
    // A failed assertion here leaves only this helper; the calling test goes on and its own checks
    // then fail.
    void setHeldPaint(QColor color, double width)
    {
        ASSERT_TRUE(chart().drawingTools().changeDrawLineStyle({.color = color, .strokeWidth = width}));
    }

    LumoKlineDrawToolbar* toolbar = nullptr;
};

TEST_F(DrawToolbarTest, EmptyWithoutAHeldDrawing)
{
    EXPECT_FALSE(toolbar->hasDrawing());
    // With nothing held the toolbar asks for no room at all; with a drawing it asks for a height
    // of 38.
    EXPECT_EQ(toolbar->sizeHint(), QSize(0, 0));
    placeSelectedLine();
    EXPECT_TRUE(toolbar->hasDrawing());
    EXPECT_EQ(toolbar->sizeHint().height(), 38);
    toolbar->deleteButton()->click();
    EXPECT_TRUE(draw().drawState().isPrepared());
    EXPECT_FALSE(toolbar->hasDrawing()) << "deleting hides it";
    EXPECT_EQ(drawingCount(), 0u);
}

TEST_F(DrawToolbarTest, OffPaletteColourShowsIndigoAndAChoiceSetsAPaletteColour)
{
    placeSelectedLine();
    // Neither value is one the toolbar offers. The colour button falls back to the first palette
    // entry, and the width of 1.5 loses its fraction, giving the label "1 px" and 1.0 as the
    // menu's initial value.
    setHeldPaint(QColor(0xFF010203u), 1.5);
    const QColor indigo = LumoKlineDrawToolbar::lineColors().front();
    EXPECT_EQ(toolbar->colorButton()->color(), indigo);
    EXPECT_EQ(toolbar->colorButton()->value(), indigo);
    EXPECT_EQ(toolbar->widthLabel()->text(), QStringLiteral("1 px"));
    EXPECT_EQ(toolbar->widthButton()->initialValue(), 1.0);

    toolbar->colorButton()->click();
    toolkit::OverlayDialog* row = dialog(LumoKlineDrawToolbar::colorRowTag);
    ASSERT_NE(row, nullptr);
    // The number in the object name is the zero-based palette position, so this is the third
    // colour, lineColors()[2].
    auto* red = row->findChild<ShrinkIconButton*>(QStringLiteral("lineColor2"));
    ASSERT_NE(red, nullptr);
    red->click();
    QApplication::processEvents();
    // The rgba values are compared because QColor's own equality also depends on how the colour is
    // stored, not just on how it looks.
    EXPECT_EQ(held().line().paint().color().rgba(), LumoKlineDrawToolbar::lineColors()[2].rgba());
    EXPECT_EQ(toolbar->colorButton()->color(), LumoKlineDrawToolbar::lineColors()[2]);
    EXPECT_EQ(dialog(LumoKlineDrawToolbar::colorRowTag), nullptr);
}

TEST_F(DrawToolbarTest, WidthTypeAndLockChoicesChangeTheDrawing)
{
    placeSelectedLine();
    openMenu(toolbar->widthButton());
    QMenu* menu = toolbar->widthButton()->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 4);
    // The click lands on the entry's own rectangle, so it takes the same path as a user's. The
    // third of the four widths is 3 px, which the overlay and the label must both show.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(2)).center());
    QApplication::processEvents();
    EXPECT_EQ(held().line().paint().strokeWidth(), 3.0);
    EXPECT_EQ(toolbar->widthLabel()->text(), QStringLiteral("3 px"));

    // The menu is fetched again after opening, as this one belongs to another button. Its second
    // entry is dashed and its third, clicked below, dotted.
    openMenu(toolbar->typeButton());
    menu = toolbar->typeButton()->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Dashed"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(2)).center());
    QApplication::processEvents();
    EXPECT_EQ(held().line().type(), lumo_kline::LineType::dotted);
    EXPECT_EQ(toolbar->typeButton()->initialValue(), lumo_kline::LineType::dotted);

    toolbar->lockButton()->click();
    EXPECT_TRUE(held().lock());
    EXPECT_EQ(toolbar->lockButton()->icon(), ShrinkIconButton::Icon(QStringLiteral("assets/svgs/lock.svg")));
    // The same button unlocks, so a locked drawing must still be held and its toolbar still
    // respond.
    toolbar->lockButton()->click();
    EXPECT_FALSE(held().lock());
}

// The menus' width bounds are logical pixels: a wide window leaves them.
TEST_F(DrawToolbarTest, MenuWidthBoundsStayInAWideWindow)
{
    placeSelectedLine();
    toolkit::ScreenScale& scale = toolkit::ScreenScale::instance();
    // The design window again, however the test ends.
    const std::shared_ptr<void> restore(nullptr, [&scale](void*) {
        scale.setWindowSize({toolkit::ScreenScale::kDesignWidth, toolkit::ScreenScale::kDesignHeight});
    });
    // The first size is the design size and the second is 1200 wide. Bounds that followed the
    // window's scale would pass in the first round and differ from 40, 80 and 100 in the second.
    const struct {
        QSizeF window;
    } windows[] = {{{toolkit::ScreenScale::kDesignWidth, toolkit::ScreenScale::kDesignHeight}}, {{1200, 852}}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window.width());
        scale.setWindowSize(w.window);
        const struct {
            PopupMenuButtonBase* button;
            int least;
            int most;
        } menus[] = {{toolbar->widthButton(), 40, 80}, {toolbar->typeButton(), 40, 100}};
        for (const auto& m : menus) {
            openMenu(m.button);
            QMenu* menu = m.button->menu();
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->minimumWidth(), m.least);
            EXPECT_EQ(menu->maximumWidth(), m.most);
            // Closed before the next round, so that each menu is opened anew under the window size
            // set for it.
            menu->close();
            QApplication::processEvents();
        }
    }
}

TEST_F(DrawToolbarTest, VisualOrderPopupMovesTheDrawingAndCloses)
{
    // Two drawings are needed for an order to mean anything. The second one is held and, being the
    // latest, lies on top.
    placeSelectedLine({200, 150});
    placeSelectedLine({200, 220}, lumo_kline::DrawType::priceLine);
    EXPECT_TRUE(chart().drawingTools().isDrawOnTop());
    toolbar->orderButton()->click();
    toolkit::OverlayDialog* popup = dialog(LumoKlineDrawToolbar::visualOrderTag);
    ASSERT_NE(popup, nullptr);
    auto* top = popup->findChild<ShrinkIconButton*>(QStringLiteral("drawOrderTop"));
    auto* bottom = popup->findChild<ShrinkIconButton*>(QStringLiteral("drawOrderBottom"));
    ASSERT_TRUE(top && bottom);
    // Black marks the place the drawing already has, so the top button is black and the bottom one
    // is not.
    EXPECT_EQ(top->color(), QColor(Qt::black)) << "already on top";
    EXPECT_NE(bottom->color(), QColor(Qt::black));
    bottom->click();
    QApplication::processEvents();
    EXPECT_EQ(dialog(LumoKlineDrawToolbar::visualOrderTag), nullptr);
    EXPECT_TRUE(chart().drawingTools().isDrawOnBottom());
}

} // namespace
} // namespace veldrun
