#pragma once
// Preferences and a root scope for chart hosts: the theme mode is set by the
// test, the window keeps the design size unless a test changes it (restored
// afterwards).

#include "toolkit/src/screen_scale.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/provider/theme_mode_provider.h"
#include "veldrun_client/tests/support/root_scope_fixture.h"

#include <QSizeF>

namespace veldrun::testing {

class KlineHostFixture : public RootScopeFixture {
protected:
    void SetUp() override
    {
        RootScopeFixture::SetUp();
        toolkit::ScreenScale::instance().setWindowSize({toolkit::ScreenScale::kDesignWidth,
                                                        toolkit::ScreenScale::kDesignHeight});
        setMode(ThemeMode::light);
    }
    void TearDown() override
    {
        toolkit::ScreenScale::instance().setWindowSize({toolkit::ScreenScale::kDesignWidth,
                                                        toolkit::ScreenScale::kDesignHeight});
        RootScopeFixture::TearDown();
    }

    void setMode(ThemeMode mode) { root_->notifier(themeModeProvider)->set(mode); }
    // A page's reference into the root scope.
    [[nodiscard]] toolkit::Ref ref() const { return toolkit::Ref(root_.get(), nullptr); }
    // A window whose radius factor is `factor` (both factors equal).
    static void useRadiusFactor(double factor)
    {
        toolkit::ScreenScale::instance().setWindowSize(
            {toolkit::ScreenScale::kDesignWidth * factor, toolkit::ScreenScale::kDesignHeight * factor});
    }
};

} // namespace veldrun::testing
