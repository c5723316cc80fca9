#pragma once
// Whether the user is signed in and who the user is; sign-in, sign-up,
// verification codes, password recovery, renaming and sign-out.

#include "toolkit/src/notifier.h"
#include "toolkit/src/state_scope.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/model/account/user_model.h"
#include "veldrun_client/src/provider/notifier_call.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace veldrun {

class HttpClient;

enum class AuthStatus { initial, loading, authenticated, unauthenticated };

struct AuthState {
    AuthStatus status = AuthStatus::initial;
    std::optional<UserModel> user;
    // The message of an unauthenticated state.
    std::optional<QString> msg;

    static AuthState initial() { return {}; }
    static AuthState loading() { return {AuthStatus::loading, std::nullopt, std::nullopt}; }
    static AuthState authenticated(UserModel user) { return {AuthStatus::authenticated, std::move(user), std::nullopt}; }
    static AuthState unauthenticated(std::optional<QString> msg = std::nullopt)
    {
        return {AuthStatus::unauthenticated, std::nullopt, std::move(msg)};
    }

    [[nodiscard]] bool signedIn() const { return status == AuthStatus::authenticated; }
    // Whether a sign-in restore runs, or is about to start from a stored
    // token: who the user is is not decided yet.
    [[nodiscard]] bool restoring() const;
};

// How the user's own sign-out went.
struct SignOutOutcome {
    enum class Ended {
        // Signed out: nothing of the user's waits at the service any more.
        signedOut,
        // A battle of the user's began, or runs: the sign-out stopped, the
        // user stays signed in and the battle opens.
        battle,
        // What waits for the user at the service could not be ended:
        // `message` says what stays open and why. The sign-out waits for the
        // user's answer: signOutAnyway() or staySignedIn().
        stillOpen,
        // The sign-out was answered or ended some other way meanwhile (the
        // session ended, the notifier went).
        outdated,
    };

    Ended ended = Ended::signedOut;
    QString message;
};

class AuthNotifier : public toolkit::Notifier<AuthState> {
    Q_OBJECT
public:
    static inline const QString logoutSuccess = QStringLiteral("logout success");

    explicit AuthNotifier(std::shared_ptr<UiFeedback> feedback, QObject* parent = nullptr);

    // Starts initAuth(reset = true) without waiting.
    void initialize();
    // Restores (reset: refreshes the token first) or reloads the user from
    // the stored token; nothing without one. Signs out only when the service
    // refuses the credentials (401/403); other failures keep the token and
    // the state and are shown as a toast. A sign-out while it runs wins:
    // its replies then change nothing; of two reloads the newer one's user
    // is kept. Answers how it ended: outdated by a sign-out (or the
    // notifier's release), failed with the text it toasted (or that ended
    // the session), else done.
    QCoro::Task<LoadOutcome> initAuth(bool reset = false);
    // Renews the stored token.
    QCoro::Task<bool> refreshToken();
    // Completes once the sign-in was answered; the user record follows
    // (watch the state).
    QCoro::Task<void> login(QString account, QString password);
    QCoro::Task<void> signup(QString email, QString password, QString code, QString inviteCode);
    // `type`: "register" or "resetpwd". The state is not touched.
    QCoro::Task<bool> sendVerificationCode(QString email, QString type);
    QCoro::Task<bool> recoverPassword(QString code, QString email, QString newPassword);
    // Renames the user; a failure keeps the former state (signs out on a
    // refused token) and is shown as a toast; a sign-out meanwhile wins.
    // Answers whether it worked.
    QCoro::Task<bool> updateUser(QString fullName);
    // The user's own sign-out, the one a page calls. The stored sign-in is
    // forgotten at once (a close from then on starts signed out); what waits
    // for the user at the service ends first (setBeforeSignOut), its calls
    // carrying the token held in memory; then the user is signed out as
    // logout() does. A battle met on the way stops it (the stored sign-in
    // comes back); what could not be ended waits for the user's answer.
    QCoro::Task<SignOutOutcome> signOut();
    // The answers to a sign-out that left something open: signs out all the
    // same, or stays signed in (the stored sign-in comes back unless the
    // session ended meanwhile). Nothing without a sign-out waiting.
    QCoro::Task<void> signOutAnyway();
    QCoro::Task<void> staySignedIn();
    // A sign-out runs or waits for its answer.
    [[nodiscard]] bool signingOut() const { return signingOut_; }
    // The stored sign-in a sign-out forgot is still being removed from its
    // store (the platform's secret store answers later).
    [[nodiscard]] bool forgettingStoredSignIn() const { return forgetting_ > 0; }
    // Returns once no removal of the stored sign-in is on its way.
    QCoro::Task<> afterStoredSignInForgotten();
    // The service answered 401 (the interceptor has removed the token). A
    // running session (also one whose rename met the 401) ends:
    // unauthenticated with "please sign in again", toasted once however many
    // requests the service refuses until the next sign-in; answers true.
    // Otherwise (no session) it signs out with `message` as logout does, or
    // says nothing more after an ended session; answers false.
    bool expireSession(const QString& message);
    // The user whose session ended without a sign-out (a 401), until the
    // next sign-in or sign-out; empty otherwise.
    [[nodiscard]] const QString& endedUserId() const { return endedUserId_; }
    // Whether a user's session runs: signed in, or signed in before the
    // rename or sign-in now on its way (whose state holds no user).
    [[nodiscard]] bool hasSession() const;
    // The user of the running session; empty without one.
    [[nodiscard]] QString sessionUserId() const;
    // Called when what the app holds in memory for a user must go: the user
    // signed out, or someone else signed in after the user's session ended.
    void setUserStateEnded(std::function<void()> ended) { userStateEnded_ = std::move(ended); }
    // Called by signOut() while the session still runs: ends what waits for
    // the user, answering signedOut when nothing stays.
    void setBeforeSignOut(std::function<QCoro::Task<SignOutOutcome>()> before) { beforeSignOut_ = std::move(before); }

signals:
    // The last removal of the stored sign-in on its way has ended.
    void storedSignInForgotten();

public:

