#pragma once
// The app's chart host: the chart configuration of the current chart theme,
// stored per theme in the preferences store, the average-price line as the
// one extra main-chart indicator, and the first main-chart size. It is also
// the one reader of that store (storedDocument) and the one place for the
// indicators a chart opens while nothing is stored (FirstRun).

#include "lumo_kline/src/chart_config/lumo_kline_theme_configuration_mixin.h"
#include "lumo_kline/src/constant/kline_enums.h"
#include "lumo_kline/src/kline_controller/i_configuration.h"
#include "lumo_kline/src/utils/json/json_types.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/kline_theme_provider.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace veldrun {

class DefaultLumoKlineConfiguration : public lumo_kline::IConfiguration,
                                      public lumo_kline::LumoKlineThemeConfigurationMixin {
public:
    // The indicators a chart opens while nothing usable is stored: MA in the
    // main chart and a volume row under it (plain, with its moving averages,
    // or none). A page that shows no MA takes it out in its own look
    // (PageChart).
    struct FirstRun {
        std::optional<lumo_kline::IndicatorType> volume = lumo_kline::IndicatorType::subVol;
    };

    // `ref` is the owning page's; every call reads the chart theme current
    // then. Without `firstRun` nothing usable stored reads as the theme's
    // plain defaults.
    explicit DefaultLumoKlineConfiguration(toolkit::Ref ref, std::optional<FirstRun> firstRun = std::nullopt);

    // The configuration stored under the theme's key, or the theme's defaults
    // (with the first run's indicators) when nothing usable is stored (a
    // text that fails to decode or to read is logged as
    // "getLumoKlineConfig error:"). Writes nothing.
    std::unique_ptr<lumo_kline::LumoKlineConfig> getLumoKlineConfig(
        const lumo_kline::ILumoKlineTheme* theme = nullptr) override;
    // Stores the JSON text under the configuration's own key; a failure is
    // only logged.
    void saveLumoKlineConfig(lumo_kline::LumoKlineConfig& config) override;
    // One new AVLIndicator styled by the current chart theme.
    std::vector<std::shared_ptr<lumo_kline::SinglePaintObjectIndicator>> customMainIndicators() override;
    // The window's width by 300 design units scaled as a radius.
    QSizeF initialMainSize() const override;

    // The document stored under `theme`'s key; none when nothing is stored
    // (no text, an empty one, or no JSON object). Throws on a text that is
    // not JSON or a document the chart could not read.
    [[nodiscard]] static std::optional<lumo_kline::Json> storedDocument(const lumo_kline::ILumoKlineTheme& theme);
    // The theme's defaults, with the first run's indicators, as a document.
    [[nodiscard]] lumo_kline::Json firstRunDocument(const lumo_kline::ILumoKlineTheme& theme) const;

    // The document the last getLumoKlineConfig read from the store; none
    // when it found nothing usable there.
    [[nodiscard]] const std::optional<lumo_kline::Json>& lastRead() const { return lastRead_; }

    // The current chart theme.
    [[nodiscard]] KlineThemePtr theme() const { return currentKlineTheme(ref_); }

private:
    // The theme's defaults with the first run's indicators open.
    [[nodiscard]] lumo_kline::LumoKlineConfig firstRunConfig(const lumo_kline::ILumoKlineTheme& theme) const;

    toolkit::Ref ref_;
    std::optional<FirstRun> firstRun_;
    std::optional<lumo_kline::Json> lastRead_;
};

} // namespace veldrun
