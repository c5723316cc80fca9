#pragma once
// The system share sheet, behind an interface so tests can use a fake.

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace veldrun {

class Clipboard;

enum class ShareSheetResult { success, dismissed, unavailable };

class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    // Offers `text` and completes when the sheet closes. May throw
    // std::runtime_error when the sheet cannot be opened.
    virtual QCoro::Task<ShareSheetResult> share(QString text) = 0;
};

// Stands in where the platform has no share sheet: a dialog showing the text
// with a Copy button (success) that puts it on `clipboard`; closing it
// otherwise is a dismissal, no main window makes it unavailable.
std::shared_ptr<ShareSheet> makeDialogShareSheet(std::shared_ptr<Clipboard> clipboard);

} // namespace veldrun
