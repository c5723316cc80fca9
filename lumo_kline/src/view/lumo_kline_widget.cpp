/*
 * Assembles the chart from stacked child widgets and keeps them in step with the controller.
 * Construction builds the children and installs the hook observer; the first show initialises the
 * controller, subscribes to its notifiers and lays everything out. After that a resize hands the
 * new width to the controller, while a change of the controller's canvas rectangle sets this
 * widget's fixed height and the children's geometry. Repaint, request and drawing notifications
 * each refresh just the children they concern.
 */
#include "lumo_kline/src/view/lumo_kline_widget.h"

#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "lumo_kline/src/view/draw_toolbar_slot.h"
#include "lumo_kline/src/view/kline_canvas_view.h"
#include "lumo_kline/src/view/kline_loading_view.h"
#include "lumo_kline/src/view/kline_magnifier_view.h"

#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace lumo_kline {

namespace {

// The returned function removes the listener again. It refers to the notifier, so it has to run
// while the notifier still exists.
template <class T, class F>
std::function<void()> klineWidgetListen(KlineStateNotifier<T>& notifier, F&& onChange)
{
    const auto id = notifier.addListener(std::forward<F>(onChange));
    return [&notifier, id] { notifier.removeListener(id); };
}

bool klineWidgetIsFinite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

// Turns the controller's hook calls into the view's signals.
class LumoKlineWidget::HookBridge final : public KlineHookObserver {
public:
    explicit HookBridge(LumoKlineWidget& view) : m_view(view) {}

    void loadMoreCandlesCalled(const CandleReq& req) override { emit m_view.loadMoreRequested(req); }
    // Goes through setCrossCandle() so that repeated calls with the same candle emit one signal.
    void crossCandleCalled(const CandlePtr& candle) override { m_view.setCrossCandle(candle); }

private:
    LumoKlineWidget& m_view;
};

LumoKlineWidget::LumoKlineWidget(std::shared_ptr<LumoKlineController> controller, QWidget* drawToolbar,
    QWidget* mainBackgroundView, QWidget* parent)
    : LumoKlineWidget(std::move(controller), drawToolbar, mainBackgroundView, Options{}, parent)
{
}

LumoKlineWidget::LumoKlineWidget(std::shared_ptr<LumoKlineController> controller, QWidget* drawToolbar,
    QWidget* mainBackgroundView, Options options, QWidget* parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
    , m_options(std::move(options))
    , m_background(mainBackgroundView)
    , m_drawToolbarPosition(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity())
{
    // Checked before the background and the toolbar are handed a new parent, so after this throw
    // both still belong to the caller.
    if (!m_controller) {
        throw std::invalid_argument("LumoKlineWidget needs a controller");
    }
    setObjectName(QStringLiteral("LumoKlineWidget"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (m_background) {
        m_background->setParent(this);
        m_background->setObjectName(m_background->objectName().isEmpty() ? QStringLiteral("mainBackgroundView")
                                                                          : m_background->objectName());
    }
    // Siblings created later stack higher, so the order of creation is also the order from bottom
    // to top.
    m_canvas = new KlineCanvasView(*m_controller, m_options.useTouchGestures, this, m_options.clock);
    m_magnifier = new KlineMagnifierView(*m_controller, *m_canvas, this);
    m_toolbarSlot = new DrawToolbarSlot(drawToolbar, this);
    m_toolbarSlot->hide();
    m_toolbarSlot->onDrag = [this](QPointF delta) {
        if (updateDrawToolbarPosition(m_drawToolbarPosition + delta)) {
            m_toolbarSlot->move(m_drawToolbarPosition.toPoint());
        }
    };
    m_loading = new KlineLoadingView(this);

    m_hooks = std::make_unique<HookBridge>(*this);
    m_controller->setHookObserver(m_hooks.get());
    // Subscribed here and not in start(), so drawing changes before the first show are signalled
    // too.
    m_unlisten.push_back(
        klineWidgetListen(m_controller->drawBinding().drawStateNotifier(), [this] { emit drawStateChanged(); }));
}

LumoKlineWidget::~LumoKlineWidget()
{
    // The host may have set another observer in the meantime, which must stay. The bridge itself
    // has to come out, as it dies with this widget.
    if (m_controller->hookObserver() == m_hooks.get()) {
        m_controller->setHookObserver(nullptr);
    }
    stopListening();
    // Children that call the controller go before it may be released.
    delete m_loading;
    delete m_toolbarSlot;
    // The magnifier holds a reference to the canvas, so it goes first.
    delete m_magnifier;
    delete m_canvas;
    m_controller->dispose();
}

void LumoKlineWidget::stopListening()
{
    for (auto& unlisten : m_unlisten) {
        unlisten();
    }
    m_unlisten.clear();
}

QSize LumoKlineWidget::sizeHint() const
{
    return m_controller->canvasRect().size().toSize();
}

void LumoKlineWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        start();
    }
}

// The listeners are in place before adaptLayoutChange(), so a canvas change it causes is heard.
// That listener acts only on a later turn of the event loop, so the direct relayout() at the end
// gives the children their geometry at once.
void LumoKlineWidget::start()
{
    m_started = true;
    LumoKlineController& c = *m_controller;
    c.initState();
    m_unlisten.push_back(klineWidgetListen(c.canvasRectNotifier(), [this] {
        // relayout() fixes the height, which can lead through resizeEvent() back into
        // adaptLayoutChange(); waiting for the event loop keeps this out of the running
        // notification. With `this` as context, the call is dropped if the widget is destroyed
        // first.
        QTimer::singleShot(0, this, [this] { onCanvasChanged(); });
    }));
    const auto repaint = [this] { m_canvas->update(); };
    const auto repaintWithMagnifier = [this] {
        m_canvas->update();
        m_magnifier->refresh();
    };
    m_unlisten.push_back(klineWidgetListen(c.repaintGridNotifier(), repaint));
    m_unlisten.push_back(klineWidgetListen(c.repaintChartNotifier(), repaintWithMagnifier));
    m_unlisten.push_back(klineWidgetListen(c.repaintCrossNotifier(), [this] {
        m_canvas->update();
        // A repaint after the crosshair has ended clears the candle; further ones change nothing,
        // since setCrossCandle() ignores a repeated null.
        if (!m_controller->isCrossing()) {
            setCrossCandle(nullptr);
        }
    }));
    m_unlisten.push_back(klineWidgetListen(c.drawBinding().drawRepaintCounter(), repaintWithMagnifier));
    m_unlisten.push_back(klineWidgetListen(c.candleRequestNotifier(), [this] { refreshLoading(); }));
    m_unlisten.push_back(klineWidgetListen(c.drawBinding().drawStateNotifier(), [this] { refreshToolbar(); }));
    m_unlisten.push_back(klineWidgetListen(c.drawBinding().drawPointerNotifier(), [this] { m_magnifier->refresh(); }));
    m_drawToolbarPosition = QPointF(0, m_options.drawToolbarInitHeight);
    c.adaptLayoutChange(QSizeF(width(), height()));
    relayout();
}

void LumoKlineWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_started) {
        // Only the width follows the event. The widget's height is a result of the layout, fixed
        // by relayout(), so the main rectangle's current height is passed back instead.
        m_controller->adaptLayoutChange(QSizeF(event->size().width(), m_controller->mainRect().height()));
    }
}

