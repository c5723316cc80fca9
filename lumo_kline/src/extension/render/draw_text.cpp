/*
 * Lays out text in one or several styles with QTextLayout and paints it at an anchor point, with
 * an optional box behind it. drawText resolves the styles against a default one, flattens a span
 * tree into one string plus a list of runs, and hands both to a TextBlock, which breaks and stacks
 * the lines in its constructor. The finished size then decides anchoring, clamping and the box, so
 * layout has to be complete before anything is painted. drawTextArea turns a config and a
 * placement into a TextDrawing and goes through drawText as well.
 */
#include "lumo_kline/src/extension/render/draw_text.h"

#include "lumo_kline/src/config/text_area_config.h"
#include "lumo_kline/src/extension/render/canvas_geometry.h"
#include "lumo_kline/src/extension/render/draw_path.h"
#include "lumo_kline/src/extension/render/paint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumo_kline {

namespace {

constexpr double kDefaultFontSize = 14;
// Qt takes no font size of 0 or less.
constexpr double kMinFontSize = 0.1;
// The line width used for "no limit".
constexpr double kUnboundedWidth = 1e6;
constexpr double kDefaultDpi = 96;

template <class T>
void inherit(std::optional<T>& own, const std::optional<T>& parent)
{
    if (!own) {
        own = parent;
    }
}

// `child` with its unset properties taken from `parent`.
TextStyle merge(const TextStyle& parent, TextStyle child)
{
    // A property passes from a span to its children only through this list, so a new TextStyle
    // field needs its own line here.
    inherit(child.color, parent.color);
    inherit(child.fontSize, parent.fontSize);
    inherit(child.fontFamily, parent.fontFamily);
    inherit(child.fontStyle, parent.fontStyle);
    inherit(child.height, parent.height);
    inherit(child.fontWeight, parent.fontWeight);
    inherit(child.textBaseline, parent.textBaseline);
    inherit(child.decoration, parent.decoration);
    inherit(child.decorationColor, parent.decorationColor);
    inherit(child.decorationStyle, parent.decorationStyle);
    return child;
}

// Root of the style inheritance. Family, height and decoration stay unset, which later means Qt's
// default family, the font's own line height and no decoration.
TextStyle surroundingStyle()
{
    TextStyle style;
    style.color = QColor::fromRgba(0xFF000000);
    style.fontSize = kDefaultFontSize;
    style.fontStyle = FontStyle::normal;
    style.fontWeight = FontWeight::w400;
    return style;
}

// One stretch of text in one resolved style.
struct Run {
    // start and length count QString's UTF-16 units, the same unit QTextLayout uses for its format
    // ranges.
    int start = 0;
    int length = 0;
    TextStyle style;
};

// Walks the tree depth first, a span's own text before its children, so the runs come out in text
// order without gaps or overlaps. "ab" with a child "cde" gives the runs {0, 2} and {2, 3}.
void flatten(const TextSpan& span, const TextStyle& parent, QString& text, std::vector<Run>& runs)
{
    const TextStyle style = merge(parent, span.style);
    if (!span.text.isEmpty()) {
        // The run is stored before its text is appended, because the current length of `text` is
        // the run's start.
        runs.push_back({ static_cast<int>(text.size()), static_cast<int>(span.text.size()), style });
        text += span.text;
    }
    for (const TextSpan& child : span.children) {
        flatten(child, style, text, runs);
    }
}

// A NaN or infinite size becomes the default; a size of 0 or less is raised to the minimum.
double fontSizeOf(const TextStyle& style)
{
    const double size = style.fontSize.value_or(kDefaultFontSize);
    return std::isfinite(size) ? std::max(size, kMinFontSize) : kDefaultFontSize;
}

// Point size from the pixel size at the device's resolution, so that a
// fractional pixel size is kept.
QFont fontOf(const std::optional<QString>& family, double pixelSize, std::optional<FontWeight> weight,
    std::optional<FontStyle> fontStyle, double dpi)
{
    QFont font;
    if (family) {
        font.setFamily(*family);
    }
    // A point is 1/72 inch: 14 pixels at 96 dpi become 14 × 72 / 96 = 10.5 points.
    font.setPointSizeF(pixelSize * 72.0 / dpi);
    // An enumerator of value n becomes weight 100 × (n + 1), so 3 gives 400; renumbering the
    // enumerators would change the weights.
    font.setWeight(static_cast<QFont::Weight>(100 * (static_cast<int>(weight.value_or(FontWeight::w400)) + 1)));
    // An unset optional compares unequal to italic, so it gives upright text.
    font.setItalic(fontStyle == FontStyle::italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont fontOf(const TextStyle& style, double dpi)
{
    QFont font = fontOf(style.fontFamily, fontSizeOf(style), style.fontWeight, style.fontStyle, dpi);
    const TextDecoration decoration = style.decoration.value_or(TextDecoration::none);
    font.setUnderline(decoration == TextDecoration::underline);
    font.setOverline(decoration == TextDecoration::overline);
    font.setStrikeOut(decoration == TextDecoration::lineThrough);
    return font;
}

QTextCharFormat::UnderlineStyle underlineStyleOf(TextDecorationStyle style)
{
    switch (style) {
    case TextDecorationStyle::dotted: return QTextCharFormat::DotLine;
    case TextDecorationStyle::dashed: return QTextCharFormat::DashUnderline;
    case TextDecorationStyle::wavy: return QTextCharFormat::WaveUnderline;
    case TextDecorationStyle::solid:
    // Qt's underline styles have no double line, so double_ is drawn as a single one.
    case TextDecorationStyle::double_: break;
    }
    return QTextCharFormat::SingleUnderline;
}

QTextCharFormat formatOf(const TextStyle& style, double dpi)
{
    QTextCharFormat format;
    format.setFont(fontOf(style, dpi));
    format.setForeground(QBrush(style.color.value_or(QColor::fromRgba(0xFF000000))));
    // Comes after setFont, which sets an underline style from the font's underline flag and would
    // overwrite this one. The decoration's style and colour are read for underlines only.
    if (style.decoration == TextDecoration::underline) {
        format.setUnderlineStyle(underlineStyleOf(style.decorationStyle.value_or(TextDecorationStyle::solid)));
        if (style.decorationColor) {
            format.setUnderlineColor(*style.decorationColor);
        }
    }
    return format;
}

// start and end can map to fixed sides because TextBlock sets the text direction to left-to-right.
Qt::Alignment alignmentOf(TextAlign align)
{
    switch (align) {
    case TextAlign::right:
    case TextAlign::end: return Qt::AlignRight;
    case TextAlign::center: return Qt::AlignHCenter;
    case TextAlign::justify: return Qt::AlignJustify;
    case TextAlign::left:
    case TextAlign::start: break;
    }
    return Qt::AlignLeft;
}

// Space above and below the baseline that a line gives its text.
struct LineMetrics {
    double ascent = 0;
    double descent = 0;
};

// Font metrics, or with a line-height factor the box of size × factor,
// split in the font's proportion of ascent to descent.
LineMetrics metricsOf(const QFont& font, double pixelSize, std::optional<double> heightFactor,
    const QPaintDevice* device)
{
    const QFontMetricsF fm(font, const_cast<QPaintDevice*>(device));
    const double ascent = fm.ascent();
    const double descent = fm.descent();
    if (!heightFactor) {
        return { ascent, descent };
    }
    // With a 10 pixel font of ascent 8 and descent 2, a factor of 1.5 gives a box of 15, split
    // into 15 × 8 / 10 = 12 above the baseline and 3 below.
    const double box = pixelSize * *heightFactor;
    const double natural = ascent + descent;
    // A font without any extent would divide by zero, so the whole box then goes above the
    // baseline.
    const double top = natural > 0 ? box * ascent / natural : box;
    return { top, box - top };
}

// A strut's minimum (or, forced, exact) line metrics.
std::optional<LineMetrics> strutMetrics(const std::optional<StrutStyle>& strut, const TextStyle& root, double dpi,
    const QPaintDevice* device, bool* forced)
{
    *forced = false;
    // A strut equal to a default-constructed one counts as no strut.
    if (!strut || *strut == StrutStyle{}) {
        return std::nullopt;
    }
    // height and leading are factors of the root style's font size. Family, weight and slant each
    // fall back to the root separately.
    const double size = fontSizeOf(root);
    const QFont font = fontOf(strut->fontFamily ? strut->fontFamily : root.fontFamily, size,
        strut->fontWeight ? strut->fontWeight : root.fontWeight,
        strut->fontStyle ? strut->fontStyle : root.fontStyle, dpi);
    LineMetrics m = metricsOf(font, size, std::nullopt, device);
    if (strut->height) {
        const double box = size * *strut->height;
        const double natural = m.ascent + m.descent;
        // Even distribution adds the same amount on both sides: for ascent 8, descent 2 and a box
        // of 15, extra is 2.5 and the result 10.5 and 4.5, where the proportional split gives 12
        // and 3. A box smaller than the font makes extra negative and trims both sides.
        if (strut->leadingDistribution == TextLeadingDistribution::even) {
            const double extra = (box - natural) / 2;
            m = { m.ascent + extra, m.descent + extra };
        } else {
            m = metricsOf(font, size, strut->height, device);
        }
    }
    // Leading comes on top of the height: 0.4 at 10 pixels adds 2 above and 2 below.
    if (strut->leading) {
        const double half = *strut->leading * size / 2;
        m = { m.ascent + half, m.descent + half };
    }
    *forced = strut->forceStrutHeight.value_or(false);
    return m;
}

// Text laid out in lines, ready to draw at an origin.
class TextBlock {
public:
    // QTextLayout treats its text as one paragraph and does not break at '\n', so newlines become
    // line separators. The replacement is one character for one, which keeps the run offsets
    // valid. Formats, options and strut must all be in place before layOut runs at the end.
    TextBlock(const QString& text, std::vector<Run> runs, const TextStyle& root, const TextDrawing& d,
        const QPaintDevice* device)
        : m_runs(std::move(runs))
        , m_root(root)
        , m_device(device)
        , m_dpi(device != nullptr ? device->logicalDpiY() : kDefaultDpi)
        , m_layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), fontOf(root, m_dpi), device)
    {
        QList<QTextLayout::FormatRange> formats;
        for (const Run& run : m_runs) {
            formats.append({ run.start, run.length, formatOf(run.style, m_dpi) });
        }
        m_layout.setFormats(formats);
        QTextOption option(alignmentOf(d.textAlign));
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        m_layout.setTextOption(option);
        // Keeps the shaped text after endLayout, so that repeated line breaking and the later draw
        // can reuse it.
        m_layout.setCacheEnabled(true);
        m_strut = strutMetrics(d.strutStyle, m_root, m_dpi, m_device, &m_strutForced);
        layOut(d);
    }

    QSizeF size() const { return m_size; }

    void draw(QPainter& painter, QPointF origin) { m_layout.draw(&painter, origin); }

private:
    // Finds the block's width from a measuring pass, then breaks the lines again at that width.
    // With a minimum of 100 and a maximum of 200, text measuring 80 gets a width of 100 and text
    // measuring 300 gets 200.
    void layOut(const TextDrawing& d)
    {
        // A line limit of 0 or less counts as 1.
        const int maxLines = d.maxLines ? std::max(1, *d.maxLines) : std::numeric_limits<int>::max();
        // A set textWidth serves as both minimum and maximum, which makes the result exactly that
        // width whatever the text measures.
        const double minWidth = d.textWidth ? *d.textWidth : d.minWidth;
        const double maxWidth = d.textWidth ? *d.textWidth : d.maxWidth;
        const double breakWidth = std::isfinite(maxWidth) ? maxWidth : kUnboundedWidth;

        double basis = 0;
        // Text 300 wide with a maximum of 200 may wrap into lines of 180 and 120. longestLine then
        // gives 180; the other branch measures the unwrapped 300 and ends at 200.
        if (d.textWidthBasis == TextWidthBasis::longestLine) {
            breakLines(breakWidth, maxLines);
            basis = widestLine();
        } else {
            breakLines(kUnboundedWidth, std::numeric_limits<int>::max());
            basis = widestLine();
        }
        const double width = std::max(minWidth, std::min(basis, maxWidth));
        // Needed even if the breaks stay the same, because right, centre and justified alignment
        // work within the line width set here, not the measuring width.
        breakLines(width, maxLines);
        m_size = QSizeF(width, placeLines());
    }

    void breakLines(double width, int maxLines)
    {
        m_layout.beginLayout();
        // Text past the line limit gets no QTextLine, so it is neither measured nor drawn.
        for (int count = 0; count < maxLines; ++count) {
            QTextLine line = m_layout.createLine();
            if (!line.isValid()) {
                break;
            }
            // The width decides how much text this line takes, so it must be set before the next
            // createLine call.
            line.setLineWidth(width);
        }
        m_layout.endLayout();
    }

    double widestLine() const
    {
        double widest = 0;
        for (int i = 0; i < m_layout.lineCount(); ++i) {
            widest = std::max(widest, m_layout.lineAt(i).naturalTextWidth());
        }
        return widest;
    }

    // Stacks the lines from y = 0 and returns their total height.
    double placeLines()
    {
        double y = 0;
        for (int i = 0; i < m_layout.lineCount(); ++i) {
            QTextLine line = m_layout.lineAt(i);
            LineMetrics m = lineMetrics(line);
            if (m_strut) {
                // A forced strut replaces the line's metrics; otherwise it acts as a minimum for
                // each side of the baseline separately.
                m = m_strutForced ? *m_strut
                                  : LineMetrics{ std::max(m.ascent, m_strut->ascent), std::max(m.descent, m_strut->descent) };
            }
            // Qt places a line by its top and puts the baseline line.ascent() below it. With y =
            // 0, a wanted ascent of 12 and a Qt ascent of 8, the line is placed at 4 and its
            // baseline lands on 12.
            line.setPosition(QPointF(0, y + m.ascent - line.ascent()));
            y += m.ascent + m.descent;
        }
        return y;
    }

    // Takes the largest ascent and the largest descent among the runs the line touches, which may
    // come from different runs.
    LineMetrics lineMetrics(const QTextLine& line) const
    {
        const int start = line.textStart();
        const int end = start + line.textLength();
        LineMetrics m;
        bool any = false;
        for (const Run& run : m_runs) {
            if (run.start < end && run.start + run.length > start) {
                const LineMetrics r = runMetrics(run.style);
                m = { std::max(m.ascent, r.ascent), std::max(m.descent, r.descent) };
                any = true;
            }
        }
        // The empty line after a trailing newline, or the line of a span tree without text,
        // touches no run and takes the root style's height.
        return any ? m : runMetrics(m_root);
    }

    LineMetrics runMetrics(const TextStyle& style) const
    {
        return metricsOf(fontOf(style, m_dpi), fontSizeOf(style), style.height, m_device);
    }

    std::vector<Run> m_runs;
    TextStyle m_root;
    const QPaintDevice* m_device;
    // Must stay declared before m_layout: members are initialized in declaration order, and the
    // layout's font is built from m_dpi.
    double m_dpi;
    QTextLayout m_layout;
    std::optional<LineMetrics> m_strut;
    bool m_strutForced = false;
    QSizeF m_size;
};

} // namespace

