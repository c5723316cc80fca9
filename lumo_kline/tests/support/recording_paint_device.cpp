/*
 * Records what a QPainter draws as a list of PaintOp values instead of producing pixels. QPainter
 * reports state changes through updateState, which the engine keeps; each draw call then copies
 * that state into one or more ops and adds geometry mapped to device coordinates. The device owns
 * the engine and offers the list whole, by kind, merged by draw call or as texts. Ops stay in
 * paint order and pile up until clear().
 */
#include "lumo_kline/tests/support/recording_paint_device.h"

#include <QPolygonF>
#include <QTextItem>

#include <cmath>

namespace lumo_kline::testing {

// Overriding one overload of a draw method hides the others, so the using declarations bring back
// the base class's integer versions, which convert and forward to the floating-point ones here.
class RecordingPaintDevice::Engine : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating or transforming primitives itself, so
    // the engine has to apply the transform.
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPoints;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;

    // QPainter refuses to start on a device whose engine returns false here.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        // Only the groups flagged dirty are read; the rest keep their earlier values.
        const QPaintEngine::DirtyFlags dirty = state.state();
        if (dirty & DirtyPen) {
            m_pen = state.pen();
        }
        if (dirty & DirtyBrush) {
            m_brush = state.brush();
        }
        // Must come before the clip branch, which maps the clip with the transform stored here.
        if (dirty & DirtyTransform) {
            m_transform = state.transform();
        }
        if (dirty & DirtyCompositionMode) {
            m_composition = state.compositionMode();
        }
        if (dirty & DirtyHints) {
            m_antialiased = state.renderHints().testFlag(QPainter::Antialiasing);
        }
        if (dirty & DirtyOpacity) {
            m_opacity = state.opacity();
        }
        if (dirty & DirtyFont) {
            m_font = state.font();
        }
        // When only the enabled flag changes, m_clipped is updated and the stored clip shape
        // stays.
        if (dirty & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) {
            m_clipped = state.isClipEnabled() && state.clipOperation() != Qt::NoClip;
            if (dirty & DirtyClipPath) {
                m_clip = m_transform.map(state.clipPath());
            } else if (dirty & DirtyClipRegion) {
                m_clip = QPainterPath();
                m_clip.addRegion(m_transform.map(state.clipRegion()));
            }
        }
    }

    void drawLines(const QLineF* lines, int count) override
    {
        // Raised once per draw call, not per line, so that calls() can join the ops of one batch
        // again.
        ++call;
        for (int i = 0; i < count; ++i) {
            PaintOp op = current(PaintOp::Kind::line);
            op.line = m_transform.map(lines[i]);
            op.path.moveTo(op.line.p1());
            op.path.lineTo(op.line.p2());
            op.rect = op.path.boundingRect();
            push(std::move(op));
        }
    }

    void drawRects(const QRectF* rects, int count) override
    {
        ++call;
        for (int i = 0; i < count; ++i) {
            PaintOp op = current(PaintOp::Kind::rect);
            QPainterPath shape;
            shape.addRect(rects[i]);
            // Mapped as a path, so a rotated rectangle keeps its tilted outline while op.rect
            // holds the upright box around it.
            op.path = m_transform.map(shape);
            op.rect = op.path.boundingRect();
            push(std::move(op));
        }
    }

    void drawEllipse(const QRectF& rect) override
    {
        ++call;
        PaintOp op = current(PaintOp::Kind::ellipse);
        QPainterPath shape;
        shape.addEllipse(rect);
        op.path = m_transform.map(shape);
        // This is the box of the mapped rectangle, which under rotation can be larger than the box
        // of the curve itself.
        op.rect = m_transform.mapRect(rect);
        push(std::move(op));
    }

    void drawPath(const QPainterPath& path) override
    {
        ++call;
        PaintOp op = current(PaintOp::Kind::path);
        op.path = m_transform.map(path);
        op.rect = op.path.boundingRect();
        push(std::move(op));
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        ++call;
        // An open polyline is filed as a line; the other modes become polygons and are closed
        // below.
        PaintOp op = current(mode == PolylineMode ? PaintOp::Kind::line : PaintOp::Kind::polygon);
        const QPolygonF polygon = m_transform.map(QPolygonF(QList<QPointF>(points, points + count)));
        op.path.addPolygon(polygon);
        if (mode != PolylineMode) {
            op.path.closeSubpath();
        }
        op.rect = op.path.boundingRect();
        // A two-point polyline also fills op.line, so it can be read like one from drawLines.
        if (count == 2) {
            op.line = QLineF(polygon[0], polygon[1]);
        }
        push(std::move(op));
    }

    void drawPoints(const QPointF* points, int count) override
    {
        ++call;
        PaintOp op = current(PaintOp::Kind::points);
        for (int i = 0; i < count; ++i) {
            const QPointF p = m_transform.map(points[i]);
            op.path.moveTo(p);
            op.path.lineTo(p);
        }
        op.rect = op.path.boundingRect();
        push(std::move(op));
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        ++call;
        PaintOp op = current(PaintOp::Kind::text);
        op.text = item.text();
        op.font = item.font();
        op.origin = m_transform.map(p);
        // The position lies on the baseline. With y = 50, ascent 12 and descent 3, the box starts
        // at 38 and is 15 high.
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        op.rect = m_transform.mapRect(box);
        op.path.addRect(op.rect);
        push(std::move(op));
    }

    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { drawImageOp(r); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { drawImageOp(r); }

    std::vector<PaintOp> ops;

private:
    // Pixmaps and images share this: only the target rectangle is kept, not the picture or its
    // source rectangle.
    void drawImageOp(const QRectF& r)
    {
        ++call;
        PaintOp op = current(PaintOp::Kind::image);
        op.rect = m_transform.mapRect(r);
        op.path.addRect(op.rect);
        push(std::move(op));
    }

    // Copies the present state into a new op. Callers raise `call` first, so the op carries the
    // new number, and add the geometry afterwards.
    PaintOp current(PaintOp::Kind kind) const
    {
        PaintOp op;
        op.kind = kind;
        op.call = call;
        op.pen = m_pen;
        op.brush = m_brush;
        op.font = m_font;
        op.compositionMode = m_composition;
        op.antialiased = m_antialiased;
        op.opacity = m_opacity;
        op.clipped = m_clipped;
        op.clipPath = m_clip;
        return op;
    }

    void push(PaintOp op) { ops.push_back(std::move(op)); }

    // Not reset by clear(), so numbers are not reused between recordings.
    int call = 0;

    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QTransform m_transform;
    QPainter::CompositionMode m_composition = QPainter::CompositionMode_SourceOver;
    bool m_antialiased = false;
    double m_opacity = 1;
    bool m_clipped = false;
    QPainterPath m_clip;
};

