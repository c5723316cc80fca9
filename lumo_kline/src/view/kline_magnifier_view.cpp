/*
 * Magnifies the chart around the point being drawn by painting the canvas's two cached layers,
 * scaled, inside an ellipse. refresh() decides whether and where: from the pointer and the
 * configuration it derives a centre and a focal offset, and the paint adds the two to find the
 * point again. Without a centre a paint draws nothing. Canvas and controller are held by reference
 * and must outlive this widget.
 */
#include "lumo_kline/src/view/kline_magnifier_view.h"

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/view/kline_canvas_view.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lumo_kline {

KlineMagnifierView::KlineMagnifierView(LumoKlineController& controller, KlineCanvasView& canvas, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_canvas(canvas)
{
    setObjectName(QStringLiteral("KlineRawMagnifier"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void KlineMagnifierView::refresh()
{
    const DrawConfig draw = m_controller.drawConfig();
    const MagnifierConfig& config = draw.magnifier();
    const QSizeF size = config.size();
    const PointPtr pointer = m_controller.drawBinding().drawPointerNotifier().value();
    const bool enabled = config.enable() && size.width() > 0 && size.height() > 0;
    if (!enabled || !pointer || !std::isfinite(pointer->offset.x()) || !std::isfinite(pointer->offset.y())) {
        m_centre.reset();
        m_focalOffset = {};
        hide();
        return;
    }
    const QRectF canvas = m_controller.canvasRect();
    const QPointF p = pointer->offset;
    const EdgeInsets& margin = config.margin();
    QPointF centre;
    // On an 800 wide canvas at the origin, with a 100 by 100 magnifier and margins of 10, a point
    // at (500, 200) gives the centre (60, 60) and the focal offset (440, 140). A point exactly in
    // the middle takes the other branch.
    if (p.x() > canvas.width() / 2) {
        centre = QPointF(canvas.left() + margin.left + size.width() / 2, canvas.top() + margin.top + size.height() / 2);
    } else {
        double right = margin.right;
        if (const auto& object = m_controller.drawBinding().drawState().object()) {
            if (const auto& ticks = object->valueTicksSize()) {
                right += ticks->width();
            }
        }
        centre = QPointF(canvas.right() - right - size.width() / 2, canvas.top() + margin.top + size.height() / 2);
    }
    m_centre = centre;
    m_focalOffset = p - centre;
    setGeometry(canvas.toAlignedRect());
    show();
    raise();
    // show() does not repaint a widget that is already visible, so a moved pointer needs this.
    update();
}

void KlineMagnifierView::paintEvent(QPaintEvent*)
{
    if (!m_centre) {
        return;
    }
    const MagnifierConfig config = m_controller.drawConfig().magnifier();
    const QSizeF size = config.size();
    const QRectF circle(*m_centre - QPointF(size.width() / 2, size.height() / 2), size);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setOpacity(config.decorationOpactity());
    for (const BoxShadow& shadow : config.decorationShadows().value_or(std::vector<BoxShadow>{})) {
        // The shadow is a flat ellipse: spread 2 and blur 8 make it 6 wider on each side.
        const double grow = shadow.spreadRadius + shadow.blurRadius / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow.color);
        painter.drawEllipse(circle.translated(shadow.offset).adjusted(-grow, -grow, grow, grow));
    }
    painter.setOpacity(1);

    m_canvas.ensureLayers();
    QPainterPath clip;
    clip.addEllipse(circle);
    painter.save();
    painter.setClipPath(clip);
    // The layers can have transparent pixels, through which the chart beneath would show at its
    // normal size without this fill.
    painter.fillPath(clip, palette().window());
    const QPointF focus = *m_centre + m_focalOffset;
    // The steps apply to a point in reverse order: focus to the origin, scale, then to the centre.
    // At scale 2 with focus (500, 200) and centre (60, 60), the chart point (510, 200) lands on
    // (80, 60).
    painter.translate(*m_centre);
    painter.scale(config.magnificationScale(), config.magnificationScale());
    painter.translate(-focus);
    painter.drawImage(QPointF(0, 0), m_canvas.lowerLayer());
    painter.drawImage(QPointF(0, 0), m_canvas.upperLayer());
    // This also drops the clip and the scale, so the border keeps its configured width.
    painter.restore();

    const BorderSide& side = config.shapeSide();
    if (side.style != BorderStyle::none && side.width > 0) {
        painter.setOpacity(config.decorationOpactity());
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(side.color, side.width));
        const double inset = side.width / 2;
        painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    }
}

} // namespace lumo_kline