// Returns the size with padding included. Empty plain text paints nothing, not even a background,
// and returns a default QSizeF, whose sides are -1; a set textSpan is laid out even when it holds
// no text.
QSizeF drawText(QPainter& painter, QPointF offset, const TextDrawing& d)
{
    if (!d.textSpan && d.text.isEmpty()) {
        return {};
    }
    const TextStyle base = surroundingStyle();
    QString text;
    std::vector<Run> runs;
    TextStyle root;
    if (d.textSpan) {
        root = merge(base, d.textSpan->style);
        // flatten merges the top span's style itself, so it starts from base. root serves the
        // strut and lines without a run.
        flatten(*d.textSpan, base, text, runs);
    } else {
        root = merge(base, d.style);
        text = d.text;
        runs.push_back({ 0, static_cast<int>(text.size()), root });
    }
    TextBlock block(text, std::move(runs), root, d, painter.device());
    QSizeF size = block.size();

    // Padding joins the size before anchoring, so the anchor and the clamping apply to the padded
    // box, not to the bare text.
    const bool padded = d.padding && (d.padding->horizontal() > 0 || d.padding->vertical() > 0);
    if (padded) {
        size += QSizeF(d.padding->horizontal(), d.padding->vertical());
    }

    const double w = size.width();
    double x = offset.x();
    // With offset.x() = 100 and a width of 60, center starts at 70, rtl at 40 and the remaining
    // direction at 100.
    if (d.drawDirection == DrawDirection::center) {
        x -= w / 2;
    } else if (d.drawDirection == DrawDirection::rtl) {
        x -= w;
    }
    double y = offset.y();
    if (d.drawableRect) {
        const QRectF& r = *d.drawableRect;
        y = std::max(r.top(), std::min(y, r.bottom()));
        // The outer max lets the left edge win when the box is wider than the rectangle: for 0 to
        // 50 and a width of 60, min gives at most -10 and max brings it back to 0.
        x = std::max(r.left(), std::min(x, r.right() - w));
    }

    QPointF origin(x, y);
    const bool background = d.backgroundColor && d.backgroundColor->alpha() != 0;
    const bool border = d.borderSide && d.borderSide->color.alpha() != 0 && d.borderSide->width > 0;
    // Padding alone enters this block too: it paints nothing, but the text origin must still move.
    if (padded || background || border) {
        const QRectF box(QPointF(x, y), size);
        QPainterPath outline;
        if (d.borderRadius) {
            outline = roundedRectPath(box, *d.borderRadius);
        } else {
            outline.addRect(box);
        }
        // The fill goes first so that it cannot cover the border.
        if (background) {
            drawPath(painter, outline, Paint::fill(*d.backgroundColor));
        }
        if (border) {
            drawPath(painter, outline, Paint::stroke(d.borderSide->color, d.borderSide->width));
        }
        // Only the padding moves the text; the border's width takes no space of its own.
        if (d.padding) {
            origin += QPointF(d.padding->left, d.padding->top);
        }
    }

    painter.save();
    block.draw(painter, origin);
    painter.restore();
    return size;
}

// Background and radius from the placement win over the config's. An unset line limit means one
// line here, whereas drawText itself would not limit the lines.
QSizeF drawTextArea(QPainter& painter, QPointF offset, const QString& text, const TextAreaConfig& config,
    const TextAreaPlacement& placement)
{
    TextDrawing d;
    d.text = text;
    d.style = config.style();
    d.strutStyle = config.strutStyle();
    d.textAlign = config.textAlign();
    d.maxLines = config.maxLines().value_or(1);
    d.textWidth = config.textWidth();
    d.minWidth = config.minWidth().value_or(0);
    // layOut replaces the infinite maximum with kUnboundedWidth when it breaks lines.
    d.maxWidth = config.maxWidth().value_or(std::numeric_limits<double>::infinity());
    d.backgroundColor = placement.backgroundColor ? placement.backgroundColor : config.background();
    d.borderRadius = placement.borderRadius ? placement.borderRadius : config.borderRadius();
    d.borderSide = config.border();
    d.padding = config.padding();
    d.drawDirection = placement.drawDirection;
    d.drawableRect = placement.drawableRect;
    return drawText(painter, offset, d);
}

} // namespace lumo_kline
