#pragma once
// "/profile": who is signed in and the account's menu (statistics, history,
// invitations, theme, contact, nickname, language, about, sign-out); a
// signed-out view with the way to "/login" when nobody is. The user record
// is fetched again each time the signed-in page becomes fully visible.

#include "toolkit/src/notifier.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/model/account/user_model.h"
#include "veldrun_client/src/provider/auth_notifier.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QStackedLayout;

namespace toolkit {
class OverlayDialog;
class VisibilityTracker;
} // namespace toolkit

namespace veldrun {

class AppButton;
class Card;
class EditProfileDialog;
class LKTheme;
class MenuRow;
class PageAppBar;
class PageColumn;
class PageContext;
class ProfileHeader;
class S;
class ToggleSwitch;

class ProfilePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWideWidth = 1200; // logical pixels
    // Tags of the page's dialogs in the overlay.
    inline static const QString kEditDialogTag = QStringLiteral("profileEdit");
    inline static const QString kLanguageDialogTag = QStringLiteral("profileLanguage");
    inline static const QString kContactSheetTag = QStringLiteral("profileContact");
    inline static const QString kSignOutAnywayTag = QStringLiteral("profileSignOutAnyway");
    // How long Logout waits for what waits for the user at the service to
    // end before it asks whether to sign out anyway.
    static constexpr std::chrono::seconds kSignOutBound{10};

    explicit ProfilePage(const PageContext& context, QWidget* parent = nullptr);

    [[nodiscard]] bool isWide() const { return wide_; }

    // Opens an address of the contact sheet when it is an http(s) address
    // with a host or a mailto address; anything else, or a refusal, toasts.
    void openContactAddress(const QString& address);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildSignedOut();
    QWidget* buildSignedIn();
    // The wide layout's header, with the settings button.
    ProfileHeader* buildWideHeader();
    MenuRow* addMenuRow(Card* card, const QString& name, char16_t glyph, QString (S::*title)() const);
    void render();
    void renderTheme(const LKTheme* theme);
    void applyWidth();
    void onFullyVisible();

    void showContactSheet();
    void showEditDialog();
    // Saves the name typed in `editor`, then closes `shown`, the dialog that holds it.
    QCoro::Task<void> rename(QPointer<EditProfileDialog> editor, QPointer<toolkit::OverlayDialog> shown, QString text);
    void showLanguageDialog();
    QCoro::Task<void> switchLanguage(QString languageCode, QString (S::*label)() const);
    QCoro::Task<void> logout();
    // Says what stays open and why (`message`), and signs out or stays as
    // the user answers.
    QCoro::Task<void> askToSignOutAnyway(QString message);

    const PageContext& context_;
    QStackedLayout* stack_ = nullptr;
    QWidget* signedOut_ = nullptr;
    QWidget* signedIn_ = nullptr;
    PageAppBar* appBar_ = nullptr;
    PageColumn* column_ = nullptr;
    ProfileHeader* mobileHeader_ = nullptr;
    ProfileHeader* pcHeader_ = nullptr;
    AppButton* pcSettings_ = nullptr;
    MenuRow* themeRow_ = nullptr;
    ToggleSwitch* themeSwitch_ = nullptr;
    toolkit::VisibilityTracker* tracker_ = nullptr;
    toolkit::Watch<AuthNotifier> auth_;
    toolkit::Watch<toolkit::ValueNotifier<const LKTheme*>> theme_;
    // The user shown last; kept on screen while a rename runs.
    std::optional<UserModel> shownUser_;
    bool renaming_ = false;
    bool wide_ = false;
};

} // namespace veldrun
