#pragma once

#include "lumo_kline/src/chart_part_config/draw_config.h"
#include "lumo_kline/src/framework/draw/overlay.h"

#include <QColor>

#include <cstddef>

namespace lumo_kline {

// A drawing: its overlay and the drawing configuration it was made with.
class OverlayObject {
public:
    OverlayObject(Overlay overlay, DrawConfig config) : m_overlay(std::move(overlay)), m_config(std::move(config)) {}
    virtual ~OverlayObject() = default;

    OverlayObject(const OverlayObject&) = delete;
    OverlayObject& operator=(const OverlayObject&) = delete;

    Overlay& overlay() { return m_overlay; }
    const Overlay& overlay() const { return m_overlay; }
    const DrawConfig& config() const { return m_config; }

    int steps() const { return static_cast<int>(m_overlay.points().size()); }
    int nextIndex() const { return m_overlay.nextIndex(); }
    // Some point is still empty.
    bool isDrawing() const;
    // Every point is set.
    bool isEditing() const { return !isDrawing(); }
    const QColor& lineColor() const { return m_overlay.line().paint().color(); }

    // Equal overlays.
    bool operator==(const OverlayObject& o) const { return m_overlay == o.m_overlay; }
    std::size_t hash() const { return m_overlay.hash(); }
    // zIndex difference.
    int compareTo(const OverlayObject& o) const { return m_overlay.compareTo(o.m_overlay); }

private:
    Overlay m_overlay;
    DrawConfig m_config;
};

} // namespace lumo_kline
