/*
 * Checks how the host loads, saves and defaults a chart configuration, and what indicator and
 * initial size it offers the chart. Each theme has its own cache key, chosen from the current mode
 * when reading but from the configuration itself when saving. Most storage tests write through the
 * host or straight into the cache, then read back through getLumoKlineConfig(). The Y-axis tick
 * flag serves as the marker: defaults show the ticks, so hidden ticks prove that stored text was
 * used.
 */
#include "veldrun_client/src/config/default_lumo_kline_configuration.h"

#include "lumo_kline/src/chart_config/lumo_kline_config.h"
#include "lumo_kline/src/kline_controller/lumo_kline_controller.h"
#include "veldrun_client/src/indicators/avl_indicator.h"
#include "veldrun_client/src/theme/lk_theme.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/tests/support/kline_host_fixture.h"
#include "veldrun_client/tests/support/log_capture.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <variant>

namespace veldrun {
namespace {

const QString kHostLightKey = QStringLiteral("lumo_kline_config_key-light");
const QString kHostDarkKey = QStringLiteral("lumo_kline_config_key-dark");

// Shares the theme switch, scope and scale helpers of the base fixture. Tests that set no mode run
// in the light theme, as the light key in the first test shows.
class DefaultLumoKlineConfigurationTest : public testing::KlineHostFixture {
protected:
    static CacheUtil& cache() { return CacheUtil::instance(); }

    // A configuration of the current theme with the Y-axis ticks off, stored.
    void storeTicksOff(DefaultLumoKlineConfiguration& host)
    {
        // init() comes before the setting is changed and saved. Only the tick flag is altered, and
        // the save goes to the key of the theme current at this call.
        auto config = host.getLumoKlineConfig();
        config->init();
        config->setting() = config->setting().copyWith({.showYAxisTick = false});
        host.saveLumoKlineConfig(*config);
    }
};

// Reading must have no side effect on the cache: both keys are still absent after both themes were
// read. One host serves both reads, so it must look up the mode on each call.
TEST_F(DefaultLumoKlineConfigurationTest, NothingStoredGivesTheThemesDefaultsUnderItsKey)
{
    DefaultLumoKlineConfiguration host(ref());
    EXPECT_EQ(host.getLumoKlineConfig()->key(), kHostLightKey);
    setMode(ThemeMode::dark);
    EXPECT_EQ(host.getLumoKlineConfig()->key(), kHostDarkKey);
    // Nothing is written back.
    EXPECT_FALSE(cache().get<QString>(kHostLightKey).has_value());
    EXPECT_FALSE(cache().get<QString>(kHostDarkKey).has_value());
}

TEST_F(DefaultLumoKlineConfigurationTest, StoredTextIsReadOrReplacedByTheDefaults)
{
    // One stored value with its expected outcome. usesStored tells whether the hidden ticks come
    // back; logged tells whether the fallback to defaults also reports an error.
    struct Case {
        const char* name;
        // A text, a list of texts, or nothing stored.
        std::variant<std::monostate, QString, QStringList> stored;
        bool usesStored;
        bool logged;
    };
    DefaultLumoKlineConfiguration host(ref());
    storeTicksOff(host);
    // Captures text written by a real save, so the first case is a full round trip rather than a
    // handwritten sample.
    const QString saved = *cache().get<QString>(kHostLightKey);
    // Falling back and logging are separate outcomes. "5" and "[]" parse but are not objects, so
    // defaults are used quietly. The cut-off object cannot be parsed, the record holding only a
    // key parses but cannot be loaded, and a list is not text: these log one error each.
    const Case cases[] = {
        {"saved configuration", saved, true, false},
        {"nothing", std::monostate{}, false, false},
        {"empty text", QString(), false, false},
        {"a JSON list", QStringLiteral("[]"), false, false},
        {"a JSON number", QStringLiteral("5"), false, false},
        {"not JSON", QStringLiteral("{\"key\":"), false, true},
        {"a failing record", QStringLiteral(R"({"key":"lumo_kline_config_key-light"})"), false, true},
        {"not a text", QStringList{QStringLiteral("a")}, false, true},
    };
    // The cases share one key, so each must overwrite or remove what the previous one left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (const auto* text = std::get_if<QString>(&c.stored)) {
            QCoro::waitFor(cache().setString(kHostLightKey, *text));
        } else if (const auto* list = std::get_if<QStringList>(&c.stored)) {
            QCoro::waitFor(cache().setStringList(kHostLightKey, *list));
        } else {
            QCoro::waitFor(cache().remove(kHostLightKey));
        }
        // Capture starts after the cache writes, so only messages from the read are counted.
        testing::LogCapture log;
        const auto config = host.getLumoKlineConfig();
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->key(), kHostLightKey);
        // Ticks are hidden only in the saved text, so for the saved case the flag must be false
        // and for each other case true.
        EXPECT_EQ(config->setting().showYAxisTick(), !c.usesStored);
        EXPECT_EQ(log.count(QStringLiteral("getLumoKlineConfig error:")), c.logged ? 1 : 0)
            << log.lines().join('\n').toStdString();
    }
}

