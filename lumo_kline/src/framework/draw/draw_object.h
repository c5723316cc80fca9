#pragma once

#include "lumo_kline/src/framework/draw/draw_state_object.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace lumo_kline {

class IDrawContext;

// Base of the drawing tools. A tool paints its finished figure (draw) and
// tells whether a position touches it (hitTest) from its points' screen
// positions; the rest has working defaults.
class DrawObject : public DrawStateObject {
public:
    using DrawStateObject::DrawStateObject;

    // The finished figure.
    virtual void draw(const IDrawContext& context, QPainter& canvas) = 0;
    // The figure while it is placed; by default the connecting line.
    virtual void drawing(const IDrawContext& context, QPainter& canvas);
    // Whether the position touches the figure within the configured hit
    // distance; isMove asks whether a move can start there.
    virtual bool hitTest(const IDrawContext& context, QPointF offset, bool isMove) = 0;
    // The first point in index order at a finite position within the hit
    // distance of the offset.
    virtual PointPtr hitTestPoint(QPointF offset) const;
    // Moves a point; a tool may constrain the position.
    virtual void onUpdateDrawPoint(Point& point, QPointF offset);
    // Where the axis labels go; by default the span of the last two points.
    virtual std::optional<QRectF> getTicksMarksBounds() const;
    // Resets the transient state: styles, pointer, moving mark.
    virtual void dispose();
    // The value axis label of a price.
    virtual QString formatValueTicksText(const BagNum& value, int precision) const;

    // The placed points with lines between them, then the pointer with its
    // guide lines at the first empty point.
    void drawConnectingLine(const IDrawContext& context, QPainter& canvas);
    // Guide lines across the main chart through `offset`, a line back to
    // `previous` when finite, and the pointer's dot.
    void drawPointer(const IDrawContext& context, QPainter& canvas, QPointF offset, std::optional<QPointF> previous);
    // A dot at each present point, the pointer's in the crosspoint style.
    void drawPoints(QPainter& canvas);
    // Time labels at the bounds' left and right, value labels at its top and
    // bottom, the pointer's label last, with the gap band between them.
    void drawAxisTicksText(const IDrawContext& context, QPainter& canvas, const QRectF& bounds);
    // One label; the size drawn, zero when the position has no value/time.
    QSizeF drawValueTicks(const IDrawContext& context, QPainter& canvas, const QRectF& rect, double y);
    QSizeF drawTimeTicks(const IDrawContext& context, QPainter& canvas, const QRectF& rect, double x);
    // The narrowest non-empty value label drawn so far.
    const std::optional<QSizeF>& valueTicksSize() const { return m_valueTicksSize; }

protected:
    // The position of the present point at the index (none when empty or out
    // of range); allPointOffset looks through allPoints.
    std::optional<QPointF> pointOffset(int index) const;
    std::optional<QPointF> allPointOffset(int index) const;
    // Whether the offset lies in the rectangle spanned by two points of
    // allPoints, edges included; false when either is missing.
    bool insideSpanOf(int first, int second, QPointF offset) const;
    // The whole figure once only the last point is left, then the
    // connecting line.
    void drawFigureWhenReady(const IDrawContext& context, QPainter& canvas);
    // Strokes `path` with the drawing's line style.
    void strokeWithLine(QPainter& canvas, const QPainterPath& path) const;
    // The drawing's line type and dashes with its paint in `color`.
    void strokeInColor(QPainter& canvas, const QPainterPath& path, const QColor& color) const;
    // Dashed with the drawing's paint and dash pattern.
    void strokeDashed(QPainter& canvas, const QPainterPath& path) const;
    // Fills `path` with the line colour at `opacity`.
    void fillWithLineColor(QPainter& canvas, const QPainterPath& path, double opacity) const;

private:
    void offerValueTicksSize(QSizeF size);

    std::optional<QSizeF> m_valueTicksSize;
};

} // namespace lumo_kline
