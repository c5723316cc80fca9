/*
 * Shows the chart as two cached images, grid and indicators below, drawings and crosshair above,
 * and passes pointer input to gesture detectors. The constructor picks touch or mouse handling
 * once; the other mode's members stay null, and the handlers test for that. Painting compares the
 * controller's repaint counters with those each image was rendered for, so a change in the
 * crosshair counter alone renders just the upper image again. Native pinches and Ctrl + wheel
 * share m_pinchScale, the zoom factor gathered since the pinch began.
 */
#include "lumo_kline/src/view/kline_canvas_view.h"

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/view/cross_painter.h"
#include "lumo_kline/src/view/draw_painter.h"
#include "lumo_kline/src/view/grid_background_painter.h"
#include "lumo_kline/src/view/indicator_chart_painter.h"
#include "lumo_kline/src/view/mouse_gesture_recognizer.h"
#include "lumo_kline/src/view/non_touch_gesture_detector.h"
#include "lumo_kline/src/view/touch_gesture_detector.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace lumo_kline {

KlineCanvasView::KlineCanvasView(
    LumoKlineController& controller, bool useTouchGestures, QWidget* parent, GestureClock clock)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("KlineCanvasView"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (useTouchGestures) {
        m_touch = std::make_unique<TouchGestureDetector>(controller, std::move(clock));
        // Without this attribute Qt sends the widget no touch events.
        setAttribute(Qt::WA_AcceptTouchEvents);
    } else {
        m_nonTouch = std::make_unique<NonTouchGestureDetector>(controller);
        m_mouse = std::make_unique<MouseGestureRecognizer>(*m_nonTouch, std::move(clock));
        // Without tracking, Qt reports moves only while a button is held, and hovering would go
        // unnoticed.
        setMouseTracking(true);
    }
    // Wheel events do not say when a pinch is over, so a pause of kWheelPinchIdleMs counts as its
    // end; each zooming wheel event restarts the timer.
    m_wheelPinchIdle.setSingleShot(true);
    m_wheelPinchIdle.setInterval(kWheelPinchIdleMs);
    connect(&m_wheelPinchIdle, &QTimer::timeout, this, [this] { endWheelPinch(); });
}

KlineCanvasView::~KlineCanvasView() = default;

void KlineCanvasView::paintLowerLayer(LumoKlineController& controller, QPainter& canvas, QSizeF size)
{
    GridBackgroundPainter(controller).paint(canvas, size);
    IndicatorChartPainter(controller).paint(canvas, size);
}

void KlineCanvasView::paintUpperLayer(LumoKlineController& controller, QPainter& canvas, QSizeF size)
{
    // The crosshair comes last so that it lies over the drawings.
    DrawPainter(controller.drawBinding()).paint(canvas, size);
    CrossPainter(controller).paint(canvas, size);
}

bool KlineCanvasView::renderLayer(LayerImage& layer, std::optional<LayerKey>& rendered, LayerKey key, bool lower)
{
    const qreal dpr = devicePixelRatioF();
    // Rounded up so that a partly covered last pixel gets an image pixel: a width of 101 at a
    // ratio of 1.25 is 126.25 and becomes 127.
    const QSize pixels(qCeil(width() * dpr), qCeil(height() * dpr));
    const QImage& image = layer.image();
    // Size and pixel ratio count as well as the key, so a resize or a move to another screen
    // renders again with unchanged counters.
    if (rendered == key && image.size() == pixels && image.devicePixelRatio() == dpr) {
        return false;
    }
    layer.render(pixels, dpr, [&](QPainter& painter) {
        try {
            if (lower) {
                paintLowerLayer(m_controller, painter, size());
            } else {
                paintUpperLayer(m_controller, painter, size());
            }
        } catch (const std::exception& e) {
            m_controller.logi(QStringLiteral("layer paint failed: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            m_controller.logi(QStringLiteral("layer paint failed"));
        }
    });
    // Stored even when painting failed, so a failing layer is not tried again at each paint but
    // only after its counters, size or pixel ratio change.
    rendered = key;
    return true;
}

void KlineCanvasView::ensureLayers()
{
    // Both keys are read before any rendering. If painting itself changes a counter, the stored
    // key is already out of date and the next paint renders that layer again.
    const LayerKey lowerKey{ m_controller.repaintGridNotifier().value(), m_controller.repaintChartNotifier().value() };
    const LayerKey upperKey{ m_controller.drawBinding().drawRepaintCounter().value(),
        m_controller.repaintCrossNotifier().value() };
    if (renderLayer(m_lower, m_lowerKey, lowerKey, true)) {
        ++m_lowerRenders;
    }
    if (renderLayer(m_upper, m_upperKey, upperKey, false)) {
        ++m_upperRenders;
    }
}

void KlineCanvasView::paintEvent(QPaintEvent*)
{
    ensureLayers();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_lower.image());
    painter.drawImage(QPointF(0, 0), m_upper.image());
}

bool KlineCanvasView::event(QEvent* e)
{
    // Exceptions must not pass into Qt's event loop. QWidget::event also dispatches the mouse,
    // wheel and paint handlers below, so their failures end up in these catch blocks too, and the
    // event then counts as handled.
    try {
        switch (e->type()) {
        case QEvent::NativeGesture:
            handleNativeGesture(static_cast<QNativeGestureEvent*>(e));
            return true;
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            if (m_touch) {
                m_touch->handleTouchEvent(*static_cast<QTouchEvent*>(e), this);
                // Qt sends the updates and the end of a touch only to a widget that accepted its
                // beginning.
                e->accept();
                return true;
            }
            break;
        default:
            break;
        }
        return QWidget::event(e);
    } catch (const std::exception& ex) {
        m_controller.logi(QStringLiteral("gesture failed: ") + QString::fromUtf8(ex.what()));
    } catch (...) {
        m_controller.logi(QStringLiteral("gesture failed"));
    }
    return true;
}

void KlineCanvasView::mousePressEvent(QMouseEvent* e)
{
    if (m_mouse && e->button() == Qt::LeftButton) {
        m_mouse->press(e->position());
        e->accept();
        return;
    }
    e->ignore();
}

void KlineCanvasView::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_mouse) {
        e->ignore();
        return;
    }
    // A press in progress owns the moves. Otherwise only moves with no button held count as
    // hovering, so dragging with the right button does neither.
    if (m_mouse->isPressed()) {
        m_mouse->move(e->position());
    } else if (e->buttons() == Qt::NoButton) {
        m_nonTouch->onHover(e->position());
    }
}

