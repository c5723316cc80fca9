#pragma once

#include "lumo_kline/src/model/candle_req.h"
#include "lumo_kline/src/view/gesture_clock.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumo_kline {

class CandleModel;
class DrawToolbarSlot;
class KlineCanvasView;
class KlineLoadingView;
class KlineMagnifierView;
class LumoKlineController;

// The chart view. Bottom to top: the page's background view over the main
// rectangle, the painted layers with the gesture layer, the magnifier, the
// drawing toolbar (shown while a drawing is edited, draggable) and the
// loading spinner over the main rectangle. Its width is the main chart's
// width; its height is fixed to the canvas height.
//
// Showing it the first time starts the controller; destroying it disposes
// the controller (the page may dispose it again).
//
// Its signals follow the controller's hooks (which stay the host's to set):
// connect them with a receiver, so nothing is called after the receiver is
// gone.
//
//   auto chart = std::make_shared<LumoKlineController>(host, logger);
//   auto* view = new LumoKlineWidget(chart, new MyDrawToolbar(chart), new MyMarkView, page);
//   connect(view, &LumoKlineWidget::loadMoreRequested, page, &MyPage::loadMore);
class LumoKlineWidget : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // Stored only; the width is always taken from the space given.
        bool autoAdaptLayout = true;
        // The toolbar's first top position.
        double drawToolbarInitHeight = 50;
        // Finger gestures instead of mouse and trackpad.
        bool useTouchGestures = false;
        // Time of the gesture recognisers.
        GestureClock clock = steadyClockMs;
    };

    // Takes ownership of `drawToolbar` and `mainBackgroundView` (either may
    // be null).
    LumoKlineWidget(std::shared_ptr<LumoKlineController> controller, QWidget* drawToolbar,
        QWidget* mainBackgroundView, QWidget* parent = nullptr);
    LumoKlineWidget(std::shared_ptr<LumoKlineController> controller, QWidget* drawToolbar,
        QWidget* mainBackgroundView, Options options, QWidget* parent = nullptr);
    ~LumoKlineWidget() override;

    LumoKlineController& controller() const { return *m_controller; }
    bool autoAdaptLayout() const { return m_options.autoAdaptLayout; }
    bool useTouchGestures() const { return m_options.useTouchGestures; }
    double drawToolbarInitHeight() const { return m_options.drawToolbarInitHeight; }

    // Top-left corner of the toolbar in the canvas; infinite until placed.
    QPointF drawToolbarPosition() const { return m_drawToolbarPosition; }
    // Moves the toolbar to `offset` kept inside the canvas (pinned at 0 when
    // it is larger than the canvas). False, and nothing moves, while the
    // toolbar has no size yet.
    bool updateDrawToolbarPosition(QPointF offset);

    KlineCanvasView* canvasView() const { return m_canvas; }
    KlineMagnifierView* magnifierView() const { return m_magnifier; }
    KlineLoadingView* loadingView() const { return m_loading; }
    DrawToolbarSlot* drawToolbarSlot() const { return m_toolbarSlot; }
    QWidget* mainBackgroundView() const { return m_background; }

    QSize sizeHint() const override;

signals:
    // Older candles than the loaded ones are wanted (answer with
    // updateKlineData or stopLoading of `req`).
    void loadMoreRequested(const lumo_kline::CandleReq& req);
    // The candle under the crosshair changed; null once the crosshair is gone.
    void crossCandleChanged(const std::shared_ptr<lumo_kline::CandleModel>& candle);
    // The drawing state (exited, prepared, drawing, editing, or its drawing)
    // changed.
    void drawStateChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void start();
    void stopListening();
    // The deferred part of a canvas change.
    void onCanvasChanged();
    void relayout();
    void refreshLoading();
    void refreshToolbar();
    void setCrossCandle(const std::shared_ptr<CandleModel>& candle);

    class HookBridge;

    std::shared_ptr<LumoKlineController> m_controller;
    Options m_options;
    QPointer<QWidget> m_background;
    KlineCanvasView* m_canvas = nullptr;
    KlineMagnifierView* m_magnifier = nullptr;
    DrawToolbarSlot* m_toolbarSlot = nullptr;
    KlineLoadingView* m_loading = nullptr;
    QPointF m_drawToolbarPosition;
    bool m_started = false;
    // Listener removals, run before the controller is disposed.
    std::vector<std::function<void()>> m_unlisten;
    std::unique_ptr<HookBridge> m_hooks;
    std::shared_ptr<CandleModel> m_crossCandle;
};

} // namespace lumo_kline
