/*
 * Runs an LLMNotifier against the service double's chat stream and checks the text, loading flag
 * and error it publishes. The tests do not await chatAI; they start it and poll isLoading through
 * waitDone. The double's pieces and pause shape a stream that works, while addFault replaces the
 * reply with an error. A listener on the watch records the states in seen_, which lets tests check
 * the steps in between as well as the end.
 */
#include "veldrun_client/src/provider/llm_notifier.h"

#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/provider/auth_notifier.h"
#include "veldrun_client/tests/support/recording_ui_feedback.h"
#include "veldrun_client/tests/support/service_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace veldrun {
namespace {

using service_double::Fault;
using service_double::ServiceState;

const QString kLlmMePath = QStringLiteral("/api/v1/app/me");

// Holds a watch on llmProvider for the whole test, which keeps the notifier alive until TearDown
// or the test itself resets it.
class LLMNotifierTest : public testing::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // Set before the watch below, so the notifier never sees the default feedback.
        root_->overrideValue(uiFeedbackProvider, std::shared_ptr<UiFeedback>(feedback_));
        storeToken(double_.state().issueToken(ServiceState::traderEmail()));
        double_.state().setAiPause(40);
        // Every state the dialog would see, in order.
        watch_ = root_->watch(llmProvider, nullptr, [this](const LLMState& s) { seen_.push_back(s); });
    }
    void TearDown() override
    {
        // Dropped while root_ is still up. It also stops the listener before seen_ is destroyed,
        // which happens ahead of watch_ because members go in reverse order.
        watch_.reset();
        ServiceFixture::TearDown();
    }

    LLMNotifier& llm() { return *watch_.notifier(); }
    QString stockCode() { return double_.state().stockCodes().front(); }
    // Works only after chatAI, which sets isLoading before it returns; on an idle notifier this is
    // true at once.
    bool waitDone() { return waitUntil([&] { return !llm().state().isLoading; }, 5000); }

    std::shared_ptr<testing::RecordingUiFeedback> feedback_ = std::make_shared<testing::RecordingUiFeedback>();
    toolkit::Watch<LLMNotifier> watch_;
    std::vector<LLMState> seen_;
};

TEST_F(LLMNotifierTest, ContentGrowsPieceByPieceThenTheUserIsReloaded)
{
    double_.state().setAiPieces({"## Trend\n", "Up ", "today."});
    llm().chatAI(llmTaskTypeValue(LLMTaskType::perspective), stockCode());
    EXPECT_TRUE(llm().state().isLoading);
    ASSERT_TRUE(waitDone());

    EXPECT_EQ(llm().state().content, QStringLiteral("## Trend\nUp today."));
    EXPECT_TRUE(llm().state().errorMessage.isEmpty());
    ASSERT_GE(seen_.size(), 3u);
    // Leaves out the last state, which is the finished one, and starts at 1 because each state is
    // compared with the one before.
    for (std::size_t i = 1; i + 1 < seen_.size(); ++i) {
        EXPECT_TRUE(seen_[i].isLoading);
        EXPECT_TRUE(seen_[i].content.startsWith(seen_[i - 1].content)) << "content only grows";
    }
    EXPECT_FALSE(seen_.back().isLoading);
    EXPECT_TRUE(double_.waitForRequests(kLlmMePath));
    EXPECT_TRUE(waitUntil([&] { return root_->read(authProvider).status == AuthStatus::authenticated; }, 5000));
}

TEST_F(LLMNotifierTest, AFailureKeepsTheTextSoFarAndSkipsTheReload)
{
    double_.addFault("GET", "/api/v1/app/llm/chat", Fault::withStatus(500, "model offline"));
    llm().chatAI(QStringLiteral("attribution"), stockCode());
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(llm().state().errorMessage, QStringLiteral("Connection failed:model offline"));
    EXPECT_TRUE(llm().state().content.isEmpty());
    // Lets outstanding replies finish first, so that a late reload could not slip past the check
    // for none.
    ASSERT_TRUE(allRepliesIn());
    EXPECT_TRUE(double_.requestsTo(kLlmMePath).empty());
}

TEST_F(LLMNotifierTest, ARefusedConnectionSaysConnectionFailed)
{
    double_.stop();
    // Uses a fixed code, as the double has been stopped.
    llm().chatAI(QStringLiteral("inference"), QStringLiteral("600101.VX"));
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(llm().state().errorMessage, QStringLiteral("Connection failed:Connection error"));
    EXPECT_TRUE(llm().state().content.isEmpty());
}

TEST_F(LLMNotifierTest, ASecondRunStartsFromEmpty)
{
    double_.addFault("GET", "/api/v1/app/llm/chat", Fault::withStatus(500, "busy"));
    llm().chatAI(QStringLiteral("perspective"), stockCode());
    ASSERT_TRUE(waitDone());
    ASSERT_FALSE(llm().state().errorMessage.isEmpty());

    double_.state().setAiPieces({"fresh"});
    llm().chatAI(QStringLiteral("perspective"), stockCode());
    // Checked before the event loop runs again, so chatAI itself must have cleared the old error
    // and text.
    EXPECT_TRUE(llm().state().isLoading);
    EXPECT_TRUE(llm().state().errorMessage.isEmpty());
    EXPECT_TRUE(llm().state().content.isEmpty());
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(llm().state().content, QStringLiteral("fresh"));
    EXPECT_TRUE(llm().state().errorMessage.isEmpty());
}

TEST_F(LLMNotifierTest, AnEmptyReportStillReloadsTheUser)
{
    // The stream succeeds but carries no text, so an empty report must not be taken for a failure.
    double_.state().setAiPieces({""});
    llm().chatAI(QStringLiteral("watchlist"), QString());
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(llm().state().content.isEmpty());
    EXPECT_TRUE(llm().state().errorMessage.isEmpty());
    EXPECT_TRUE(double_.waitForRequests(kLlmMePath));
}

TEST_F(LLMNotifierTest, ReleasingTheReportCancelsTheStream)
{
    // A stream that went on would not end within the test's waits.
    double_.state().setAiPieces({"one ", "two ", "three ", "four"});
    // Long enough that the stream stays open after its first piece; only a cancel can close it in
    // time.
    double_.state().setAiPause(60000);
    // Turns null when the notifier is deleted, which makes it safe to poll after the watch is
    // gone.
    QPointer<LLMNotifier> notifier(&llm());
    notifier->chatAI(QStringLiteral("perspective"), stockCode());
    ASSERT_TRUE(waitUntil([&] { return !notifier->state().content.isEmpty(); }, 5000));

    watch_.reset();
    EXPECT_TRUE(waitUntil([&] { return notifier.isNull(); }, 2000)) << "the holder releases it";
    // Counted once the notifier is gone; the same count at the end shows that no state was
    // published after that.
    const std::size_t seenAtRelease = seen_.size();
    EXPECT_TRUE(double_.waitForRequests(kLlmMePath)) << "the user is still reloaded";
    ASSERT_TRUE(allRepliesIn());
    EXPECT_TRUE(waitUntil([&] { return double_.openStreams() == 0; })) << "the stream goes on";
    EXPECT_EQ(seen_.size(), seenAtRelease);
    EXPECT_FALSE(root_->contains(llmProvider));
}

} // namespace
} // namespace veldrun
