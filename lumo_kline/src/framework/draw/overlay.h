#pragma once

#include "lumo_kline/src/chart_part_config/line_config.h"
#include "lumo_kline/src/framework/draw/draw_type.h"
#include "lumo_kline/src/framework/draw/point.h"
#include "lumo_kline/src/utils/json/json_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumo_kline {

// The data of one drawing: its tool, instrument, points by index (null
// while not placed), stacking order, lock and line style.
class Overlay {
public:
    // A new drawing with every point empty, zIndex 0, unlocked, and an id
    // unique within the process.
    Overlay(std::string key, const IDrawType& type, LineConfig line);

    Overlay(Overlay&&) = default;
    Overlay& operator=(Overlay&&) = default;
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // Creation time in ms, raised where needed to stay unique.
    std::int64_t id() const { return m_id; }
    // Instrument of the drawing.
    const std::string& key() const { return m_key; }
    const IDrawType& type() const { return *m_type; }

    // type().steps() entries; point i sits at position i.
    std::vector<PointPtr>& points() { return m_points; }
    const std::vector<PointPtr>& points() const { return m_points; }
    // The first empty index, or steps - 1 when every point is set.
    int nextIndex() const;

    int zIndex() const { return m_zIndex; }
    void setZIndex(int zIndex) { m_zIndex = zIndex; }
    bool lock() const { return m_lock; }
    void setLock(bool lock) { m_lock = lock; }
    const LineConfig& line() const { return m_line; }
    void setLine(LineConfig line) { m_line = std::move(line); }

    // Same id, key and type.
    bool operator==(const Overlay& o) const { return m_id == o.m_id && m_key == o.m_key && m_type == o.m_type; }
    std::size_t hash() const;
    // zIndex difference.
    int compareTo(const Overlay& o) const { return m_zIndex - o.m_zIndex; }
    // "Overlay(id:1, key:ABC, type:trendLine) > points:[...]"
    std::string toString() const;
    // {"key", "type": {"id", "steps"}, "zIndex", "lock", "line"}
    Json toJson() const;

private:
    std::int64_t m_id;
    std::string m_key;
    const IDrawType* m_type;
    std::vector<PointPtr> m_points;
    int m_zIndex = 0;
    bool m_lock = false;
    LineConfig m_line;
};

// A process-wide increasing id from the millisecond clock: the current time
// unless an id at or after it was handed out already.
std::int64_t nextOverlayId();

} // namespace lumo_kline
