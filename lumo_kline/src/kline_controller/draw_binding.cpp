/*
 * Turns gestures into changes of the drawing state and paints the drawings. init creates the
 * manager, without which request changes are ignored; initState then subscribes to them, and
 * dispose ends the subscription. A point has two forms: its pixel offset, which gestures change,
 * and its time and value, from which resting drawings are placed again in each paint pass.
 * updateDrawObjectPointsData converts the first into the second and placePointsFromData goes back,
 * so an edit that is not converted is overwritten at the next paint.
 */
#include "lumo_kline/src/kline_controller/draw_binding.h"

#include "lumo_kline/src/draw_objects/draw_object_factories.h"
#include "lumo_kline/src/framework/draw/draw_geometry.h"

#include <cmath>
#include <stdexcept>

namespace lumo_kline {

DrawBinding::DrawBinding(IDrawContext& context) : DrawingTools(context)
{
}

// A listener still registered holds only a weak reference to this token, so clearing it makes
// later notifications do nothing instead of reaching a destroyed object.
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
    // The listener only hears of later changes, so the current request is applied once by hand.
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

void DrawBinding::onCandleRequestChanged()
{
    if (!m_manager) {
        return;
    }
    // Read before the switch, since afterwards the manager may already hold the new request's
    // drawings.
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

// Handles a confirm in three cases: a drawing still being made gets its next point, a complete one
// with no held point is stored and deselected, and a held point is confirmed on its object.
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
        // The object stops drawing once the added point completes it. Its points then need time
        // and value before the manager stores it, because painting places stored drawings from
        // those.
        if (!object->isDrawing()) {
            const DrawConfig config = m_context.drawConfig();
            updateDrawObjectPointsData(*object);
            object->setDrawLineConfig(config.drawLine());
            if (m_manager) {
                m_manager->addDrawObject(object, true);
            }
            // In continuous mode another drawing of the same type starts at once, its first
            // pointer placed at the last point of the finished one; otherwise the finished one
            // stays selected for editing.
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
    // Offsets changed on the drawing being left are written to its data now, because the next
    // paint pass places it from that data.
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
    // Painting puts later entries over earlier ones, so the reversed list finds the topmost
    // drawing first.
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
    // Points are tested before the body, which could otherwise claim a hit meant for a point.
    // Hitting a point sets the pointer and drags that point alone; hitting the body clears it, and
    // a null pointer is how the update and end handlers recognise a move of the whole drawing.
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
        // A whole move adds the raw delta without snapping, so the points keep their relative
        // positions: with delta (5, -3), (100, 40) becomes (105, 37).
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
        // Snapping was left out during the whole move and is made up here: each point goes to its
        // slot centre while y stays.
        for (const auto& point : object->overlay().points()) {
            const auto slot = point ? slotOf(point->offset.x()) : std::nullopt;
            if (const auto centre = slot ? slotCentre(*slot) : std::nullopt) {
                object->onUpdateDrawPoint(*point, QPointF(*centre, point->offset.y()));
            }
        }
    }
    // Must run before moving is cleared: a moving drawing is painted from its offsets, a resting
    // one from its data, so stale data would make it jump back.
    updateDrawObjectPointsData(*object);
    object->setMoving(false);
    m_pointerNotifier.setValue(nullptr);
    notifyDrawStateChange();
    markRepaint();
}

// Context operations.

void DrawBinding::updateDrawObjectPointsData(DrawObject& object) const
{
    for (const auto& point : object.overlay().points()) {
        if (!point) {
            continue;
        }
        const std::optional<std::int64_t> ts = m_context.dxToTimestamp(point->offset.x());
        const std::optional<BagNum> value = m_context.dyToValue(point->offset.y());
        // Time and value change together or not at all; if either conversion fails, the old pair
        // stays in place.
        if (ts && value) {
            point->ts = *ts;
            point->value = *value;
        }
    }
}

// Tells whether all points sit at the same distance from their slot centres, as they do after
// points on centres moved as a whole. With centres 100 and 120, points at 103 and 123 pass; 103
// and 125 do not. A point without a slot fails the test.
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
        // Points already handled keep their new offsets when a later one fails; the list pass then
        // skips drawing the object.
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
        // A moving drawing is left to drawStateOverlayObject; placing it from its data here would
        // overwrite the offsets the drag has just set.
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
    // At rest a selected drawing is painted by drawOverlayObjectList, points included, so only a
    // moving one is drawn here.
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
