#pragma once
// A UiFeedback that records what it was asked to show or open.

#include "veldrun_client/src/core/ui_feedback.h"

#include <QStringList>
#include <QUrl>

#include <vector>

namespace veldrun::testing {

class RecordingUiFeedback : public UiFeedback {
public:
    void showToast(const QString& text) override { toasts << text; }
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
    int updateDialogs = 0;
    bool chooseUpdate = false;
    std::vector<QUrl> opened;
    bool openSucceeds = true;
};

} // namespace veldrun::testing
