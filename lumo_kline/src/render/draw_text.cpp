#include "lumo_kline/src/render/draw_text.h"

#include "lumo_kline/src/render/canvas_geometry.h"
#include "lumo_kline/src/render/draw_path.h"
#include "lumo_kline/src/render/paint.h"
#include "lumo_kline/src/render/painted_area.h"
#include "lumo_kline/src/render/picture_cache.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>

namespace lumo_kline {

namespace {

constexpr double kDefaultFontSize = 14;
// Qt takes no font size of 0 or less.
constexpr double kMinFontSize = 0.1;
// The line width used for "no limit" (layout units).
constexpr double kUnboundedWidth = 1e7;
// Qt rounds font sizes to whole pixels. Text with a fractional size is laid
// out this many times larger and drawn scaled down, which keeps its metrics
// within 1/32 px of the asked size.
constexpr double kFractionalScale = 16;
// Ends a line that leaves text out when the style asks for an ellipsis.
constexpr QChar kEllipsis(0x2026);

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
    inherit(child.overflow, parent.overflow);
    return child;
}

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
    int start = 0;
    int length = 0;
    TextStyle style;
};

void flatten(const TextSpan& span, const TextStyle& parent, QString& text, std::vector<Run>& runs)
{
    const TextStyle style = merge(parent, span.style);
    if (!span.text.isEmpty()) {
        runs.push_back({ static_cast<int>(text.size()), static_cast<int>(span.text.size()), style });
        text += span.text;
    }
    for (const TextSpan& child : span.children) {
        flatten(child, style, text, runs);
    }
}

double fontSizeOf(const TextStyle& style)
{
    const double size = style.fontSize.value_or(kDefaultFontSize);
    return std::isfinite(size) ? std::max(size, kMinFontSize) : kDefaultFontSize;
}

bool isWhole(double size)
{
    return std::abs(size - std::round(size)) < 1e-9;
}

QFont makeFont(const std::optional<QString>& family, double layoutPixelSize, std::optional<FontWeight> weight,
    std::optional<FontStyle> fontStyle)
{
    QFont font;
    if (family) {
        font.setFamily(*family);
    }
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(layoutPixelSize))));
    font.setWeight(static_cast<QFont::Weight>(100 * (static_cast<int>(weight.value_or(FontWeight::w400)) + 1)));
    font.setItalic(fontStyle == FontStyle::italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QTextCharFormat::UnderlineStyle underlineStyleOf(TextDecorationStyle style)
{
    switch (style) {
    case TextDecorationStyle::dotted: return QTextCharFormat::DotLine;
    case TextDecorationStyle::dashed: return QTextCharFormat::DashUnderline;
    case TextDecorationStyle::wavy: return QTextCharFormat::WaveUnderline;
    case TextDecorationStyle::solid:
    case TextDecorationStyle::double_: break;
    }
    return QTextCharFormat::SingleUnderline;
}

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

    LineMetrics max(const LineMetrics& o) const { return { std::max(ascent, o.ascent), std::max(descent, o.descent) }; }
};

// The font's own metrics, or with a line-height factor a box of
// size × factor split in the font's proportion of ascent to descent.
LineMetrics metricsOf(const QFont& font, double layoutPixelSize, std::optional<double> heightFactor)
{
    const QFontMetricsF fm(font);
    const double ascent = fm.ascent();
    const double descent = fm.descent();
    if (!heightFactor) {
        return { ascent, descent };
    }
    const double box = layoutPixelSize * *heightFactor;
    const double natural = ascent + descent;
    const double top = natural > 0 ? box * ascent / natural : box;
    return { top, box - top };
}

class TextBlockKey {
public:
    // Room for a few styled runs without growing.
    explicit TextBlockKey(qsizetype room = 512) { m_bytes.reserve(room); }

