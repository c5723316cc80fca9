/*
 * Starts the root window MyApp against a root scope and checks what it sets up: the order of the
 * start-up calls, the mounted shell, the theme, the scaling and the start route. The stored
 * language and theme mode go into the scope first, then the window is built from that scope and an
 * AppWiring whose hooks a test records or sets to null. Scale, language, application palette and
 * navigator key are shared by the whole process, so state left by one test would reach the next.
 */
#include "testing/test_main/manual_animation_driver.h"
#include "toolkit/src/locale.h"
#include "toolkit/src/router.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/app/main_adaptive_scaffold.h"
#include "veldrun_client/src/app/my_app.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/provider/kline_theme_provider.h"
#include "veldrun_client/src/provider/local_provider.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/config/theme_manager.h"
#include "veldrun_client/tests/support/preferences_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace veldrun {
namespace {

class MyAppTest : public testing::PreferencesFixture {
protected:
    // The window goes first, because while it lives its size drives the shared scale that the next
    // line sets back. A test that has already reset `app` leaves nothing to do here. The base
    // class's teardown comes last.
    void TearDown() override
    {
        app.reset();
        toolkit::ScreenScale::instance().setWindowSize({393, 852});
        // A test starts in the stored language; the next one starts in English.
        S::load(toolkit::Locale(QStringLiteral("en")));
        PreferencesFixture::TearDown();
    }

    // Starts as main does: the stored language and theme mode into the root scope.
    void start(AppWiring wiring)
    {
        // Both overrides are in place before MyApp is constructed, so anything it reads from the
        // scope while being built is already the stored choice.
        scope.overrideValue(localProvider, std::optional<toolkit::Locale>(I18nManager::init()));
        scope.overrideValue(themeModeProvider, ThemeManager::init());
        app = std::make_unique<MyApp>(scope, std::move(wiring));
        app->resize(393, 852);
        app->show();
    }

    // The raw bytes of the settings file, to show that a start writes nothing. A file that cannot
    // be opened reads as empty, so it compares equal to an empty one.
    QByteArray storedFile() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before `app`: members are destroyed in reverse order, so the scope outlives the
    // window built on it.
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
    wiring.createHttpClient = [&](toolkit::Scope&, const HttpSettings&) { calls << QStringLiteral("client"); };
    wiring.loadConfiguration = [&](toolkit::Scope&) {
        calls << QStringLiteral("configuration");
        configAt = clock.elapsed();
    };
    wiring.restoreSignIn = [&](toolkit::Scope&) { calls << QStringLiteral("sign-in"); };
    clock.start();
    start(std::move(wiring));
    // The client is made inside start(), before the event loop turns. The first frame has not come
    // yet either, so connecting to it below is early enough.
    EXPECT_EQ(calls, QStringList{QStringLiteral("client")});
    QObject::connect(app.get(), &MyApp::firstFrame, [&] {
        firstFrameAt = clock.elapsed();
        calls << QStringLiteral("frame");
    });

    // The spy has to exist before the signal is emitted; wait() then runs the event loop, in which
    // the frame and the delayed calls happen.
    QSignalSpy started(app.get(), &MyApp::startupCallsStarted);
    ASSERT_TRUE(started.wait(5000));
    EXPECT_EQ(calls, (QStringList{"client", "frame", "configuration", "sign-in"}));
    // Both times are whole milliseconds, so the gap may read slightly short. With the frame at 40,
    // a configuration call at 38 plus the delay still passes.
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

    // The checks below run with no turn of the event loop in between, so scope, window palette and
    // shell must all have changed when this call returns.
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
    const PageMetrics metrics = app->pageContext().metrics();
    EXPECT_DOUBLE_EQ(metrics.w(10), 20.0);
    EXPECT_EQ(metrics.size(10.2, 5), QSize(20, 10));

