#pragma once

#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/indicators/boll_indicator.h"

#include <optional>

namespace lumo_kline {

// Draws the Bollinger bands.
class BOLLPaintObject : public TypedPaintObjectBox<BOLLIndicator> {
public:
    BOLLPaintObject(BOLLIndicator& indicator, IPaintController& controller);

    std::optional<MinMax> initState(int start, int end) override;
    void paintChart(QPainter& canvas) override;
    void onCross(QPainter& canvas, QPointF offset) override;
    std::optional<QSizeF> paintTips(
        QPainter& canvas, const CandlePtr& model, const QRectF& rect, std::optional<QPointF> offset) override;

    // The indicator's key is subBoll.
    bool isInSub() const { return m_isInSub; }

private:
    bool m_isInSub;
};

} // namespace lumo_kline