    void add(double v) { appendKeyBytes(m_bytes, v); }
    void add(int v) { appendKeyBytes(m_bytes, v); }
    void add(bool v) { m_bytes.append(v ? '1' : '0'); }
    void add(const QString& v)
    {
        add(static_cast<int>(v.size()));
        m_bytes.append(reinterpret_cast<const char*>(v.constData()), v.size() * qsizetype(sizeof(QChar)));
    }
    void add(const QColor& v)
    {
        add(v.isValid());
        appendKeyBytes(m_bytes, quint64(v.rgba64()));
    }
    template <class E>
        requires std::is_enum_v<E>
    void add(E v)
    {
        add(static_cast<int>(v));
    }
    template <class T>
    void add(const std::optional<T>& v)
    {
        add(v.has_value());
        if (v) {
            add(*v);
        }
    }
    void add(const TextStyle& s)
    {
        add(s.color);
        add(s.fontSize);
        add(s.fontFamily);
        add(s.fontStyle);
        add(s.height);
        add(s.fontWeight);
        add(s.textBaseline);
        add(s.decoration);
        add(s.decorationColor);
        add(s.decorationStyle);
        add(s.overflow);
    }
    void add(const StrutStyle& s)
    {
        add(s.fontFamily);
        add(s.height);
        add(s.leadingDistribution);
        add(s.leading);
        add(s.fontWeight);
        add(s.fontStyle);
        add(s.forceStrutHeight);
    }

    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// A run style's font, character format and line metrics at one scale.
struct RunFace {
    QFont font;
    QTextCharFormat format;
    LineMetrics metrics;
};

// Faces of the styles drawn lately: a few styles serve most texts, and
// making a font and a format is a large part of laying a new text out.
class RunFaces {
public:
    template <class Make>
    const RunFace& get(const TextStyle& style, double scale, Make&& make)
    {
        TextBlockKey key(64);
        key.add(style);
        key.add(scale);
        const QByteArray bytes = key.take();
        if (const auto it = m_faces.find(bytes); it != m_faces.end()) {
            return it->second;
        }
        if (m_faces.size() >= kCapacity) {
            m_faces.clear();
        }
        return m_faces.emplace(bytes, make()).first->second;
    }

    void clear() { m_faces.clear(); }

private:
    static constexpr std::size_t kCapacity = 256;
    std::unordered_map<QByteArray, RunFace> m_faces;
};

// Text laid out in lines at `scale` times its logical size, ready to draw.
class TextBlock {
public:
    TextBlock(const QString& text, std::vector<Run> runs, const TextStyle& root, const TextDrawing& d, RunFaces& faces)
        : m_runs(std::move(runs))
        , m_root(root)
        , m_scale(scaleFor(m_runs, root))
        , m_rootFont(faceOf(faces, root).font)
        , m_layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), m_rootFont)
    {
        applyRuns(faces);
        QTextOption option(alignmentOf(d.textAlign));
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        m_layout.setTextOption(option);
        m_layout.setCacheEnabled(true);
        setStrut(d.strutStyle);
        layOut(d, faces);
        m_inkBounds = inkBounds();
    }

    // Logical size.
    QSizeF size() const { return m_size / m_scale; }

    // Where drawing at `origin` can leave pixels, logical: every line's
    // text, grown by half the largest font size for glyphs that reach past
    // their advances and for decorations.
    QRectF paintedBounds(QPointF origin = QPointF()) const
    {
        const QRectF& r = m_inkBounds;
        return QRectF(origin + r.topLeft() / m_scale, r.size() / m_scale);
    }

    // The lines' own text (no glyph overhang), logical, from the origin.
    QRectF textBounds() const
    {
        QRectF bounds;
        for (int i = 0; i < m_layout.lineCount(); ++i) {
            const QRectF line = m_layout.lineAt(i).naturalTextRect();
            bounds = bounds.isNull() ? line : bounds.united(line);
        }
        return QRectF(bounds.topLeft() / m_scale, bounds.size() / m_scale);
    }

    void draw(QPainter& painter, QPointF origin) const
    {
        painter.save();
        painter.translate(origin);
        painter.scale(1 / m_scale, 1 / m_scale);
        m_layout.draw(&painter, QPointF());
        painter.restore();
    }