    // The full name sent on sign-up: the e-mail up to its first "@".
    [[nodiscard]] static QString fullNameFromEmail(const QString& email);

private:
    struct Refresh;
    // Removes the stored token, signs out and toasts `msg` ("logout success"
    // without one). Ending a running session (also while a rename is on its
    // way) ends the user's state. What fails to sign in or to restore a
    // sign-in ends here; the user's own sign-out is signOut(), an expiry
    // expireSession().
    QCoro::Task<void> logout(std::optional<QString> msg = std::nullopt);
    // Renews and stores the token unless signed out since `session`.
    QCoro::Task<Refresh> renewToken(RequestTag::Value session);
    QCoro::Task<void> storeTokenAndLoadUser(QString token);
    void signIn(const UserModel& user);
    void toast(const QString& text) const;
    // Holds `token` (or none) for the client's requests while none is
    // stored.
    static void holdSessionToken(std::optional<QString> token);
    // Removes the stored token, counted until its store has it gone.
    QCoro::Task<void> forgetStoredSignIn();
    // Puts the token the sign-out forgot back in the store, unless the
    // session ended; the sign-out ends.
    QCoro::Task<void> keepSignIn();

    void endUserState();
    void beginLoading();
    // The running session ends: a sign-out drops the user's state at once;
    // otherwise it is kept for the user's return and dropped when someone
    // else signs in.
    void endSession(bool signOut);

    std::shared_ptr<UiFeedback> feedback_;
    std::function<void()> userStateEnded_;
    std::function<QCoro::Task<SignOutOutcome>()> beforeSignOut_;
    // The user's sign-out runs, or waits for its answer.
    bool signingOut_ = false;
    // The token the running sign-out forgot from the store.
    std::optional<QString> signOutToken_;
    // Moved by each sign-out and by its answer: a late end of what waits
    // changes nothing.
    RequestTag signOutTag_;
    // Removals of the stored token on their way.
    int forgetting_ = 0;
    // A 401 ended the session; cleared by the next sign-in.
    bool expired_ = false;
    // The user of the running session: taken at sign-in, kept while a rename
    // or another sign-in is on its way, gone when the session ends.
    std::optional<QString> sessionUser_;
    // The user whose state the app still holds after their session ended.
    QString endedUserId_;
    // Moved by every sign-out and ended session: what was asked before is
    // outdated.
    RequestTag sessionTag_;
    // The reloads of the user record: only the newest one's user is kept,
    // and a user taken from a sign-in or rename outdates them all.
    RequestTag userTag_;
};

// The one authentication notifier of the run.
extern const toolkit::Holder<AuthNotifier> authProvider;

// Makes a 401 reply of `client` end the session through the authentication
// notifier of the client's root scope (expireSession, with the failed call's
// message); `sessionEnded` runs when a signed-in user's session ended.
void installSignOutHook(HttpClient& client, std::function<void()> sessionEnded = {});

} // namespace veldrun
