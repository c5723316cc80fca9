#pragma once

#include "lumo_kline/src/view/gesture_clock.h"
#include "lumo_kline/src/view/layer_image.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QNativeGestureEvent;
class QTouchEvent;

namespace lumo_kline {

class LumoKlineController;
class MouseGestureRecognizer;
class NonTouchGestureDetector;
class TouchGestureDetector;

// The chart's painted layers and its gesture layer. The lower layer (grid
// and indicators) and the upper layer (drawings and crosshair) are cached
// images, each re-rendered only when one of its two repaint counters, the
// size or the pixel ratio changed; a paint composes them. The upper layer
// clears only what its last render painted. Input goes to the
// mouse and trackpad detector, or to the touch detector when chosen.
class KlineCanvasView : public QWidget {
    Q_OBJECT

public:
    // A Ctrl + wheel pinch ends after this long without another wheel event.
    static constexpr int kWheelPinchIdleMs = 200;
    // Scale factor of one wheel notch (120 units of angle delta).
    static constexpr double kWheelPinchNotchScale = 1.1;

    KlineCanvasView(LumoKlineController& controller, bool useTouchGestures, QWidget* parent = nullptr,
        GestureClock clock = steadyClockMs);
    ~KlineCanvasView() override;

    // Re-renders the layers whose counters or size changed.
    void ensureLayers();
    const QImage& lowerLayer() const { return m_lower.image(); }
    const QImage& upperLayer() const { return m_upper.image(); }
    int lowerRenderCount() const { return m_lowerRenders; }
    int upperRenderCount() const { return m_upperRenders; }

    NonTouchGestureDetector* nonTouchDetector() const { return m_nonTouch.get(); }
    MouseGestureRecognizer* mouseRecognizer() const { return m_mouse.get(); }
    TouchGestureDetector* touchDetector() const { return m_touch.get(); }
    bool usesTouchGestures() const { return m_touch != nullptr; }

    // Paint passes of the two layers onto a canvas of `size` (logical pixels).
    static void paintLowerLayer(LumoKlineController& controller, QPainter& canvas, QSizeF size);
    static void paintUpperLayer(LumoKlineController& controller, QPainter& canvas, QSizeF size);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    using LayerKey = std::array<int, 2>;

    bool renderLayer(LayerImage& layer, std::optional<LayerKey>& rendered, LayerKey key, bool lower);
    void handleNativeGesture(QNativeGestureEvent* event);
    void endWheelPinch();

    LumoKlineController& m_controller;
    std::unique_ptr<NonTouchGestureDetector> m_nonTouch;
    std::unique_ptr<MouseGestureRecognizer> m_mouse;
    std::unique_ptr<TouchGestureDetector> m_touch;
    LayerImage m_lower;
    LayerImage m_upper{ true };
    std::optional<LayerKey> m_lowerKey;
    std::optional<LayerKey> m_upperKey;
    int m_lowerRenders = 0;
    int m_upperRenders = 0;
    // Cumulative scale of the running native or wheel pinch.
    double m_pinchScale = 1;
    bool m_wheelPinching = false;
    QTimer m_wheelPinchIdle;
};

} // namespace lumo_kline
