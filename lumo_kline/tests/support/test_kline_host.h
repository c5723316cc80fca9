#pragma once

// The chart's host for tests: an in-memory configuration store with a
// theme of scale 1 and pixel 0.5 (fonts unscaled), falling back to the
// theme's defaults when the stored text cannot be read.
//
//   TestKlineHost host;                       // light theme
//   auto config = host.getLumoKlineConfig();  // std::unique_ptr<LumoKlineConfig>
//   config->init();
//   host.saveLumoKlineConfig(*config);        // host.store[key] holds the text

#include "lumo_kline/src/chart_config/base_lumo_kline_theme.h"
#include "lumo_kline/src/chart_config/lumo_kline_theme_configuration_mixin.h"
#include "lumo_kline/src/kline_controller/i_configuration.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumo_kline::testing {

// The application's light or dark chart colours.
class TestKlineTheme : public BaseLumoKlineTheme {
public:
    explicit TestKlineTheme(bool dark = false, double scale = 1, double pixel = 0.5);

    QString key() const override { return m_key; }
    double scale() const override { return m_scale; }
    double pixel() const override { return m_pixel; }
    double setSp(double fontSize) const override { return fontSize; }

private:
    QString m_key;
    double m_scale;
    double m_pixel;
};

class TestKlineHost : public IConfiguration, public LumoKlineThemeConfigurationMixin {
public:
    explicit TestKlineHost(std::shared_ptr<const ILumoKlineTheme> theme = std::make_shared<TestKlineTheme>());

    std::unique_ptr<LumoKlineConfig> getLumoKlineConfig(const ILumoKlineTheme* theme = nullptr) override;
    void saveLumoKlineConfig(LumoKlineConfig& config) override;
    // New objects from `customMainFactory` on every call (none by default).
    std::vector<std::shared_ptr<SinglePaintObjectIndicator>> customMainIndicators() override;
    QSizeF initialMainSize() const override { return mainSize; }

    const ILumoKlineTheme& theme() const { return *m_theme; }

    // Stored texts by key.
    std::map<QString, std::string> store;
    // Console lines written by the host.
    std::vector<QString> console;
    QSizeF mainSize{ 400, 300 };
    std::function<std::vector<std::shared_ptr<SinglePaintObjectIndicator>>()> customMainFactory;

private:
    std::shared_ptr<const ILumoKlineTheme> m_theme;
};

} // namespace lumo_kline::testing
