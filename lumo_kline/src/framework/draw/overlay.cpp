/*
 * Builds a drawing's data, gives it its id and writes it out as text or JSON. The constructor
 * fixes the number of point slots, and a null slot means a point not placed yet, which nextIndex
 * and toString rely on. The JSON form carries neither the id nor the points.
 */
#include "lumo_kline/src/framework/draw/overlay.h"

#include "lumo_kline/src/utils/hash_util.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <string_view>

namespace lumo_kline {

std::int64_t nextOverlayId()
{
    static std::atomic<std::int64_t> last{ 0 };
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    std::int64_t previous = last.load();
    std::int64_t id = 0;
    do {
        // With both the clock and the last id at 1000 the result is 1001, and a clock set back
        // continues from the last id too. A failed exchange reloads previous, so the id is worked
        // out afresh.
        id = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, id));
    return id;
}

// At least one slot is made even for a type reporting 0 steps, so nextIndex cannot return -1 on a
// new drawing.
Overlay::Overlay(std::string key, const IDrawType& type, LineConfig line)
    : m_id(nextOverlayId())
    , m_key(std::move(key))
    , m_type(&type)
    , m_points(static_cast<std::size_t>(std::max(1, type.steps())))
    , m_line(std::move(line))
{
}

int Overlay::nextIndex() const
{
    const auto it = std::find(m_points.begin(), m_points.end(), nullptr);
    if (it == m_points.end()) {
        return static_cast<int>(m_points.size()) - 1;
    }
    return static_cast<int>(it - m_points.begin());
}

std::size_t Overlay::hash() const
{
    return hashOf(m_id, m_key, m_type);
}

std::string Overlay::toString() const
{
    std::string out = "Overlay(id:" + std::to_string(m_id) + ", key:" + m_key + ", type:" + std::string(m_type->id())
        + ") > points:[";
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        out += i == 0 ? "" : ", ";
        out += m_points[i] ? m_points[i]->toString() : "null";
    }
    return out + "]";
}

Json Overlay::toJson() const
{
    Json type = Json::object();
    type["id"] = std::string(m_type->id());
    type["steps"] = m_type->steps();
    Json out = Json::object();
    out["key"] = m_key;
    out["type"] = std::move(type);
    out["zIndex"] = m_zIndex;
    out["lock"] = m_lock;
    out["line"] = m_line.toJson();
    return out;
}

} // namespace lumo_kline
