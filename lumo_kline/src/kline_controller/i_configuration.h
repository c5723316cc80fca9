#pragma once

#include <QSizeF>

#include <memory>
#include <vector>

namespace lumo_kline {

class ILumoKlineTheme;
class LumoKlineConfig;
class SinglePaintObjectIndicator;

// What the chart needs of its host: the stored configuration, a place to
// store it, the host's own main-chart indicators and a first main size.
class IConfiguration {
public:
    virtual ~IConfiguration() = default;

    // The stored configuration of the theme (the host's current theme when
    // null), or that theme's defaults; never null. It is not yet initialised.
    virtual std::unique_ptr<LumoKlineConfig> getLumoKlineConfig(const ILumoKlineTheme* theme = nullptr) = 0;
    // Stores the whole configuration under its key. Not const: writing it
    // refreshes its open indicator keys from the live layout.
    virtual void saveLumoKlineConfig(LumoKlineConfig& config) = 0;
    // Extra main-chart indicators, new objects on every call.
    virtual std::vector<std::shared_ptr<SinglePaintObjectIndicator>> customMainIndicators() = 0;
    // The main chart's size while the configuration has none.
    virtual QSizeF initialMainSize() const = 0;
};

} // namespace lumo_kline
