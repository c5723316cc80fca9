#include "veldrun_client/src/widget/painted_lines.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QTextLayout>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace veldrun {

namespace {

// The property of a label showing a text its design cuts.
constexpr const char* kCutByDesign = "veldrunCutByDesign";

struct Cuts {
    bool keeping = false;
    QSet<QString> shown;
};

Cuts& cuts()
{
    static Cuts kept;
    return kept;
}

QString noteCut(const QString& text, QString shown)
{
    Cuts& kept = cuts();
    if (kept.keeping && shown != text) {
        kept.shown.insert(shown);
    }
    return shown;
}

struct Line {
    QString text;
    double top = 0;
    double height = 0;
    double ascent = 0;
};

// The lines of `text` at `width`, tops from 0.
std::vector<Line> layoutLines(const QFont& font, int width, const QString& text)
{
    std::vector<Line> lines;
    // A text well inside the width is one line without laying it out: with
    // room for the last glyph's overhang and a pixel of rounding to spare,
    // the layout would not break it either.
    const QFontMetrics metrics(font);
    const auto breaksOrTabs = [&text] {
        return std::any_of(text.begin(), text.end(), [](QChar c) {
            return c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator;
        });
    };
    if (text == text.trimmed() && !breaksOrTabs()) {
        const QFontMetricsF exact(font);
        if (exact.horizontalAdvance(text) - std::min(0.0, exact.minRightBearing()) + 1 <= std::max(1, width)) {
            lines.push_back({text, 0, static_cast<double>(metrics.height()), static_cast<double>(metrics.ascent())});
            return lines;
        }
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Lines as high as the font's line in whole pixels, as a one-line text
    // centred in a box of that height has always sat.
    layout.beginLayout();
    double top = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, top));
        lines.push_back({text.mid(line.textStart(), line.textLength()).trimmed(), top,
                         static_cast<double>(metrics.height()), static_cast<double>(metrics.ascent())});
        top += metrics.height();
    }
    layout.endLayout();
    return lines;
}

// The heights measured, by font, width and text: layouts ask a row's height
// many times over a pass, and each answer would lay the text out anew.
struct HeightKey {
    QFont font;
    int width = 0;
    QString text;

    friend bool operator==(const HeightKey&, const HeightKey&) = default;
};

size_t qHash(const HeightKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.width, key.text);
}

// Enough for every text of a few pages at a few widths; emptied when full.
constexpr qsizetype kHeightsKept = 4096;

QHash<HeightKey, int>& heights()
{
    static QHash<HeightKey, int> measured;
    return measured;
}

int measureHeight(const QFont& font, int width, const QString& text)
{
    const std::vector<Line> lines = layoutLines(font, width, text);
    if (lines.empty()) {
        return QFontMetrics(font).height();
    }
    return static_cast<int>(std::ceil(lines.back().top + lines.back().height - 0.01));
}

} // namespace

int PaintedLines::height(const QFont& font, int width, const QString& text)
{
    if (text.isEmpty()) {
        return QFontMetrics(font).height();
    }
    HeightKey key{font, std::max(1, width), text};
    QHash<HeightKey, int>& kept = heights();
    if (const auto found = kept.constFind(key); found != kept.constEnd()) {
        return *found;
    }
    const int measured = measureHeight(font, width, text);
    if (kept.size() >= kHeightsKept) {
        kept.clear();
    }
    kept.insert(std::move(key), measured);
    return measured;
}

int PaintedLines::paint(QPainter& painter, const QRect& box, const QFont& font, Qt::Alignment align,
                        const QString& text)
{
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const Qt::Alignment horizontal = align & Qt::AlignHorizontal_Mask;
    double bottom = 0;
    for (const Line& line : layoutLines(font, box.width(), text)) {
        const double width = metrics.horizontalAdvance(line.text);
        double left = box.left();
        if (horizontal & Qt::AlignRight) {
            left = box.left() + box.width() - width;
        } else if (horizontal & Qt::AlignHCenter) {
            left = box.left() + (box.width() - width) / 2;
        }
        painter.drawText(QPointF(left, box.top() + line.top + line.ascent), line.text);
        bottom = line.top + line.height;
    }
    return text.isEmpty() ? QFontMetrics(font).height() : static_cast<int>(std::ceil(bottom - 0.01));
}

QString PaintedLines::elided(const QFontMetrics& metrics, const QString& text, int width)
{
    return noteCut(text, metrics.elidedText(text, Qt::ElideRight, width));
}

QString PaintedLines::elided(const QFontMetricsF& metrics, const QString& text, double width)
{
    return noteCut(text, metrics.elidedText(text, Qt::ElideRight, width));
}

QString PaintedLines::firstCharacters(const QString& text, int count)
{
    return text.size() > count ? noteCut(text, text.left(count) + QStringLiteral("...")) : text;
}

void PaintedLines::markCutByDesign(QWidget& label)
{
    label.setProperty(kCutByDesign, true);
}

bool PaintedLines::isCutByDesign(const QWidget& label)
{
    return label.property(kCutByDesign).toBool();
}

void PaintedLines::setKeepingCuts(bool on)
{
    cuts().keeping = on;
    cuts().shown.clear();
}

bool PaintedLines::isDesignedCut(const QString& shown)
{
    return cuts().shown.contains(shown);
}

} // namespace veldrun
