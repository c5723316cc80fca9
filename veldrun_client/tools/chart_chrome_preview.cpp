/*
 * Covers a window with a chart and its controls and brings them to a state worth looking at:
 * random candles, one trend line, the settings dialog open and, on request, its height slider held
 * halfway. The constructor builds the widgets around one shared chart session and fills it; act()
 * then works the controls. It must run after the preview is shown and laid out, because it takes
 * its drawing points from the chart's rectangle.
 */
#include "veldrun_client/tools/chart_chrome_preview.h"

#include "lumo_kline/src/framework/draw/draw_type.h"
#include "lumo_kline/src/kline_controller/draw_binding.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/model/gesture_data.h"
#include "lumo_kline/src/session/chart_session.h"
#include "lumo_kline/tests/support/candle_fixtures.h"
#include "toolkit/src/page_clock.h"
#include "veldrun_client/src/chart/page_kline_clock.h"
#include "veldrun_client/src/config/default_lumo_kline_configuration.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/provider/market_candle_notifier.h"
#include "veldrun_client/src/widget/kline/kline_setting_dialog.h"
#include "veldrun_client/src/widget/kline/lumo_kline_draw_toolbar.h"
#include "veldrun_client/src/widget/kline/lumo_kline_mark_view.h"
#include "veldrun_client/src/widget/kline/lumo_kline_setting_bar.h"
#include "veldrun_client/src/widget/kline/lumo_kline_size_slider.h"
#include "veldrun_client/src/widget/kline/market_tooltip_custom_view.h"
#include "veldrun_client/src/widget/shrink_icon_button.h"

#include <QApplication>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

namespace veldrun {

namespace {

class ChartChromePreview : public QWidget {
public:
    ChartChromePreview(toolkit::PageClock& clock, QWidget* parent)
        : QWidget(parent),
          session_(std::make_unique<DefaultLumoKlineConfiguration>(toolkit::Ref(globalNavigatorKey().ref(), nullptr)))
    {
        // A child widget does not fill its background by default, so the window's own content
        // would show through the gaps.
        setAutoFillBackground(true);
        constexpr int kCount = 120;
        auto fields = lumo_kline::testing::randomWalkFields(kCount, 11, 1700000000000, 86400000);
        // The newest candle carries the quote's market figures.
        lumo_kline::CandleFields& newest = fields.back();
        newest.prechange = lumo_kline::Decimal::parse("0.85");
        newest.perPrechange = lumo_kline::Decimal::parse("0.85");
        newest.turnover = lumo_kline::Decimal::parse("1.23");
        newest.volumeRate = lumo_kline::Decimal::parse("1.05");
        newest.amplitude = lumo_kline::Decimal::parse("2.10");
        // The order turns round here: fields.back(), edited above, becomes candles.front(), which
        // the tooltip below takes. The figures have to be set before this call to be in the list.
        const lumo_kline::CandleList candles =
            lumo_kline::testing::newestFirst(fields, 0, static_cast<std::size_t>(kCount));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new MarketTooltipCustomView(2, candles.front(), false, this));
        bar_ = new LumoKlineSettingBar(session_.chart(), true, QStringLiteral("Random"), 37, clock, this);
        column->addWidget(bar_);
        auto* view = session_.createWidget(new LumoKlineDrawToolbar(session_.chart()), new LumoKlineMarkView, {}, this);
        view->controller().setClock(std::make_shared<PageKlineClock>(clock));
        column->addWidget(view);
        column->addStretch(1);
        request_.instId = "PREVIEW";
        request_.bar = "1D";
        request_.precision = 2;
        session_.chart().switchKlineData(request_);
        // The candles go in under the same request the chart was just switched to.
        session_.chart().updateKlineData(request_, candles);
    }

    void act(bool dragHeight)
    {
        bar_->drawModeButton()->click();
        lumo_kline::DrawBinding& draw = session_.widget()->controller().drawBinding();
        draw.setDrawContinuous(false);
        draw.startDraw(lumo_kline::drawTypeOf(lumo_kline::DrawType::trendLine));
        const QRectF main = session_.chart().mainRect();
        // The line rises from lower left to upper right, as y grows downwards: in a 400 by 200
        // rectangle at the origin it runs from (120, 140) to (280, 60). The first confirm sets the
        // start; the update moves to the end before the second confirms it there.
        draw.onDrawConfirm(lumo_kline::GestureData(lumo_kline::GestureType::tap,
                                                   main.topLeft() + QPointF(main.width() * 0.3, main.height() * 0.7)));
        const QPointF end = main.topLeft() + QPointF(main.width() * 0.7, main.height() * 0.3);
        draw.onDrawUpdate(lumo_kline::GestureData(lumo_kline::GestureType::tap, end));
        draw.onDrawConfirm(lumo_kline::GestureData(lumo_kline::GestureType::tap, end));
        QApplication::processEvents();
        bar_->settingsButton()->click();
        if (!dragHeight) {
            return;
        }
        QApplication::processEvents();
        // Without a settings dialog under the window the drag is left out silently.
        if (auto* settings = window()->findChild<KlineSettingDialog*>()) {
            QSlider* height = settings->heightSlider()->slider();
            // Down comes first, since QSlider reports a move as a drag only while it is held. It
            // is not released, so the slider stays in its dragging state.
            height->setSliderDown(true);
            height->setSliderPosition(height->maximum() / 2);
        }
    }

private:
    lumo_kline::ChartSession session_;
    lumo_kline::CandleReq request_;
    // Owned by this widget as its Qt parent; kept for act() to click its buttons.
    LumoKlineSettingBar* bar_ = nullptr;
};

} // namespace

void showChartChromePreview(QWidget& window, toolkit::PageClock& clock, bool dragHeight)
{
    // The window owns the preview. Its geometry is copied once, so it does not follow a later
    // resize.
    auto* preview = new ChartChromePreview(clock, &window);
    preview->setGeometry(window.rect());
    preview->show();
    preview->raise();
    // Lets the pending show and layout events run, so that act() reads the chart's real size.
    QApplication::processEvents();
    preview->act(dragHeight);
}

} // namespace veldrun
