#include "veldrun_client/src/app/my_app.h"

#include "toolkit/src/overlay_service.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/refreshable_list.h"
#include "toolkit/src/router.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/config/chart_choice.h"
#include "veldrun_client/src/config/i18n_manager.h"
#include "veldrun_client/src/core/bounded_wait.h"
#include "veldrun_client/src/core/busy_cover.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/provider/local_provider.h"
#include "veldrun_client/src/provider/theme_provider.h"
#include "veldrun_client/src/theme/app_theme.h"
#include "veldrun_client/src/widget/list_state_view.h"
#include "veldrun_client/src/widget/loading_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPropertyAnimation>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace veldrun {

MyApp::MyApp(toolkit::Scope& scope, AppWiring wiring, QWidget* parent)
    : QWidget(parent), scope_(scope), wiring_(std::move(wiring)),
      context_(scope, wiring_.clock ? *wiring_.clock : toolkit::PageClock::system())
{
    setObjectName(QStringLiteral("MyApp"));
    setAutoFillBackground(true);
    // Qt's raster engine splits every blend taller than about 100 rows across
    // the global thread pool and waits for it: for widgets of a window the
    // hand-over costs more than the fill, and many times more while other
    // programs keep the cores busy (a page's first paint spent most of its
    // time waiting). The app runs nothing else on that pool.
    QThreadPool::globalInstance()->setMaxThreadCount(1);

    // Every list's texts follow the language; its trailing row spins.
    toolkit::RefreshableList::setDefaultLook(
        {&refreshTexts, [](QWidget* parent) -> QWidget* { return LoadingWidget::designSized(20, parent); }});

    // From here on a language switch also sets the request header.
    if (wiring_.createHttpClient) {
        HttpSettings settings = wiring_.http;
        if (!wiring_.apiBaseUrl.isEmpty()) {
            settings.baseUrl = wiring_.apiBaseUrl;
        }
        wiring_.createHttpClient(scope_, settings);
        // The first page may load before the first frame: it asks in the
        // stored language too.
        if (const std::optional<toolkit::Locale>& locale = scope_.read(localProvider)) {
            I18nManager::applyLocaleToHttpHeader(*locale);
        }
    }

    toolkit::ScreenScale::instance().track(this);
    // Only a change of what is shown fades: a mode that shows the same
    // brightness as before changes nothing.
    themeWatch_ = scope_.select(
        themeProvider, [](const LKTheme* theme) { return theme->brightness(); }, this,
        [this](Brightness brightness) { applyTheme(AppTheme::of(brightness), true); });
    applyTheme(AppTheme::of(themeWatch_.state()->brightness()), false);
    // The user's chart choices are the user's, whichever theme shows them:
    // a switch (the app's own or the system's) carries them to the new
    // theme's store before any chart reads it, with or without a chart open.
    chartThemeWatch_ = scope_.watch(defaultKlineThemeProvider, this, [this](const KlineThemePtr& theme) {
        const KlineThemePtr was = std::exchange(chartTheme_, theme);
        if (was && theme) {
            ChartChoice::carryOver(*was, *theme);
        }
    });
    chartTheme_ = chartThemeWatch_.state();
    localeWatch_ = scope_.watch(localProvider, this,
                                [this](const std::optional<toolkit::Locale>& locale) { applyLocale(locale); });
    applyLocale(localeWatch_.state());

    // The first page is built once the context holds the router and overlay.
    toolkit::Router::Config config = AppRouter::config(context_, wiring_.signedIn, wiring_.startRoute);
    config.routes.insert(config.routes.end(), wiring_.standInRoutes.begin(), wiring_.standInRoutes.end());
    const QString start = std::exchange(config.initialLocation, QString());
    router_ = new toolkit::Router(std::move(config), this);
    router_->setObjectName(QStringLiteral("rootRouter"));
    // The keyboard given to the window (when the widget that had it went)
    // goes to the page shown.
    setFocusProxy(router_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router_);
    overlay_ = new toolkit::OverlayService(this);
    context_.attach(*router_, *overlay_);
    globalNavigatorKey().mount(&scope_, router_, overlay_);
    router_->go(start);
}

MyApp::~MyApp()
{
    if (globalNavigatorKey().router() == router_) {
        globalNavigatorKey().unmount();
    }
    // Pages go while the context they were built with still exists.
    delete router_;
}

