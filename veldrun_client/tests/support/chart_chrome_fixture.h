#pragma once
// A chart of generated candles on the app's host, held by a ChartSession
// inside a page of a shown window with the overlay service, as the main
// window mounts them; for the views around a chart.

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/session/chart_session.h"
#include "lumo_kline/tests/support/candle_fixtures.h"
#include "toolkit/src/overlay_dialog.h"
#include "toolkit/src/overlay_service.h"
#include "toolkit/src/page_clock.h"
#include "veldrun_client/src/config/default_lumo_kline_configuration.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "testing/test_main/expect_qt_warning.h"
#include "lumo_kline/src/framework/draw/draw_type.h"
#include "veldrun_client/tests/support/kline_host_fixture.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace veldrun::testing {

class ChartChromeFixture : public KlineHostFixture {
protected:
    static constexpr std::int64_t kFirstTs = 1700000000000;
    static constexpr std::int64_t kDayMs = 86400000;

    void SetUp() override
    {
        KlineHostFixture::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(960, 852);
        overlay = new toolkit::OverlayService(window.get());
        globalNavigatorKey().mount(root_.get(), nullptr, overlay);
        page = new QWidget(window.get());
        page->setGeometry(window->rect());
        column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        session = std::make_unique<lumo_kline::ChartSession>(std::make_unique<DefaultLumoKlineConfiguration>(ref()));
    }
    void TearDown() override
    {
        delete page.data();
        session.reset();
        QApplication::processEvents();
        globalNavigatorKey().unmount();
        window.reset();
        KlineHostFixture::TearDown();
    }

    lumo_kline::KlineChart& chart() { return session->chart(); }
    lumo_kline::LumoKlineController& controller() { return view->controller(); }

    // Adds `widget` to the page's column above the chart.
    template <class W>
    W* mount(W* widget)
    {
        column->addWidget(widget);
        return widget;
    }

    // Makes the chart view with `toolbar` and `markView`, shows the window
    // and fills the chart with `count` daily candles.
    lumo_kline::LumoKlineWidget* showChart(QWidget* toolbar = nullptr, QWidget* markView = nullptr, int count = 80)
    {
        view = session->createWidget(toolbar, markView, {}, page);
        column->addWidget(view, 1);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        request.instId = "TEST";
        request.bar = "1D";
        request.precision = 2;
        chart().switchKlineData(request);
        chart().updateKlineData(
            request,
            lumo_kline::testing::newestFirst(lumo_kline::testing::randomWalkFields(count, 7, kFirstTs, kDayMs), 0,
                                             static_cast<std::size_t>(count)));
        QApplication::processEvents();
        return view;
    }

    // A finished one-point drawing, selected (the drawing state Editing).
    void placeSelectedLine(QPointF at = {200, 150},
                           lumo_kline::DrawType type = lumo_kline::DrawType::horizontalLine);
    // Clicks `button`, which opens a platform menu (the headless platform
    // warns that it cannot raise it or grab the keyboard).
    static void openMenu(QWidget* button)
    {
        ExpectQtWarning headless(QStringLiteral("This plugin does not support"));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Starts a trend line and sets its first point only (Drawing).
    void startLine(QPointF at = {120, 120});
    [[nodiscard]] std::size_t drawingCount();

    toolkit::OverlayDialog* dialog(const QString& tag) const { return overlay->dialog(tag); }

    std::unique_ptr<QWidget> window;
    toolkit::OverlayService* overlay = nullptr;
    QPointer<QWidget> page;
    QVBoxLayout* column = nullptr;
    std::unique_ptr<lumo_kline::ChartSession> session;
    lumo_kline::LumoKlineWidget* view = nullptr;
    lumo_kline::CandleReq request;
    toolkit::ManualPageClock clock;
};

} // namespace veldrun::testing
