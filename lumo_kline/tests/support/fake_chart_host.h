#pragma once

// An in-memory chart host: hands out a configuration built by `makeConfig`
// (the stand-in defaults unless a test sets its own), counts the stores and
// keeps the key of each stored configuration.
//
//   FakeChartHost host;
//   LumoKlineController controller(host);

#include "lumo_kline/src/config/lumo_kline_config.h"
#include "lumo_kline/src/kline_controller/i_configuration.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumo_kline::testing {

class FakeChartHost : public IConfiguration {
public:
    std::function<std::unique_ptr<LumoKlineConfig>()> makeConfig
        = [] { return LumoKlineConfig::defaults(QStringLiteral("lumo_kline_config_key-light")); };
    std::function<std::vector<std::shared_ptr<SinglePaintObjectIndicator>>()> makeCustomMain = [] {
        return std::vector<std::shared_ptr<SinglePaintObjectIndicator>>{};
    };
    QSizeF mainSize{ 400, 300 };
    std::vector<QString> storedKeys;
    // Called before each store is recorded.
    std::function<void()> onSave;
    int loads = 0;

    std::unique_ptr<LumoKlineConfig> getLumoKlineConfig(const ILumoKlineTheme* /*theme*/) override
    {
        ++loads;
        return makeConfig();
    }
    void saveLumoKlineConfig(LumoKlineConfig& config) override
    {
        if (onSave) {
            onSave();
        }
        config.syncOpenedKeys();
        storedKeys.push_back(config.key());
    }
    std::vector<std::shared_ptr<SinglePaintObjectIndicator>> customMainIndicators() override
    {
        return makeCustomMain();
    }
    QSizeF initialMainSize() const override { return mainSize; }
};

} // namespace lumo_kline::testing
