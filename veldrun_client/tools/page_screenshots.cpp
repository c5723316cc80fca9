// Renders pages headless against the in-process service double, each in the
// light and the dark theme:
//   QT_QPA_PLATFORM=offscreen veldrun_page_screenshots <output folder> [name…]
// writes <folder>/<name>-light.png and <name>-dark.png for every page of the
// list below (or only the named ones). Each page issue adds its pages.
#include "testing/service_double/src/service_double.h"
#include "testing/service_double/src/service_state.h"
#include "toolkit/src/router.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/app/my_app.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/local_provider.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/tests/support/memory_secret_store.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Clicks the visible widget of that name, if any.
void clickNamed(QWidget& window, const char* name)
{
    for (QWidget* widget : window.findChildren<QWidget*>(QString::fromLatin1(name))) {
        if (widget->isVisible()) {
            QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
            return;
        }
    }
}

struct PageShot {
    const char* name;
    const char* location;
    bool signedIn; // as the demo trader
    QSize size;
    const char* language;
    // Texts typed into the named inputs before the shot.
    std::vector<std::pair<const char*, const char*>> typed = {};
    // Acts on the settled page (press buttons, open a dialog, seed the
    // double's state) before the shot; the page settles again afterwards.
    std::function<void(veldrun::MyApp& window, service_double::ServiceDouble& service)> prepare = {};
};

const PageShot kPages[] = {
    {"shell-narrow", "/home", true, {393, 852}, "en"},
    {"shell-wide", "/home", true, {1200, 852}, "en"},
    {"login", "/login", false, {393, 852}, "en",
     {{"accountInput", "trader@example.com"}, {"passwordInput", "Passw0rd!"}}},
    {"register", "/register", false, {393, 852}, "en",
     {{"emailInput", "newcomer@example.com"}, {"passwordInput", "Newc0mer!"}}},
    {"forgot-password", "/forgot-password", false, {393, 852}, "en",
     {{"emailInput", "trader@example.com"}, {"passwordInput", "N3w-Passw0rd"}}},
    {"profile-narrow", "/profile", true, {393, 852}, "en"},
    {"profile-wide", "/profile", true, {1200, 852}, "en"},
    {"profile-signed-out", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         // A sign-out while the page shows.
         QCoro::waitFor(window.pageContext().scope().notifier(veldrun::authProvider)->logout());
     }},
    {"profile-edit", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickNamed(window, "editProfileRow"); }},
    {"profile-contact", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickNamed(window, "contactRow"); }},
    {"profile-language", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { clickNamed(window, "languageRow"); }},
    {"profile-about", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { window.router()->push(QStringLiteral("/about")); }},
    {"profile-invitation", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         window.router()->push(QStringLiteral("/share_referral"));
     }},
    {"pk-leaderboard", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) {
         window.router()->push(QStringLiteral("/pk-leaderboard"));
     }},
    {"pk-history", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble&) { window.router()->push(QStringLiteral("/pk-history")); }},
    {"profile-invited-users", "/profile", true, {393, 852}, "en", {},
     [](veldrun::MyApp& window, service_double::ServiceDouble& service) {
         service.state().addInvitedUsers(service_double::ServiceState::traderEmail(), 4);
         window.router()->push(QStringLiteral("/invited_users"));
     }},
};

// Network replies and timers after the last request settle the page.
constexpr int kSettleMs = 300;

bool render(const PageShot& shot, veldrun::ThemeMode mode, service_double::ServiceDouble& service, const QString& path)
{
    QTemporaryDir preferences;
    QCoro::waitFor(veldrun::CacheUtil::init(
        {preferences.filePath(QStringLiteral("preferences.ini")), std::make_shared<veldrun::testing::MemorySecretStore>()}));
    if (shot.signedIn) {
        const QString token = service.state().issueToken(service_double::ServiceState::traderEmail());
        QCoro::waitFor(veldrun::CacheUtil::instance().setString(veldrun::cache_keys::authToken, token));
    }

    toolkit::Scope scope;
    scope.overrideValue(veldrun::localProvider,
                        std::optional<toolkit::Locale>(toolkit::Locale(QString::fromLatin1(shot.language))));
    scope.overrideValue(veldrun::themeModeProvider, mode);
    veldrun::AppWiring wiring = veldrun::AppWiring::defaults();
    wiring.apiBaseUrl = service.baseUrl();
    wiring.startRoute = QString::fromLatin1(shot.location);
    bool saved = false;
    {
        veldrun::MyApp window(scope, wiring);
        window.resize(shot.size);
        QSignalSpy started(&window, &veldrun::MyApp::startupCallsStarted);
        window.show();
        const auto signedIn = [&] {
            return scope.read(veldrun::authProvider).status == veldrun::AuthStatus::authenticated;
        };
        const bool ready = QTest::qWaitForWindowExposed(&window) && (started.count() > 0 || started.wait(5000)) &&
                           (!shot.signedIn || QTest::qWaitFor(signedIn, 5000));
        if (ready) {
            for (const auto& [name, text] : shot.typed) {
                if (auto* input = window.findChild<QLineEdit*>(QString::fromLatin1(name))) {
                    input->setText(QString::fromUtf8(text));
                }
            }
            QTest::qWait(kSettleMs);
            if (shot.prepare) {
                shot.prepare(window, service);
                QTest::qWait(kSettleMs);
            }
            saved = window.grab().save(path);
        } else {
            std::fprintf(stderr, "%s did not start%s\n", shot.name, shot.signedIn ? " signed in" : "");
        }
    }
    veldrun::disposeHttpClient();
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // A steady text cursor: the same picture on every run.
    QApplication::setCursorFlashTime(0);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QDir out(args.isEmpty() ? QStringLiteral("docs") : args.takeFirst());
    veldrun::AppTheme::installFontSubstitutions();

    service_double::ServiceDouble service;
    if (!service.start()) {
        std::fprintf(stderr, "cannot start the service double\n");
        return 1;
    }
    int written = 0;
    for (const PageShot& shot : kPages) {
        if (!args.isEmpty() && !args.contains(QString::fromLatin1(shot.name))) {
            continue;
        }
        for (const auto& [mode, theme] : {std::pair{veldrun::ThemeMode::light, "light"},
                                          std::pair{veldrun::ThemeMode::dark, "dark"}}) {
            const QString path = out.filePath(QStringLiteral("%1-%2.png").arg(QString::fromLatin1(shot.name),
                                                                             QString::fromLatin1(theme)));
            if (!render(shot, mode, service, path)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            std::printf("%s\n", qPrintable(path));
            ++written;
        }
    }
    service.stop();
    if (written == 0) {
        std::fprintf(stderr, "no page named %s\n", qPrintable(args.join(QLatin1Char(' '))));
        return 1;
    }
    return 0;
}