    app.reset();
    EXPECT_EQ(globalNavigatorKey().ref(), nullptr);
}

TEST_F(MyAppTest, SystemModeFollowsThePlatformsPaletteWhileRunning)
{
    const QPalette saved = QGuiApplication::palette();
    const auto platform = [&saved](const QColor& window) {
        QPalette palette = saved;
        palette.setColor(QPalette::Window, window);
        QGuiApplication::setPalette(palette);
        QCoreApplication::processEvents();
    };
    // The light case is the control: the same palette changes must leave an explicitly chosen mode
    // alone.
    const struct {
        const char* name;
        ThemeMode mode;
        bool follows;
    } cases[] = {{"system", ThemeMode::system, true}, {"light", ThemeMode::light, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform(QColor(0xF0, 0xF0, 0xF0));
        toolkit::Scope root;
        root.overrideValue(themeModeProvider, c.mode);
        AppWiring wiring = AppWiring::defaults();
        wiring.createHttpClient = nullptr;
        wiring.loadConfiguration = nullptr;
        wiring.restoreSignIn = nullptr;
        auto view = std::make_unique<MyApp>(root, std::move(wiring));
        view->resize(393, 852);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        EXPECT_EQ(root.read(themeProvider), &lkLightTheme());
        int chartThemes = 0;
        // Counts changes only, not the value present when the watch begins: one switch to dark
        // gives 1.
        auto chart = root.watch(defaultKlineThemeProvider, nullptr, [&chartThemes](const KlineThemePtr&) { ++chartThemes; });
        const KlineThemePtr before = chart.state();

        const auto fades = [&view] { return view->findChildren<QGraphicsOpacityEffect*>().size(); };
        // Pages may hold opacity effects of their own, so the fade is measured against this count.
        const auto calm = fades();
        // Animation time now moves only through advanceBy(), which keeps the fade alive for the
        // check below, however slow the machine.
        testing::ManualAnimationDriver time;
        platform(QColor(0x20, 0x20, 0x20));
        EXPECT_EQ(root.read(themeProvider), c.follows ? static_cast<const LKTheme*>(&lkDarkTheme()) : &lkLightTheme());
        EXPECT_EQ(chartThemes, c.follows ? 1 : 0);
        EXPECT_EQ(chart.state() != before, c.follows);
        const ThemeData& shown = c.follows ? AppTheme::darkTheme() : AppTheme::lightTheme();
        EXPECT_EQ(view->palette().color(QPalette::Window), shown.scaffoldBackground);
        auto* shell = qobject_cast<MainAdaptiveScaffold*>(view->router()->shell());
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->theme().isDark(), c.follows);
        // The old colours fade out over the new ones, as after a choice.
        EXPECT_EQ(fades(), calm + (c.follows ? 1 : 0));
        time.advanceBy(MyApp::kThemeAnimation.count());
        // An object given to deleteLater() stays a child of the window until this event is
        // delivered, and would still be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(fades(), calm);

        // A change that keeps the brightness switches nothing.
        platform(QColor(0x30, 0x30, 0x30));
        // The count is cumulative: in the system case the 1 is still the earlier switch, as 0x20
        // and 0x30 are both dark.
        EXPECT_EQ(chartThemes, c.follows ? 1 : 0);
        // The watch ends before the view and the scope it was taken from are destroyed.
        chart.reset();
        view.reset();
    }
    QGuiApplication::setPalette(saved);
}

TEST_F(MyAppTest, OpensTheStartRouteWithTheContextInPlace)
{
    AppWiring wiring = AppWiring::defaults();
    wiring.createHttpClient = nullptr;
    wiring.loadConfiguration = nullptr;
    wiring.restoreSignIn = nullptr;
    wiring.startRoute = QStringLiteral("/training-center");
    start(std::move(wiring));
    EXPECT_EQ(app->router()->location(), "/training-center");
    EXPECT_EQ(app->router()->currentBranch(), 0);
    // Asserted rather than expected, since the accessors below return references and need an
    // attached context.
    ASSERT_TRUE(app->pageContext().attached());
    EXPECT_EQ(&app->pageContext().router(), app->router());
    EXPECT_EQ(&app->pageContext().overlay(), app->overlay());
    EXPECT_EQ(&app->pageContext().scope(), &scope);
}

} // namespace
} // namespace veldrun