RecordingPaintDevice::RecordingPaintDevice(QSize size, int dpi)
    : m_size(size)
    , m_dpi(dpi)
    , m_engine(std::make_unique<Engine>())
{
}

// Defined here because deleting the engine through its unique_ptr needs the complete Engine type.
RecordingPaintDevice::~RecordingPaintDevice() = default;

QPaintEngine* RecordingPaintDevice::paintEngine() const
{
    return m_engine.get();
}

// Refers to the live list: further painting or clear() changes it and may invalidate references to
// its elements.
const std::vector<PaintOp>& RecordingPaintDevice::ops() const
{
    return m_engine->ops;
}

std::vector<PaintOp> RecordingPaintDevice::ops(PaintOp::Kind kind) const
{
    std::vector<PaintOp> out;
    for (const PaintOp& op : m_engine->ops) {
        if (op.kind == kind) {
            out.push_back(op);
        }
    }
    return out;
}

std::vector<PaintOp> RecordingPaintDevice::calls() const
{
    std::vector<PaintOp> out;
    for (const PaintOp& op : m_engine->ops) {
        // Ops of one call are adjacent, so comparing with the last one is enough. Rectangles (0,
        // 0, 10 x 10) and (20, 0, 10 x 10) from one call merge into (0, 0, 30 x 10); pen, kind and
        // other fields come from the first op.
        if (!out.empty() && out.back().call == op.call) {
            out.back().path.addPath(op.path);
            out.back().rect = out.back().rect.united(op.rect);
        } else {
            out.push_back(op);
        }
    }
    return out;
}

QStringList RecordingPaintDevice::texts() const
{
    QStringList out;
    for (const PaintOp& op : m_engine->ops) {
        if (op.kind == PaintOp::Kind::text) {
            out.append(op.text);
        }
    }
    return out;
}

void RecordingPaintDevice::clear()
{
    // Drops the ops only; the engine's pen, transform and other state remain.
    m_engine->ops.clear();
}

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    // Pixels to millimetres at 25.4 mm per inch: 400 pixels at 96 dpi give 105.83, rounded to 106.
    case PdmWidthMM: return static_cast<int>(std::lround(m_size.width() * 25.4 / m_dpi));
    case PdmHeightMM: return static_cast<int>(std::lround(m_size.height() * 25.4 / m_dpi));
    case PdmNumColors: return 0;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return m_dpi;
    case PdmDevicePixelRatio: return 1;
    // Qt divides this by the same scale to get the fractional ratio, so it yields 1, in line with
    // the integer ratio above.
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
}

} // namespace lumo_kline::testing
