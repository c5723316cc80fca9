/*
 * Moves a gesture through its states while keeping the current and previous offset and scale, so
 * the deltas in the header measure the latest step, not the distance from the start.
 */
#include "lumo_kline/src/model/gesture_data.h"

#include "lumo_kline/src/utils/double_text.h"

#include <QString>

namespace lumo_kline {

void GestureData::setOffset(QPointF offset)
{
    m_prevOffset = m_offset;
    m_offset = offset;
}

void GestureData::setScale(double scale)
{
    m_prevScale = m_scale;
    m_scale = scale;
}

void GestureData::update(QPointF offset, std::optional<double> newScale)
{
    m_state = GestureState::update;
    setOffset(offset);
    if (newScale) {
        setScale(*newScale);
    }
}

void GestureData::end()
{
    // Makes delta() zero and moved() false once ended; the scale pair is left as it was.
    m_prevOffset = m_offset;
    m_state = GestureState::end;
}

std::string GestureData::toString() const
{
    const QString offset = QStringLiteral("Offset(%1, %2)").arg(m_offset.x(), 0, 'f', 1).arg(m_offset.y(), 0, 'f', 1);
    return "GestureData(type:" + std::string(enumName(m_type)) + ", " + offset.toStdString()
        + ", scale:" + shortestDoubleText(m_scale) + ", state:" + enumToString(m_state) + ")";
}

} // namespace lumo_kline
