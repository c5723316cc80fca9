#pragma once

#include "lumo_kline/src/constant/enum_names.h"
#include "lumo_kline/src/framework/draw/draw_object.h"

#include <QPointF>

#include <memory>
#include <optional>
#include <utility>

namespace lumo_kline {

// The drawing tools' state. Drawing holds the drawing being placed (not in
// the manager's list), Editing the selected drawing; the others hold none.
class DrawState {
public:
    enum class Kind { exited, prepared, drawing, editing };

    // Tools off.
    static DrawState exited() { return DrawState(Kind::exited, nullptr); }
    // Tools on, nothing selected or in progress.
    static DrawState prepared() { return DrawState(Kind::prepared, nullptr); }
    static DrawState draw(std::shared_ptr<DrawObject> object) { return DrawState(Kind::drawing, std::move(object)); }
    static DrawState edit(std::shared_ptr<DrawObject> object) { return DrawState(Kind::editing, std::move(object)); }

    Kind kind() const { return m_kind; }
    bool isExited() const { return m_kind == Kind::exited; }
    bool isPrepared() const { return m_kind == Kind::prepared; }
    bool isDrawing() const { return m_kind == Kind::drawing; }
    bool isEditing() const { return m_kind == Kind::editing; }
    const std::shared_ptr<DrawObject>& object() const { return m_object; }

    // A drawing is held in Drawing or Editing.
    bool isOngoing() const { return m_object && (isDrawing() || isEditing()); }
    // The held drawing's pointer, and its position.
    PointPtr pointer() const { return m_object ? m_object->pointer() : nullptr; }
    std::optional<QPointF> pointerOffset() const
    {
        const PointPtr p = pointer();
        return p ? std::optional<QPointF>(p->offset) : std::nullopt;
    }

    // Same kind and the very same drawing.
    bool operator==(const DrawState& o) const { return m_kind == o.m_kind && m_object == o.m_object; }

private:
    DrawState(Kind kind, std::shared_ptr<DrawObject> object) : m_kind(kind), m_object(std::move(object)) {}

    Kind m_kind;
    std::shared_ptr<DrawObject> m_object;
};

} // namespace lumo_kline