private:
    static double scaleFor(const std::vector<Run>& runs, const TextStyle& root)
    {
        bool whole = isWhole(fontSizeOf(root));
        for (const Run& run : runs) {
            whole = whole && isWhole(fontSizeOf(run.style));
        }
        return whole ? 1 : kFractionalScale;
    }

    const RunFace& faceOf(RunFaces& faces, const TextStyle& style) const
    {
        return faces.get(style, m_scale, [&] {
            QFont font = fontOf(style);
            QTextCharFormat format = formatOf(style, font);
            const LineMetrics metrics = metricsOf(font, layoutSizeOf(style), style.height);
            return RunFace{ std::move(font), std::move(format), metrics };
        });
    }

    double layoutSizeOf(const TextStyle& style) const { return fontSizeOf(style) * m_scale; }

    // The runs' formats on the layout and their line metrics. One font per
    // style, reused for its format and metrics: a font object keeps the
    // engine it has looked up.
    void applyRuns(RunFaces& faces)
    {
        QList<QTextLayout::FormatRange> formats;
        m_runMetrics.clear();
        m_runMetrics.reserve(m_runs.size());
        for (const Run& run : m_runs) {
            const RunFace& face = faceOf(faces, run.style);
            formats.append({ run.start, run.length, face.format });
            m_runMetrics.push_back(face.metrics);
        }
        m_layout.setFormats(formats);
    }

    QFont fontOf(const TextStyle& style) const
    {
        QFont font = makeFont(style.fontFamily, layoutSizeOf(style), style.fontWeight, style.fontStyle);
        const TextDecoration decoration = style.decoration.value_or(TextDecoration::none);
        font.setUnderline(decoration == TextDecoration::underline);
        font.setOverline(decoration == TextDecoration::overline);
        font.setStrikeOut(decoration == TextDecoration::lineThrough);
        return font;
    }

    QTextCharFormat formatOf(const TextStyle& style, const QFont& font) const
    {
        QTextCharFormat format;
        format.setFont(font);
        format.setForeground(QBrush(style.color.value_or(QColor::fromRgba(0xFF000000))));
        if (style.decoration == TextDecoration::underline) {
            format.setUnderlineStyle(underlineStyleOf(style.decorationStyle.value_or(TextDecorationStyle::solid)));
            if (style.decorationColor) {
                format.setUnderlineColor(*style.decorationColor);
            }
        }
        return format;
    }

    // A strut sets the least (or, forced, the exact) ascent and descent of
    // every line; its font is the root style's size in the strut's face.
    void setStrut(const std::optional<StrutStyle>& strut)
    {
        if (!strut || *strut == StrutStyle{}) {
            return;
        }
        const double size = layoutSizeOf(m_root);
        const QFont font = makeFont(strut->fontFamily ? strut->fontFamily : m_root.fontFamily, size,
            strut->fontWeight ? strut->fontWeight : m_root.fontWeight,
            strut->fontStyle ? strut->fontStyle : m_root.fontStyle);
        LineMetrics m = metricsOf(font, size, std::nullopt);
        if (strut->height) {
            if (strut->leadingDistribution == TextLeadingDistribution::even) {
                const double extra = (size * *strut->height - m.ascent - m.descent) / 2;
                m = { m.ascent + extra, m.descent + extra };
            } else {
                m = metricsOf(font, size, strut->height);
            }
        }
        if (strut->leading) {
            const double half = *strut->leading * size / 2;
            m = { m.ascent + half, m.descent + half };
        }
        m_strut = m;
        m_strutForced = strut->forceStrutHeight.value_or(false);
    }

    void layOut(const TextDrawing& d, RunFaces& faces)
    {
        int maxLines = d.maxLines ? std::max(1, *d.maxLines) : std::numeric_limits<int>::max();
        const double minWidth = (d.textWidth ? *d.textWidth : d.minWidth) * m_scale;
        const double maxWidth = (d.textWidth ? *d.textWidth : d.maxWidth) * m_scale;
        const double breakWidth = std::isfinite(maxWidth) ? maxWidth : kUnboundedWidth;
        const bool ellipsis = m_root.overflow == TextOverflow::ellipsis && std::isfinite(maxWidth);
        if (ellipsis && !d.maxLines) {
            maxLines = linesUpToFirstWrap(breakWidth);
        }

        if (d.textWidthBasis == TextWidthBasis::longestLine) {
            breakLines(breakWidth, maxLines);
        } else {
            breakLines(kUnboundedWidth, std::numeric_limits<int>::max());
        }
        const double widest = widestLine();
        double width = std::max(minWidth, std::min(widest, maxWidth));
        // Lines that already fit, drawn from their left edge, break and sit
        // the same at the final width: no second pass.
        const bool final = alignmentOf(d.textAlign) == Qt::AlignLeft && widest <= width
            && m_layout.lineCount() <= maxLines;
        if (!final) {
            breakLines(width, maxLines);
        }
        if (ellipsis && leavesTextOut()) {
            // The cut line may use all the room there is; the box grows to
            // hold it (parent basis) or fits the lines as cut (longest line).
            ellipsize(breakWidth, faces);
            const double cut = std::max(minWidth, std::min(widestLine(), maxWidth));
            width = d.textWidthBasis == TextWidthBasis::longestLine ? cut : std::max(width, cut);
            if (width != breakWidth) {
                breakLines(width, maxLines);
            }
        }
        m_size = QSizeF(width, placeLines());
    }

    // `lastWidth` is the width of the last line when it is the maxLines-th.
    void breakLines(double width, int maxLines, std::optional<double> lastWidth = std::nullopt)
    {
        m_layout.beginLayout();
        for (int count = 0; count < maxLines; ++count) {
            QTextLine line = m_layout.createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(lastWidth && count + 1 == maxLines ? *lastWidth : width);
        }
        m_layout.endLayout();
    }

    int lineEnd(const QTextLine& line) const { return line.textStart() + line.textLength(); }

    bool leavesTextOut() const
    {
        const int count = m_layout.lineCount();
        return count > 0 && lineEnd(m_layout.lineAt(count - 1)) < m_layout.text().size();
    }

    // Without a line limit an ellipsis ends the first line that wraps.
    int linesUpToFirstWrap(double width)
    {
        breakLines(width, std::numeric_limits<int>::max());
        const QString& text = m_layout.text();
        for (int i = 0; i + 1 < m_layout.lineCount(); ++i) {
            const int end = lineEnd(m_layout.lineAt(i));
            if (end > 0 && text.at(end - 1) != QChar::LineSeparator) {
                return i + 1;
            }
        }
        return std::numeric_limits<int>::max();
    }

    // Cuts the text after the widest part of the last line (up to its hard
    // break) that leaves room within `width` for an ellipsis in the style of
    // the last character kept, and adds the ellipsis.
    void ellipsize(double width, RunFaces& faces)
    {
        const QString text = m_layout.text();
        const std::vector<Run> runs = m_runs;
        const int lines = m_layout.lineCount();
        const int start = m_layout.lineAt(lines - 1).textStart();
        const int stop = [&] {
            const qsizetype hardBreak = text.indexOf(QChar::LineSeparator, start);
            return hardBreak < 0 ? static_cast<int>(text.size()) : static_cast<int>(hardBreak);
        }();
        const TextStyle* style = &styleAt(runs, std::max(start, stop - 1));

        // The last line unbroken, measured from its left edge.
        const QTextOption option = m_layout.textOption();
        QTextOption fromLeft = option;
        fromLeft.setAlignment(Qt::AlignLeft);
        m_layout.setTextOption(fromLeft);
        breakLines(width, lines, kUnboundedWidth);
        const QTextLine whole = m_layout.lineAt(lines - 1);
        const double left = whole.cursorToX(start);
        int cut = start;
        for (int pass = 0; pass < 2; ++pass) {
            const double room = width - ellipsisWidth(faces, *style);
            cut = std::min(whole.xToCursor(left + room, QTextLine::CursorBetweenCharacters), stop);
            while (cut > start && whole.cursorToX(cut) - left > room) {
                cut = m_layout.previousCursorPosition(cut);
            }
            const TextStyle* kept = &styleAt(runs, std::max(start, cut - 1));
            if (*kept == *style) {
                break;
            }
            style = kept;
        }
        m_layout.setTextOption(option);

        // Shaping may differ from the measure by a hair: step back until the
        // ellipsis stays on the line.
        for (;;) {
            cutRuns(runs, cut, *style);
            m_layout.setText(text.left(cut) + kEllipsis);
            applyRuns(faces);
            breakLines(width, lines);
            if (!leavesTextOut() || cut <= start) {
                return;
            }
            cut = previousGrapheme(text, cut);
        }
    }

    double ellipsisWidth(RunFaces& faces, const TextStyle& style) const
    {
        return QFontMetricsF(faceOf(faces, style).font).horizontalAdvance(kEllipsis);
    }

    const TextStyle& styleAt(const std::vector<Run>& runs, int position) const
    {
        for (const Run& run : runs) {
            if (position >= run.start && position < run.start + run.length) {
                return run.style;
            }
        }
        return m_root;
    }

    // m_runs: `runs` up to `cut`, then one character in `ellipsisStyle`.
    void cutRuns(const std::vector<Run>& runs, int cut, const TextStyle& ellipsisStyle)
    {
        m_runs.clear();
        for (const Run& run : runs) {
            if (run.start < cut) {
                m_runs.push_back({ run.start, std::min(run.length, cut - run.start), run.style });
            }
        }
        m_runs.push_back({ cut, 1, ellipsisStyle });
    }

    static int previousGrapheme(const QString& text, int position)
    {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        finder.setPosition(position);
        return std::max(0, static_cast<int>(finder.toPreviousBoundary()));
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
                m = m_strutForced ? *m_strut : m.max(*m_strut);
            }
            line.setPosition(QPointF(0, y + m.ascent - line.ascent()));
            y += m.ascent + m.descent;
        }
        return y;
    }

    QRectF inkBounds() const
    {
        QRectF bounds;
        double em = layoutSizeOf(m_root);
        for (const Run& run : m_runs) {
            em = std::max(em, layoutSizeOf(run.style));
        }
        for (int i = 0; i < m_layout.lineCount(); ++i) {
            const QRectF line = m_layout.lineAt(i).naturalTextRect();
            bounds = bounds.isNull() ? line : bounds.united(line);
        }
        return bounds.adjusted(-em / 2, -em / 2, em / 2, em / 2);
    }

    LineMetrics lineMetrics(const QTextLine& line) const
    {
        const int start = line.textStart();
        const int end = start + line.textLength();
        std::optional<LineMetrics> m;
        for (std::size_t i = 0; i < m_runs.size(); ++i) {
            const Run& run = m_runs[i];
            if (run.start < end && run.start + run.length > start) {
                m = m ? m->max(m_runMetrics[i]) : m_runMetrics[i];
            }
        }
        return m ? *m : metricsOf(m_rootFont, layoutSizeOf(m_root), m_root.height);
    }

    std::vector<Run> m_runs;
    TextStyle m_root;
    double m_scale;
    QFont m_rootFont;
    QTextLayout m_layout;
    std::vector<LineMetrics> m_runMetrics;
    std::optional<LineMetrics> m_strut;
    bool m_strutForced = false;
    // Layout units.
    QSizeF m_size;
    QRectF m_inkBounds;
};

