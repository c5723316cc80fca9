// Every test of the app draws and measures in the app's fonts: the font
// substitutions main() installs are in place before the first test, whatever
// order the tests run in.
#include "veldrun_client/src/theme/app_theme.h"

#include <gtest/gtest.h>

namespace veldrun::testing {
namespace {

class AppFontsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { AppTheme::installFontSubstitutions(); }
};

[[maybe_unused]] ::testing::Environment* const kAppFonts = ::testing::AddGlobalTestEnvironment(new AppFontsEnvironment);

} // namespace
} // namespace veldrun::testing
