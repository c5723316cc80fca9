#pragma once
// The training pages against the double: request counts, scripted replies
// of the training routes, a restart of the app on the same preferences.

#include "testing/test_main/expect_qt_warning.h"
#include "veldrun_client/src/app/app_router.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/tests/pages/training/training_records.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QLabel>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>

namespace veldrun::testing {

template <class Base>
class TrainingFixtureOf : public Base {
protected:
    static inline const QString kProfile = QStringLiteral("/api/v1/training/profile");
    static inline const QString kHistory = QStringLiteral("/api/v1/training/history");
    static inline const QString kStart = QStringLiteral("/api/v1/training/start");
    static inline const QString kSeasonList = QStringLiteral("/api/v1/training/season/list");
    static inline const QString kSeasonStats = QStringLiteral("/api/v1/training/season/stats");
    static inline const QString kRadar = QStringLiteral("/api/v1/training/radar");
    static inline const QString kCurve = QStringLiteral("/api/v1/training/season/curve");

    [[nodiscard]] int requestCount(const QString& path) const
    {
        return static_cast<int>(this->double_.requestsTo(path).size());
    }
    // The next `times` GET replies of `path` carry `body`.
    void script(const QString& path, const Json& body, int delayMs = 0, int times = 1)
    {
        auto fault = service_double::Fault::rawBody(QByteArray::fromStdString(body.dump()));
        fault.delayMs = delayMs;
        this->double_.addFault("GET", path, fault, times);
    }
    // The text of the visible label named `name`.
    [[nodiscard]] QString textOf(const QString& name) const
    {
        const auto* label = this->template find<QLabel>(name);
        return label != nullptr ? label->text() : QStringLiteral("<missing %1>").arg(name);
    }
    [[nodiscard]] QColor colorOf(const QString& name) const
    {
        const auto* label = this->template find<QLabel>(name);
        return label != nullptr ? label->palette().color(QPalette::WindowText) : QColor();
    }

    // Pages that come later show the router's error page until they land:
    // while any route of `patterns` is missing, its warning is expected.
    [[nodiscard]] std::unique_ptr<ExpectQtWarning> whileMissing(std::initializer_list<const char*> patterns) const
    {
        const auto routes = AppRouter::routeList(this->context());
        for (const char* pattern : patterns) {
            const bool known = std::any_of(routes.begin(), routes.end(), [&](const toolkit::Router::Route& route) {
                return route.pattern == QLatin1String(pattern);
            });
            if (!known) {
                return std::make_unique<ExpectQtWarning>(QStringLiteral("Page not found"));
            }
        }
        return nullptr;
    }

    // Closes the app and starts it again on the same preferences, as a new run.
    void restartApp(const QString& startRoute = QStringLiteral("/"))
    {
        this->app.reset();
        this->reopen();
        disposeHttpClient();
        AppWiring wiring = AppWiring::defaults();
        wiring.apiBaseUrl = this->double_.baseUrl();
        wiring.clock = this->clock;
        wiring.startRoute = startRoute;
        this->app = std::make_unique<MyApp>(*this->root_, wiring);
        this->app->resize(this->windowSize());
        QSignalSpy started(this->app.get(), &MyApp::startupCallsStarted);
        this->app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(this->app.get()));
        ASSERT_TRUE(started.count() > 0 || started.wait(5000));
    }
};

using TrainingPageFixture = TrainingFixtureOf<PageFixture>;
using SignedOutTrainingPageFixture = TrainingFixtureOf<SignedOutPageFixture>;

} // namespace veldrun::testing
