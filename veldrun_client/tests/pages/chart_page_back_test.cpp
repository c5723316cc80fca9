// The back arrow of every chart page answers a click at its middle: the title
// spans the whole bar, and the arrow has to lie over it.
#include "testing/service_double/src/service_state.h"
#include "veldrun_client/src/core/app_locations.h"
#include "veldrun_client/src/model/training/train_type.h"
#include "veldrun_client/src/provider/learn_candle_notifier.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace veldrun {
namespace {

using service_double::ServiceState;

// Opens each chart page by its own route, clicks the middle of the back arrow and checks that
// something happened. A BackCase carries the opener and the expected result: a return to the
// starting location, or a question about settling the session. The class is declared ahead because
// the case's opener takes the fixture, while the fixture is parameterised on the case.
class ChartPageBackTest;

struct BackCase {
    const char* name;
    // Opens the page; false when it did not open.
    std::function<bool(ChartPageBackTest&)> open;
    // The arrow asks to settle a running session instead of leaving at once.
    bool asksToSettle;
    bool signedOut = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const BackCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChartPageBackTest : public testing::PageFixture, public ::testing::WithParamInterface<BackCase> {
public:
    // The account comes from the case, so one fixture serves both signed-in and guest pages.
    Account account() const override { return GetParam().signedOut ? Account::signedOut : Account::demoTrader; }
    bool waitFor(const QString& objectName)
    {
        return waitUntil([&] { return find(objectName) != nullptr; }, 5000);
    }
    bool openTraining()
    {
        // Qualified because this function hides the base's one of the same name.
        if (PageFixture::openTraining(TrainType::random) == nullptr) {
            return false;
        }
        return waitFor(QStringLiteral("trainingChart"));
    }
    bool openReview()
    {
        // The review needs a finished session, so one is added to the double first.
        const QStringList ids = double_.state().addFinishedSessions(ServiceState::traderEmail(), 1);
        push(AppLocations::trainingReview(ids.value(0)));
        return waitFor(QStringLiteral("reviewFrame"));
    }
    bool openStockDetail()
    {
        push(AppLocations::stockDetail(double_.state().stockCodes().front()));
        return waitFor(QStringLiteral("stockDetailPage"));
    }
    bool openGuestTrial()
    {
        push(AppLocations::tryKlineTrain(TrainType::random));
        // The introduction has to be dismissed before the arrow is tried.
        return waitFor(QStringLiteral("trialIntro")) && click(QStringLiteral("trialUnderstandButton"));
    }
};

TEST_P(ChartPageBackTest, TheArrowAnswersAClick)
{
    const BackCase& c = GetParam();
    const QString before = router().location();
    ASSERT_TRUE(c.open(*this));
    // Without this, a page that never opened would pass the location check at the end.
    ASSERT_NE(router().location(), before);
    ASSERT_TRUE(click(QStringLiteral("chartPageBack")));
    if (c.asksToSettle) {
        EXPECT_NE(find(QStringLiteral("settleConfirm")), nullptr);
    } else {
        EXPECT_EQ(router().location(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ChartPageBackTest,
    ::testing::Values(BackCase{"Training", [](ChartPageBackTest& t) { return t.openTraining(); }, true},
                      BackCase{"Review", [](ChartPageBackTest& t) { return t.openReview(); }, false},
                      BackCase{"StockDetail", [](ChartPageBackTest& t) { return t.openStockDetail(); }, false},
                      BackCase{"GuestTrial", [](ChartPageBackTest& t) { return t.openGuestTrial(); }, true, true}),
    [](const ::testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace veldrun
