#pragma once

#include "lumo_kline/src/chart_part_config/draw_config.h"
#include "lumo_kline/src/model/bag_num.h"
#include "lumo_kline/src/model/candle_req.h"
#include "lumo_kline/src/utils/kline_state_notifier.h"

#include <QRectF>

#include <cstdint>
#include <optional>

namespace lumo_kline {

class KlineData;

// What the drawing tools and the drawing binding need of the chart. Every
// conversion answers none while it cannot be made (no main chart yet, no
// candles, no bar length); none of them checks a range.
class IDrawContext {
public:
    virtual ~IDrawContext() = default;

    // The main chart's area; drawings are clipped to it.
    virtual QRectF mainRect() const = 0;
    // The time axis row below the main chart.
    virtual QRectF timeRect() const = 0;
    // Candle width plus spacing: the width of one candle slot.
    virtual double candleActualWidth() const = 0;

    // (plotting rectangle's right + scroll offset - dx) / slot width, not
    // rounded: slot i covers [i, i + 1), index 0 the newest candle, negative
    // right of it.
    virtual std::optional<double> dxToFractionalIndex(double dx) const = 0;
    // Right edge of the slot at a (fractional) index.
    virtual std::optional<double> indexToDx(double index) const = 0;
    // Main chart price at a y, and back.
    virtual std::optional<BagNum> dyToValue(double dy) const = 0;
    virtual std::optional<double> valueToDy(const BagNum& value) const = 0;
    // Time (ms) at an x from its fractional index, extrapolated by the bar
    // length beyond the loaded candles; and back.
    virtual std::optional<std::int64_t> dxToTimestamp(double dx) const = 0;
    virtual std::optional<double> timestampToDx(std::int64_t ts) const = 0;

    // The shown candles (candle lookup by index, bar length, precision).
    virtual const KlineData& shownKlineData() const = 0;
    // Publishes the shown request; the drawings follow its instrument.
    virtual KlineStateNotifier<CandleReq>& candleRequestNotifier() = 0;
    // The chart's drawing configuration at the moment of the call.
    virtual DrawConfig drawConfig() const = 0;
    // Hides the crosshair.
    virtual void cancelCross() = 0;
};

} // namespace lumo_kline
