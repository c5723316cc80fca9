/*
 * Turns indicator values into one line of styled text drawn at the top left of a chart area. Each
 * value is formatted and joined with its label and separator into a TipsSpan, and paintTipsLine
 * then makes the spans children of one TextSpan, so they are laid out and cut together. An empty
 * span list is the signal for nothing to show, and it passes through to the caller as no size.
 */
#include "lumo_kline/src/framework/chart/tips_line.h"

#include "lumo_kline/src/framework/chart/paint_object.h"
#include "lumo_kline/src/framework/chart/paint_value_text.h"
#include "lumo_kline/src/model/format_util.h"
#include "lumo_kline/src/render/draw_text.h"

#include <algorithm>

namespace lumo_kline {

QString tipsValueText(const BagNum& value, int precision)
{
    return formatNumber(paintDecimal(value), precision, FormatOptions{ .cutInvalidZero = true });
}

TipsSpan tipsSpan(const TipsConfig& tips, const BagNum& value, int defaultPrecision, const QString& separator)
{
    return TipsSpan{
        .text = QString::fromStdString(tips.label) + tipsValueText(value, tips.precision.value_or(defaultPrecision))
            + separator,
        .style = tips.style,
    };
}

std::vector<TipsSpan> completeTipsSpans(std::initializer_list<TipsSeries> series, int defaultPrecision)
{
    std::vector<TipsSpan> spans;
    for (const TipsSeries& s : series) {
        if (!s.value) {
            // One missing value drops the whole line, including spans already built: with two of
            // three values present the result is still empty.
            return {};
        }
        spans.push_back(tipsSpan(s.tips, *s.value, defaultPrecision, QStringLiteral(" ")));
    }
    return spans;
}

CandlePtr tipsCandle(const PaintObjectBox& box, const CandlePtr& model, std::optional<QPointF> offset)
{
    return model ? model : box.offsetToCandle(offset);
}

std::optional<QSizeF> paintTipsLine(
    QPainter& canvas, const std::vector<TipsSpan>& spans, const QRectF& rect, const EdgeInsets& padding)
{
    if (spans.empty()) {
        return std::nullopt;
    }
    TextSpan line;
    // The line is cut as its first series asks.
    line.style.overflow = spans.front().style.overflow;
    for (const TipsSpan& span : spans) {
        line.children.push_back(TextSpan{ .text = span.text, .style = span.style });
    }
    // The padding is taken off the text width, so a rect 200 wide with 8 on each side leaves 184.
    // The floor of 0 covers a rect narrower than its padding.
    return drawText(canvas, rect.topLeft(),
        TextDrawing{
            .textSpan = std::move(line),
            .textAlign = TextAlign::left,
            .maxLines = 1,
            .maxWidth = std::max(0.0, rect.width() - padding.horizontal()),
            .padding = padding,
            .drawDirection = DrawDirection::ltr,
            .drawableRect = rect,
        });
}

} // namespace lumo_kline
