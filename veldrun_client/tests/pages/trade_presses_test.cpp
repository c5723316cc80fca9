// Confirm on a training page and in a battle while its trade is on its way:
// a double-click, two clicks or Enter twice book one order; once the reply
// is in (booked or refused) Confirm takes presses again, and an amount typed
// meanwhile outlives the reply. The step button keeps one step per press.
#include "testing/service_double/src/fault.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/chart/trade_panel.h"
#include "veldrun_client/src/pages/pk/pk_battle_page.h"
#include "veldrun_client/src/pages/training/learn_kline_page.h"
#include "veldrun_client/tests/pages/pk/pk_page_fixture.h"
#include "veldrun_client/tests/pages/training/trade_panel_driver.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace veldrun {
namespace {

using service_double::Fault;

const QString kTradePressesPath = QStringLiteral("/api/v1/training/trade");

enum class TradePage { training, battle };
enum class Presses { doubleClick, twoClicks, enterTwice };

struct PressCase {
    const char* name;
    TradePage page;
    Presses presses;
};

void PrintTo(const PressCase& c, std::ostream* out)
{
    *out << c.name;
}

void PrintTo(TradePage page, std::ostream* out)
{
    *out << (page == TradePage::training ? "training" : "battle");
}

class TradePressesBase : public testing::TradePanelDriver<testing::PkPageFixture> {
protected:
    // The page with its trade panel ready: a training session a step in, or
    // a battle from the lobby.
    void openPage(TradePage page)
    {
        page_ = page;
        if (page == TradePage::battle) {
            ASSERT_NE(openBattle(), nullptr);
            return;
        }
        ASSERT_NE(qobject_cast<LearnKlinePage*>(openTraining(TrainType::random)), nullptr);
        ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("stepButton")) != nullptr; }));
        // The double books at the prices of the candles it has shown.
        const int before = requestCount(kTradePressesPath);
        ASSERT_TRUE(click(QStringLiteral("stepButton")));
        ASSERT_TRUE(waitForRequest(kTradePressesPath, before + 1));
        ASSERT_TRUE(allRepliesIn());
    }
    // The buys and sells the double was sent (steps are reported there too).
    [[nodiscard]] int orders() const
    {
        int count = 0;
        for (const auto& request : double_.requestsTo(kTradePressesPath)) {
            count += request.queryValue(QStringLiteral("action")) != QStringLiteral("next") ? 1 : 0;
        }
        return count;
    }
    [[nodiscard]] std::int64_t held() const
    {
        const LearnCandleState& state =
            page_ == TradePage::battle ? pageSession<PKBattlePage>() : pageSession<LearnKlinePage>();
        return state.tradeInfo.holdingShares();
    }
    [[nodiscard]] int steps() const
    {
        return static_cast<int>(double_.requestsTo(kTradePressesPath).size()) - orders();
    }
    void press(Presses presses)
    {
        QWidget* confirm = find(QStringLiteral("confirmTradeButton"));
        ASSERT_NE(confirm, nullptr);
        switch (presses) {
        case Presses::doubleClick: {
            // Through the window, as a user's double-click comes.
            QWidget* window = confirm->window();
            QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                               confirm->mapTo(window, confirm->rect().center()));
            break;
        }
        case Presses::twoClicks:
            ASSERT_TRUE(click(confirm));
            ASSERT_TRUE(click(confirm));
            break;
        case Presses::enterTwice:
            ASSERT_TRUE(type(QStringLiteral("amountInput"), QString()));
            pressKey(Qt::Key_Return);
            pressKey(Qt::Key_Return);
            break;
        }
    }

private:
    TradePage page_ = TradePage::training;
};

class TradePressesTest : public TradePressesBase, public ::testing::WithParamInterface<PressCase> {};

TEST_P(TradePressesTest, PressesWhileATradeIsOnItsWayBookOneOrder)
{
    const PressCase& c = GetParam();
    openPage(c.page);
    ASSERT_FALSE(HasFatalFailure());
    setAmount(QStringLiteral("100"));
    const std::int64_t before = held();

    double_.addFault("POST", kTradePressesPath, Fault::held());
    press(c.presses);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
    ASSERT_TRUE(double_.releaseHeld());
    // Any second order would be in the double's log once every reply is in.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(orders(), 1);
    ASSERT_TRUE(waitUntil([&] { return held() == before + 100; })) << held();

    // The reply is in: the next press trades again.
    setAmount(QStringLiteral("100"));
    ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
    ASSERT_TRUE(waitUntil([&] { return orders() == 2 && held() == before + 200; })) << held();
}

std::vector<PressCase> pressCases()
{
    return {
        {"training double-click", TradePage::training, Presses::doubleClick},
        {"training two clicks", TradePage::training, Presses::twoClicks},
        {"training Enter twice", TradePage::training, Presses::enterTwice},
        {"battle double-click", TradePage::battle, Presses::doubleClick},
        {"battle two clicks", TradePage::battle, Presses::twoClicks},
        {"battle Enter twice", TradePage::battle, Presses::enterTwice},
    };
}

INSTANTIATE_TEST_SUITE_P(TradePages, TradePressesTest, ::testing::ValuesIn(pressCases()),
                         [](const ::testing::TestParamInfo<PressCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

class TradeOnItsWayTest : public TradePressesBase, public ::testing::WithParamInterface<TradePage> {};

TEST_P(TradeOnItsWayTest, ARefusedTradeFreesConfirmAndATypedAmountOutlivesTheReplyWhileStepsGoOn)
{
    openPage(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    const std::int64_t before = held();

    // Refused: Confirm takes presses again, the amount stays.
    setAmount(QStringLiteral("100"));
    double_.addFault("POST", kTradePressesPath, Fault::withStatus(400, QStringLiteral("Market closed")).hold());
    ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(amountText().toStdString(), "100");
    EXPECT_EQ(held(), before);
    ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
    ASSERT_TRUE(waitUntil([&] { return orders() == 2 && held() == before + 100; })) << held();

    // Booked while the user typed the next amount: what they typed stays.
    ASSERT_TRUE(allRepliesIn());
    setAmount(QStringLiteral("100"));
    double_.addFault("POST", kTradePressesPath, Fault::held());
    ASSERT_TRUE(click(QStringLiteral("confirmTradeButton")));
    ASSERT_TRUE(waitUntil([&] { return double_.heldReplies() == 1; }));
    setAmount(QStringLiteral("300"));
    // The step button keeps one step per press meanwhile.
    const int stepsBefore = steps();
    ASSERT_TRUE(click(QStringLiteral("stepButton")));
    ASSERT_TRUE(click(QStringLiteral("stepButton")));
    ASSERT_TRUE(waitUntil([&] { return steps() == stepsBefore + 2; })) << steps();
    ASSERT_TRUE(double_.releaseHeld());
    ASSERT_TRUE(waitUntil([&] { return held() == before + 200; })) << held();
    ASSERT_TRUE(allRepliesIn());
    EXPECT_EQ(amountText().toStdString(), "300");
    EXPECT_EQ(orders(), 3);
}

INSTANTIATE_TEST_SUITE_P(TradePages, TradeOnItsWayTest, ::testing::Values(TradePage::training, TradePage::battle),
                         [](const ::testing::TestParamInfo<TradePage>& info) {
                             return std::string(info.param == TradePage::training ? "training" : "battle");
                         });

} // namespace
} // namespace veldrun
