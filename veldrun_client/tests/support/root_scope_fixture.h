#pragma once
// Preferences in a temporary folder plus a root state scope mounted on the
// root navigator key (unmounted again after the test). Pictures loaded or
// failed in one test are forgotten before the next.

#include "toolkit/src/locale.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/src/widget/network_image_loader.h"
#include "veldrun_client/tests/support/preferences_fixture.h"

#include <memory>

namespace veldrun::testing {

class RootScopeFixture : public PreferencesFixture {
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        NetworkImageLoader::instance().clear();
        root_ = std::make_unique<toolkit::Scope>();
        globalNavigatorKey().mount(root_.get());
    }
    void TearDown() override
    {
        S::load(toolkit::Locale(QStringLiteral("en")));
        globalNavigatorKey().unmount();
        root_.reset();
        NetworkImageLoader::instance().clear();
        PreferencesFixture::TearDown();
    }

    std::unique_ptr<toolkit::Scope> root_;
};

} // namespace veldrun::testing