void MyApp::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!firstFrameShown_ && watchedWindow_.isNull() && windowHandle() != nullptr) {
        watchedWindow_ = windowHandle();
        watchedWindow_->installEventFilter(this);
    }
}

void MyApp::closeEvent(QCloseEvent* event)
{
    const QString waitsFor =
        closeCleared_ || !wiring_.closeWaitsFor || !wiring_.beforeClose ? QString() : wiring_.closeWaitsFor(scope_);
    if (waitsFor.isEmpty()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    if (!closeWaiting_) {
        closeWaiting_ = true;
        (void)closeWhenDone(waitsFor);
    }
}

QCoro::Task<> MyApp::closeWhenDone(QString waitsFor)
{
    const QPointer<MyApp> self(this);
    std::optional<bool> mayClose;
    {
        const BusyCover busy(context_, waitsFor);
        QCoro::Task<bool> ending = wiring_.beforeClose(scope_);
        toolkit::PageClock& clock = context_.clock();
        mayClose = co_await withinBound(std::move(ending), clock, kCloseBound);
    }
    if (!self) {
        co_return;
    }
    closeWaiting_ = false;
    // A battle began on the way: it opens, and the window stays for it.
    if (mayClose == false) {
        co_return;
    }
    closeCleared_ = true;
    close();
}

void MyApp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    toolkit::ScreenScale::instance().setWindowSize(size());
}

bool MyApp::event(QEvent* event)
{
    // The platform's colours changed (its light or dark scheme, say); the
    // window gets this, its children do not. Unwatched, the brightness is
    // read afresh when the system mode starts watching it.
    if (event->type() == QEvent::ApplicationPaletteChange && scope_.contains(platformBrightnessProvider)) {
        scope_.notifier(platformBrightnessProvider)->set(paletteBrightness(QGuiApplication::palette()));
    }
    return QWidget::event(event);
}

bool MyApp::eventFilter(QObject* watched, QEvent* event)
{
    // The expose event paints the first frame; the callback runs right after it.
    if (watched == watchedWindow_ && event->type() == QEvent::Expose && !firstFrameShown_ &&
        watchedWindow_->isExposed()) {
        firstFrameShown_ = true;
        watchedWindow_->removeEventFilter(this);
        QTimer::singleShot(0, this, &MyApp::afterFirstFrame);
    }
    return QWidget::eventFilter(watched, event);
}

void MyApp::afterFirstFrame()
{
    // At start-up this only sets the request header: the locale is the stored one.
    if (const std::optional<toolkit::Locale>& locale = scope_.read(localProvider)) {
        I18nManager::switchLocale(*locale);
    }
    QTimer::singleShot(kStartupDelay, Qt::PreciseTimer, this, &MyApp::startDelayedCalls);
    emit firstFrame();
}

void MyApp::startDelayedCalls()
{
    if (wiring_.loadConfiguration) {
        wiring_.loadConfiguration(scope_);
    }
    if (wiring_.restoreSignIn) {
        wiring_.restoreSignIn(scope_);
    }
    if (wiring_.watchHeldRooms) {
        wiring_.watchHeldRooms(context_);
    }
    emit startupCallsStarted();
}

void MyApp::applyTheme(const ThemeData& theme, bool animate)
{
    if (animate && isVisible() && width() > 0 && height() > 0) {
        // Fades the old colours out over the new ones.
        auto* fade = new QLabel(this);
        fade->setPixmap(grab());
        fade->setGeometry(rect());
        fade->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* effect = new QGraphicsOpacityEffect(fade);
        fade->setGraphicsEffect(effect);
        auto* animation = new QPropertyAnimation(effect, "opacity", fade);
        animation->setDuration(static_cast<int>(kThemeAnimation.count()));
        animation->setStartValue(1.0);
        animation->setEndValue(0.0);
        animation->setEasingCurve(QEasingCurve::Linear);
        connect(animation, &QPropertyAnimation::finished, fade, &QObject::deleteLater);
        fade->show();
        fade->raise();
        animation->start();
    }
    // Palette only: a style sheet here would make every child take the
    // application palette and font instead of the window's.
    setPalette(theme.palette());
    QFont base = font();
    base.setFamily(theme.fontFamily);
    setFont(base);
}

void MyApp::applyLocale(const std::optional<toolkit::Locale>& locale)
{
    if (locale.has_value()) {
        setLocale(QLocale(locale->toLanguageTag()));
    }
    // Views re-read their texts from the catalogue.
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::LanguageChange));
}

} // namespace veldrun
