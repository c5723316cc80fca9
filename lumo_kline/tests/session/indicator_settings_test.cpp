/*
 * Checks two things on a live chart: changing the MACD setting replaces its record, leaves the KDJ
 * record alone and recomputes a shown candle, and a drawing is reported as held once one is
 * started. GoogleTest builds the fixture anew for each test, so neither sees the other's changes.
 * Both reach the chart through the session's chart().
 */
#include "lumo_kline/src/session/indicator_settings.h"

#include "lumo_kline/src/chart_config/indicators_config.h"
#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/session/chart_drawing.h"
#include "lumo_kline/src/session/chart_session.h"
#include "lumo_kline/tests/support/candle_fixtures.h"
#include "lumo_kline/tests/support/controller_fixture.h"
#include "lumo_kline/tests/support/test_kline_host.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace lumo_kline {
namespace {

using testing::ControllerFixture;

// A shown chart with fifty candles, as a settings page finds it.
class ShownChart : public ::testing::Test {
protected:
    void SetUp() override
    {
        LumoKlineWidget* view = m_session.createWidget(new QWidget, nullptr, {}, m_frame.get());
        view->resize(400, 300);
        m_frame->show();
        // A fatal failure here also skips the test body, so no test runs on an unexposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        const CandleReq req = ControllerFixture::req();
        chart().switchKlineData(req);
        // The fixed seed gives the same prices on each run. Candle 49, the last, starts exactly at
        // kNewestTs.
        const auto fields = testing::randomWalkFields(
            50, 7, ControllerFixture::kNewestTs - 49 * ControllerFixture::kMinuteMs, ControllerFixture::kMinuteMs);
        chart().updateKlineData(req, testing::newestFirst(fields, 0, fields.size()));
        QApplication::processEvents();
    }

    KlineChart& chart() { return m_session.chart(); }

private:
    std::unique_ptr<QWidget> m_frame = std::make_unique<QWidget>();
    // Declared after the frame, so the session is destroyed first, while the frame still exists.
    ChartSession m_session{ std::make_unique<testing::TestKlineHost>() };
};

TEST_F(ShownChart, ASettingReplacesItsRecordAloneAndComputesTheShownCandlesAnew)
{
    IndicatorSettings settings(chart());
    const auto kdjRecord = chart().indicatorsConfig().kdj();
    const auto macdRecord = chart().indicatorsConfig().macd();
    KlineData& data = chart().curKlineData();
    ASSERT_LT(data.start(), data.end());
    // A reference, so the checks below see values written into this same candle; `before` is a
    // copy.
    const CandleModel& shown = *data.list()[static_cast<std::size_t>(data.start())];
    const OptionalBagNum before = shown.macdDif;

    MACDParam param = settings.macd();
    param.s += 2;
    settings.setMacd(param);

    EXPECT_EQ(settings.macd(), param);
    EXPECT_NE(chart().indicatorsConfig().macd(), macdRecord);
    EXPECT_EQ(chart().indicatorsConfig().kdj(), kdjRecord);
    // Without this check an emptied value would also differ from `before` and pass.
    ASSERT_TRUE(shown.macdDif.has_value());
    EXPECT_NE(shown.macdDif, before);
}

TEST_F(ShownChart, NoDrawingIsHeldUntilOneIsStarted)
{
    EXPECT_FALSE(heldDrawing(chart()).has_value());
    ASSERT_FALSE(chart().drawingTools().supportDrawTypes().empty());
    const IDrawType& type = *chart().drawingTools().supportDrawTypes().front();
    chart().drawingTools().startDraw(type);
    const auto held = heldDrawing(chart());
    ASSERT_TRUE(held.has_value());
    // Compares addresses: the held type must be the very object passed to startDraw.
    EXPECT_EQ(held->type, &type);
    EXPECT_FALSE(held->locked);
}

} // namespace
} // namespace lumo_kline
