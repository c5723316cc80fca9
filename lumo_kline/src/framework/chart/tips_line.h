#pragma once

#include "lumo_kline/src/model/bag_num.h"
#include "lumo_kline/src/model/candle_model.h"
#include "lumo_kline/src/model/edge_insets.h"
#include "lumo_kline/src/model/text_style.h"
#include "lumo_kline/src/model/tips_config.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

class QPainter;

namespace lumo_kline {

class PaintObjectBox;

// One series of an indicator's tips line.
struct TipsSpan {
    QString text;
    TextStyle style;
};

// The value's text in a tips line: `precision` decimals, trailing zeros
// cut ("0" for zero, "--" for a non-finite value).
QString tipsValueText(const BagNum& value, int precision);

// label + value + separator in the series' style; the tips' own precision
// wins over `defaultPrecision`.
TipsSpan tipsSpan(const TipsConfig& tips, const BagNum& value, int defaultPrecision, const QString& separator);

// One span per present value i that has a parameter i (MA, EMA, volume MA
// and RSI lists), separated by two spaces; empty when none.
template <class Values, class Param>
std::vector<TipsSpan> periodTipsSpans(const Values& values, const std::vector<Param>& params, int defaultPrecision)
{
    std::vector<TipsSpan> spans;
    for (std::size_t i = 0; i < values.size() && i < params.size(); ++i) {
        if (values[i]) {
            spans.push_back(tipsSpan(params[i].tips, *values[i], defaultPrecision, QStringLiteral("  ")));
        }
    }
    return spans;
}

// One series of a line that shows only with all its values.
struct TipsSeries {
    const TipsConfig& tips;
    const std::optional<BagNum>& value;
};

// One span per series, separated by one space (BOLL, KDJ, MACD); empty
// unless every value is present.
std::vector<TipsSpan> completeTipsSpans(std::initializer_list<TipsSeries> series, int defaultPrecision);

// The candle a tips line is for: `model`, else the one under the offset's
// x; null when there is neither.
CandlePtr tipsCandle(const PaintObjectBox& box, const CandlePtr& model, std::optional<QPointF> offset);

// Draws the spans as one line from the top-left corner of `rect` inside
// `padding`, kept inside `rect` and no wider than it (a longer line is cut
// as the first span's style says); the drawn box's size (text plus
// padding), or none when there is no span.
std::optional<QSizeF> paintTipsLine(
    QPainter& canvas, const std::vector<TipsSpan>& spans, const QRectF& rect, const EdgeInsets& padding);

} // namespace lumo_kline