// Writes everything a text block's layout depends on into a cache key.
QByteArray textBlockKey(const QString& text, const std::vector<Run>& runs, const TextStyle& root, const TextDrawing& d)
{
    TextBlockKey key;
    key.add(text);
    key.add(root);
    for (const Run& run : runs) {
        key.add(run.start);
        key.add(run.length);
        key.add(run.style);
    }
    key.add(d.strutStyle);
    key.add(d.textAlign);
    key.add(d.maxLines);
    key.add(d.textWidth);
    key.add(d.minWidth);
    key.add(d.maxWidth);
    key.add(d.textWidthBasis);
    return key.take();
}

// Laid-out texts of the last frames, per thread: shaping dominates the cost of
// a label, and a chart draws the same labels frame after frame. A key holds
// everything the layout depends on, so a hit draws what a fresh layout would.
// Two generations bound it: a full one becomes the old one, and hits in the old
// one move back.
class TextBlockCache {
public:
    std::shared_ptr<const TextBlock> find(const QByteArray& key)
    {
        // Unset font properties come from the application font: a new one
        // makes every block stale.
        const QFont appFont = QGuiApplication::font();
        if (!m_appFont || !(appFont == *m_appFont)) {
            clear();
            m_appFont = appFont;
        }
        if (const auto it = m_current.find(key); it != m_current.end()) {
            return it->second;
        }
        const auto old = m_old.find(key);
        if (old == m_old.end()) {
            return nullptr;
        }
        std::shared_ptr<const TextBlock> block = old->second;
        insert(key, block);
        return block;
    }

