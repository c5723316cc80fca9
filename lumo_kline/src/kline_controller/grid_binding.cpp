#include "lumo_kline/src/kline_controller/grid_binding.h"

#include "lumo_kline/src/config/grid_config.h"
#include "lumo_kline/src/extension/render/draw_path.h"
#include "lumo_kline/src/indicators/time_indicator.h"

#include <QPainter>
#include <QPainterPath>

namespace lumo_kline {
namespace {

void gridDrawLine(QPainter& canvas, const GridAxis& axis, QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    drawLineType(canvas, axis.type(), path, axis.paint(), axis.dashes());
}

} // namespace

void GridBinding::init()
{
    StateBinding::init();
    traceStep("grid.init");
}

void GridBinding::initState()
{
    StateBinding::initState();
    traceStep("grid.initState");
}

void GridBinding::dispose() noexcept
{
    StateBinding::dispose();
    traceStep("grid.dispose");
    m_repaintGridNotifier.dispose();
}

void GridBinding::paintGridBg(QPainter& canvas) const
{
    const GridConfig& grid = gridConfig();
    if (!grid.show()) {
        return;
    }
    const QRectF main = mainRect();
    const QRectF sub = subRect();
    const double l = main.left();
    const double t = main.top();
    const double r = main.right();
    const double b = main.bottom();

    const GridAxis& horizontal = grid.horizontal();
    if (horizontal.show()) {
        const int count = horizontal.count();
        gridDrawLine(canvas, horizontal, { l, t }, { r, t });
        for (int i = 1; i < count; ++i) {
            const double y = i * b / count;
            gridDrawLine(canvas, horizontal, { l, y }, { r, y });
        }
        gridDrawLine(canvas, horizontal, { l, b }, { r, b });
        double y = sub.top();
        for (const auto& row : subRectIndicators()) {
            y += row->height();
            gridDrawLine(canvas, horizontal, { l, y }, { r, y });
        }
    }

    const GridAxis& vertical = grid.vertical();
    if (vertical.show()) {
        const auto& time = indicatorsConfig().time();
        const double timeHeight = time->height();
        const bool timeAtBottom = time->position() == DrawPosition::bottom;
        const double subTop = timeAtBottom ? sub.top() : sub.top() + timeHeight;
        const double subBottom = timeAtBottom ? sub.bottom() - timeHeight : sub.bottom();
        const int count = vertical.count();
        gridDrawLine(canvas, vertical, { l, t }, { l, sub.bottom() });
        for (int i = 1; i < count; ++i) {
            const double x = i * r / count;
            gridDrawLine(canvas, vertical, { x, t }, { x, b });
            if (subBottom > subTop) {
                gridDrawLine(canvas, vertical, { x, subTop }, { x, subBottom });
            }
        }
        gridDrawLine(canvas, vertical, { r, t }, { r, sub.bottom() });
    }
}

} // namespace lumo_kline
