#pragma once
// Recording stand-ins of the clipboard and the share sheet.

#include "toolkit/src/overlay_service.h"
#include "veldrun_client/src/util/clipboard.h"
#include "veldrun_client/src/util/share_sheet.h"

#include <QLabel>
#include <QPointer>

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
        toastWhenOpened = overlay && overlay->toast() ? overlay->toast()->text() : QString();
        if (failure) {
            throw std::runtime_error(failure->toStdString());
        }
        co_return result;
    }

    std::vector<QString> shared;
    ShareSheetResult result = ShareSheetResult::success;
    std::optional<QString> failure; // share throws this text
    QPointer<toolkit::OverlayService> overlay;
    QString toastWhenOpened; // the toast shown when the sheet opened
};

} // namespace veldrun::testing
