#pragma once
// A shown window holding a router with two shell branches and pages that
// cover the shell, plus the overlay service on that window.

#include "toolkit/src/overlay_service.h"
#include "toolkit/src/router.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace toolkit_test {

class ShellWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        toolkit::Router::Config c;
        c.initialLocation = QStringLiteral("/a");
        c.branches = {
            {QStringLiteral("/a"), page(), {{QStringLiteral("/a/:id"), page()}}},
            {QStringLiteral("/b"), page(), {}},
        };
        c.routes = {{QStringLiteral("/cover/:id"), page()}};
        window = std::make_unique<QWidget>();
        window->resize(400, 600);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        router = new toolkit::Router(std::move(c), window.get());
        layout->addWidget(router);
        overlay = new toolkit::OverlayService(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Pages are named after their location.
    static toolkit::Router::PageBuilder page()
    {
        return [](const toolkit::RouteMatch& match) {
            QWidget* page = toolkit::messagePage(match.location.text);
            page->setObjectName(match.location.text);
            return page;
        };
    }

    [[nodiscard]] QWidget* current() const { return router->currentPage(); }

    std::unique_ptr<QWidget> window;
    toolkit::Router* router = nullptr;
    toolkit::OverlayService* overlay = nullptr;
};

} // namespace toolkit_test
