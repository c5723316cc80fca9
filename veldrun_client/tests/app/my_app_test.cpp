#include "toolkit/src/router.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/app/main_adaptive_scaffold.h"
#include "veldrun_client/src/app/my_app.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/provider/local_provider.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/theme/theme_manager.h"
#include "veldrun_client/tests/support/preferences_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace veldrun {
namespace {

class MyAppTest : public testing::PreferencesFixture {
protected:
    void TearDown() override
    {
        app.reset();
        toolkit::ScreenScale::instance().setWindowSize({393, 852});
        PreferencesFixture::TearDown();
    }

    // Starts as main does: the stored language and theme mode into the root scope.
    void start(AppWiring wiring)
    {
        scope.overrideValue(localProvider, std::optional<toolkit::Locale>(I18nManager::init()));
        scope.overrideValue(themeModeProvider, ThemeManager::init());
        app = std::make_unique<MyApp>(scope, std::move(wiring));
        app->resize(393, 852);
        app->show();
    }

    QByteArray storedFile() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    toolkit::Scope scope;
    std::unique_ptr<MyApp> app;
};

TEST_F(MyAppTest, StartUpCallsComeInOrderAfterTheFirstFrame)
{
    QCoro::waitFor(CacheUtil::instance().setString(cache_keys::locale, QStringLiteral("zh-CN")));
    const QByteArray before = storedFile();

    QStringList calls;
    QElapsedTimer clock;
    qint64 firstFrameAt = -1;
    qint64 configAt = -1;
    AppWiring wiring = AppWiring::defaults();
    wiring.createHttpClient = [&](toolkit::Scope&, const QUrl&) { calls << QStringLiteral("client"); };
    wiring.loadConfiguration = [&](toolkit::Scope&) {
        calls << QStringLiteral("configuration");
        configAt = clock.elapsed();
    };
    wiring.restoreSignIn = [&](toolkit::Scope&) { calls << QStringLiteral("sign-in"); };
    clock.start();
    start(std::move(wiring));
    EXPECT_EQ(calls, QStringList{QStringLiteral("client")});
    QObject::connect(app.get(), &MyApp::firstFrame, [&] {
        firstFrameAt = clock.elapsed();
        calls << QStringLiteral("frame");
    });

    QSignalSpy started(app.get(), &MyApp::startupCallsStarted);
    ASSERT_TRUE(started.wait(5000));
    EXPECT_EQ(calls, (QStringList{"client", "frame", "configuration", "sign-in"}));
    EXPECT_GE(configAt - firstFrameAt, MyApp::kStartupDelay.count() - 2);
    // The stored language is the one shown, and nothing was written back.
    EXPECT_EQ(scope.read(localProvider), toolkit::Locale(QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")));
    EXPECT_EQ(storedFile(), before);
    EXPECT_EQ(app->locale().language(), QLocale::Chinese);
}

TEST_F(MyAppTest, RootViewMountsTheShellAndFollowsTheThemeMode)
{
    QCoro::waitFor(CacheUtil::instance().setString(cache_keys::theme, QStringLiteral("light")));
    AppWiring wiring = AppWiring::defaults();
    // No service here.
    wiring.createHttpClient = nullptr;
    wiring.loadConfiguration = nullptr;
    wiring.restoreSignIn = nullptr;
    start(std::move(wiring));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    ASSERT_NE(app->router(), nullptr);
    EXPECT_EQ(globalNavigatorKey().ref(), &scope);
    EXPECT_EQ(globalNavigatorKey().router(), app->router());
    EXPECT_EQ(globalNavigatorKey().overlay(), app->overlay());
    EXPECT_EQ(app->router()->location(), "/home");
    auto* shell = qobject_cast<MainAdaptiveScaffold*>(app->router()->shell());
    ASSERT_NE(shell, nullptr);
    EXPECT_FALSE(shell->isWide());
    EXPECT_EQ(app->palette().color(QPalette::Window), AppTheme::lightTheme().scaffoldBackground);

    ThemeManager::swithThemeMode(ThemeMode::dark);
    EXPECT_EQ(scope.read(themeProvider), &lkDarkTheme());
    EXPECT_EQ(app->palette().color(QPalette::Window), AppTheme::darkTheme().scaffoldBackground);
    EXPECT_TRUE(shell->theme().isDark());
    // Pages inherit the window's colours and font.
    QWidget* page = app->router()->currentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->palette().color(QPalette::WindowText), AppTheme::darkTheme().onSurface);
    EXPECT_EQ(page->font().family(), AppTheme::darkTheme().fontFamily);

    // Design-size scaling follows the window.
    app->resize(786, 1704);
    EXPECT_DOUBLE_EQ(toolkit::ScreenScale::instance().radiusFactor(), 2.0);

    app.reset();
    EXPECT_EQ(globalNavigatorKey().ref(), nullptr);
}

} // namespace
} // namespace veldrun
