#include "veldrun_client/src/provider/auth_notifier.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/core/ui_feedback.h"
#include "veldrun_client/src/network/account_api.h"
#include "veldrun_client/src/network/auth_interceptor.h"
#include "veldrun_client/src/network/failure_text.h"
#include "veldrun_client/src/network/http_client.h"
#include "veldrun_client/src/provider/user_state.h"
#include "veldrun_client/src/util/cache_util.h"

#include <nlohmann/json.hpp>

#include <qcoro/qcorosignal.h>

#include <exception>
#include <utility>

namespace veldrun {

namespace {

const QString kAuthNotifierTokenKey = QString::fromLatin1(cache_keys::authToken);

// The text a failed call shows; never empty.
template <class T>
QString authFailureText(const ApiResult<T>& result)
{
    return result.message().isEmpty() ? S::current().unknownError() : result.message();
}

QCoro::Task<void> authStoreToken(const QString& token)
{
    co_await CacheUtil::instance().setString(kAuthNotifierTokenKey, token);
}

QCoro::Task<void> authRemoveStoredToken()
{
    if (CacheUtil::initialized()) {
        co_await CacheUtil::instance().remove(kAuthNotifierTokenKey);
    }
}

} // namespace

struct AuthNotifier::Refresh {
    bool renewed = false;
    // The service refused the stored token.
    bool rejected = false;
    QString message;
};

AuthNotifier::AuthNotifier(std::shared_ptr<UiFeedback> feedback, QObject* parent)
    : Notifier<AuthState>(AuthState::initial(), parent), feedback_(std::move(feedback))
{
}

void AuthNotifier::signIn(const UserModel& user)
{
    expired_ = false;
    // Someone else than the user whose state the app holds: nothing of
    // theirs stays.
    const QString id = QString::fromStdString(user.id());
    const QString before = hasSession() ? sessionUserId() : endedUserId_;
    if (!before.isEmpty() && before != id) {
        endUserState();
    }
    endedUserId_.clear();
    sessionUser_ = id;
    setState(AuthState::authenticated(user));
}

bool AuthNotifier::hasSession() const
{
    return sessionUser_.has_value() || state().signedIn();
}

QString AuthNotifier::sessionUserId() const
{
    if (state().user.has_value()) {
        return QString::fromStdString(state().user->id());
    }
    return sessionUser_.value_or(QString());
}

void AuthNotifier::beginLoading()
{
    // A loading state holds no user: the one signed in before stays the
    // session's.
    if (state().signedIn() && !sessionUser_.has_value()) {
        sessionUser_ = sessionUserId();
    }
    setState(AuthState::loading());
}

void AuthNotifier::endSession(bool signOut)
{
    if (!hasSession()) {
        return;
    }
    const QString id = sessionUserId();
    sessionUser_.reset();
    if (signOut) {
        endedUserId_.clear();
        endUserState();
    } else {
        endedUserId_ = id;
    }
}

void AuthNotifier::endUserState()
{
    if (userStateEnded_) {
        toolkit::guard(userStateEnded_, toolkit::Dropped{"dropping the user's state"});
    }
}

bool AuthNotifier::expireSession(const QString& message)
{
    if (hasSession()) {
        expired_ = true;
        // A sign-out on its way has no session left to carry.
        holdSessionToken(std::nullopt);
        endSession(false);
        // Replies still on their way belong to the ended session.
        sessionTag_.invalidate();
        userTag_.invalidate();
        const QString text = S::current().signInAgain();
        setState(AuthState::unauthenticated(text));
        toast(text);
        return true;
    }
    // Further refusals of the ended session say nothing more.
    if (!expired_) {
        (void)logout(message);
    }
    return false;
}

void AuthNotifier::toast(const QString& text) const
{
    if (feedback_) {
        toolkit::guard([&] { feedback_->showToast(text); }, toolkit::Dropped{"showing a toast"});
    }
}

bool AuthState::restoring() const
{
    return status == AuthStatus::loading ||
        (status == AuthStatus::initial && AuthInterceptor::storedToken().has_value());
}

QString AuthNotifier::fullNameFromEmail(const QString& email)
{
    return email.section(QLatin1Char('@'), 0, 0);
}

void AuthNotifier::initialize()
{
    (void)initAuth(true);
}

QCoro::Task<LoadOutcome> AuthNotifier::initAuth(bool reset)
{
    if (!AuthInterceptor::storedToken().has_value()) {
        co_return LoadOutcome{};
    }
    // A sign-out meanwhile wins: nothing after it is stored or shown.
    const RequestTag::Value session = sessionTag_.current();
    const AuthState before = state();
    if (reset) {
        beginLoading();
        const auto refresh = co_await whileMounted(renewToken(session));
        if (!refresh || !sessionTag_.isCurrent(session)) {
            co_return LoadOutcome::superseded();
        }
        if (!refresh->renewed) {
            if (refresh->rejected) {
                co_await logout(refresh->message);
            } else {
                setState(before);
                toast(refresh->message);
            }
            co_return LoadOutcome::failed(refresh->message);
        }
    }
    const RequestTag::Value load = userTag_.next();
    const auto reply = co_await whileMounted(apiGetMe());
    if (!reply || !sessionTag_.isCurrent(session)) {
        co_return LoadOutcome::superseded();
    }
    const ApiResult<UserModel>& me = *reply;
    if (me.data().has_value()) {
        // A user record taken since this load began is newer.
        if (!userTag_.isCurrent(load)) {
            co_return LoadOutcome::superseded();
        }
        signIn(*me.data());
        co_return LoadOutcome{};
    }
    const QString failure = authFailureText(me);
    if (me.credentialsRejected()) {
        // A 401 has ended the session and said so already.
        if (!expired_) {
            co_await logout(failure);
        }
    } else {
        // A transient failure: the stored token and the former state stay.
        if (reset && state().status == AuthStatus::loading) {
            setState(before);
        }
        toast(failure);
    }
    co_return LoadOutcome::failed(failure);
}

QCoro::Task<AuthNotifier::Refresh> AuthNotifier::renewToken(RequestTag::Value session)
{
    const auto self = toolkit::alive(this);
    Refresh out;
    try {
        const ApiResult<AuthToken> result = co_await apiRefreshToken();
        if (!self || !sessionTag_.isCurrent(session)) {
            // Signed out meanwhile: the new token is not kept.
            co_return out;
        }
        if (!result.data().has_value()) {
            out.rejected = result.credentialsRejected();
            out.message = authFailureText(result);
            co_return out;
        }
        const QString token = QString::fromStdString(result.data()->accessToken());
        co_await authStoreToken(token);
        out.renewed = true;
    } catch (...) {
        out.message = thrownFailureText(std::current_exception(), "renewing the token");
    }
    co_return out;
}

QCoro::Task<bool> AuthNotifier::refreshToken()
{
    const RequestTag::Value session = sessionTag_.current();
    const Refresh refresh = co_await renewToken(session);
    co_return refresh.renewed;
}

QCoro::Task<void> AuthNotifier::login(QString account, QString password)
{
    beginLoading();
    const auto result = co_await whileMounted(apiLogin(account, password));
    if (!result) {
        co_return;
    }
    if (result->data().has_value()) {
        (void)storeTokenAndLoadUser(QString::fromStdString(result->data()->accessToken()));
        co_return;
    }
    const QString failure = authFailureText(*result);
    co_await logout(failure);
}

QCoro::Task<void> AuthNotifier::storeTokenAndLoadUser(QString token)
{
    const auto self = toolkit::alive(this);
    std::optional<QString> storeError;
    try {
        co_await authStoreToken(token);
    } catch (...) {
        storeError = thrownFailureText(std::current_exception(), "storing the token");
    }
    if (storeError.has_value()) {
        if (self) {
            co_await logout(*storeError);
        }
        co_return;
    }
    const ApiResult<UserModel> me = co_await apiGetMe();
    if (!self) {
        co_return;
    }
    if (me.data().has_value()) {
        // The signed-in user outdates the reloads begun before.
        userTag_.invalidate();
        signIn(*me.data());
    } else {
        const QString failure = authFailureText(me);
        co_await logout(failure);
    }
}

QCoro::Task<void> AuthNotifier::signup(QString email, QString password, QString code, QString inviteCode)
{
    beginLoading();
    const QString fullName = fullNameFromEmail(email);
    const auto result = co_await whileMounted(apiSignup(email, password, code, fullName, inviteCode));
    if (!result) {
        co_return;
    }
    if (result->data().has_value()) {
        (void)storeTokenAndLoadUser(QString::fromStdString(result->data()->accessToken()));
        co_return;
    }
    const QString text = authFailureText(*result);
    endSession(false);
    setState(AuthState::unauthenticated(text));
    toast(text);
}

QCoro::Task<bool> AuthNotifier::sendVerificationCode(QString email, QString type)
{
    const auto result = co_await whileMounted(apiSendVerificationCode(email, type));
    if (!result) {
        co_return false;
    }
    if (result->success()) {
        toast(result->message());
        co_return true;
    }
    toast(authFailureText(*result));
    co_return false;
}

QCoro::Task<bool> AuthNotifier::recoverPassword(QString code, QString email, QString newPassword)
{
    beginLoading();
    const auto result = co_await whileMounted(apiRecoverPassword(email, code, newPassword));
    if (!result) {
        co_return false;
    }
    if (result->success()) {
        // The service's reply first, so that the sign-in page's "please login"
        // toast, shown on the state change, is the one left.
        toast(result->message());
        endSession(false);
        setState(AuthState::unauthenticated(S::current().passwordResetSuccess()));
        co_return true;
    }
    const QString text = authFailureText(*result);
    endSession(false);
    setState(AuthState::unauthenticated(text));
    toast(text);
    co_return false;
}

QCoro::Task<bool> AuthNotifier::updateUser(QString fullName)
{
    const RequestTag::Value session = sessionTag_.current();
    const AuthState before = state();
    beginLoading();
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    fields["full_name"] = fullName.toStdString();
    const auto result = co_await whileMounted(apiUpdateMe(fields));
    if (!result || !sessionTag_.isCurrent(session)) {
        co_return false;
    }
    if (result->data().has_value()) {
        // The renamed user outdates the reloads begun before.
        userTag_.invalidate();
        signIn(*result->data());
        co_return true;
    }
    if (result->credentialsRejected()) {
        const QString failure = authFailureText(*result);
        co_await logout(failure);
        co_return false;
    }
    setState(before);
    toast(authFailureText(*result));
    co_return false;
}

QCoro::Task<void> AuthNotifier::logout(std::optional<QString> msg)
{
    // At once: replies still on their way are outdated, and a sign-out
    // running or waiting for its answer ends here.
    sessionTag_.invalidate();
    userTag_.invalidate();
    signOutTag_.invalidate();
    signingOut_ = false;
    signOutToken_.reset();
    holdSessionToken(std::nullopt);
    // A user who signs out leaves nothing behind, also while a rename is on
    // its way; a failed sign-in keeps the state of a user whose session
    // ended, who may sign in again.
    endSession(true);
    const auto self = toolkit::alive(this);
    try {
        co_await authRemoveStoredToken();
    } catch (...) {
        // The token is gone from memory at once; the secret store may lag.
    }
    if (!self) {
        co_return;
    }
    setState(AuthState::unauthenticated(msg));
    toast(msg.value_or(logoutSuccess));
}

void AuthNotifier::holdSessionToken(std::optional<QString> token)
{
    if (httpClientInitialized()) {
        httpClient().authInterceptor().holdSessionToken(std::move(token));
    }
}

QCoro::Task<void> AuthNotifier::forgetStoredSignIn()
{
    const auto self = toolkit::alive(this);
    ++forgetting_;
    try {
        co_await authRemoveStoredToken();
    } catch (...) {
        // The token is gone from memory at once; the secret store may lag.
    }
    if (self && --forgetting_ == 0) {
        emit storedSignInForgotten();
    }
}

QCoro::Task<> AuthNotifier::afterStoredSignInForgotten()
{
    const auto self = toolkit::alive(this);
    while (self && forgetting_ > 0) {
        co_await qCoro(this, &AuthNotifier::storedSignInForgotten);
    }
}

QCoro::Task<void> AuthNotifier::keepSignIn()
{
    const std::optional<QString> token = std::exchange(signOutToken_, std::nullopt);
    signingOut_ = false;
    signOutTag_.invalidate();
    const auto self = toolkit::alive(this);
    bool held = false;
    if (token && hasSession() && !expired_) {
        try {
            co_await authStoreToken(*token);
        } catch (...) {
            // Held in memory all the same: this run stays signed in.
            held = true;
        }
    }
    if (self && !signingOut_ && !held) {
        holdSessionToken(std::nullopt);
    }
}

QCoro::Task<SignOutOutcome> AuthNotifier::signOut()
{
    using Ended = SignOutOutcome::Ended;
    const auto self = toolkit::alive(this);
    const RequestTag::Value mine = signOutTag_.next();
    const RequestTag::Value session = sessionTag_.current();
    const bool endsWhatWaits = beforeSignOut_ && hasSession() && !expired_;
    // Forgotten at once: the app closed from here on starts signed out. The
    // calls that end what waits carry the token held in memory.
    signingOut_ = true;
    if (const std::optional<QString> stored = AuthInterceptor::storedToken()) {
        signOutToken_ = stored;
    }
    holdSessionToken(signOutToken_);
    co_await forgetStoredSignIn();
    if (!self || !signOutTag_.isCurrent(mine)) {
        co_return SignOutOutcome{.ended = Ended::outdated, .message = QString()};
    }
    if (endsWhatWaits && sessionTag_.isCurrent(session)) {
        QCoro::Task<SignOutOutcome> before = beforeSignOut_();
        const std::optional<SignOutOutcome> met =
            co_await toolkit::guarded(std::move(before), toolkit::Dropped{"ending what waits for the user"});
        // Answered meanwhile (the user gave up waiting), or gone.
        if (!self || !signOutTag_.isCurrent(mine)) {
            co_return SignOutOutcome{.ended = Ended::outdated, .message = QString()};
        }
        if (met && hasSession() && sessionTag_.isCurrent(session)) {
            if (met->ended == Ended::battle) {
                // The user stays with the battle.
                co_await keepSignIn();
                co_return *met;
            }
            if (met->ended == Ended::stillOpen) {
                co_return *met;
            }
        }
        // The session ended meanwhile: the user asked to sign out all the
        // same, so nothing of theirs stays.
        if (!hasSession() && !endedUserId_.isEmpty()) {
            endedUserId_.clear();
            endUserState();
        }
    }
    co_await logout();
    co_return SignOutOutcome{.ended = Ended::signedOut, .message = QString()};
}

QCoro::Task<void> AuthNotifier::signOutAnyway()
{
    if (!signingOut_) {
        co_return;
    }
    // Nothing of the user's stays in memory either.
    if (!hasSession() && !endedUserId_.isEmpty()) {
        endedUserId_.clear();
        endUserState();
    }
    co_await logout();
}

QCoro::Task<void> AuthNotifier::staySignedIn()
{
    if (signingOut_) {
        co_await keepSignIn();
    }
}

const toolkit::Holder<AuthNotifier> authProvider("authProvider", [](toolkit::Ref& ref) {
    auto notifier = std::make_unique<AuthNotifier>(ref.read(uiFeedbackProvider));
    const QPointer<toolkit::Scope> scope(ref.scope());
    notifier->setUserStateEnded([scope] {
        if (!scope.isNull()) {
            forgetUserState(*scope);
        }
    });
    notifier->setBeforeSignOut([scope] { return endWhatWaitsForUser(scope); });
    return notifier;
});

void installSignOutHook(HttpClient& client, std::function<void()> sessionEnded)
{
    const QPointer<toolkit::Scope> root(client.authInterceptor().root());
    client.authInterceptor().setSignOut([root, sessionEnded = std::move(sessionEnded)](const QString& message) {
        if (root.isNull()) {
            return;
        }
        toolkit::guard(
            [&] {
                if (root->notifier(authProvider)->expireSession(message) && sessionEnded) {
                    sessionEnded();
                }
            },
            toolkit::Dropped{"signing out"});
    });
}

} // namespace veldrun
