#pragma once
// The app's chart host: the chart configuration of the current chart theme,
// stored per theme in the preferences store, the average-price line as the
// one extra main-chart indicator, and the first main-chart size.

#include "lumo_kline/src/chart_config/lumo_kline_theme_configuration_mixin.h"
#include "lumo_kline/src/kline_controller/i_configuration.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/kline_theme_provider.h"

#include <memory>
#include <vector>

namespace veldrun {

class DefaultLumoKlineConfiguration : public lumo_kline::IConfiguration,
                                      public lumo_kline::LumoKlineThemeConfigurationMixin {
public:
    // `ref` is the owning page's; every call reads the chart theme current then.
    explicit DefaultLumoKlineConfiguration(toolkit::Ref ref);

    // The configuration stored under the theme's key, or the theme's defaults
    // when nothing usable is stored (a text that fails to decode or to read
    // is logged as "getLumoKlineConfig error:"). Writes nothing.
    std::unique_ptr<lumo_kline::LumoKlineConfig> getLumoKlineConfig(
        const lumo_kline::ILumoKlineTheme* theme = nullptr) override;
    // Stores the JSON text under the configuration's own key; a failure is
    // only logged.
    void saveLumoKlineConfig(lumo_kline::LumoKlineConfig& config) override;
    // One new AVLIndicator styled by the current chart theme.
    std::vector<std::shared_ptr<lumo_kline::SinglePaintObjectIndicator>> customMainIndicators() override;
    // The window's width by 300 design units scaled as a radius.
    QSizeF initialMainSize() const override;

    // Whether the last getLumoKlineConfig found a usable stored configuration.
    [[nodiscard]] bool readStored() const { return readStored_; }

    // The current chart theme.
    [[nodiscard]] KlineThemePtr theme() const { return currentKlineTheme(ref_); }

private:
    toolkit::Ref ref_;
    bool readStored_ = false;
};

} // namespace veldrun
