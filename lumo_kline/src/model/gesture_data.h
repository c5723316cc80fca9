#pragma once

#include "lumo_kline/src/constant/kline_enums.h"

#include <QPointF>

#include <optional>
#include <string>

namespace lumo_kline {

// One pointer gesture in progress, created by the view with its type and
// start position and handed to the controller.
class GestureData {
public:
    GestureData(GestureType type, QPointF offset, ScalePosition scalePosition = ScalePosition::auto_)
        : m_type(type)
        , m_scalePosition(scalePosition)
        , m_offset(offset)
        , m_prevOffset(offset)
    {
    }

    GestureType type() const { return m_type; }
    ScalePosition scalePosition() const { return m_scalePosition; }
    GestureState state() const { return m_state; }

    QPointF offset() const { return m_offset; }
    QPointF prevOffset() const { return m_prevOffset; }
    // Remembers the old offset as prevOffset.
    void setOffset(QPointF offset);

    double scale() const { return m_scale; }
    double prevScale() const { return m_prevScale; }
    // Remembers the old scale as prevScale.
    void setScale(double scale);

    // state := update, then the offset (and the scale when given) change.
    void update(QPointF offset, std::optional<double> newScale = std::nullopt);
    // prevOffset := offset, state := end.
    void end();

    QPointF delta() const { return m_offset - m_prevOffset; }
    double dxDelta() const { return delta().x(); }
    double scaleDelta() const { return m_scale - m_prevScale; }
    bool scaled() const { return m_type == GestureType::scale && m_scale != 1.0; }
    bool moved() const { return m_type == GestureType::pan && m_offset != m_prevOffset; }
    bool isEnd() const { return m_state == GestureState::end; }

    // "GestureData(type:pan, Offset(1.0, 2.0), scale:1.0, state:GestureState.update)"
    std::string toString() const;

private:
    GestureType m_type;
    ScalePosition m_scalePosition;
    double m_scale = 1.0;
    double m_prevScale = 1.0;
    GestureState m_state = GestureState::start;
    QPointF m_offset;
    QPointF m_prevOffset;
};

} // namespace lumo_kline
