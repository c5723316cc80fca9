#pragma once

#include "lumo_kline/src/framework/draw/overlay.h"

#include <memory>
#include <vector>

namespace lumo_kline {

class DrawConfig;
class DrawObject;
class IDrawType;

// Makes the tool object of an overlay.
using DrawObjectFactory = std::shared_ptr<DrawObject> (*)(Overlay&& overlay, const DrawConfig& config);

// The drawing tools a manager can create: one factory per type, in menu
// order.
class DrawObjectRegistry {
public:
    void add(const IDrawType& type, DrawObjectFactory factory);

    // In the order added.
    const std::vector<const IDrawType*>& types() const { return m_types; }
    // None for a type not added.
    DrawObjectFactory factoryOf(const IDrawType& type) const;

private:
    std::vector<const IDrawType*> m_types;
    std::vector<DrawObjectFactory> m_factories;
};

} // namespace lumo_kline
