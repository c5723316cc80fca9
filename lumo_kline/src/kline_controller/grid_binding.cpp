/*
 * Paints the background grid from the layout that the setting binding computes: horizontal lines
 * across the main chart and under each sub row, then vertical lines through both areas. Each axis
 * collects its lines in a list and passes them on together, so the line style is handled in one
 * place. The lifecycle methods run the inner binding's step before their own.
 */
#include "lumo_kline/src/kline_controller/grid_binding.h"

#include "lumo_kline/src/chart_part_config/grid_config.h"
#include "lumo_kline/src/indicators/time_indicator.h"
#include "lumo_kline/src/render/draw_path.h"

#include <QLineF>
#include <QList>
#include <QPainter>
#include <QPainterPath>

namespace lumo_kline {
namespace {

// Draws an axis's lines: solid ones in one call, others one by one so each
// line's dashes start at its own beginning.
void gridDrawLines(QPainter& canvas, const GridAxis& axis, const QList<QLineF>& lines)
{
    if (axis.type() == LineType::solid) {
        drawLines(canvas, lines, axis.paint());
        return;
    }
    for (const QLineF& line : lines) {
        QPainterPath path(line.p1());
        path.lineTo(line.p2());
        drawLineType(canvas, axis.type(), path, axis.paint(), axis.dashes());
    }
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
        QList<QLineF> lines{ QLineF(l, t, r, t) };
        for (int i = 1; i < count; ++i) {
            // The bottom edge is divided evenly: with 300 and a count of 4 the inner lines lie at
            // 75, 150 and 225.
            const double y = i * b / count;
            lines.append(QLineF(l, y, r, y));
        }
        lines.append(QLineF(l, b, r, b));
        double y = sub.top();
        for (const auto& row : subRectIndicators()) {
            // Row heights add up from the top of the sub area: from 300, rows of 15 and 60 put
            // lines at 315 and 375.
            y += row->height();
            lines.append(QLineF(l, y, r, y));
        }
        gridDrawLines(canvas, horizontal, lines);
    }

    const GridAxis& vertical = grid.vertical();
    if (vertical.show()) {
        const auto& time = indicatorsConfig().time();
        const double timeHeight = time->height();
        const bool timeAtBottom = time->position() == DrawPosition::bottom;
        // Cuts the time row off the end where it sits. For a sub area from 300 to 375 and a time
        // row of 15, the inner lines span 300 to 360 with time at the bottom, otherwise 315 to
        // 375.
        const double subTop = timeAtBottom ? sub.top() : sub.top() + timeHeight;
        const double subBottom = timeAtBottom ? sub.bottom() - timeHeight : sub.bottom();
        const int count = vertical.count();
        QList<QLineF> lines{ QLineF(l, t, l, sub.bottom()) };
        for (int i = 1; i < count; ++i) {
            const double x = i * r / count;
            lines.append(QLineF(x, t, x, b));
            // With the time row alone in the sub area nothing is left between the two, and the
            // segment is dropped.
            if (subBottom > subTop) {
                lines.append(QLineF(x, subTop, x, subBottom));
            }
        }
        lines.append(QLineF(r, t, r, sub.bottom()));
        gridDrawLines(canvas, vertical, lines);
    }
}

} // namespace lumo_kline
