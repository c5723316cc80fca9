// Start-up: open the preferences store, restore the language and the theme
// mode, then run the root view in the root state scope.

#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/app/app_wiring.h"
#include "veldrun_client/src/app/my_app.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/provider/local_provider.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/config/theme_manager.h"
#include "veldrun_client/src/util/cache_util.h"
#include "veldrun_client/src/util/console_logger.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QLoggingCategory>

#include <qcoro/qcorotask.h>

#include <exception>

namespace {

Q_LOGGING_CATEGORY(lcStartup, "veldrun.startup")

// Runs `step`; on failure logs it and answers `fallback`.
template <class T, class F>
T orDefault(const char* what, F step, T fallback)
{
    try {
        return step();
    } catch (const std::exception& error) {
        qCWarning(lcStartup) << what << "failed, using defaults:" << error.what();
    } catch (...) {
        qCWarning(lcStartup) << what << "failed, using defaults";
    }
    return fallback;
}

// The service address and the start route from the command line; the
// address falls back to $VELDRUN_API_BASE_URL.
void readCommandLine(const QApplication& app, veldrun::AppWiring& wiring)
{
    QCommandLineParser parser;
    const QCommandLineOption baseUrl(QStringLiteral("api-base-url"), QStringLiteral("Base address of the service."),
                                     QStringLiteral("url"));
    const QCommandLineOption startRoute(QStringLiteral("start-route"),
                                        QStringLiteral("Location to open first, for example /share-result?d=..."),
                                        QStringLiteral("location"), QStringLiteral("/"));
    parser.addOption(baseUrl);
    parser.addOption(startRoute);
    parser.addHelpOption();
    parser.process(app);
    QString text = parser.value(baseUrl);
    if (text.isEmpty()) {
        text = qEnvironmentVariable("VELDRUN_API_BASE_URL");
    }
    wiring.apiBaseUrl = QUrl(text);
    wiring.startRoute = parser.value(startRoute);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Veldrun"));
    QCoreApplication::setApplicationName(QStringLiteral("veldrun_client"));
    veldrun::ConsoleLogger::installMessageHandler();
    veldrun::AppTheme::installFontSubstitutions();

    veldrun::AppWiring wiring = veldrun::AppWiring::defaults();
    readCommandLine(app, wiring);

    // Everything below reads the store synchronously, so it must be open first.
    const bool storeOpen = orDefault(
        "opening the preferences store",
        [] {
            QCoro::waitFor(veldrun::CacheUtil::init());
            return true;
        },
        false);
    const toolkit::Locale locale =
        storeOpen ? orDefault("restoring the language", [] { return veldrun::I18nManager::init(); },
                              toolkit::Locale(QStringLiteral("en")))
                  : toolkit::Locale(QStringLiteral("en"));
    const veldrun::ThemeMode themeMode =
        storeOpen ? orDefault("restoring the theme mode", [] { return veldrun::ThemeManager::init(); },
                              veldrun::ThemeMode::system)
                  : veldrun::ThemeMode::system;

    toolkit::Scope root;
    root.overrideValue(veldrun::localProvider, std::optional<toolkit::Locale>(locale));
    root.overrideValue(veldrun::themeModeProvider, themeMode);

    veldrun::MyApp window(root, wiring);
    window.setWindowTitle(QStringLiteral("Quorvane"));
    window.resize(1200, 852);
    window.show();
    const int status = QApplication::exec();
    // The client's network manager must go while the application still exists.
    veldrun::disposeHttpClient();
    return status;
}
