/*
 * Starts the whole app against the service double and drives it as a user would. SetUp puts the
 * root overrides and the stored token in place before startApp shows the window, because the app
 * reads them as it starts. startNewRun drops the app and its state scope, keeps the preferences
 * and the double, and goes through startApp again. Navigation and input helpers end in settle(),
 * so a test sees the state after posted events and deferred deletes. click and clickTab scroll
 * first and then go through clickAt, which refuses hidden, covered or out-of-window targets.
 */
#include "veldrun_client/tests/support/page_fixture.h"

#include "testing/test_main/settle_layout.h"

#include "veldrun_client/src/app/app_router.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/network/auth_interceptor.h"
#include "veldrun_client/src/network/http_client.h"

#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/src/provider/local_provider.h"
#include "veldrun_client/src/provider/share_platform_provider.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/src/widget/tab_strip.h"

#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <utility>
#include <vector>

namespace veldrun::testing {

void PageFixture::SetUp()
{
    ServiceFixture::SetUp();
    // A fatal gtest assertion returns only from the function it stands in, so without this check
    // the rest would run on a half-made setup.
    if (HasFatalFailure()) {
        return;
    }
    overrideRootValues();
    // The double issues the token itself, so it knows the token when the app restores the sign-in
    // from storage.
    if (account() == Account::demoTrader) {
        storeToken(double_.state().issueToken(service_double::ServiceState::traderEmail()));
    }

    beforeStart();
    if (HasFatalFailure()) {
        return;
    }
    startApp(startRoute(), account() == Account::demoTrader);
}

void PageFixture::overrideRootValues()
{
    shareSheet->feedback = feedback;
    root_->overrideValue(uiFeedbackProvider, std::shared_ptr<UiFeedback>(feedback));
    root_->overrideValue(sharePlatformProvider, SharePlatform{clipboard, shareSheet});
    root_->overrideValue(localProvider, std::optional<toolkit::Locale>(toolkit::Locale(QStringLiteral("en"))));
    root_->overrideValue(themeModeProvider, ThemeMode::light);
}

void PageFixture::startApp(const QString& location, bool signedIn)
{
    // The root view makes the client, as at a real start.
    disposeHttpClient();
    AppWiring wiring = AppWiring::defaults();
    wiring.apiBaseUrl = double_.baseUrl();
    wiring.http = httpSettings();
    wiring.clock = clock;
    wiring.standInRoutes = standInRoutes();
    wiring.startRoute = location;
    app = std::make_unique<MyApp>(*root_, wiring);
    app->resize(windowSize());
    // Listens from before show(), as the signal may come while the window is being exposed. wait()
    // sees only signals sent after it is called, so the count is checked first.
    QSignalSpy started(app.get(), &MyApp::startupCallsStarted);
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    ASSERT_TRUE(started.count() > 0 || started.wait(5000)) << "start-up calls";

    // The configuration and, signed in, the restored sign-in are in place.
    ASSERT_TRUE(waitUntil([&] { return !root_->read(systemConfigProvider).configs.empty(); }, 5000));
    if (signedIn) {
        ASSERT_TRUE(waitUntil(
            [&] { return root_->read(authProvider).status == AuthStatus::authenticated; }, 5000))
            << "the user is not signed in";
    }
    settle();
}

void PageFixture::startNewRun(const QString& location)
{
    // Whatever the last run had on its way is in before it ends.
    ASSERT_TRUE(allRepliesIn());
    // The app was built on a reference to the root scope, so it has to go before that scope is
    // replaced; settle() then runs the deletes it deferred while the old scope still exists.
    app.reset();
    settle();
    disposeHttpClient();
    // A new run: a fresh state scope on the same preferences (the stored
    // sign-in too) and the same service.
    globalNavigatorKey().unmount();
    root_ = std::make_unique<toolkit::Scope>();
    globalNavigatorKey().mount(root_.get());
    reopen();
    overrideRootValues();
    // The stored token decides, not account(): a test may have signed in or out since the first
    // start, and waiting for a sign-in that is not stored would time out.
    const bool signedIn = AuthInterceptor::storedToken().has_value();
    startApp(location, signedIn);
}

void PageFixture::TearDown()
{
    app.reset();
    // Pages the router let go of go now, and calls queued by the teardown
    // (a dialog's last `finished`, which wakes its waiting coroutine) run
    // now, not in a later test or never.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The screen scale is shared by the whole process, so a size set by this test would otherwise
    // carry over into the next.
    toolkit::ScreenScale::instance().setWindowSize({393, 852});
    ServiceFixture::TearDown();
}

void PageFixture::settle()
{
    QCoreApplication::processEvents();
    // processEvents() leaves DeferredDelete events alone, so they are sent by type here. The
    // second pass then handles what the first pass and the deletions posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QWidget* PageFixture::push(const QString& location, std::any extra)
{
    router().push(location, std::move(extra));
    settle();
    return currentPage();
}

QWidget* PageFixture::openTraining(TrainType type, const std::optional<QString>& code, SessionHandle* session)
{
    SessionHandle started = SessionHandle::create(*root_);
    // EXPECT, because a fatal assertion needs a function returning void; after a failed start the
    // page is still opened, with the failure recorded.
    EXPECT_TRUE(QCoro::waitFor(started.notifier()->startTraining(type, std::nullopt, code)).succeeded());
    // Grows for the life of the process, so two openings with the same type and code still pass
    // different numbers.
    static qint64 opened = 0;
    QWidget* page = push(AppLocations::training(type, code, ++opened), started);
    if (session != nullptr) {
        *session = started;
    }
    return page;
}

QWidget* PageFixture::go(const QString& location)
{
    router().go(location);
    settle();
    return currentPage();
}

bool PageFixture::waitForRequest(const QString& path, int count, int timeoutMs)
{
    return double_.waitForRequests(path, count, timeoutMs);
}

std::unique_ptr<ExpectQtWarning> expectMissingRoute(const QString& pattern, const PageContext& context)
{
    // Patterns are compared as text, so a location with its parameters filled in does not match
    // its route. The null result lets a caller hold the return value whether or not the route
    // exists.
    for (const toolkit::Router::Route& route : AppRouter::routeList(context)) {
        if (route.pattern == pattern) {
            return nullptr;
        }
    }
    return std::make_unique<ExpectQtWarning>(QStringLiteral("Page not found: ") + pattern);
}

namespace {

// "Class \"name\"", with the nearest named ancestor for an unnamed widget.
QString describe(const QWidget* widget)
{
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        return text + QStringLiteral(" \"%1\"").arg(widget->objectName());
    }
    // Stops at the first named ancestor: an unnamed QPushButton somewhere inside a QDialog named
    // "share" reads as QPushButton in QDialog "share".
    for (const QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (!up->objectName().isEmpty()) {
            return text +
                QStringLiteral(" in %1 \"%2\"")
                    .arg(QString::fromLatin1(up->metaObject()->className()), up->objectName());
        }
    }
    return text;
}

} // namespace

bool PageFixture::click(QWidget* widget)
{
    if (widget == nullptr) {
        ADD_FAILURE() << "click: no such widget";
        return false;
    }
    if (!widget->isVisible()) {
        ADD_FAILURE() << "click: " << describe(widget).toStdString() << " is hidden";
        return false;
    }
    scrollIntoView(widget);
    return clickAt(widget, widget->rect().center());
}

bool PageFixture::clickTab(TabStrip* strip, int index)
{
    if (strip == nullptr || !strip->isVisible()) {
        ADD_FAILURE() << "clickTab: the strip is missing or hidden";
        return false;
    }
    scrollIntoView(strip);
    // Read after the scroll has settled, since the layout pass may still move or resize the tabs.
    const QRect tab = strip->tabRect(index);
    if (tab.isEmpty()) {
        ADD_FAILURE() << "clickTab: tab " << index << " of " << describe(strip).toStdString() << " is hidden";
        return false;
    }
    return clickAt(strip, tab.center());
}

void PageFixture::settleLayout(QWidget* widget)
{
    testing::settleLayout(widget);
}

void PageFixture::scrollIntoView(QWidget* widget)
{
    // A user sees it laid out and scrolls it into view first.
    settleLayout(widget);
    bool scrolled = false;
    // Goes on past the first scroll area, so nested ones are each handled, inner before outer.
    for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        // The content check leaves out widgets that belong to the area but not to its content,
        // such as its scroll bars, which scrolling does not bring into view.
        if (area != nullptr && area->widget() != nullptr && area->widget()->isAncestorOf(widget)) {
            const QRect shown = area->viewport()->rect();
            const QRect place(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
            // Only the middle has to show, since that is where the click lands. In a viewport 600
            // high, a row 40 high at y 570 has its middle at 589 and stays put; at y 590 the
            // middle is 609, so the area scrolls.
            if (!shown.contains(place.center())) {
                area->ensureWidgetVisible(widget, 0, 0);
                scrolled = true;
            }
        }
    }
    // Scrolling moves the widget, so its place must be steady again before a caller maps a click
    // point from it.
    if (scrolled) {
        settleLayout(widget);
    }
}

bool PageFixture::clickAt(QWidget* widget, QPoint pos)
{
    if (widget == nullptr || !widget->isVisible()) {
        ADD_FAILURE() << "click: "
                      << (widget == nullptr ? std::string("no such widget")
                                            : describe(widget).toStdString() + " is hidden");
        return false;
    }
    QWidget* window = widget->window();
    const QPoint point = widget->mapTo(window, pos);
    const bool middle = pos == widget->rect().center();
    const std::string where =
        middle ? "its middle" : QStringLiteral("(%1, %2)").arg(pos.x()).arg(pos.y()).toStdString();
    if (!window->rect().contains(point) || window->windowHandle() == nullptr) {
        ADD_FAILURE() << "click: " << (middle ? "the middle" : where) << " of " << describe(widget).toStdString()
                      << " is outside its window";
        return false;
    }
    // childAt() answers null where no child lies under the point; the window itself is then what
    // the click would reach.
    QWidget* hit = window->childAt(point);
    if (hit == nullptr) {
        hit = window;
    }
    // A hit on a descendant counts as the widget, because childAt() finds the deepest child, such
    // as a label inside a button.
    if (hit != widget && !widget->isAncestorOf(hit)) {
        ADD_FAILURE() << "click: " << describe(widget).toStdString() << " is covered at " << where << " by "
                      << describe(hit).toStdString();
        return false;
    }
    // The window hands the press and release to the widget under the point,
    // as it does with a user's click.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
    settle();
    return true;
}

bool PageFixture::clickDirectly(QWidget* widget)
{
    if (widget == nullptr || !widget->isVisible()) {
        ADD_FAILURE() << "clickDirectly: the widget is missing or hidden";
        return false;
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
    return true;
}

void PageFixture::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(app->windowHandle(), key, modifiers);
    settle();
}

bool PageFixture::type(QWidget* widget, const QString& text)
{
    if (widget == nullptr || !widget->isVisible()) {
        // Answers false without recording a failure, unlike click(), so the caller has to check
        // the result.
        return false;
    }
    widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(widget, text);
    settle();
    return true;
}

} // namespace veldrun::testing
