#pragma once
// The card of the update offer: title, message, "Later" and "Update Now"
// on a rounded card.

#include "veldrun_client/src/widget/app_button.h"
#include "veldrun_client/src/widget/dialog_card.h"

#include <QColor>

namespace veldrun {

class UpdateDialog : public DialogCard {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kPadding = 20;
    static constexpr double kCornerRadius = 12.0;

    explicit UpdateDialog(QColor card, QWidget* parent = nullptr);

    [[nodiscard]] AppButton* laterButton() const { return later_; }
    [[nodiscard]] AppButton* updateNowButton() const { return updateNow_; }

signals:
    // true for "Update Now".
    void chosen(bool update);

private:
    AppButton* later_ = nullptr;
    AppButton* updateNow_ = nullptr;
};

} // namespace veldrun
