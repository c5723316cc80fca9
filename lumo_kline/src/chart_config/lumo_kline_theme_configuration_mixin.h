#pragma once

#include "lumo_kline/src/chart_config/lumo_kline_config.h"

#include <memory>

namespace lumo_kline {

class ILumoKlineTheme;

// Builders of the default configuration of a theme: lengths multiplied by
// the theme's scale (grid lines one device pixel wide, gesture values
// unscaled), font sizes from its font scaler, colours from the theme. Every
// call builds new objects. A host may override the builders one by one;
// genLumoKlineConfig calls the others in a fixed order.
class LumoKlineThemeConfigurationMixin {
public:
    virtual ~LumoKlineThemeConfigurationMixin() = default;

    // Not initialised; main and sub empty.
    virtual LumoKlineConfig genLumoKlineConfig(const ILumoKlineTheme& theme) const;

    virtual GridConfig genGridConfig(const ILumoKlineTheme& theme) const;
    virtual SettingConfig genSettingConfig(const ILumoKlineTheme& theme) const;
    virtual LoadingConfig genInnerLoadingConfig(const ILumoKlineTheme& theme) const;
    virtual GestureConfig genGestureConfig(const ILumoKlineTheme& theme) const;
    virtual CrossConfig genCrossConfig(const ILumoKlineTheme& theme) const;
    virtual DrawConfig genDrawConfig(const ILumoKlineTheme& theme) const;
    virtual DrawParams genDrawParams(const ILumoKlineTheme& theme) const;
    virtual TooltipConfig genTooltipConfig(const ILumoKlineTheme& theme) const;

    virtual IndicatorsConfig genIndicatorsConfig(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<CandleIndicator> genCandleIndicator(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<VolumeIndicator> genMainVolumeIndicator(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<MAIndicator> genMaIndicator(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<EMAIndicator> genEmaIndicator(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<BOLLIndicator> genBollIndicator(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<SARIndicator> genSarIndicator(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<TimeIndicator> genTimeIndicator(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<MACDIndicator> genMacdIndicator(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<KDJIndicator> genKdjIndicator(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<MAVolumeIndicator> genMavolIndicator(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<VolumeIndicator> genSubVolumeIndicator(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<VolMaIndicator> genSubVolMaIndicator(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<BOLLIndicator> genSubBollIndicator(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<SARIndicator> genSubSarIndicator(const ILumoKlineTheme& theme) const;
    virtual std::shared_ptr<RSIIndicator> genSubRsiIndicator(const ILumoKlineTheme& theme) const;
};

} // namespace lumo_kline
