#pragma once
// The real root view (router, shell, overlay) against the in-process service
// double, signed in as the demo trader or signed out, with recorded toasts,
// a fake clipboard and share sheet and a manual page clock; helpers to navigate, wait for requests,
// click, type and read the toasts.

#include "testing/test_main/expect_qt_warning.h"
#include "toolkit/src/page_clock.h"
#include "toolkit/src/router.h"
#include "veldrun_client/src/app/my_app.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/tests/support/recording_ui_feedback.h"
#include "veldrun_client/tests/support/service_fixture.h"
#include "veldrun_client/tests/support/share_fakes.h"

#include <QTest>
#include <QWidget>

#include <any>
#include <memory>
#include <optional>

namespace veldrun {
class TabStrip;
}

namespace veldrun::testing {

class PageFixture : public ServiceFixture {
protected:
    enum class Account { demoTrader, signedOut };

    void SetUp() override;
    void TearDown() override;

    // Who the app starts as; override for signed-out pages.
    virtual Account account() const { return Account::demoTrader; }
    // The window size at start (the design size).
    virtual QSize windowSize() const { return {393, 852}; }
    // The location the app opens at start, as a link would open it.
    virtual QString startRoute() const { return QStringLiteral("/"); }
    // Routes added after the app's own: stand-ins for pages a test leads to.
    virtual std::vector<toolkit::Router::Route> standInRoutes() const { return {}; }
    // The app's HTTP client settings (base address aside); tests of
    // time-outs shorten them.
    virtual HttpSettings httpSettings() const { return settings(); }
    // Runs once the double holds the signed-in token, before the app
    // starts: what an earlier run left at the service.
    virtual void beforeStart() {}

    // Ends the app and starts it again at `location` as a new run: a fresh
    // state scope on the same preferences (a stored sign-in is restored)
    // against the same double.
    void startNewRun(const QString& location = QStringLiteral("/"));

    [[nodiscard]] toolkit::Router& router() const { return *app->router(); }
    [[nodiscard]] QWidget* currentPage() const { return app->router()->currentPage(); }
    [[nodiscard]] const PageContext& context() const { return app->pageContext(); }

    // Navigates and lets the new page settle; answers the page shown.
    QWidget* push(const QString& location, std::any extra = {});
    // Starts a session of `type` (with the stock `code`) and opens its
    // training page on it, as the training entry routine does; `session`
    // takes the session.
    QWidget* openTraining(TrainType type, const std::optional<QString>& code = std::nullopt,
                          SessionHandle* session = nullptr);
    QWidget* go(const QString& location);

    // Runs the event loop until `count` requests to `path` ("*" matches one
    // segment) are in the double's log.
    bool waitForRequest(const QString& path, int count = 1, int timeoutMs = 5000);

    // The visible widget named `objectName` in the window, else null.
    template <class W = QWidget>
    W* find(const QString& objectName) const
    {
        for (W* widget : app->findChildren<W*>(objectName)) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }
    // Clicks the middle of `widget` as a user does: scrolls it into view, then
    // clicks through its window on whatever widget is under that point. Fails
    // the test and answers false when `widget` is missing or hidden, or
    // another widget covers its middle.
    bool click(QWidget* widget);
    bool click(const QString& objectName) { return click(find(objectName)); }
    // The same at `pos` in `widget` (a row of a list, a tab, a dialog's
    // mask), without scrolling.
    bool clickAt(QWidget* widget, QPoint pos);
    // Clicks the middle of tab `index` of `strip`, scrolled into view; fails
    // when the strip or the tab is hidden.
    bool clickTab(TabStrip* strip, int index);
    // Sends the click straight to `widget`, past whatever covers it. Only for
    // a test that means to bypass hit-testing; say why at each use.
    bool clickDirectly(QWidget* widget);
    // Presses `key` as a user does: on the window, so the widget that has the
    // keyboard (or a page key around it) gets it.
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    // Focuses `widget` and types `text` into it.
    bool type(QWidget* widget, const QString& text);
    bool type(const QString& objectName, const QString& text) { return type(find(objectName), text); }

    // The session of the last page of type P on the router's stacks; a
    // default state while there is none.
    template <class P>
    const LearnCandleState& pageSession() const
    {
        static const LearnCandleState none;
        const P* found = nullptr;
        for (const P* page : app->findChildren<P*>()) {
            if (router().contains(page)) {
                found = page;
            }
        }
        const LearnCandleNotifier* notifier = found != nullptr ? found->session().notifier() : nullptr;
        return notifier != nullptr ? notifier->state() : none;
    }

    // Every toast shown since the start, oldest first.
    [[nodiscard]] const QStringList& toasts() const { return feedback->toasts; }
    [[nodiscard]] QString lastToast() const { return toasts().isEmpty() ? QString() : toasts().back(); }

    std::shared_ptr<RecordingUiFeedback> feedback = std::make_shared<RecordingUiFeedback>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeShareSheet> shareSheet = std::make_shared<FakeShareSheet>();
    // The pages' clock: moves only by clock->advance(…).
    std::shared_ptr<toolkit::ManualPageClock> clock = std::make_shared<toolkit::ManualPageClock>();
    std::unique_ptr<MyApp> app;

    // Runs the event loop until `widget` and what shows inside it keep their
    // places for a few turns in a row: the layout has taken in what changed
    // (a resize, a language, a dialog opened or closed: the window, `app`,
    // watches all). Tests let the layout settle this way alone
    // (`testing::settleLayout`, for tests without the fixture).
    void settleLayout(QWidget* widget);

private:
    void overrideRootValues();
    // Starts the root view at `location`; `signedIn`: waits until the
    // stored sign-in is restored.
    void startApp(const QString& location, bool signedIn);
    void settle();
    void scrollIntoView(QWidget* widget);
};

// While a page a list opens is not in the route table yet, the router's
// "Page not found" warning is expected; none once the route exists.
[[nodiscard]] std::unique_ptr<ExpectQtWarning> expectMissingRoute(const QString& pattern, const PageContext& context);

// The same, signed out.
class SignedOutPageFixture : public PageFixture {
protected:
    Account account() const override { return Account::signedOut; }
};

} // namespace veldrun::testing
