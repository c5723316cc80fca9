/*
 * Creates drawings through the registry's factories and keeps the added ones in a set sorted by
 * zIndex, whose front is the bottom drawing and whose back is the top one. Restacking writes a new
 * zIndex and then has the set sort again. New drawings take the current key, which is empty until
 * onChangeCandleRequest has seen a non-empty instrument.
 */
#include "lumo_kline/src/framework/draw/overlay_draw_object_manager.h"

namespace lumo_kline {

OverlayDrawObjectManager::OverlayDrawObjectManager(IConfiguration* configuration, std::shared_ptr<ILogger> logger,
    DrawObjectRegistry registry)
    : KlineLog(std::move(logger)), m_configuration(configuration), m_registry(std::move(registry))
{
}

DrawObjectPtr OverlayDrawObjectManager::createDrawObject(const DrawConfig& config, const IDrawType& type) const
{
    return createDrawObject(config, Overlay(m_currentKey, type, config.drawLine()));
}

DrawObjectPtr OverlayDrawObjectManager::createDrawObject(const DrawConfig& config, Overlay overlay) const
{
    // Looked up before the overlay is moved into the factory, because the lookup needs its type.
    const DrawObjectFactory factory = m_registry.factoryOf(overlay.type());
    if (!factory) {
        return nullptr;
    }
    return factory(std::move(overlay), config);
}

void OverlayDrawObjectManager::addDrawObject(const DrawObjectPtr& object, bool addToTop, bool replaceIfPresent)
{
    if (!object) {
        return;
    }
    if (addToTop) {
        moveToTop(object);
    }
    const DrawObjectPtr* existing = m_list.find(object);
    if (!existing) {
        m_list.replaceOrAdd(object);
    } else if (replaceIfPresent) {
        // Holds its own reference to the old drawing: the set may drop its entry in replaceOrAdd,
        // and existing must not be used after that.
        const DrawObjectPtr replaced = *existing;
        m_list.replaceOrAdd(object);
        replaced->dispose();
    }
}

void OverlayDrawObjectManager::removeDrawObject(const DrawObjectPtr& object)
{
    if (!object) {
        return;
    }
    object->dispose();
    m_list.remove(object);
}

void OverlayDrawObjectManager::moveToTop(const DrawObjectPtr& object)
{
    if (!object) {
        return;
    }
    const auto& sorted = m_list.sorted();
    if (!sorted.empty() && *sorted.back() == *object) {
        return;
    }
    // An empty list counts as 0, so the first drawing gets 1; above a top drawing at 4 it gets 5.
    // Other drawings keep their zIndex, so gaps can arise.
    object->overlay().setZIndex((sorted.empty() ? 0 : sorted.back()->overlay().zIndex()) + 1);
    resetObjectListSort();
}

void OverlayDrawObjectManager::moveToBottom(const DrawObjectPtr& object)
{
    if (!object) {
        return;
    }
    const auto& sorted = m_list.sorted();
    if (!sorted.empty() && *sorted.front() == *object) {
        return;
    }
    // Below a bottom drawing at 0 this gives -1, so negative values are normal.
    object->overlay().setZIndex((sorted.empty() ? 0 : sorted.front()->overlay().zIndex()) - 1);
    resetObjectListSort();
}

bool OverlayDrawObjectManager::isOnTop(const DrawObjectPtr& object) const
{
    const auto& sorted = m_list.sorted();
    return object && !sorted.empty() && *sorted.back() == *object;
}

bool OverlayDrawObjectManager::isOnBottom(const DrawObjectPtr& object) const
{
    const auto& sorted = m_list.sorted();
    return object && !sorted.empty() && *sorted.front() == *object;
}

bool OverlayDrawObjectManager::onChangeCandleRequest(const CandleReq& req, const DrawConfig&)
{
    const std::string& key = req.instId;
    // A request without an instrument counts as no change and leaves the list as it is.
    if (key.empty() || key == m_currentKey) {
        return false;
    }
    releaseOverlayList();
    m_currentKey = key;
    return true;
}

void OverlayDrawObjectManager::cleanAllDrawObject()
{
    // Disposal has to come first, since releaseOverlayList only clears the set and does not call
    // dispose.
    for (const auto& object : m_list.sorted()) {
        object->dispose();
    }
    releaseOverlayList();
}

void OverlayDrawObjectManager::releaseOverlayList()
{
    m_list.clear();
}

} // namespace lumo_kline