void LumoKlineWidget::onCanvasChanged()
{
    // A canvas that shrank may leave the toolbar outside it, so the position is clamped again.
    if (m_controller->drawBinding().drawState().isEditing()) {
        updateDrawToolbarPosition(m_drawToolbarPosition);
    }
    relayout();
}

void LumoKlineWidget::relayout()
{
    const LumoKlineController& c = *m_controller;
    const QRectF canvas = c.canvasRect();
    const QRect main = c.mainRect().toAlignedRect();
    // Rounded up so that a canvas 300.2 high gets 301 rows and its last part is not cut off.
    setFixedHeight(static_cast<int>(std::ceil(canvas.height())));
    if (m_background) {
        m_background->setGeometry(main);
        m_background->lower();
    }
    m_canvas->setGeometry(canvas.toAlignedRect());
    m_loading->setGeometry(main);
    m_loading->setConfig(c.settingConfig().loading());
    m_magnifier->refresh();
    refreshLoading();
    refreshToolbar();
    updateGeometry();
}

void LumoKlineWidget::refreshLoading()
{
    const RequestState state = m_controller->candleRequestNotifier().value().state;
    const bool loading = state == RequestState::initLoading || state == RequestState::loadingMore;
    m_loading->setVisible(loading);
    if (loading) {
        m_loading->raise();
    }
}

void LumoKlineWidget::refreshToolbar()
{
    const bool editing = m_controller->drawBinding().drawState().isEditing();
    if (!editing || !m_toolbarSlot->toolbar()) {
        m_toolbarSlot->hide();
        return;
    }
    // Covers a toolbar that is needed before start() has replaced the infinite position.
    if (!klineWidgetIsFinite(m_drawToolbarPosition)) {
        m_drawToolbarPosition = QPointF(0, m_options.drawToolbarInitHeight);
    }
    m_toolbarSlot->adjustSize();
    m_toolbarSlot->move(m_drawToolbarPosition.toPoint());
    m_toolbarSlot->show();
    m_toolbarSlot->raise();
    // Raising the toolbar put it above the spinner, which belongs on top.
    m_loading->raise();
}

void LumoKlineWidget::setCrossCandle(const CandlePtr& candle)
{
    // Compares pointers, not contents: a new object with equal values counts as a change. The
    // member is set before the signal, so a slot that leads back here with the same candle stops
    // at this test.
    if (candle == m_crossCandle) {
        return;
    }
    m_crossCandle = candle;
    emit crossCandleChanged(candle);
}

// Also returns false while the toolbar is hidden. The stored position keeps its fractions and only
// the widget's place is rounded, so two drags of 0.4 from 0 add up to 0.8 and show at 1.
bool LumoKlineWidget::updateDrawToolbarPosition(QPointF offset)
{
    if (!m_toolbarSlot->isVisible()) {
        return false;
    }
    const QSize size = m_toolbarSlot->size();
    if (size.width() <= 0 || size.height() <= 0) {
        return false;
    }
    const QRectF canvas = m_controller->canvasRect();
    // On a canvas 400 wide starting at 0, a toolbar of 120 asked to go to 350 stops at 280. One of
    // 500 has the limit -100, and the outer max pins it at 0.
    const double x = std::max(0.0, std::min(offset.x(), canvas.right() - size.width()));
    const double y = std::max(0.0, std::min(offset.y(), canvas.bottom() - size.height()));
    m_drawToolbarPosition = QPointF(x, y);
    if (m_toolbarSlot->isVisible()) {
        m_toolbarSlot->move(m_drawToolbarPosition.toPoint());
    }
    return true;
}

} // namespace lumo_kline
