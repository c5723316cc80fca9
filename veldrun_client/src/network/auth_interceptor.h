#pragma once
// Adds the stored access token to requests and signs the user out when the
// service answers 401.

#include "toolkit/src/state_scope.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QNetworkRequest;

namespace veldrun {

class AuthInterceptor {
public:
    // Called on a 401 with the failed call's message.
    using SignOut = std::function<void(const QString& message)>;

    explicit AuthInterceptor(toolkit::Scope* root) : root_(root) {}

    // The stored token when there is a non-empty one.
    static std::optional<QString> storedToken();

    // The token of a session whose stored sign-in was forgotten while its
    // sign-out still ends what waits at the service: requests carry it while
    // none is stored, until the sign-out ends (none).
    void holdSessionToken(std::optional<QString> token) { held_ = std::move(token); }
    // The token requests carry: the stored one, else the one held.
    [[nodiscard]] std::optional<QString> sessionToken() const;

    // Sets "Authorization: Bearer <token>" with the session's token, when
    // there is one.
    void onRequest(QNetworkRequest& request) const;
    // The token `request` carries, if any.
    static std::optional<QString> tokenOf(const QNetworkRequest& request);
    // On status 401 to a request that carried the session's token now (or
    // none, while there is none): removes the stored token (not awaited) and
    // calls the sign-out handler. A 401 to a request sent with another token
    // (one of an ended session, or none before a sign-in) ends nothing.
    void onError(std::optional<int> status, const QString& message, const std::optional<QString>& sentToken) const;

    void setSignOut(SignOut signOut) { signOut_ = std::move(signOut); }
    [[nodiscard]] toolkit::Scope* root() const { return root_.data(); }

private:
    QPointer<toolkit::Scope> root_;
    SignOut signOut_;
    std::optional<QString> held_;
};

} // namespace veldrun