    void insert(const QByteArray& key, std::shared_ptr<const TextBlock> block)
    {
        if (m_current.size() >= kGenerationSize) {
            m_old = std::move(m_current);
            m_current.clear();
        }
        m_current.emplace(key, std::move(block));
    }

    void clear()
    {
        m_current.clear();
        m_old.clear();
        m_faces.clear();
        // Pictures of texts are as stale as their layouts.
        PictureCache::ofThisThread().clear();
        m_appFont.reset();
    }

    RunFaces& faces() { return m_faces; }

private:
    static constexpr std::size_t kGenerationSize = 512;
    std::optional<QFont> m_appFont;
    std::unordered_map<QByteArray, std::shared_ptr<const TextBlock>> m_current;
    std::unordered_map<QByteArray, std::shared_ptr<const TextBlock>> m_old;
    RunFaces m_faces;
};

TextBlockCache& textBlockCache()
{
    thread_local TextBlockCache cache;
    // The GUI thread's layouts hold fonts: they go with each application
    // object, before the fonts do.
    thread_local bool clearsWithTheApplication = false;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!clearsWithTheApplication && app != nullptr && QThread::currentThread() == app->thread()) {
        clearsWithTheApplication = true;
        qAddPostRoutine([] {
            textBlockCache().clear();
            clearsWithTheApplication = false;
        });
    }
    return cache;
}

