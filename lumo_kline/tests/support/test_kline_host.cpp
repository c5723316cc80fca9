#include "lumo_kline/tests/support/test_kline_host.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace lumo_kline::testing {

TestKlineTheme::TestKlineTheme(bool dark, double scale, double pixel)
    : m_key(QStringLiteral("lumo_kline_config_key-") + (dark ? "dark" : "light"))
    , m_scale(scale)
    , m_pixel(pixel)
{
    const auto rgba = [](QRgb value) { return QColor::fromRgba(value); };
    const QColor black = rgba(0xFF000000);
    const QColor white = rgba(0xFFFFFFFF);
    m_long = rgba(0xFF33BD65);
    m_short = rgba(0xFFF54346);
    m_tooltipBg = rgba(dark ? 0xFF2F2F2F : 0xFFECECEC);
    m_countDownTextBg = rgba(dark ? 0xFF2F2F2F : 0xFFECECEC);
    m_crossTextBg = dark ? white : rgba(0xFF111111);
    m_drawTextBg = rgba(0xFF2196F3);
    m_transparent = rgba(0x00000000);
    // Opacity 0.7.
    m_lastPriceTextBg = rgba(dark ? 0xB3111111 : 0xB3ECECEC);
    m_gridLine = rgba(dark ? 0xFF333333 : 0xFFE9E9E9);
    m_crossColor = dark ? white : black;
    m_drawColor = rgba(0xFF448AFF);
    m_markLine = dark ? white : black;
    m_themeColor = dark ? black : white;
    m_textColor = dark ? white : black;
    m_ticksTextColor = rgba(dark ? 0xFF909090 : 0xFF949494);
    m_lastPriceTextColor = dark ? white : black;
    m_crossTextColor = dark ? black : white;
    m_tooltipTextColor = dark ? white : black;
}

TestKlineHost::TestKlineHost(std::shared_ptr<const ILumoKlineTheme> theme)
    : m_theme(std::move(theme))
{
}

std::unique_ptr<LumoKlineConfig> TestKlineHost::getLumoKlineConfig(const ILumoKlineTheme* theme)
{
    const ILumoKlineTheme& t = theme != nullptr ? *theme : *m_theme;
    const auto stored = store.find(t.key());
    if (stored != store.end() && !stored->second.empty()) {
        try {
            const Json json = Json::parse(stored->second);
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
