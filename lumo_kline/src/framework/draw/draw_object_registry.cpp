/*
 * Pairs each drawing type with its factory through two vectors sharing an index. Types are matched
 * by address, so an added type must outlive the registry.
 */
#include "lumo_kline/src/framework/draw/draw_object_registry.h"

#include <algorithm>

namespace lumo_kline {

void DrawObjectRegistry::add(const IDrawType& type, DrawObjectFactory factory)
{
    m_types.push_back(&type);
    m_factories.push_back(factory);
}

DrawObjectFactory DrawObjectRegistry::factoryOf(const IDrawType& type) const
{
    const auto it = std::find(m_types.begin(), m_types.end(), &type);
    return it == m_types.end() ? nullptr : m_factories[static_cast<std::size_t>(it - m_types.begin())];
}

} // namespace lumo_kline
