#pragma once

#include "lumo_kline/src/indicators/price_paint_object.h"
#include "lumo_kline/src/indicators/sar_indicator.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace lumo_kline {

// Draws the SAR dots; in the sub-chart (key subSar) over simple candles,
// with value labels and the crosshair label.
class SARPaintObject : public PricePaintObject<SARIndicator> {
public:
    SARPaintObject(SARIndicator& indicator, IPaintController& controller);

    std::optional<QSizeF> paintTips(
        QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset) override;

protected:
    std::optional<MinMax> calcuMinmax(int start, int end) override;
    void paintSeries(QPainter& canvas) override;
};

} // namespace lumo_kline
