/*
 * Holds the settings of a text box and applies them when the box is drawn or measured. Drawing and
 * placing both build the same drawing description from config and placement, so a measured
 * position matches what is later painted with the same arguments. placeTextAreaWithin builds on
 * the measurement: it shifts the result sideways and hands back the offset to draw at. JSON
 * reading and writing share one field table.
 */
#include "lumo_kline/src/chart_part_config/text_area_config.h"

#include "lumo_kline/src/model/json/record_fields.h"
#include "lumo_kline/src/render/draw_text.h"

#include <limits>

namespace lumo_kline {

namespace text_area_config_json {

using F = TextAreaConfig::Fields;
// These keys are the stored format, and a member missing from the table would be neither read nor
// written.
const auto kFields = std::make_tuple(
    json::field("style", &F::style),
    json::field("textAlign", &F::textAlign),
    json::field("strutStyle", &F::strutStyle),
    json::field("textWidth", &F::textWidth),
    json::field("minWidth", &F::minWidth),
    json::field("maxWidth", &F::maxWidth),
    json::field("maxLines", &F::maxLines),
    json::field("background", &F::background),
    json::field("padding", &F::padding),
    json::field("border", &F::border),
    json::field("borderRadius", &F::borderRadius));

} // namespace text_area_config_json

TextStyle TextAreaConfig::defaultStyle()
{
    TextStyle style;
    style.color = QColor::fromRgba(0xFF000000);
    style.fontSize = 10;
    style.height = 1;
    style.overflow = TextOverflow::ellipsis;
    return style;
}

TextAreaConfig TextAreaConfig::fromJson(const Json& json)
{
    return TextAreaConfig(json::readFields<Fields>(json, text_area_config_json::kFields));
}

Json TextAreaConfig::toJson() const
{
    return json::writeFields(m_fields, text_area_config_json::kFields);
}

TextAreaConfig TextAreaConfig::copyWith(const Changes& changes) const
{
    Fields f = m_fields;
    applyChange(f.style, changes.style);
    applyChange(f.textAlign, changes.textAlign);
    applyChange(f.strutStyle, changes.strutStyle);
    applyChange(f.textWidth, changes.textWidth);
    applyChange(f.minWidth, changes.minWidth);
    applyChange(f.maxWidth, changes.maxWidth);
    applyChange(f.maxLines, changes.maxLines);
    applyChange(f.background, changes.background);
    applyChange(f.padding, changes.padding);
    applyChange(f.border, changes.border);
    applyChange(f.borderRadius, changes.borderRadius);
    return TextAreaConfig(std::move(f));
}

double TextAreaConfig::textHeight() const
{
    // Unset values fall back to 10 and 1, so size 12 with no line height gives 12. areaHeight
    // differs: it counts the text as 0 unless both are set.
    return m_fields.style.fontSize.value_or(10) * m_fields.style.height.value_or(1);
}

double TextAreaConfig::areaHeight() const
{
    const TextStyle& s = m_fields.style;
    // With size 12, height 1.5 and vertical padding 4 the result is 18 + 4 = 22. With the line
    // height unset it is only 4.
    const double text = (s.fontSize && s.height) ? *s.fontSize * *s.height : 0;
    return text + (m_fields.padding ? m_fields.padding->vertical() : 0);
}

namespace {

// The single place where config and placement are merged. A setting added here reaches both
// drawTextArea and placeTextArea, which keeps them in agreement.
TextDrawing textAreaDrawing(const QString& text, const TextAreaConfig& config, const TextAreaPlacement& placement)
{
    TextDrawing d;
    d.text = text;
    d.style = config.style();
    d.strutStyle = config.strutStyle();
    d.textAlign = config.textAlign();
    d.maxLines = config.maxLines().value_or(1);
    d.textWidth = config.textWidth();
    d.minWidth = config.minWidth().value_or(0);
    // An unset limit becomes infinity, so the text is not bounded by a maximum width.
    d.maxWidth = config.maxWidth().value_or(std::numeric_limits<double>::infinity());
    // The placement's value wins over the config's. If neither is given, the field stays unset.
    d.backgroundColor = placement.backgroundColor ? placement.backgroundColor : config.background();
    d.borderRadius = placement.borderRadius ? placement.borderRadius : config.borderRadius();
    d.borderSide = config.border();
    d.padding = config.padding();
    d.drawDirection = placement.drawDirection;
    d.drawableRect = placement.drawableRect;
    return d;
}

} // namespace

QSizeF drawTextArea(QPainter& painter, QPointF offset, const QString& text, const TextAreaConfig& config,
    const TextAreaPlacement& placement)
{
    return drawText(painter, offset, textAreaDrawing(text, config, placement));
}

TextPlacement placeTextArea(
    QPointF offset, const QString& text, const TextAreaConfig& config, const TextAreaPlacement& placement)
{
    return placeText(offset, textAreaDrawing(text, config, placement));
}

TextAreaWithin placeTextAreaWithin(QPointF offset, const QString& text, const TextAreaConfig& config,
    const TextAreaPlacement& placement, double left, double right)
{
    TextAreaWithin out{ .offset = offset, .placement = placeTextArea(offset, text, config, placement) };
    // A reference into out, not a copy, so the shift must be fully worked out before the
    // rectangles are translated below.
    const QRectF& shown = out.placement.shown;
    // Empty text has nothing to bring into view, so it keeps its offset and moved stays false.
    if (text.isEmpty()) {
        return out;
    }
    double shift = 0;
    // The right edge is handled first. For limits 0 to 100, text showing from 90 to 130 gets a
    // shift of -30 and ends up at 60 to 100.
    if (shown.right() > right) {
        shift = right - shown.right();
    }
    // Checked with the first shift applied, and replacing it, so the left edge wins for text that
    // is too wide. Showing from 10 to 150 within 0 to 100, the shift goes from -50 to -10, and the
    // text lies at 0 to 140.
    if (shown.left() + shift < left) {
        shift = left - shown.left();
    }
    // The offset and all three rectangles move by the same amount, so the placement stays in step
    // with the offset the caller will draw at.
    if (shift != 0) {
        out.offset.rx() += shift;
        out.placement.box.translate(shift, 0);
        out.placement.text.translate(shift, 0);
        out.placement.shown.translate(shift, 0);
        out.moved = true;
    }
    return out;
}

} // namespace lumo_kline
