#pragma once
// The account pages against the double, signed in as the demo trader, with
// helpers to count requests by method, wait and reload the configuration.

#include "testing/service_double/src/service_state.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/system_config_notifier.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QLabel>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>

namespace veldrun::testing {

class AccountPageFixture : public PageFixture {
protected:
    static inline const QString kMe = QStringLiteral("/api/v1/app/me");
    static inline const QString kInvited = QStringLiteral("/api/v1/app/invited-users");

    [[nodiscard]] int requestCount(const QByteArray& method, const QString& path) const
    {
        const auto all = double_.requestsTo(path);
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.method == method; }));
    }
    // Runs the event loop until `done` holds.
    [[nodiscard]] nlohmann::json lastJsonBody(const QString& path) const
    {
        const auto request = double_.lastRequestTo(path);
        return request ? nlohmann::json::parse(request->body.toStdString(), nullptr, false) : nlohmann::json();
    }
    // Pages the account pages lead to that are built elsewhere: a label with
    // the location.
    std::vector<toolkit::Router::Route> standInRoutes() const override
    {
        std::vector<toolkit::Router::Route> routes;
        for (const char* path : {"/tickets", "/training-statistics", "/training-history"}) {
            routes.push_back({QString::fromLatin1(path), [](const toolkit::RouteMatch& match) -> QWidget* {
                                  return new QLabel(match.location.text);
                              }});
        }
        return routes;
    }
    // Stores a configuration entry and has the app load the entries again.
    void configure(const QString& key, const QString& jsonText)
    {
        double_.state().setConfig(key, jsonText);
        QCoro::waitFor(root_->notifier(systemConfigProvider)->initConfigs());
    }
};

} // namespace veldrun::testing
