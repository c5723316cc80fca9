#pragma once

#include "lumo_kline/src/chart_part_config/copy_with.h"
#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/constant/paint_enums.h"
#include "lumo_kline/src/model/border_radius.h"
#include "lumo_kline/src/model/border_side.h"
#include "lumo_kline/src/model/edge_insets.h"
#include "lumo_kline/src/model/text_style.h"
#include "lumo_kline/src/render/draw_text.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace lumo_kline {

// A box of text on the chart: style and alignment, optional layout limits,
// and an optional background, padding, border and rounded corners.
class TextAreaConfig {
public:
    // Opaque black, size 10, line height 1, ellipsis overflow.
    static TextStyle defaultStyle();

    struct Fields {
        TextStyle style = defaultStyle();
        TextAlign textAlign = TextAlign::start;
        std::optional<StrutStyle> strutStyle{};
        // Fixed width of the laid-out text; minWidth and maxWidth bound it.
        std::optional<double> textWidth{};
        std::optional<double> minWidth{};
        std::optional<double> maxWidth{};
        std::optional<int> maxLines{};
        std::optional<QColor> background{};
        std::optional<EdgeInsets> padding{};
        std::optional<BorderSide> border{};
        std::optional<BorderRadius> borderRadius{};

        bool operator==(const Fields&) const = default;
    };

    // Left out keeps a field; for style and textAlign nothing else is
    // possible, the optional fields are unset by an empty inner value.
    struct Changes {
        std::optional<TextStyle> style{};
        std::optional<TextAlign> textAlign{};
        Unsettable<StrutStyle> strutStyle{};
        Unsettable<double> textWidth{};
        Unsettable<double> minWidth{};
        Unsettable<double> maxWidth{};
        Unsettable<int> maxLines{};
        Unsettable<QColor> background{};
        Unsettable<EdgeInsets> padding{};
        Unsettable<BorderSide> border{};
        Unsettable<BorderRadius> borderRadius{};
    };

    TextAreaConfig() = default;
    explicit TextAreaConfig(Fields fields) : m_fields(std::move(fields)) {}

    static TextAreaConfig fromJson(const Json& json);
    Json toJson() const;

    const Fields& fields() const { return m_fields; }
    const TextStyle& style() const { return m_fields.style; }
    TextAlign textAlign() const { return m_fields.textAlign; }
    const std::optional<StrutStyle>& strutStyle() const { return m_fields.strutStyle; }
    const std::optional<double>& textWidth() const { return m_fields.textWidth; }
    const std::optional<double>& minWidth() const { return m_fields.minWidth; }
    const std::optional<double>& maxWidth() const { return m_fields.maxWidth; }
    const std::optional<int>& maxLines() const { return m_fields.maxLines; }
    const std::optional<QColor>& background() const { return m_fields.background; }
    const std::optional<EdgeInsets>& padding() const { return m_fields.padding; }
    const std::optional<BorderSide>& border() const { return m_fields.border; }
    const std::optional<BorderRadius>& borderRadius() const { return m_fields.borderRadius; }

    TextAreaConfig copyWith(const Changes& changes) const;

    // Font size (10 when unset) times line height (1 when unset).
    double textHeight() const;
    // Font size times line height when both are set (else 0), plus the
    // vertical padding.
    double areaHeight() const;

    bool operator==(const TextAreaConfig&) const = default;

private:
    Fields m_fields;
};

// drawTextArea's arguments besides the text and its config.
struct TextAreaPlacement {
    DrawDirection drawDirection = DrawDirection::ltr;
    std::optional<QRectF> drawableRect{};
    // Replace the config's background and corner radii when given.
    std::optional<QColor> backgroundColor{};
    std::optional<BorderRadius> borderRadius{};
};

// drawText with every setting of `config` (one line when maxLines is unset).
QSizeF drawTextArea(QPainter& painter, QPointF offset, const QString& text, const TextAreaConfig& config,
    const TextAreaPlacement& placement = {});
// Where drawTextArea would put the text, drawing nothing.
TextPlacement placeTextArea(
    QPointF offset, const QString& text, const TextAreaConfig& config, const TextAreaPlacement& placement = {});

// A text area moved along x so that what shows of it lies between two edges.
struct TextAreaWithin {
    // Where to draw it.
    QPointF offset;
    // Where it then lies.
    TextPlacement placement;
    bool moved = false;
};

// The text area at `offset`, moved so that what shows of it (its text, or
// its box when that has a background or a border) lies within [left, right];
// one wider than that starts at `left`.
TextAreaWithin placeTextAreaWithin(QPointF offset, const QString& text, const TextAreaConfig& config,
    const TextAreaPlacement& placement, double left, double right);

} // namespace lumo_kline
