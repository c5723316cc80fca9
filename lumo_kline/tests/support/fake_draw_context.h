#pragma once

// A drawing context with plain linear mappings, for the drawing tools and
// the drawing binding:
//   main chart (0, 0)-(400, 300), slot width 10, newest slot ending at
//   x = 400 + scroll; price v at y = (200 - v) * 2; one-minute candles
//   whose newest starts at kFakeNewestTs.

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/draw_objects/draw_object_factories.h"
#include "lumo_kline/src/framework/draw/i_draw_context.h"
#include "lumo_kline/src/framework/draw/overlay_draw_object_manager.h"
#include "lumo_kline/tests/support/candle_fixtures.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumo_kline::testing {

inline constexpr std::int64_t kFakeNewestTs = 1700000400000;
inline constexpr std::int64_t kFakeMinute = 60000;

// Stroked lines, points and labels only: a configuration without theme.
inline DrawConfig fakeDrawConfig(DrawConfig::Fields fields = {})
{
    if (fields.spacing == 0) {
        fields.spacing = 4;
    }
    if (fields.drawPoint == PointConfig()) {
        fields.drawPoint = PointConfig(PointConfig::Fields{ .radius = 3, .borderWidth = 1 });
    }
    fields.drawLine = LineConfig(LineConfig::Fields{
        .paint = PaintConfig(PaintConfig::Fields{ .color = QColor(0xFF, 0x00, 0x00), .strokeWidth = 1 }) });
    fields.crosshair = LineConfig(LineConfig::Fields{
        .type = LineType::dashed,
        .paint = PaintConfig(PaintConfig::Fields{ .color = QColor(0x80, 0x80, 0x80), .strokeWidth = 1 }) });
    return DrawConfig(std::move(fields));
}

class FakeDrawContext : public IDrawContext {
public:
    // `candles` newest first; by default ten candles of open 100, close 110,
    // high 120 and low 90.
    explicit FakeDrawContext(CandleList candles = {}, DrawConfig config = fakeDrawConfig())
        : m_config(std::move(config))
    {
        if (candles.empty()) {
            for (int i = 0; i < 10; ++i) {
                candles.push_back(makeCandle(kFakeNewestTs - i * kFakeMinute, "100", "120", "90", "110"));
            }
        }
        setCandles("ABC", std::move(candles));
    }

    // Shows other candles of an instrument and publishes the request.
    void setCandles(const std::string& instId, CandleList candles, const std::string& bar = "1m")
    {
        CandleReq req{ .instId = instId, .bar = bar, .precision = 2 };
        m_data = std::make_shared<KlineData>(req, candles);
        m_data->initBasicData(Range{ 0, m_data->length() }, true);
        m_requests.setValue(req);
    }
    void publish(CandleReq req) { m_requests.setValue(std::move(req)); }

    QRectF main{ 0, 0, 400, 300 };
    QRectF time{ 0, 300, 400, 20 };
    double slot = 10;
    double scroll = 0;
    // Without a main chart every conversion answers none.
    bool hasMainChart = true;
    DrawConfig& config() { return m_config; }
    int cancelCrossCount = 0;

    static double yOf(double value) { return (200 - value) * 2; }

    QRectF mainRect() const override { return main; }
    QRectF timeRect() const override { return time; }
    double candleActualWidth() const override { return slot; }
    std::optional<double> dxToFractionalIndex(double dx) const override
    {
        return hasMainChart ? std::optional<double>((main.right() + scroll - dx) / slot) : std::nullopt;
    }
    std::optional<double> indexToDx(double index) const override
    {
        return hasMainChart ? std::optional<double>(main.right() + scroll - index * slot) : std::nullopt;
    }
    std::optional<BagNum> dyToValue(double dy) const override
    {
        return hasMainChart ? std::optional<BagNum>(BagNum::fromNum(200 - dy / 2)) : std::nullopt;
    }
    std::optional<double> valueToDy(const BagNum& value) const override
    {
        return hasMainChart ? std::optional<double>(yOf(value.toDouble())) : std::nullopt;
    }
    std::optional<std::int64_t> dxToTimestamp(double dx) const override
    {
        const auto index = dxToFractionalIndex(dx);
        return index ? m_data->indexToTimestamp(*index) : std::nullopt;
    }
    std::optional<double> timestampToDx(std::int64_t ts) const override
    {
        const auto index = m_data->timestampToIndex(ts);
        return index ? indexToDx(*index) : std::nullopt;
    }
    const KlineData& shownKlineData() const override { return *m_data; }
    KlineStateNotifier<CandleReq>& candleRequestNotifier() override { return m_requests; }
    DrawConfig drawConfig() const override { return m_config; }
    void cancelCross() override { ++cancelCrossCount; }

private:
    DrawConfig m_config;
    std::shared_ptr<KlineData> m_data;
    KlineStateNotifier<CandleReq> m_requests{ CandleReq{} };
};

// A finished drawing of the tool with its points at the positions, made
// for instrument `key`.
inline DrawObjectPtr placedDrawing(DrawType type, const std::vector<QPointF>& points,
    const DrawConfig& config = fakeDrawConfig(), const std::string& key = "ABC")
{
    OverlayDrawObjectManager factory(nullptr, nullptr, builtInDrawObjectRegistry());
    DrawObjectPtr object = factory.createDrawObject(config, Overlay(key, drawTypeOf(type), config.drawLine()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        object->addPointer(Point::pointer(static_cast<int>(i), points[i]));
    }
    return object;
}

} // namespace lumo_kline::testing
