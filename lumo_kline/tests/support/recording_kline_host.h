#pragma once

// The test host that also records: how often the configuration was loaded,
// the key of each store in order, an optional hook before each store and an
// optional change to each configuration it hands out.
//
//   RecordingKlineHost host;
//   host.adjustConfig = [](LumoKlineConfig& c) { ... };
//   LumoKlineController controller(host);

#include "lumo_kline/tests/support/test_kline_host.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumo_kline::testing {

class RecordingKlineHost : public TestKlineHost {
public:
    using TestKlineHost::TestKlineHost;

    int loads = 0;
    std::vector<QString> storedKeys;
    std::function<void()> onSave;
    std::function<void(LumoKlineConfig&)> adjustConfig;

    std::unique_ptr<LumoKlineConfig> getLumoKlineConfig(const ILumoKlineTheme* theme = nullptr) override
    {
        ++loads;
        auto config = TestKlineHost::getLumoKlineConfig(theme);
        if (adjustConfig) {
            adjustConfig(*config);
        }
        return config;
    }

    void saveLumoKlineConfig(LumoKlineConfig& config) override
    {
        if (onSave) {
            onSave();
        }
        TestKlineHost::saveLumoKlineConfig(config);
        storedKeys.push_back(config.key());
    }
};

} // namespace lumo_kline::testing
