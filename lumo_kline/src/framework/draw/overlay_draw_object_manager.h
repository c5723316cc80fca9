#pragma once

#include "lumo_kline/src/chart_part_config/draw_config.h"
#include "lumo_kline/src/framework/draw/draw_object.h"
#include "lumo_kline/src/framework/draw/draw_object_registry.h"
#include "lumo_kline/src/model/candle_req.h"
#include "lumo_kline/src/utils/collection/sortable_hash_set.h"
#include "lumo_kline/src/utils/logger/kline_log.h"

#include <memory>
#include <string>
#include <vector>

namespace lumo_kline {

class IConfiguration;

using DrawObjectPtr = std::shared_ptr<DrawObject>;

// Orders drawings by ascending zIndex and identifies them by their overlays.
struct DrawObjectZLess {
    bool operator()(const DrawObjectPtr& a, const DrawObjectPtr& b) const { return a->compareTo(*b) < 0; }
};
struct DrawObjectHash {
    std::size_t operator()(const DrawObjectPtr& o) const { return o->hash(); }
};
struct DrawObjectEq {
    bool operator()(const DrawObjectPtr& a, const DrawObjectPtr& b) const { return *a == *b; }
};
using DrawObjectSet = SortableHashSet<DrawObjectPtr, DrawObjectZLess, DrawObjectHash, DrawObjectEq>;

// The finished drawings of the shown instrument and the factory of new ones.
// Drawings live in memory only and are dropped when another instrument is
// shown.
class OverlayDrawObjectManager : public KlineLog {
public:
    // The host configuration is kept, not used; the registry holds the
    // tools that can be created.
    OverlayDrawObjectManager(IConfiguration* configuration, std::shared_ptr<ILogger> logger,
        DrawObjectRegistry registry);

    IConfiguration* configuration() const { return m_configuration; }
    // Instrument whose drawings the list holds ("" at first).
    const std::string& currentKey() const { return m_currentKey; }

    // A new drawing of the type with the current key and the configured
    // line; none when the type has no factory.
    DrawObjectPtr createDrawObject(const DrawConfig& config, const IDrawType& type) const;
    // The tool object of a given overlay; none when its type has no factory.
    DrawObjectPtr createDrawObject(const DrawConfig& config, Overlay overlay) const;
    // The tool types that can be created, in menu order.
    const std::vector<const IDrawType*>& supportDrawTypes() const { return m_registry.types(); }

    // With addToTop the object first goes on top (it need not be listed).
    // An equal listed drawing is replaced and disposed when replaceIfPresent,
    // else kept.
    void addDrawObject(const DrawObjectPtr& object, bool addToTop = false, bool replaceIfPresent = true);
    // Disposes the object, then takes it out of the list.
    void removeDrawObject(const DrawObjectPtr& object);
    // zIndex above the top (below the bottom) drawing unless already there.
    void moveToTop(const DrawObjectPtr& object);
    void moveToBottom(const DrawObjectPtr& object);
    bool isOnTop(const DrawObjectPtr& object) const;
    bool isOnBottom(const DrawObjectPtr& object) const;
    // Sorts again at the next use (after a zIndex change).
    void resetObjectListSort() { m_list.resetSort(); }

    // Bottom to top.
    const std::vector<DrawObjectPtr>& overlayObjectList() const { return m_list.sorted(); }
    // Top to bottom.
    std::vector<DrawObjectPtr> overlayObjectReversedList() const { return m_list.reversed(); }
    bool hasObject() const { return !m_list.isEmpty(); }

    // Follows the shown request: another non-empty instrument empties the
    // list and becomes the current key. True when the key changed.
    bool onChangeCandleRequest(const CandleReq& req, const DrawConfig& drawConfig);
    // Resets every drawing's transient state and empties the list.
    void cleanAllDrawObject();
    // Empties the list. Drawings are not stored anywhere.
    void releaseOverlayList();

private:
    IConfiguration* m_configuration;
    DrawObjectRegistry m_registry;
    std::string m_currentKey;
    DrawObjectSet m_list;
};

} // namespace lumo_kline