// The background and border of a text box. Boxes of one size and look come
// back often (a tooltip, an axis label), so they are drawn as pictures.
void drawBox(QPainter& painter, const QRectF& box, const TextDrawing& d, bool background, bool border)
{
    const auto paintBox = [&](QPainter& canvas, QPointF at) {
        const QRectF placed(at, box.size());
        QPainterPath outline;
        if (d.borderRadius) {
            outline = roundedRectPath(placed, *d.borderRadius);
        } else {
            outline.addRect(placed);
        }
        if (background) {
            drawPath(canvas, outline, Paint::fill(*d.backgroundColor));
        }
        if (border) {
            drawPath(canvas, outline, Paint::stroke(d.borderSide->color, d.borderSide->width));
        }
    };
    TextBlockKey key(96);
    key.add(PictureKind::textBox);
    key.add(box.width());
    key.add(box.height());
    key.add(background ? std::optional<QColor>(*d.backgroundColor) : std::nullopt);
    key.add(border ? std::optional<QColor>(d.borderSide->color) : std::nullopt);
    key.add(border ? d.borderSide->width : 0.0);
    const BorderRadius radius = d.borderRadius.value_or(BorderRadius{});
    for (const Radius& corner : { radius.topLeft, radius.topRight, radius.bottomLeft, radius.bottomRight }) {
        key.add(corner.x);
        key.add(corner.y);
    }
    const double reach = border ? std::abs(d.borderSide->width) : 0;
    const QRectF bounds = QRectF(QPointF(), box.size()).adjusted(-reach, -reach, reach, reach);
    PictureCache::ofThisThread().draw(painter, key.take(), box.topLeft(), bounds, paintBox);
}

} // namespace

