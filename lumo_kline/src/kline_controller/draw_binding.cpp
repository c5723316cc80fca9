#include "lumo_kline/src/kline_controller/draw_binding.h"

#include "lumo_kline/src/data/kline_data.h"
#include "lumo_kline/src/draw_objects/draw_object_factories.h"
#include "lumo_kline/src/framework/draw/draw_geometry.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace lumo_kline {

DrawBinding::DrawBinding(IDrawContext& context) : m_context(context) {}

DrawBinding::~DrawBinding()
{
    *m_alive = false;
}

void DrawBinding::init(IConfiguration* configuration, std::shared_ptr<ILogger> logger)
{
    if (m_manager) {
        throw std::logic_error("DrawBinding::init: the drawing manager exists already");
    }
    m_manager = std::make_unique<OverlayDrawObjectManager>(configuration, std::move(logger), builtInDrawObjectRegistry());
}

void DrawBinding::initState()
{
    if (m_requestListener != 0) {
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_requestListener = m_context.candleRequestNotifier().addListener([this, alive] {
        if (const auto token = alive.lock(); token && *token) {
            onCandleRequestChanged();
        }
    });
    onCandleRequestChanged();
}

void DrawBinding::dispose()
{
    if (m_requestListener != 0) {
        m_context.candleRequestNotifier().removeListener(m_requestListener);
        m_requestListener = 0;
    }
    m_repaintCounter.dispose();
    m_stateNotifier.dispose();
    m_pointerNotifier.dispose();
    m_visibilityNotifier.dispose();
    m_magnetNotifier.dispose();
    m_continuousNotifier.dispose();
    if (m_manager) {
        m_manager->releaseOverlayList();
    }
}

std::vector<const IDrawType*> DrawBinding::supportDrawTypes() const
{
    return m_manager ? m_manager->supportDrawTypes() : std::vector<const IDrawType*>{};
}

void DrawBinding::markRepaint()
{
    m_repaintCounter.setValue(m_repaintCounter.value() + 1);
}

void DrawBinding::onCandleRequestChanged()
{
    if (!m_manager) {
        return;
    }
    const bool hadObjects = m_manager->hasObject();
    const bool changed
        = m_manager->onChangeCandleRequest(m_context.candleRequestNotifier().value(), m_context.drawConfig());
    if (!changed) {
        return;
    }
    const bool ongoing = drawState().isOngoing();
    // A drawing of the old instrument must not be confirmed into the new list.
    if (ongoing) {
        drawState().object()->dispose();
        m_pointerNotifier.setValue(nullptr);
        setDrawState(DrawState::prepared());
    }
    if (ongoing || hadObjects) {
        markRepaint();
    }
}

// Commands.

void DrawBinding::prepareDraw()
{
    if (drawState().isExited()) {
        setDrawState(DrawState::prepared());
        markRepaint();
    }
}

void DrawBinding::exitDraw()
{
    if (const auto& object = drawState().object()) {
        object->dispose();
    }
    setDrawState(DrawState::exited());
    markRepaint();
}

void DrawBinding::startDraw(const IDrawType& type)
{
    if (!isDrawVisibility()) {
        return;
    }
    const auto& current = drawState().object();
    if (current && &current->overlay().type() == &type) {
        setDrawState(DrawState::prepared());
    } else {
        DrawObjectPtr object = m_manager ? m_manager->createDrawObject(m_context.drawConfig(), type) : nullptr;
        setDrawState(object ? DrawState::draw(std::move(object)) : DrawState::prepared());
    }
    m_context.cancelCross();
    markRepaint();
}

void DrawBinding::setDrawVisibility(bool visible)
{
    m_visibilityNotifier.setValue(visible);
    if (visible) {
        prepareDraw();
    } else {
        exitDraw();
    }
}

void DrawBinding::setDrawMagnetMode(MagnetMode mode)
{
    m_magnetNotifier.setValue(mode);
    const auto& object = drawState().object();
    if (drawMagnet() != MagnetMode::normal && object && object->pointer()) {
        const PointPtr pointer = object->pointer();
        object->onUpdateDrawPoint(*pointer, magneticSnap(pointer->offset));
    }
    markRepaint();
}

void DrawBinding::setDrawContinuous(bool continuous)
{
    m_continuousNotifier.setValue(continuous);
}

void DrawBinding::deleteDrawObject()
{
    const DrawObjectPtr object = drawState().object();
    if (!object) {
        return;
    }
    if (m_manager) {
        m_manager->removeDrawObject(object);
    } else {
        object->dispose();
    }
    setDrawState(DrawState::prepared());
    markRepaint();
}

void DrawBinding::deleteAllDrawObject()
{
    if (m_manager) {
        m_manager->cleanAllDrawObject();
    }
    if (const DrawObjectPtr object = drawState().object()) {
        if (m_manager) {
            m_manager->removeDrawObject(object);
        } else {
            object->dispose();
        }
        setDrawState(DrawState::prepared());
    }
    markRepaint();
}

bool DrawBinding::setDrawLockState(bool lock)
{
    const auto& object = drawState().object();
    if (!object) {
        return false;
    }
    object->setDrawLockState(lock);
    markRepaint();
    notifyDrawStateChange();
    return true;
}

bool DrawBinding::changeDrawLineStyle(const DrawLineStyleChange& change)
{
    const auto& object = drawState().object();
    if (!object) {
        return false;
    }
    object->changeDrawLineStyle(change);
    markRepaint();
    notifyDrawStateChange();
    return true;
}

bool DrawBinding::moveDrawStateObjectToTop()
{
    return restackDrawStateObject(true);
}

bool DrawBinding::moveDrawStateObjectToBottom()
{
    return restackDrawStateObject(false);
}

bool DrawBinding::restackDrawStateObject(bool toTop)
{
    const auto& object = drawState().object();
    if (!drawState().isEditing() || !object || !m_manager) {
        return false;
    }
    if (toTop) {
        m_manager->moveToTop(object);
    } else {
        m_manager->moveToBottom(object);
    }
    markRepaint();
    return true;
}

bool DrawBinding::isDrawOnTop() const
{
    return m_manager && m_manager->isOnTop(drawState().object());
}

bool DrawBinding::isDrawOnBottom() const
{
    return m_manager && m_manager->isOnBottom(drawState().object());
}

void DrawBinding::markRepaintDraw()
{
    if (drawState().isOngoing() || (m_manager && m_manager->hasObject())) {
        markRepaint();
    }
}

// Gesture handlers.

void DrawBinding::onDrawUpdate(const GestureData& data)
{
    if (!drawState().isDrawing()) {
        return;
    }
    const auto& object = drawState().object();
    const PointPtr pointer = object ? object->pointer() : nullptr;
    if (!pointer) {
        return;
    }
    const QPointF snapped = magneticSnap(data.offset());
    if (!sameOffset(snapped, pointer->offset)) {
        object->onUpdateDrawPoint(*pointer, snapped);
        markRepaint();
    }
}

void DrawBinding::onDrawConfirm(const GestureData& data)
{
    const DrawObjectPtr object = drawState().object();
    if (!object) {
        return;
    }
    if (object->isDrawing()) {
        PointPtr point = object->pointer();
        if (!point) {
            point = Point::pointer(object->nextIndex(), magneticSnap(data.offset()));
        }
        object->addPointer(point);
        if (!object->isDrawing()) {
            const DrawConfig config = m_context.drawConfig();
            updateDrawObjectPointsData(*object);
            object->setDrawLineConfig(config.drawLine());
            if (m_manager) {
                m_manager->addDrawObject(object, true);
            }
            DrawObjectPtr next = isDrawContinuous() && m_manager
                ? m_manager->createDrawObject(config, object->overlay().type())
                : nullptr;
            if (next) {
                const PointPtr last = object->lastPoint();
                const QPointF from = last ? last->offset : data.offset();
                next->setPointer(Point::pointer(0, magneticSnap(from)));
                setDrawState(DrawState::draw(std::move(next)));
            } else {
                setDrawState(DrawState::edit(object));
            }
        }
    } else if (!object->pointer()) {
        updateDrawObjectPointsData(*object);
        if (m_manager) {
            m_manager->addDrawObject(object, false, false);
        }
        setDrawState(DrawState::prepared());
    } else {
        object->confirmPointer();
    }
    markRepaint();
}

void DrawBinding::onDrawSelect(const DrawObjectPtr& object)
{
    if (!object) {
        return;
    }
    if (drawState().isEditing() && drawState().object()) {
        updateDrawObjectPointsData(*drawState().object());
    }
    setDrawState(DrawState::edit(object));
    m_context.cancelCross();
    markRepaint();
}

DrawObjectPtr DrawBinding::hitTestDrawObject(QPointF offset) const
{
    if (!m_manager) {
        return nullptr;
    }
    for (const auto& object : m_manager->overlayObjectReversedList()) {
        if (object->hitTest(m_context, offset, false)) {
            return object;
        }
    }
    return nullptr;
}

bool DrawBinding::onDrawMoveStart(const GestureData& data)
{
    const auto& object = drawState().object();
    if (!drawState().isEditing() || !object || object->overlay().lock()) {
        return false;
    }
    if (PointPtr point = object->hitTestPoint(data.offset())) {
        object->setPointer(point);
        object->setMoving(true);
        m_pointerNotifier.updateValue(point);
    } else if (object->hitTest(m_context, data.offset(), true)) {
        object->setPointer(nullptr);
        object->setMoving(true);
        m_pointerNotifier.setValue(nullptr);
    } else {
        return false;
    }
    notifyDrawStateChange();
    markRepaint();
    return true;
}

void DrawBinding::onDrawMoveUpdate(const GestureData& data)
{
    const auto& object = drawState().object();
    if (!drawState().isEditing() || !object) {
        return;
    }
    if (const PointPtr pointer = object->pointer()) {
        const QPointF snapped = magneticSnap(data.offset());
        if (sameOffset(snapped, pointer->offset)) {
            return;
        }
        object->onUpdateDrawPoint(*pointer, snapped);
        m_pointerNotifier.updateValue(pointer);
    } else {
        const QPointF delta = data.delta();
        for (const auto& point : object->overlay().points()) {
            if (point && isFiniteOffset(point->offset)) {
                object->onUpdateDrawPoint(*point, point->offset + delta);
            }
        }
    }
    markRepaint();
}

void DrawBinding::onDrawMoveEnd()
{
    const auto& object = drawState().object();
    if (!drawState().isEditing() || !object) {
        return;
    }
    if (object->pointer()) {
        object->confirmPointer();
    } else if (drawMagnet() != MagnetMode::normal && isMagneticDrawObject(*object)) {
        for (const auto& point : object->overlay().points()) {
            const auto slot = point ? slotOf(point->offset.x()) : std::nullopt;
            if (const auto centre = slot ? slotCentre(*slot) : std::nullopt) {
                object->onUpdateDrawPoint(*point, QPointF(*centre, point->offset.y()));
            }
        }
    }
    updateDrawObjectPointsData(*object);
    object->setMoving(false);
    m_pointerNotifier.setValue(nullptr);
    notifyDrawStateChange();
    markRepaint();
}

// Context operations.

std::optional<int> DrawBinding::slotOf(double x) const
{
    const std::optional<double> index = m_context.dxToFractionalIndex(x);
    if (!index || !std::isfinite(*index)) {
        return std::nullopt;
    }
    const double slot = std::floor(*index);
    if (slot < std::numeric_limits<int>::min() || slot > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(slot);
}

std::optional<double> DrawBinding::slotCentre(int slot) const
{
    const std::optional<double> right = m_context.indexToDx(slot);
    if (!right) {
        return std::nullopt;
    }
    return *right - m_context.candleActualWidth() / 2;
}

QPointF DrawBinding::magneticSnap(QPointF offset) const
{
    const MagnetMode mode = drawMagnet();
    if (mode == MagnetMode::normal) {
        return offset;
    }
    const std::optional<int> slot = slotOf(offset.x());
    const std::optional<double> centre = slot ? slotCentre(*slot) : std::nullopt;
    const double x = centre.value_or(offset.x());
    double y = offset.y();

    const std::optional<BagNum> price = m_context.dyToValue(y);
    const CandlePtr candle = slot ? m_context.shownKlineData().getCandle(*slot) : nullptr;
    if (!price || !candle) {
        return { x, y };
    }
    const bool strong = mode == MagnetMode::strong;
    const double limit = m_context.drawConfig().magnetMinDistance();
    const BagNum& high = candle->high();
    const BagNum& low = candle->low();
    if (*price > high) {
        if (const auto yHigh = m_context.valueToDy(high); yHigh && (strong || *yHigh - y <= limit)) {
            y = *yHigh;
        }
    } else if (*price < low) {
        if (const auto yLow = m_context.valueToDy(low); yLow && (strong || y - *yLow <= limit)) {
            y = *yLow;
        }
    } else {
        const bool rising = candle->close() >= candle->open();
        const BagNum& bodyBottom = rising ? candle->open() : candle->close();
        const BagNum& bodyTop = rising ? candle->close() : candle->open();
        const BagNum* lower = nullptr;
        const BagNum* upper = nullptr;
        if (*price < bodyBottom) {
            lower = &low;
            upper = &bodyBottom;
        } else if (*price < bodyTop) {
            lower = &bodyBottom;
            upper = &bodyTop;
        } else if (*price < high) {
            lower = &bodyTop;
            upper = &high;
        } else {
            return { x, y };
        }
        const BagNum& level = (*upper - *price) > (*price - *lower) ? *lower : *upper;
        if (const auto yLevel = m_context.valueToDy(level)) {
            y = *yLevel;
        }
    }
    return { x, y };
}

void DrawBinding::updateDrawObjectPointsData(DrawObject& object) const
{
    for (const auto& point : object.overlay().points()) {
        if (!point) {
            continue;
        }
        const std::optional<std::int64_t> ts = m_context.dxToTimestamp(point->offset.x());
        const std::optional<BagNum> value = m_context.dyToValue(point->offset.y());
        if (ts && value) {
            point->ts = *ts;
            point->value = *value;
        }
    }
}

bool DrawBinding::isMagneticDrawObject(const DrawObject& object) const
{
    std::optional<double> first;
    for (const auto& point : object.overlay().points()) {
        const auto slot = point ? slotOf(point->offset.x()) : std::nullopt;
        const auto centre = slot ? slotCentre(*slot) : std::nullopt;
        if (!centre) {
            return false;
        }
        const double distance = std::abs(point->offset.x() - *centre);
        if (!first) {
            first = distance;
        } else if (std::abs(distance - *first) > 0.000001) {
            return false;
        }
    }
    return true;
}

// Painting.

bool DrawBinding::placePointsFromData(DrawObject& object) const
{
    for (const auto& point : object.overlay().points()) {
        if (!point) {
            return false;
        }
        const std::optional<double> y = m_context.valueToDy(point->value);
        const std::optional<double> x = m_context.timestampToDx(point->ts);
        if (!x || !y) {
            return false;
        }
        point->offset = QPointF(*x, *y);
    }
    return true;
}

void DrawBinding::paintDraw(QPainter& canvas)
{
    if (!m_context.drawConfig().enable()) {
        return;
    }
    drawOverlayObjectList(canvas);
    drawStateOverlayObject(canvas);
}

void DrawBinding::drawOverlayObjectList(QPainter& canvas)
{
    if (!m_manager) {
        return;
    }
    const DrawObjectPtr held = drawState().object();
    const std::vector<DrawObjectPtr> objects = m_manager->overlayObjectList();
    for (const auto& object : objects) {
        if (object->moving() || !placePointsFromData(*object)) {
            continue;
        }
        object->draw(m_context, canvas);
        if (held && *held == *object) {
            object->drawPoints(canvas);
        }
    }
}

void DrawBinding::drawStateOverlayObject(QPainter& canvas)
{
    const DrawState& state = drawState();
    const auto& object = state.object();
    if (!object) {
        return;
    }
    if (state.isEditing() && object->moving()) {
        object->draw(m_context, canvas);
        object->drawPoints(canvas);
    } else if (state.isDrawing() && object->isDrawing()) {
        object->drawing(m_context, canvas);
    }
}

void DrawBinding::drawStateAxisTicksText(QPainter& canvas)
{
    const DrawState& state = drawState();
    const auto& object = state.object();
    if (!object) {
        return;
    }
    // A selected drawing at rest follows scrolling: its labels use this
    // pass's positions, not the last pass's.
    if (state.isEditing() && !object->moving()) {
        placePointsFromData(*object);
    }
    if (const auto bounds = object->getTicksMarksBounds()) {
        object->drawAxisTicksText(m_context, canvas, *bounds);
    }
}

} // namespace lumo_kline
