/*
 * Runs one AI report at a time and gathers its text in the state. chatAI opens a stream whose
 * signals drive the rest: pieces extend the content, and completion or failure drops the stream
 * and lowers isLoading. stream_ is therefore null between reports, and a new report or a release
 * drops one still running.
 */
#include "veldrun_client/src/provider/llm_notifier.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/network/ai_text_stream.h"
#include "veldrun_client/src/network/failure_text.h"
#include "veldrun_client/src/provider/auth_notifier.h"

namespace veldrun {

QString llmTaskTypeValue(LLMTaskType type)
{
    switch (type) {
    case LLMTaskType::perspective:
        return QStringLiteral("perspective");
    case LLMTaskType::attribution:
        return QStringLiteral("attribution");
    case LLMTaskType::inference:
        return QStringLiteral("inference");
    case LLMTaskType::watchlist:
        return QStringLiteral("watchlist");
    }
    return {};
}

LLMNotifier::LLMNotifier(toolkit::Ref ref, QObject* parent)
    : Notifier<LLMState>(LLMState{}, parent), ref_(std::move(ref))
{
    connect(this, &NotifierBase::disposed, this, &LLMNotifier::onDisposed);
}

// Defined here, where AiTextStream is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
LLMNotifier::~LLMNotifier() = default;

void LLMNotifier::chatAI(const QString& taskType, const QString& tsCode)
{
    if (!mounted()) {
        return;
    }
    // The former stream goes first, so none of its late pieces can land in the content cleared
    // next.
    dropStream();
    setState(LLMState{QString(), QString(), true});
    toolkit::guard(
        [&] {
            // Connected before the start, so no early signal is missed; an exception on the way
            // ends in onFailed like a stream failure.
            stream_ = requestChatSteam(taskType, tsCode);
            connect(stream_.get(), &AiTextStream::piece, this, &LLMNotifier::onPiece);
            connect(stream_.get(), &AiTextStream::completed, this, &LLMNotifier::onCompleted);
            connect(stream_.get(), &AiTextStream::failed, this, &LLMNotifier::onFailed);
            stream_->start();
        },
        [this](const QString& error) { onFailed(thrownFailureText(error, "opening the AI report stream")); });
}

void LLMNotifier::onPiece(const QString& text)
{
    LLMState next = state();
    next.content += text;
    setState(std::move(next));
}

void LLMNotifier::onCompleted()
{
    dropStream();
    reloadUser();
    LLMState next = state();
    next.isLoading = false;
    setState(std::move(next));
}

// The pieces received so far stay in the content beside the error, and the user record is not
// reloaded.
void LLMNotifier::onFailed(const QString& error)
{
    dropStream();
    LLMState next = state();
    next.errorMessage = S::current().connectionFailed() + error;
    next.isLoading = false;
    setState(std::move(next));
}

void LLMNotifier::onDisposed()
{
    // Released mid-report: the request stops and the user record is still
    // reloaded, as after a finished report.
    if (stream_ && stream_->running()) {
        dropStream();
        reloadUser();
    }
}

void LLMNotifier::dropStream()
{
    if (stream_) {
        // Disconnected before the cancel, so that a signal it might raise does not come back here
        // as a failure.
        stream_->disconnect(this);
        stream_->cancel();
        // It may be the sender of the signal being handled.
        stream_.release()->deleteLater();
    }
}

void LLMNotifier::reloadUser()
{
    toolkit::guard([&] { (void)ref_.notifier(authProvider)->initAuth(false); }, toolkit::Dropped{"reloading the user"});
}

const toolkit::Holder<LLMNotifier> llmProvider(
    "llmProvider", [](toolkit::Ref& ref) { return std::make_unique<LLMNotifier>(ref); },
    toolkit::Lifetime::AutoRelease);

} // namespace veldrun
