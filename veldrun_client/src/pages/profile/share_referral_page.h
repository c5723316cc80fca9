#pragma once
// "/share_referral": the signed-in user's invitation code (upper case) with
// a copy pill, four ways to pass the invitation link on, and the way to the
// invited users.

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace veldrun {

class PageColumn;
class PageContext;
class PageLabel;

class ShareReferralPage : public QWidget {
    Q_OBJECT
public:
    // Shown in place of a missing code.
    inline static const QString kNoCode = QStringLiteral("------");

    explicit ShareReferralPage(const PageContext& context, QWidget* parent = nullptr);

    [[nodiscard]] const std::optional<QString>& inviteCode() const { return code_; }

private:
    // The code and its copy pill, which it answers.
    QWidget* buildCodeCard(PageColumn& body);
    // The four ways to pass the invitation on, which it answers.
    std::vector<QWidget*> buildShareRow(PageColumn& body);
    void buildRecordsRow(PageColumn& body);
    void readCode();
    QCoro::Task<void> copyCode();
    // `platform`: "whatsapp", "reddit", "link" (copies only) or "more".
    QCoro::Task<void> share(QString platform);

    const PageContext& context_;
    PageLabel* codeText_ = nullptr;
    std::optional<QString> code_;
};

} // namespace veldrun
