/*
 * A parallelogram is rebuilt from the three resolved points on each call, and painting, hit
 * testing and tick bounds all work from it. Nothing is cached, so they follow the points without
 * any update step.
 */
#include "lumo_kline/src/draw_objects/paralle_channel_draw_object.h"

#include "lumo_kline/src/framework/draw/draw_geometry.h"
#include "lumo_kline/src/utils/vector_util.h"

#include <QPainterPath>

namespace lumo_kline {
namespace {

std::optional<Parallelogram> paralleChannelOf(std::optional<QPointF> p1, std::optional<QPointF> p2, std::optional<QPointF> p3)
{
    // The channel needs all three points; until then the callers paint nothing, report no hit and
    // give no bounds.
    if (!p1 || !p2 || !p3) {
        return std::nullopt;
    }
    return Parallelogram::fromChannelPoint(*p1, *p2, *p3);
}

} // namespace

void ParalleChannelDrawObject::draw(const IDrawContext&, QPainter& canvas)
{
    const auto channel = paralleChannelOf(allPointOffset(0), allPointOffset(1), allPointOffset(2));
    if (!channel) {
        return;
    }
    QPainterPath body = polylinePath({ channel->p1, channel->p2, channel->p3, channel->p4 });
    // Closing joins p4 back to p1. This outline serves the fill alone: the short sides get no
    // stroke.
    body.closeSubpath();
    // The fill goes first so that the middle line and both long sides stay on top of it.
    fillWithLineColor(canvas, body, config().drawParams().paralleBgOpacity());
    const auto middle = channel->middleLine();
    strokeDashed(canvas, polylinePath({ middle[0], middle[1] }));
    strokeWithLine(canvas, polylinePath({ channel->p1, channel->p2 }));
    strokeWithLine(canvas, polylinePath({ channel->p3, channel->p4 }));
}

bool ParalleChannelDrawObject::hitTest(const IDrawContext&, QPointF offset, bool)
{
    const auto channel = paralleChannelOf(allPointOffset(0), allPointOffset(1), allPointOffset(2));
    // The configured distance is passed as a margin to the test against the whole channel, not
    // just its lines.
    return channel && channel->include(offset, config().hitTestMinDistance());
}

void ParalleChannelDrawObject::drawing(const IDrawContext& context, QPainter& canvas)
{
    drawFigureWhenReady(context, canvas);
}

std::optional<QRectF> ParalleChannelDrawObject::getTicksMarksBounds() const
{
    const auto channel = paralleChannelOf(allPointOffset(0), allPointOffset(1), allPointOffset(2));
    return channel ? std::optional<QRectF>(channel->bounds()) : std::nullopt;
}

} // namespace lumo_kline
