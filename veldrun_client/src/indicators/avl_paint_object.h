#pragma once
// Draws the average-price line and its tip; adds no value range of its own.

#include "lumo_kline/src/framework/chart/single_paint_object_box.h"
#include "lumo_kline/src/framework/chart/tips_line.h"
#include "veldrun_client/src/indicators/avl_indicator.h"

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace veldrun {

// Traded amount / volume on the candle's number views as doubles; none for a
// zero volume, a candle without traded amount or a quotient that is not
// finite.
std::optional<double> avlValue(const lumo_kline::CandleModel& candle);

class AVLPaintObject : public lumo_kline::TypedPaintObjectBox<AVLIndicator> {
public:
    AVLPaintObject(AVLIndicator& indicator, lumo_kline::IPaintController& controller);

    // The line's points from the first visible candle on (newest first), one
    // candle past the last visible one when it exists; candles without a value
    // are skipped. Each point lies on its candle's right edge, its value
    // clamped into the range of the pass.
    std::vector<QPointF> linePoints() const;
    // The tip's text for the candle, or none when it has no value: the label
    // and the value with the tips' precision, else the request's, trailing
    // zeros cut ("AVL12.3").
    std::optional<QString> tipsText(const lumo_kline::CandleModel& candle) const;

    void paintChart(QPainter& canvas) override;
    std::optional<QSizeF> paintTips(QPainter& canvas, const lumo_kline::CandlePtr& model, const QRectF& rect,
        std::optional<QPointF> offset) override;

private:
    std::optional<lumo_kline::TipsSpan> tipsSpanFor(const lumo_kline::CandleModel& candle) const;
};

} // namespace veldrun