namespace {

// A text laid out (from the cache) and placed as drawText places it.
struct PlacedBlock {
    std::shared_ptr<const TextBlock> block;
    QByteArray key;
    // The box, padding included.
    QRectF box;
    // Where the first line's layout starts.
    QPointF origin;
};

PlacedBlock placeBlock(QPointF offset, const TextDrawing& d)
{
    const TextStyle base = surroundingStyle();
    QString text;
    std::vector<Run> runs;
    TextStyle root;
    if (d.textSpan) {
        root = merge(base, d.textSpan->style);
        flatten(*d.textSpan, base, text, runs);
    } else {
        root = merge(base, d.style);
        text = d.text;
        runs.push_back({ 0, static_cast<int>(text.size()), root });
    }
    PlacedBlock placed;
    placed.key = textBlockKey(text, runs, root, d);
    placed.block = textBlockCache().find(placed.key);
    if (!placed.block) {
        placed.block = std::make_shared<const TextBlock>(text, std::move(runs), root, d, textBlockCache().faces());
        textBlockCache().insert(placed.key, placed.block);
    }
    QSizeF size = placed.block->size();

    const bool padded = d.padding && (d.padding->horizontal() > 0 || d.padding->vertical() > 0);
    if (padded) {
        size += QSizeF(d.padding->horizontal(), d.padding->vertical());
    }

    const double w = size.width();
    double x = offset.x();
    if (d.drawDirection == DrawDirection::center) {
        x -= w / 2;
    } else if (d.drawDirection == DrawDirection::rtl) {
        x -= w;
    }
    double y = offset.y();
    if (d.drawableRect) {
        const QRectF& r = *d.drawableRect;
        y = std::max(r.top(), std::min(y, r.bottom()));
        x = std::max(r.left(), std::min(x, r.right() - w));
    }
    placed.box = QRectF(QPointF(x, y), size);
    placed.origin = QPointF(x, y);
    if (d.padding) {
        placed.origin += QPointF(d.padding->left, d.padding->top);
    }
    return placed;
}

} // namespace

QSizeF drawText(QPainter& painter, QPointF offset, const TextDrawing& d)
{
    if (!d.textSpan && d.text.isEmpty()) {
        return QSizeF(0, 0);
    }
    const PlacedBlock placed = placeBlock(offset, d);
    const bool background = d.backgroundColor && d.backgroundColor->alpha() != 0;
    const bool border = d.borderSide && d.borderSide->color.alpha() != 0 && d.borderSide->width > 0;
    if (background || border) {
        drawBox(painter, placed.box, d, background, border);
    }
    const std::shared_ptr<const TextBlock>& block = placed.block;
    PictureCache::ofThisThread().draw(painter, placed.key, placed.origin, block->paintedBounds(),
        [&block](QPainter& canvas, QPointF at) { block->draw(canvas, at); });
    return placed.box.size();
}

TextPlacement placeText(QPointF offset, const TextDrawing& d)
{
    if (!d.textSpan && d.text.isEmpty()) {
        return {};
    }
    const PlacedBlock placed = placeBlock(offset, d);
    const QRectF text = placed.block->textBounds().translated(placed.origin);
    const bool background = d.backgroundColor && d.backgroundColor->alpha() != 0;
    const bool border = d.borderSide && d.borderSide->color.alpha() != 0 && d.borderSide->width > 0;
    return TextPlacement{ .box = placed.box, .text = text, .shown = background || border ? placed.box : text };
}

} // namespace lumo_kline
