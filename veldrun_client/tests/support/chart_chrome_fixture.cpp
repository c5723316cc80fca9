/*
 * Feeds taps straight to the chart's DrawBinding to bring drawings into a known state. showChart()
 * must run first, since controller() goes through a view that is null until then.
 */
#include "veldrun_client/tests/support/chart_chrome_fixture.h"

#include "lumo_kline/src/framework/draw/draw_type.h"
#include "lumo_kline/src/framework/draw/overlay_draw_object_manager.h"
#include "lumo_kline/src/kline_controller/draw_binding.h"
#include "lumo_kline/src/model/gesture_data.h"

namespace veldrun::testing {

void ChartChromeFixture::placeSelectedLine(QPointF at, lumo_kline::DrawType type)
{
    lumo_kline::DrawBinding& draw = controller().drawBinding();
    // With continuous drawing off, a single tap finishes a one-point type and leaves it in
    // editing.
    draw.setDrawContinuous(false);
    draw.startDraw(lumo_kline::drawTypeOf(type));
    draw.onDrawConfirm(lumo_kline::GestureData(lumo_kline::GestureType::tap, at));
    ASSERT_TRUE(draw.drawState().isEditing());
    QApplication::processEvents();
}

void ChartChromeFixture::startLine(QPointF at)
{
    lumo_kline::DrawBinding& draw = controller().drawBinding();
    draw.startDraw(lumo_kline::drawTypeOf(lumo_kline::DrawType::trendLine));
    draw.onDrawConfirm(lumo_kline::GestureData(lumo_kline::GestureType::tap, at));
    // A trend line needs a second point, so one tap leaves it unfinished.
    ASSERT_TRUE(draw.drawState().isDrawing());
}

std::size_t ChartChromeFixture::drawingCount()
{
    return controller().drawBinding().drawObjectManager()->overlayObjectList().size();
}

} // namespace veldrun::testing
