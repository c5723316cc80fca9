// A panel's padding reaches its layout in the panel's lengths and follows the
// window's scale while the panel lives.
#include "veldrun_client/src/widget/rounded_panel.h"

#include "toolkit/src/page_clock.h"
#include "toolkit/src/screen_scale.h"
#include "veldrun_client/src/core/page_context.h"
#include "veldrun_client/tests/support/root_scope_fixture.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

class RoundedPanelTest : public testing::RootScopeFixture {
protected:
    void TearDown() override
    {
        toolkit::ScreenScale::instance().setWindowSize(
            {toolkit::ScreenScale::kDesignWidth, toolkit::ScreenScale::kDesignHeight});
        RootScopeFixture::TearDown();
    }
};

TEST_F(RoundedPanelTest, PaddingFollowsTheScaleInThePanelsLengths)
{
    const PageContext context(*root_, toolkit::PageClock::system());
    toolkit::ScreenScale& scale = toolkit::ScreenScale::instance();
    scale.setWindowSize({toolkit::ScreenScale::kDesignWidth, toolkit::ScreenScale::kDesignHeight});
    const struct {
        Lengths lengths;
        QMargins atDesign;
        QMargins twiceAsLarge;
        QMargins widerOnly; // radii follow the smaller factor
    } cases[] = {
        {Lengths::design, {12, 10, 6, 3}, {24, 20, 12, 6}, {12, 10, 6, 3}},
        {Lengths::logical, {12, 10, 6, 3}, {12, 10, 6, 3}, {12, 10, 6, 3}},
    };
    for (const auto& c : cases) {
        scale.setWindowSize({toolkit::ScreenScale::kDesignWidth, toolkit::ScreenScale::kDesignHeight});
        RoundedPanel panel(context, 8, nullptr, c.lengths);
        auto* layout = new QVBoxLayout(&panel);
        panel.setPadding(12, 10, 6, 3);
        EXPECT_EQ(layout->contentsMargins(), c.atDesign);

        scale.setWindowSize({2 * toolkit::ScreenScale::kDesignWidth, 2 * toolkit::ScreenScale::kDesignHeight});
        EXPECT_EQ(layout->contentsMargins(), c.twiceAsLarge);

        scale.setWindowSize({2 * toolkit::ScreenScale::kDesignWidth, toolkit::ScreenScale::kDesignHeight});
        EXPECT_EQ(layout->contentsMargins(), c.widerOnly);

        // A new padding replaces the old one, on scale changes too.
        panel.setPadding(4, 4, 4, 4);
        scale.setWindowSize({2 * toolkit::ScreenScale::kDesignWidth, 2 * toolkit::ScreenScale::kDesignHeight});
        const int four = c.lengths == Lengths::design ? 8 : 4;
        EXPECT_EQ(layout->contentsMargins(), QMargins(four, four, four, four));
    }
}

} // namespace
} // namespace veldrun