TEST_F(DefaultLumoKlineConfigurationTest, AGivenThemeWinsOverTheCurrentOne)
{
    DefaultLumoKlineConfiguration host(ref());
    // The current mode is still light here, so a dark key can come only from the theme passed in.
    const DefaultLumoKlineTheme dark(lkDarkTheme());
    EXPECT_EQ(host.getLumoKlineConfig(&dark)->key(), kHostDarkKey);
}

// The configuration is read in dark mode and saved in light mode. It must land under the dark key;
// choosing the key by current mode would overwrite the light configuration.
TEST_F(DefaultLumoKlineConfigurationTest, SaveUsesTheConfigurationsOwnKey)
{
    DefaultLumoKlineConfiguration host(ref());
    setMode(ThemeMode::dark);
    auto dark = host.getLumoKlineConfig();
    dark->init();
    setMode(ThemeMode::light);
    host.saveLumoKlineConfig(*dark);
    EXPECT_TRUE(cache().get<QString>(kHostDarkKey).has_value());
    EXPECT_FALSE(cache().get<QString>(kHostLightKey).has_value());

    // The light theme still reads its own (default) configuration.
    storeTicksOff(host); // light, ticks off
    setMode(ThemeMode::dark);
    // Hiding the ticks in light mode must not leak into dark, whose saved configuration still
    // shows them.
    EXPECT_TRUE(host.getLumoKlineConfig()->setting().showYAxisTick());
    setMode(ThemeMode::light);
    EXPECT_FALSE(host.getLumoKlineConfig()->setting().showYAxisTick());
}

// Follows a controller through a theme change: updateLumoKlineConfig() saves the outgoing light
// configuration, and dispose() is called before the dark one is looked for.
TEST_F(DefaultLumoKlineConfigurationTest, ThemeSwitchOfAControllerStoresTheOldConfigurationUnderItsKey)
{
    DefaultLumoKlineConfiguration host(ref());
    lumo_kline::LumoKlineController chart(host);
    chart.initState();
    // Adding AVL makes the light configuration differ from its defaults, so the stored text shows
    // whether the chart's live state was saved.
    chart.addIndicatorInMain(AVLIndicator::avlKey());

    setMode(ThemeMode::dark);
    chart.updateLumoKlineConfig(host.getLumoKlineConfig());
    const std::optional<QString> light = cache().get<QString>(kHostLightKey);
    ASSERT_TRUE(light.has_value());
    const auto stored = lumo_kline::Json::parse(light->toStdString());
    EXPECT_EQ(stored.at("key"), kHostLightKey.toStdString());
    EXPECT_NE(stored.at("main").dump().find("AVL"), std::string::npos) << stored.at("main").dump();

    // The new configuration goes under its own key, with the shown indicators carried over.
    chart.dispose();
    const std::optional<QString> dark = cache().get<QString>(kHostDarkKey);
    ASSERT_TRUE(dark.has_value());
    const auto darkJson = lumo_kline::Json::parse(dark->toStdString());
    EXPECT_EQ(darkJson.at("key"), kHostDarkKey.toStdString());
    EXPECT_EQ(darkJson.at("main"), stored.at("main"));
}

