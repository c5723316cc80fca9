#pragma once
// Preferences in a temporary folder plus a root state scope mounted on the
// root navigator key (unmounted again after the test).

#include "toolkit/src/locale.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/global_navigator_key.h"
#include "veldrun_client/tests/support/preferences_fixture.h"

#include <memory>

namespace veldrun::testing {

class RootScopeFixture : public PreferencesFixture {
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        root_ = std::make_unique<toolkit::Scope>();
        globalNavigatorKey().mount(root_.get());
    }
    void TearDown() override
    {
        S::load(toolkit::Locale(QStringLiteral("en")));
        globalNavigatorKey().unmount();
        root_.reset();
        PreferencesFixture::TearDown();
    }

    std::unique_ptr<toolkit::Scope> root_;
};

} // namespace veldrun::testing
