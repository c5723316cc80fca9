/*
 * The angle is added on top of the inherited trend line, both for the finished figure and for the
 * preview. One helper paints the baseline, arc and label from a start and an end point, so the two
 * states look alike.
 */
#include "lumo_kline/src/draw_objects/trend_angle_draw_object.h"

#include "lumo_kline/src/framework/draw/draw_geometry.h"
#include "lumo_kline/src/render/canvas_geometry.h"
#include "lumo_kline/src/render/draw_text.h"
#include "lumo_kline/src/utils/geometry_ext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumo_kline {

void TrendAngleDrawObject::draw(const IDrawContext& context, QPainter& canvas)
{
    TrendLineDrawObject::draw(context, canvas);
    const auto p1 = pointOffset(0);
    const auto p2 = pointOffset(1);
    if (p1 && p2) {
        drawAngle(canvas, *p1, *p2);
    }
}

void TrendAngleDrawObject::drawing(const IDrawContext& context, QPainter& canvas)
{
    drawConnectingLine(context, canvas);
    const auto p1 = pointOffset(0);
    const auto to = allPointOffset(1);
    if (!p1 || !to) {
        return;
    }
    const QSizeF size = config().drawParams().angleRadSize();
    const QRectF arcRect(p1->x() - size.width() / 2, p1->y() - size.height() / 2, size.width(), size.height());
    // While the moving end is still inside the arc's box the angle is left out, since the line is
    // too short to show it.
    if (!rectContains(arcRect, *to)) {
        drawAngle(canvas, *p1, *to);
    }
}

void TrendAngleDrawObject::drawAngle(QPainter& canvas, QPointF from, QPointF to) const
{
    const DrawParams& params = config().drawParams();
    const QPointF v = to - from;
    // The baseline is as long as the trend line but never shorter than the configured minimum,
    // which also keeps the reference vector nonzero when both points coincide, given a positive
    // minimum.
    const double length = std::max(params.angleBaseLineMinLen(), std::hypot(v.x(), v.y()));
    strokeDashed(canvas, polylinePath({ from, { from.x() + length, from.y() } }));

    const double theta = angleToSigned(QPointF(length, 0), v);
    const QSizeF size = params.angleRadSize();
    QPainterPath arc;
    addArc(arc, QRectF(from.x() - size.width() / 2, from.y() - size.height() / 2, size.width(), size.height()), 0,
        theta, true);
    strokeDashed(canvas, arc);

    // The sign is turned for the label: a theta of -pi/4 reads 45.00. A theta of 0 gives -0.0,
    // which compares equal to 0 and is replaced below.
    double degrees = -theta * 180 / std::numbers::pi;
    if (degrees == 0) {
        degrees = 0; // no "-0.00"
    }
    const TextAreaConfig& style = params.angleText() ? *params.angleText() : ticksTextConfig();
    const QString text = QString::number(degrees, 'f', 2) + QChar(0x00B0);
    // The label sits at the minimum length, not at the baseline's real end, so it keeps its
    // distance from p1 as the line grows.
    drawTextArea(canvas, QPointF(from.x() + params.angleBaseLineMinLen(), from.y() - style.areaHeight() / 2), text,
        style);
}

} // namespace lumo_kline