TEST_F(DefaultLumoKlineConfigurationTest, CustomMainIndicatorsAreOneNewAvlLineOfTheCurrentTheme)
{
    // A factor of 1.5 makes scaled sizes visible: height 300 becomes 450, padding 5 becomes 7.5,
    // stroke 1 becomes 1.5 and font size 10 becomes 15. The text's line height stays 1.0.
    useRadiusFactor(1.5);
    DefaultLumoKlineConfiguration host(ref());
    storeTicksOff(host);
    const auto first = host.customMainIndicators();
    const auto second = host.customMainIndicators();
    ASSERT_EQ(first.size(), 1U);
    ASSERT_EQ(second.size(), 1U);
    // Compares pointers: each call must build a fresh indicator, so one chart's changes cannot
    // reach another's.
    EXPECT_NE(first[0], second[0]);

    const auto* avl = dynamic_cast<const AVLIndicator*>(first[0].get());
    ASSERT_NE(avl, nullptr);
    EXPECT_EQ(avl->key(), lumo_kline::IndicatorKey("AVL"));
    EXPECT_EQ(avl->name(), QStringLiteral("AVL"));
    EXPECT_EQ(avl->zIndex(), 0);
    EXPECT_EQ(avl->paintMode(), lumo_kline::PaintMode::combine);
    EXPECT_DOUBLE_EQ(avl->height(), 450);
    EXPECT_EQ(avl->padding(), (lumo_kline::EdgeInsets{0, 7.5, 0, 7.5}));
    EXPECT_EQ(avl->tipsPadding(), (lumo_kline::EdgeInsets{12, 0, 0, 0}));
    EXPECT_EQ(avl->line().type(), lumo_kline::LineType::solid);
    EXPECT_EQ(avl->line().paint().color().rgba(), 0xFFFF5722u);
    EXPECT_DOUBLE_EQ(avl->line().paint().strokeWidth(), 1.5);
    EXPECT_TRUE(avl->line().paint().isAntiAlias());
    EXPECT_EQ(avl->tips().label, "AVL");
    EXPECT_FALSE(avl->tips().precision.has_value());
    EXPECT_EQ(avl->tips().style.color->rgba(), 0xFFFF5722u);
    EXPECT_DOUBLE_EQ(*avl->tips().style.fontSize, 15);
    EXPECT_DOUBLE_EQ(*avl->tips().style.height, 1.0);
}

TEST_F(DefaultLumoKlineConfigurationTest, AvlJsonHasTheIndicatorHeadThenLineAndTips)
{
    DefaultLumoKlineConfiguration host(ref());
    const lumo_kline::Json json = host.customMainIndicators().front()->toJson();
    std::vector<std::string> keys;
    for (const auto& item : json.items()) {
        keys.push_back(item.key());
    }
    // The order is part of the check. It is not alphabetical, so the JSON type must keep insertion
    // order, which nlohmann's default object type does not.
    EXPECT_EQ(keys, (std::vector<std::string>{"key", "name", "height", "padding", "zIndex", "line", "tips",
                                              "tipsPadding"}));
    EXPECT_EQ(json.at("key"), "AVL");
    EXPECT_EQ(json.at("name"), "AVL");
    EXPECT_EQ(json.at("tips").at("label"), "AVL");
    // An unset precision is left out altogether, not written as null.
    EXPECT_FALSE(json.at("tips").contains("precision"));
}

TEST_F(DefaultLumoKlineConfigurationTest, InitialMainSizeIsTheWindowWidthByAScaledHeight)
{
    // The height of 426 is raised to 700, giving a factor of 700 / 852, about 0.82. The initial
    // height is then about 246.5, while the width stays at the window's full 1000.
    toolkit::ScreenScale::instance().setWindowSize({1000, 426}); // heights below 700 count as 700
    const double radius = toolkit::ScreenScale::instance().radiusFactor();
    EXPECT_DOUBLE_EQ(radius, 700.0 / 852.0);
    DefaultLumoKlineConfiguration host(ref());
    EXPECT_EQ(host.initialMainSize(), QSizeF(1000, 300 * radius));
    useRadiusFactor(0.5);
    // With a factor of 0.5 the window is 196.5 wide, and the height is 300 * 0.5 = 150.
    EXPECT_EQ(host.initialMainSize(), QSizeF(196.5, 150));
}

TEST_F(DefaultLumoKlineConfigurationTest, WithoutAScopeTheCurrentColourSetIsUsed)
{
    // A default Ref has no scope to read the mode from. Only the key's prefix is checked, since
    // the test does not fix which colour set is current.
    DefaultLumoKlineConfiguration host{toolkit::Ref()};
    EXPECT_TRUE(host.getLumoKlineConfig()->key().startsWith(QStringLiteral("lumo_kline_config_key-")));
    EXPECT_EQ(host.customMainIndicators().size(), 1U);
}

} // namespace
} // namespace veldrun
