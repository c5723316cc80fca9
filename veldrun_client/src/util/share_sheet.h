#pragma once
// The system share sheet, behind an interface so tests can use a fake.

#include <QString>

#include <qcoro/qcorotask.h>

namespace veldrun {

enum class ShareSheetResult { success, dismissed, unavailable };

class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    // Offers `text` and completes when the sheet closes. May throw
    // std::runtime_error when the sheet cannot be opened.
    virtual QCoro::Task<ShareSheetResult> share(QString text) = 0;
};

} // namespace veldrun
