/*
 * Loads and saves the chart configuration, held as JSON text under each theme's key, and supplies
 * defaults. Both readers go through klineHostStoredJson but part on a bad text: storedDocument
 * lets the exception out, while getLumoKlineConfig logs it and falls back to firstRunConfig, which
 * firstRunDocument also uses. lastRead_ tells which of the two getLumoKlineConfig returned. The
 * extra indicator and the first size take their measures from the current theme and screen.
 */
#include "veldrun_client/src/config/default_lumo_kline_configuration.h"

#include "lumo_kline/src/chart_config/lumo_kline_config.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/indicators/avl_indicator.h"
#include "veldrun_client/src/util/cache_util.h"

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

#include <exception>
#include <utility>

namespace veldrun {

namespace {
Q_LOGGING_CATEGORY(lcKlineHost, "veldrun.kline.host")

// Material deep orange.
constexpr QRgb kAvlColor = 0xFFFF5722;

// The one read of the store: the JSON object stored under the theme's key;
// none for no text, an empty one or no object. Throws on a text that is not
// JSON.
std::optional<lumo_kline::Json> klineHostStoredJson(const lumo_kline::ILumoKlineTheme& theme)
{
    const std::optional<QString> stored = CacheUtil::instance().get<QString>(theme.key());
    if (!stored || stored->isEmpty()) {
        return std::nullopt;
    }
    lumo_kline::Json json = lumo_kline::Json::parse(stored->toStdString());
    // Valid JSON of another kind, such as [], counts as nothing stored: it does not throw, so
    // getLumoKlineConfig takes the defaults without a log line.
    if (!json.is_object()) {
        return std::nullopt;
    }
    return json;
}
} // namespace

DefaultLumoKlineConfiguration::DefaultLumoKlineConfiguration(toolkit::Ref ref, std::optional<FirstRun> firstRun)
    : ref_(std::move(ref)), firstRun_(firstRun)
{
}

std::optional<lumo_kline::Json> DefaultLumoKlineConfiguration::storedDocument(const lumo_kline::ILumoKlineTheme& theme)
{
    std::optional<lumo_kline::Json> json = klineHostStoredJson(theme);
    // The decoded configuration is dropped; decoding runs only so that an object the chart cannot
    // read throws here.
    if (json) {
        (void)lumo_kline::LumoKlineConfig::fromJson(*json);
    }
    return json;
}

std::unique_ptr<lumo_kline::LumoKlineConfig> DefaultLumoKlineConfiguration::getLumoKlineConfig(
    const lumo_kline::ILumoKlineTheme* theme)
{
    // Declared outside the if because the raw theme pointer borrows from it until the return.
    KlineThemePtr current;
    if (theme == nullptr) {
        current = this->theme();
        theme = current.get();
    }
    // Cleared first, so a read that finds nothing or throws cannot leave an earlier call's
    // document behind.
    lastRead_.reset();
    try {
        if (std::optional<lumo_kline::Json> stored = klineHostStoredJson(*theme)) {
            // Decoded before the move: a throw in fromJson leaves lastRead_ empty, and stored
            // still holds its document while it is read.
            auto config = std::make_unique<lumo_kline::LumoKlineConfig>(lumo_kline::LumoKlineConfig::fromJson(*stored));
            lastRead_ = std::move(stored);
            return config;
        }
    } catch (const std::exception& error) {
        qCWarning(lcKlineHost).noquote() << "getLumoKlineConfig error:" << error.what();
    }
    return std::make_unique<lumo_kline::LumoKlineConfig>(firstRunConfig(*theme));
}

lumo_kline::LumoKlineConfig DefaultLumoKlineConfiguration::firstRunConfig(const lumo_kline::ILumoKlineTheme& theme) const
{
    lumo_kline::LumoKlineConfig config = genLumoKlineConfig(theme);
    if (firstRun_) {
        // The candles first: the main chart paints in key order.
        lumo_kline::IndicatorKeySet main = config.main();
        main.insert(lumo_kline::IndicatorKey(lumo_kline::IndicatorType::candle));
        main.insert(lumo_kline::IndicatorKey(lumo_kline::IndicatorType::ma));
        config.setMain(std::move(main));
        // A default FirstRun adds subVol; with volume set to nullopt the sub chart keeps just the
        // theme's own keys, while candle and MA are still added.
        if (firstRun_->volume) {
            lumo_kline::IndicatorKeySet sub = config.sub();
            sub.insert(lumo_kline::IndicatorKey(*firstRun_->volume));
            config.setSub(std::move(sub));
        }
    }
    return config;
}

lumo_kline::Json DefaultLumoKlineConfiguration::firstRunDocument(const lumo_kline::ILumoKlineTheme& theme) const
{
    lumo_kline::LumoKlineConfig config = firstRunConfig(theme);
    // This configuration lives only for this call: init and dispose bracket the conversion, and
    // the JSON is held in its own value before dispose runs.
    config.init();
    lumo_kline::Json json = config.toJson();
    config.dispose();
    return json;
}

void DefaultLumoKlineConfiguration::saveLumoKlineConfig(lumo_kline::LumoKlineConfig& config)
{
    try {
        // dump throws on text that is not valid UTF-8; nothing has been written by then, so the
        // stored entry stays as it was.
        const std::string text = config.toJson().dump();
        (void)CacheUtil::instance().setString(config.key(), QString::fromStdString(text));
    } catch (const std::exception& error) {
        qCWarning(lcKlineHost).noquote() << "saveLumoKlineConfig error:" << error.what();
    }
}

std::vector<std::shared_ptr<lumo_kline::SinglePaintObjectIndicator>> DefaultLumoKlineConfiguration::customMainIndicators()
{
    const KlineThemePtr current = theme();
    // Line and label share this one color under every theme.
    const QColor color = QColor::fromRgba(kAvlColor);
    lumo_kline::TextStyle style;
    style.color = color;
    style.fontSize = current->normalTextSize();
    style.height = 1.0;
    lumo_kline::LineConfig::Fields line;
    line.type = lumo_kline::LineType::solid;
    line.dashes = { 3, 3 };
    line.paint = lumo_kline::PaintConfig(lumo_kline::PaintConfig::Fields{
        .color = color,
        .strokeWidth = toolkit::ScreenScale::instance().r(1),
        .style = lumo_kline::PaintingStyle::stroke,
        .blendMode = lumo_kline::BlendMode::srcOver,
        .isAntiAlias = true,
    });
    auto avl = std::make_shared<AVLIndicator>(AVLIndicator::Fields{
        .height = current->mainIndicatorHeight(),
        .padding = current->mainIndicatorPadding(),
        .line = lumo_kline::LineConfig(std::move(line)),
        .tips = lumo_kline::TipsConfig{ .label = AVLIndicator::kKeyText, .precision = std::nullopt, .style = style },
        .tipsPadding = current->tipsPadding(),
    });
    return { std::move(avl) };
}

QSizeF DefaultLumoKlineConfiguration::initialMainSize() const
{
    const toolkit::ScreenScale& screen = toolkit::ScreenScale::instance();
    // Only the height is scaled; the width is the window's own.
    return { screen.windowSize().width(), screen.r(300) };
}

} // namespace veldrun
