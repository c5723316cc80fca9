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

    // Sets "Authorization: Bearer <token>" when a non-empty token is stored.
    void onRequest(QNetworkRequest& request) const;
    // The token `request` carries, if any.
    static std::optional<QString> tokenOf(const QNetworkRequest& request);
    // On status 401 to a request that carried the token stored now (or none,
    // while none is stored): removes the stored token (not awaited) and calls
    // the sign-out handler. A 401 to a request sent with another token (one
    // of an ended session, or none before a sign-in) ends nothing.
    void onError(std::optional<int> status, const QString& message, const std::optional<QString>& sentToken) const;

    void setSignOut(SignOut signOut) { signOut_ = std::move(signOut); }
    [[nodiscard]] toolkit::Scope* root() const { return root_.data(); }

private:
    QPointer<toolkit::Scope> root_;
    SignOut signOut_;
};

} // namespace veldrun