void KlineCanvasView::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_mouse && e->button() == Qt::LeftButton) {
        m_mouse->release(e->position());
        e->accept();
        return;
    }
    e->ignore();
}

void KlineCanvasView::enterEvent(QEnterEvent* e)
{
    if (m_nonTouch) {
        m_nonTouch->onEnter(e->position());
    }
}

void KlineCanvasView::leaveEvent(QEvent*)
{
    if (m_nonTouch) {
        m_nonTouch->onExit();
    }
}

void KlineCanvasView::handleNativeGesture(QNativeGestureEvent* e)
{
    if (!m_nonTouch) {
        return;
    }
    switch (e->gestureType()) {
    case Qt::BeginNativeGesture:
        m_pinchScale = 1;
        m_nonTouch->onPointerPanZoomStart(e->position());
        break;
    case Qt::ZoomNativeGesture:
        // A zoom step can arrive with no pinch under way; it then opens one itself, starting from
        // scale 1.
        if (!m_nonTouch->scaleData()) {
            m_pinchScale = 1;
            m_nonTouch->onPointerPanZoomStart(e->position());
        }
        // Each event carries a relative change, so the steps multiply: two events of 0.1 give
        // 1.21.
        m_pinchScale *= 1 + e->value();
        m_nonTouch->onPointerPanZoomUpdate(e->position(), m_pinchScale);
        break;
    case Qt::EndNativeGesture:
        m_nonTouch->onPointerPanZoomEnd();
        m_pinchScale = 1;
        break;
    default:
        break;
    }
}

void KlineCanvasView::wheelEvent(QWheelEvent* e)
{
    // Only a pinch reported as Ctrl + wheel zooms; the chart does not scroll.
    if (!m_nonTouch || !(e->modifiers() & Qt::ControlModifier) || e->angleDelta().y() == 0) {
        e->ignore();
        return;
    }
    if (!m_wheelPinching) {
        m_wheelPinching = true;
        m_pinchScale = 1;
        m_nonTouch->onPointerPanZoomStart(e->position());
    }
    // One wheel notch is 120 units, and finer steps count as fractions of it: two events of 60
    // multiply to the same factor as one of 120, and a notch back undoes a notch forward.
    m_pinchScale *= std::pow(kWheelPinchNotchScale, e->angleDelta().y() / 120.0);
    m_nonTouch->onPointerPanZoomUpdate(e->position(), m_pinchScale);
    m_wheelPinchIdle.start();
    e->accept();
}

void KlineCanvasView::endWheelPinch()
{
    if (!m_wheelPinching) {
        return;
    }
    m_wheelPinching = false;
    m_pinchScale = 1;
    // m_nonTouch is set here, because m_wheelPinching becomes true only after wheelEvent has
    // checked it.
    m_nonTouch->onPointerPanZoomEnd();
}

} // namespace lumo_kline
