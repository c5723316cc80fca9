/*
 * Keeps chart configurations as JSON text in an in-memory map, where saving writes under the
 * config's own key and loading looks up the key of the given theme, or of the host's own theme
 * when null is passed.
 */
#include "lumo_kline/tests/support/test_kline_host.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace lumo_kline::testing {

TestKlineTheme::TestKlineTheme(bool dark, double scale, double pixel)
    : m_key(QStringLiteral("lumo_kline_config_key-") + (dark ? "dark" : "light"))
    , m_scale(scale)
    , m_pixel(pixel)
{
    assignStandardColors(dark);
}

TestKlineHost::TestKlineHost(std::shared_ptr<const ILumoKlineTheme> theme)
    : m_theme(std::move(theme))
{
}

std::unique_ptr<LumoKlineConfig> TestKlineHost::getLumoKlineConfig(const ILumoKlineTheme* theme)
{
    const ILumoKlineTheme& t = theme != nullptr ? *theme : *m_theme;
    const auto stored = store.find(t.key());
    // Empty text counts as nothing stored, so it reaches the defaults without a console line.
    if (stored != store.end() && !stored->second.empty()) {
        try {
            const Json json = Json::parse(stored->second);
            // Valid JSON of another type, such as an array, also ends in the defaults without a
            // console line.
            if (json.is_object()) {
                return std::make_unique<LumoKlineConfig>(LumoKlineConfig::fromJson(json));
            }
        } catch (const std::exception& e) {
            console.push_back(QStringLiteral("getLumoKlineConfig error: ") + QString::fromUtf8(e.what()));
        }
    }
    return std::make_unique<LumoKlineConfig>(genLumoKlineConfig(t));
}

void TestKlineHost::saveLumoKlineConfig(LumoKlineConfig& config)
{
    store[config.key()] = config.toJson().dump();
}

std::vector<std::shared_ptr<SinglePaintObjectIndicator>> TestKlineHost::customMainIndicators()
{
    return customMainFactory ? customMainFactory() : std::vector<std::shared_ptr<SinglePaintObjectIndicator>>{};
}

} // namespace lumo_kline::testing
