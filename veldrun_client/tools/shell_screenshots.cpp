// Renders the shell headless in both themes and both layouts:
//   QT_QPA_PLATFORM=offscreen veldrun_shell_screenshots <output folder>
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/app/my_app.h"
#include "veldrun_client/src/provider/local_provider.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/theme/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>

// Exits with 1 at the first shot that fails, leaving images already written in place; stdout lists
// just the paths that were saved.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // A relative folder, including the default, resolves against the working directory. QDir does
    // not create it, so a missing folder surfaces later as a failed save.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    veldrun::AppTheme::installFontSubstitutions();
    struct Shot {
        veldrun::ThemeMode mode;
        QSize size;
        const char* name;
    };
    const Shot shots[] = {
        {veldrun::ThemeMode::light, {393, 852}, "shell-light-narrow.png"},
        {veldrun::ThemeMode::dark, {393, 852}, "shell-dark-narrow.png"},
        {veldrun::ThemeMode::light, {1200, 852}, "shell-light-wide.png"},
        {veldrun::ThemeMode::dark, {1200, 852}, "shell-dark-wide.png"},
    };
    for (const Shot& shot : shots) {
        // A new scope per shot keeps overrides from carrying over; declared before the window, it
        // is destroyed after it.
        toolkit::Scope scope;
        scope.overrideValue(veldrun::localProvider, std::optional<toolkit::Locale>(toolkit::Locale(QStringLiteral("en"))));
        scope.overrideValue(veldrun::themeModeProvider, shot.mode);
        veldrun::MyApp window(scope);
        window.resize(shot.size);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            return 1;
        }
        // Keeps the event loop running for 50 ms, so pending layout and paint events are handled
        // before the grab.
        QTest::qWait(50);
        const QString path = out.filePath(QString::fromLatin1(shot.name));
        // The image format follows from the .png suffix.
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
