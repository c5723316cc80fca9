#pragma once
// The root view: the main window with design-size scaling, the router with
// the shell, the overlay service, the theme and language of the root scope,
// and the start-up calls after the first frame.

#include "toolkit/src/locale.h"
#include "toolkit/src/notifier.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/app/app_wiring.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/src/provider/kline_theme_provider.h"
#include "veldrun_client/src/theme/theme_mode.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

namespace toolkit {
class OverlayService;
class Router;
} // namespace toolkit

namespace veldrun {

class LKTheme;
struct ThemeData;

class MyApp : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kStartupDelay{100};
    static constexpr std::chrono::milliseconds kThemeAnimation{500};
    // How long the window's close waits for what waits (a search to end).
    static constexpr std::chrono::seconds kCloseBound{5};

    explicit MyApp(toolkit::Scope& scope, AppWiring wiring = AppWiring::defaults(), QWidget* parent = nullptr);
    ~MyApp() override;

    [[nodiscard]] toolkit::Router* router() const { return router_; }
    [[nodiscard]] toolkit::OverlayService* overlay() const { return overlay_; }
    [[nodiscard]] const PageContext& pageContext() const { return context_; }
    [[nodiscard]] bool firstFrameShown() const { return firstFrameShown_; }

signals:
    // The first frame is on screen; the post-frame work has run.
    void firstFrame();
    // The delayed start-up calls have been started.
    void startupCallsStarted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Ends what waits first (AppWiring::beforeClose), under a cover and for
    // at most kCloseBound; a battle begun on the way keeps the window.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void afterFirstFrame();
    QCoro::Task<> closeWhenDone(QString waitsFor);
    void startDelayedCalls();
    void applyTheme(const ThemeData& theme, bool animate);
    void applyLocale(const std::optional<toolkit::Locale>& locale);

    toolkit::Scope& scope_;
    AppWiring wiring_;
    PageContext context_;
    toolkit::Router* router_ = nullptr;
    toolkit::OverlayService* overlay_ = nullptr;
    toolkit::Watch<toolkit::ValueNotifier<const LKTheme*>> themeWatch_;
    // The chart theme: a switch carries the chart choices to its store.
    toolkit::Watch<toolkit::ValueNotifier<KlineThemePtr>> chartThemeWatch_;
    KlineThemePtr chartTheme_;
    toolkit::Watch<toolkit::ValueNotifier<std::optional<toolkit::Locale>>> localeWatch_;
    QPointer<QWindow> watchedWindow_;
    bool firstFrameShown_ = false;
    // The close waits for what waits; then it goes through.
    bool closeWaiting_ = false;
    bool closeCleared_ = false;
};

} // namespace veldrun
