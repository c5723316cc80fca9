#pragma once

#include "lumo_kline/src/chart_config/indicators_config.h"
#include "lumo_kline/src/chart_part_config/cross_config.h"
#include "lumo_kline/src/chart_part_config/draw_config.h"
#include "lumo_kline/src/chart_part_config/gesture_config.h"
#include "lumo_kline/src/chart_part_config/grid_config.h"
#include "lumo_kline/src/chart_part_config/setting_config.h"
#include "lumo_kline/src/chart_part_config/tooltip_config.h"
#include "lumo_kline/src/framework/chart/multi_paint_object_indicator.h"
#include "lumo_kline/src/utils/collection/fixed_hash_queue.h"

#include <QString>

#include <memory>
#include <optional>

namespace lumo_kline {

// The whole configuration of one chart, stored by the host as one JSON
// document under `key`. `main` and `sub` are the open indicator keys as
// stored; init builds the live layout from them (the main container and the
// bounded queue of sub-chart indicators), which from then on is what
// toJson writes back.
class LumoKlineConfig {
public:
    using SubIndicatorQueue = FixedHashQueue<std::shared_ptr<Indicator>, IndicatorPtrEq>;

    struct Fields {
        QString key;
        GridConfig grid;
        SettingConfig setting;
        GestureConfig gesture;
        CrossConfig cross;
        DrawConfig draw;
        TooltipConfig tooltip;
        IndicatorsConfig indicators;
        IndicatorKeySet main{};
        IndicatorKeySet sub{};
    };

    explicit LumoKlineConfig(Fields fields);

    LumoKlineConfig(LumoKlineConfig&&) noexcept;
    LumoKlineConfig& operator=(LumoKlineConfig&&) noexcept;
    LumoKlineConfig(const LumoKlineConfig&) = delete;
    LumoKlineConfig& operator=(const LumoKlineConfig&) = delete;
    ~LumoKlineConfig();

    // Fails (JsonReadError) when "key" or any of the seven records is
    // missing or unreadable; "main" and "sub" absent or null read as empty.
    static LumoKlineConfig fromJson(const Json& json);
    // Refreshes main and sub from the live layout (after init), then writes
    // every field.
    Json toJson();

    const QString& key() const { return m_key; }
    const GridConfig& grid() const { return m_grid; }
    const SettingConfig& setting() const { return m_setting; }
    // The main rectangle and the candle width change in place.
    SettingConfig& setting() { return m_setting; }
    void setSetting(SettingConfig setting) { m_setting = std::move(setting); }
    const GestureConfig& gesture() const { return m_gesture; }
    const CrossConfig& cross() const { return m_cross; }
    const DrawConfig& draw() const { return m_draw; }
    const TooltipConfig& tooltip() const { return m_tooltip; }
    const IndicatorsConfig& indicators() const { return m_indicators; }
    void setIndicators(IndicatorsConfig indicators) { m_indicators = std::move(indicators); }
    const IndicatorKeySet& main() const { return m_main; }
    void setMain(IndicatorKeySet keys) { m_main = std::move(keys); }
    const IndicatorKeySet& sub() const { return m_sub; }
    void setSub(IndicatorKeySet keys) { m_sub = std::move(keys); }

    bool isInitialized() const { return m_mainIndicator != nullptr; }
    // The live layout; valid after init.
    const std::shared_ptr<MultiPaintObjectIndicator>& mainIndicator() const;
    SubIndicatorQueue& subRectIndicatorQueue();
    const SubIndicatorQueue& subRectIndicatorQueue() const;

    // Builds the live layout from main and sub, taking an indicator from the
    // custom maps before the configured ones. Runs once per instance; a
    // second call is a programming error and changes nothing.
    void init(const IndicatorMap<SinglePaintObjectIndicator>& customMain = {},
        const IndicatorMap<Indicator>& customSub = {});

    // Takes over the user's layout of `other`: its main and sub keys and its
    // main rectangle and candle width.
    void update(const LumoKlineConfig& other);

    // Releases the paint objects of the configured indicators and of the
    // live layout; the indicators stay usable.
    void dispose();

    // The parameters of every open indicator that precomputes values: the
    // main children in paint order, then the sub-charts oldest first; a sub
    // BOLL or SAR whose parameters equal the main one's is left out.
    PrecomputeParams getOpenedIndicatorCalcParams() const;

private:
    void syncOpenKeys();

    QString m_key;
    GridConfig m_grid;
    SettingConfig m_setting;
    GestureConfig m_gesture;
    CrossConfig m_cross;
    DrawConfig m_draw;
    TooltipConfig m_tooltip;
    IndicatorsConfig m_indicators;
    IndicatorKeySet m_main;
    IndicatorKeySet m_sub;
    std::shared_ptr<MultiPaintObjectIndicator> m_mainIndicator;
    std::optional<SubIndicatorQueue> m_subRectIndicatorQueue;
};

} // namespace lumo_kline
