/*
 * Checks how the theme mode is read at start, switched while running and turned into a light or
 * dark brightness. init() maps stored text to a mode and falls back to system for text it does not
 * know. A switch updates the root scope's provider and the cache, unless the mode is already held.
 * The brightness tests need neither, as they depend only on a mode and a palette.
 */
#include "veldrun_client/src/config/theme_manager.h"

#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/tests/support/root_scope_fixture.h"

#include <QPalette>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

class ThemeManagerTest : public testing::RootScopeFixture {
protected:
    static std::optional<QString> stored() { return CacheUtil::instance().get<QString>(cache_keys::theme); }
};

TEST_F(ThemeManagerTest, StartModeFromTheStore)
{
    // Matching is exact: "dark" is accepted, but "Dark" and "blue" fall back to system.
    const std::vector<std::pair<std::optional<QString>, ThemeMode>> cases = {
        {std::nullopt, ThemeMode::system}, {"system", ThemeMode::system}, {"light", ThemeMode::light},
        {"dark", ThemeMode::dark},         {"blue", ThemeMode::system},   {"", ThemeMode::system},
        {"Dark", ThemeMode::system},
    };
    for (const auto& [text, mode] : cases) {
        SCOPED_TRACE(text.value_or("<none>").toStdString());
        if (text) {
            QCoro::waitFor(CacheUtil::instance().setString(cache_keys::theme, *text));
        } else {
            // Removes the text of an earlier case, so that this one truly starts with nothing
            // stored.
            QCoro::waitFor(CacheUtil::instance().remove(cache_keys::theme));
        }
        EXPECT_EQ(ThemeManager::init(), mode);
    }
}

// The list holds a valid mode name, yet a value that is not plain text must count as no choice.
TEST_F(ThemeManagerTest, AStoredListIsIgnored)
{
    QCoro::waitFor(CacheUtil::instance().setStringList(cache_keys::theme, {"dark"}));
    EXPECT_EQ(ThemeManager::init(), ThemeMode::system);
}

TEST_F(ThemeManagerTest, SwitchUpdatesStateAndStoreAndTheNextStartReadsIt)
{
    int changes = 0;
    auto watch = root_->watch(themeModeProvider, root_.get(), [&](const ThemeMode&) { ++changes; });
    ThemeManager::swithThemeMode(ThemeMode::dark);
    EXPECT_EQ(root_->read(themeModeProvider), ThemeMode::dark);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(stored(), QStringLiteral("dark"));
    // Reopening before init() shows that the choice outlives the session and is not just held by
    // the provider.
    reopen();
    EXPECT_EQ(ThemeManager::init(), ThemeMode::dark);
}

TEST_F(ThemeManagerTest, SwitchToTheHeldModeDoesNothing)
{
    root_->overrideValue(themeModeProvider, ThemeMode::light);
    // The stored mode differs from the held one on purpose: a write of "light" would replace
    // "dark" and show.
    QCoro::waitFor(CacheUtil::instance().setString(cache_keys::theme, "dark"));
    int changes = 0;
    auto watch = root_->watch(themeModeProvider, root_.get(), [&](const ThemeMode&) { ++changes; });
    ThemeManager::swithThemeMode(ThemeMode::light);
    EXPECT_EQ(stored(), QStringLiteral("dark"));
    EXPECT_EQ(changes, 0);
}

// Without the mounted navigator key the provider cannot be reached, so it stays on system while
// the store takes the new mode.
TEST_F(ThemeManagerTest, WithoutTheRootItOnlyStores)
{
    globalNavigatorKey().unmount();
    ThemeManager::swithThemeMode(ThemeMode::light);
    EXPECT_EQ(stored(), QStringLiteral("light"));
    EXPECT_EQ(root_->read(themeModeProvider), ThemeMode::system);
}

TEST(ThemeModeBrightness, SystemFollowsThePalette)
{
    // This QPalette constructor takes the button colour, then the window colour. The windows are
    // therefore light grey and dark grey, and system mode must follow them.
    const QPalette lightPalette(Qt::black, QColor(0xF0, 0xF0, 0xF0));
    const QPalette darkPalette(Qt::white, QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(brightnessOf(ThemeMode::system, lightPalette), Brightness::light);
    EXPECT_EQ(brightnessOf(ThemeMode::system, darkPalette), Brightness::dark);
    // Explicit modes are paired with the opposite palette, so a result taken from the palette
    // would fail.
    EXPECT_EQ(brightnessOf(ThemeMode::light, darkPalette), Brightness::light);
    EXPECT_EQ(brightnessOf(ThemeMode::dark, lightPalette), Brightness::dark);
}

} // namespace
} // namespace veldrun
