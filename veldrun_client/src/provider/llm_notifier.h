#pragma once
// One AI report while it is written: the streamed text piece by piece, or
// the failure.

#include "toolkit/src/notifier.h"
#include "toolkit/src/state_scope.h"

#include <QString>

#include <memory>
#include <string_view>

namespace veldrun {

class AiTextStream;

enum class LLMTaskType { perspective, attribution, inference, watchlist };

// The "task_type" value: the member's name.
QString llmTaskTypeValue(LLMTaskType type);

struct LLMState {
    QString content;
    QString errorMessage;
    bool isLoading = false;
};

class LLMNotifier : public toolkit::Notifier<LLMState> {
public:
    // `ref` reaches the authentication notifier, which reloads the user
    // record after a report.
    explicit LLMNotifier(toolkit::Ref ref, QObject* parent = nullptr);
    ~LLMNotifier() override;

    // Starts a report, clearing the former one: every piece is appended to
    // the content as it arrives. Released meanwhile, the request is cancelled.
    void chatAI(const QString& taskType, const QString& tsCode);

private:
    void onPiece(const QString& text);
    void onCompleted();
    void onFailed(const QString& error);
    void onDisposed();
    void dropStream();
    void reloadUser();

    toolkit::Ref ref_;
    std::unique_ptr<AiTextStream> stream_;
};

// One report per dialog: released when no view watches it.
extern const toolkit::Holder<LLMNotifier> llmProvider;

} // namespace veldrun
