// The blocking loading cover: up with its message while held, gone when its
// scope ends however it ends (a return, a throw, an awaited call that
// throws), a cover for a page goes with the page, and a cover taken away
// early leaves a later one alone.
#include "veldrun_client/src/core/busy_cover.h"

#include "toolkit/src/overlay_service.h"
#include "veldrun_client/tests/support/page_fixture.h"

#include <QLabel>
#include <QTimer>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace veldrun {
namespace {

class BusyCoverTest : public testing::PageFixture {
protected:
    [[nodiscard]] toolkit::OverlayService& overlay() const { return context().overlay(); }
    [[nodiscard]] bool covered() const { return overlay().isLoading(); }
    // The message on the cover now ("" without a cover or a message).
    [[nodiscard]] QString coverText() const
    {
        // A cover taken away lingers hidden until it is deleted.
        for (const QWidget* cover : overlay().window()->findChildren<QWidget*>(QStringLiteral("overlayLoading"))) {
            const auto* text = cover->isVisible() ? cover->findChild<QLabel*>() : nullptr;
            if (text != nullptr) {
                return text->isVisibleTo(cover) ? text->text() : QString();
            }
        }
        return {};
    }
};

TEST_F(BusyCoverTest, TheCoverStaysWhileHeldAndGoesWithItsScopeHoweverItEnds)
{
    // Held, then the scope ends normally.
    {
        const BusyCover busy(context(), QStringLiteral("Creating the room"));
        EXPECT_TRUE(covered());
        EXPECT_EQ(coverText(), QStringLiteral("Creating the room"));
    }
    EXPECT_FALSE(covered());

    // An early return.
    const auto leaveEarly = [this](bool early) {
        const BusyCover busy(context());
        if (early) {
            return;
        }
        ADD_FAILURE() << "not left early";
    };
    leaveEarly(true);
    EXPECT_FALSE(covered());

    // A throw.
    EXPECT_THROW(
        {
            const BusyCover busy(context(), QStringLiteral("Settling"));
            throw std::runtime_error("lost");
        },
        std::runtime_error);
    EXPECT_FALSE(covered());
}

TEST_F(BusyCoverTest, TheCoverStaysOverAnAwaitedCallAndGoesWhenItThrows)
{
    QTimer answer;
    answer.setSingleShot(true);
    answer.setInterval(0);
    bool done = false;
    bool threw = false;
    const auto call = [&]() -> QCoro::Task<void> {
        try {
            const BusyCover busy(context(), QStringLiteral("Joining"));
            answer.start();
            co_await answer;
            throw std::runtime_error("room gone");
        } catch (const std::runtime_error&) {
            threw = true;
        }
        done = true;
    };
    QCoro::Task<void> running = call();
    // Waiting for the answer: the cover is up.
    EXPECT_TRUE(covered());
    EXPECT_EQ(coverText(), QStringLiteral("Joining"));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(threw);
    EXPECT_FALSE(covered());
}

TEST_F(BusyCoverTest, ACoverTakenAwayEarlyLeavesALaterOneAlone)
{
    auto early = std::make_unique<BusyCover>(context(), QStringLiteral("Loading the battle"));
    early->dismiss();
    EXPECT_FALSE(covered());
    {
        const BusyCover later(context(), QStringLiteral("Settling"));
        // The early one ends while the later one is held: it stays.
        early.reset();
        EXPECT_TRUE(covered());
        EXPECT_EQ(coverText(), QStringLiteral("Settling"));
    }
    EXPECT_FALSE(covered());
}

// Actions that hold the cover together share it: it shows the newest one's
// message, and goes with the last of them, whichever ends first.
TEST_F(BusyCoverTest, ACoverHeldByTwoActionsGoesWithTheLast)
{
    for (const bool olderEndsFirst : {true, false}) {
        SCOPED_TRACE(olderEndsFirst);
        auto older = std::make_unique<BusyCover>(context(), QStringLiteral("Entering training"));
        auto newer = std::make_unique<BusyCover>(context(), QStringLiteral("Loading the battle"));
        EXPECT_EQ(coverText(), QStringLiteral("Loading the battle"));
        (olderEndsFirst ? older : newer).reset();
        EXPECT_TRUE(covered());
        EXPECT_EQ(coverText(), olderEndsFirst ? QStringLiteral("Loading the battle") : QStringLiteral("Entering training"));
        (olderEndsFirst ? newer : older).reset();
        EXPECT_FALSE(covered());
    }
}

TEST_F(BusyCoverTest, ACoverForAPageGoesWithThePageAndLeavesALaterOneAlone)
{
    auto page = std::make_unique<QWidget>();
    {
        const BusyCover busy(context(), QStringLiteral("Loading the battle"), page.get());
        EXPECT_TRUE(covered());
        // The page leaves while its load runs: the next page is not covered.
        page.reset();
        EXPECT_FALSE(covered());
        const BusyCover later(context(), QStringLiteral("Settling"));
        EXPECT_TRUE(covered());
    }
    // The first cover's end took nothing more away than its own.
    EXPECT_FALSE(covered());

    // A page that stays: the cover ends with its scope.
    page = std::make_unique<QWidget>();
    {
        const BusyCover busy(context(), QStringLiteral("Loading the battle"), page.get());
        EXPECT_TRUE(covered());
    }
    EXPECT_FALSE(covered());
    page.reset();
    EXPECT_FALSE(covered());
}

TEST_F(BusyCoverTest, NoOverlayNoCoverAndAnOverlayGoneMeanwhileIsNoFault)
{
    {
        const BusyCover none(static_cast<toolkit::OverlayService*>(nullptr), QStringLiteral("Matching"));
        EXPECT_FALSE(covered());
    }
    auto window = std::make_unique<QWidget>();
    window->resize(200, 200);
    window->show();
    auto* elsewhere = new toolkit::OverlayService(window.get());
    const BusyCover busy(elsewhere);
    EXPECT_TRUE(elsewhere->isLoading());
    EXPECT_FALSE(covered());
    // The window and its overlay go first; the cover's end does nothing.
    window.reset();
}

} // namespace
} // namespace veldrun
