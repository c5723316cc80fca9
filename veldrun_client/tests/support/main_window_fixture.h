#pragma once
// A shown main window at the design size with the overlay service on it and
// a root scope, mounted on the root navigator key for the test.

#include "toolkit/src/overlay_service.h"
#include "toolkit/src/screen_scale.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/core/global_navigator_key.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace veldrun::testing {

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(393, 852);
        overlay = new toolkit::OverlayService(window.get());
        globalNavigatorKey().mount(&scope, nullptr, overlay);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        globalNavigatorKey().unmount();
        window.reset();
        toolkit::ScreenScale::instance().setWindowSize({393, 852});
    }

    // Clicks through the window, so whatever lies on top there gets it.
    void clickAt(QPoint pos) { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pos); }

    toolkit::Scope scope;
    std::unique_ptr<QWidget> window;
    toolkit::OverlayService* overlay = nullptr;
};

} // namespace veldrun::testing
