/*
 * Ties the access token to requests and decides whether a 401 ends the session. onRequest() writes
 * the token that sessionToken() picks, tokenOf() reads one back from a request, and onError()
 * compares the token a call was sent with to the current one before it removes the stored token
 * and calls the sign-out handler.
 */
#include "veldrun_client/src/network/auth_interceptor.h"

#include "veldrun_client/src/util/cache_util.h"

#include <QNetworkRequest>

namespace veldrun {

std::optional<QString> AuthInterceptor::storedToken()
{
    if (!CacheUtil::initialized()) {
        return std::nullopt;
    }
    std::optional<QString> token = CacheUtil::instance().get<QString>(cache_keys::authToken);
    if (!token.has_value() || token->isEmpty()) {
        return std::nullopt;
    }
    return token;
}

std::optional<QString> AuthInterceptor::sessionToken() const
{
    std::optional<QString> stored = storedToken();
    return stored ? stored : held_;
}

void AuthInterceptor::onRequest(QNetworkRequest& request) const
{
    if (const std::optional<QString> token = sessionToken()) {
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + token->toUtf8());
    }
}

std::optional<QString> AuthInterceptor::tokenOf(const QNetworkRequest& request)
{
    static const QByteArray bearer = QByteArrayLiteral("Bearer ");
    const QByteArray header = request.rawHeader(QByteArrayLiteral("Authorization"));
    // "Bearer " with nothing after it counts as no token, just as storedToken() treats an empty
    // one as absent.
    if (!header.startsWith(bearer) || header.size() == bearer.size()) {
        return std::nullopt;
    }
    return QString::fromUtf8(header.mid(bearer.size()));
}

void AuthInterceptor::onError(std::optional<int> status, const QString& message,
                              const std::optional<QString>& sentToken) const
{
    // An empty status compares unequal to 401, so a failure without a status ends nothing.
    if (status != 401) {
        return;
    }
    // Only the session of the token the request carried can end here.
    if (sentToken != sessionToken()) {
        return;
    }
    if (CacheUtil::initialized()) {
        // The removal from memory happens at once; the secret store follows.
        (void)CacheUtil::instance().remove(QString::fromLatin1(cache_keys::authToken));
    }
    if (signOut_) {
        signOut_(message);
    }
}

} // namespace veldrun
