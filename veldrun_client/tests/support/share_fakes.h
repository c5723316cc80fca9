#pragma once
// Recording stand-ins of the clipboard and the share sheet.

#include "veldrun_client/src/util/clipboard.h"
#include "veldrun_client/src/util/share_sheet.h"
#include "veldrun_client/tests/support/recording_ui_feedback.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace veldrun::testing {

class FakeClipboard : public Clipboard {
public:
    void setText(const QString& text) override
    {
        if (failure) {
            throw std::runtime_error(failure->toStdString());
        }
        held = text;
        writes.push_back(text);
    }
    QString text() const override { return held; }

    QString held;
    std::vector<QString> writes;
    std::optional<QString> failure; // setText throws this text
};

class FakeShareSheet : public ShareSheet {
public:
    QCoro::Task<ShareSheetResult> share(QString text) override
    {
        shared.push_back(text);
        toastWhenOpened = feedback && !feedback->toasts.isEmpty() ? feedback->toasts.back() : QString();
        if (failure) {
            throw std::runtime_error(failure->toStdString());
        }
        if (shows) {
            const std::shared_ptr<ShareSheet> sheet = shows;
            co_return co_await sheet->share(text);
        }
        co_return result;
    }

    std::vector<QString> shared;
    ShareSheetResult result = ShareSheetResult::success;
    std::optional<QString> failure; // share throws this text
    // Set: the sheet shown and its answer (the app's own dialog sheet), else `result`.
    std::shared_ptr<ShareSheet> shows;
    std::shared_ptr<RecordingUiFeedback> feedback;
    QString toastWhenOpened; // the last toast of `feedback` when the sheet opened
};

} // namespace veldrun::testing
