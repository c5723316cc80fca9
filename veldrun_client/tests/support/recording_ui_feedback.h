#pragma once
// A UiFeedback that records what it was asked to show or open.

#include "veldrun_client/src/core/ui_feedback.h"

#include <QStringList>
#include <QUrl>

#include <chrono>
#include <vector>

namespace veldrun::testing {

class RecordingUiFeedback : public UiFeedback {
public:
    using UiFeedback::showToast;
    void showToast(const QString& text, std::chrono::milliseconds duration) override
    {
        toasts << text;
        durations.push_back(duration);
    }
    QCoro::Task<bool> showUpdateDialog() override
    {
        ++updateDialogs;
        co_return chooseUpdate;
    }
    bool openUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return openSucceeds;
    }

    QStringList toasts;
    // How long each of `toasts` was asked to stay.
    std::vector<std::chrono::milliseconds> durations;
    int updateDialogs = 0;
    bool chooseUpdate = false;
    std::vector<QUrl> opened;
    bool openSucceeds = true;
};

} // namespace veldrun::testing
