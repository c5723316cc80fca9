#pragma once

#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/indicators/ema_indicator.h"
#include "lumo_kline/src/indicators/ma_indicator.h"
#include "lumo_kline/src/indicators/vol_ma_indicator.h"

#include <optional>

namespace lumo_kline {

// Draws one moving-average line per period of its indicator: MA and EMA of
// the close, VOLMA of the volume. The indicator `I` picks the candles'
// result list and the range computation.
template <class I>
class MovingAveragePaintObject : public TypedPaintObjectBox<I> {
public:
    MovingAveragePaintObject(I& indicator, IPaintController& controller);

    std::optional<MinMax> initState(int start, int end) override;
    void paintChart(QPainter& canvas) override;
    std::optional<QSizeF> paintTips(
        QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset) override;
};

extern template class MovingAveragePaintObject<MAIndicator>;
extern template class MovingAveragePaintObject<EMAIndicator>;
extern template class MovingAveragePaintObject<VolMaIndicator>;

} // namespace lumo_kline
