#pragma once

#include "lumo_kline/src/indicators/boll_indicator.h"
#include "lumo_kline/src/indicators/price_paint_object.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace lumo_kline {

// Draws the Bollinger bands; in the sub-chart (key subBoll) over simple
// candles, with value labels and the crosshair label.
class BOLLPaintObject : public PricePaintObject<BOLLIndicator> {
public:
    BOLLPaintObject(BOLLIndicator& indicator, IPaintController& controller);

    std::optional<QSizeF> paintTips(
        QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset) override;

protected:
    std::optional<MinMax> calcuMinmax(int start, int end) override;
    void paintSeries(QPainter& canvas) override;
};

} // namespace lumo_kline
