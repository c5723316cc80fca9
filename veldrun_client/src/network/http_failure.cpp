/*
 * Sorts a failed request into a kind and turns that kind into the code and the text a caller gets.
 * A transport error goes through failureKindOf first; code() and message() then each switch on the
 * stored kind. Only badResponse leaves those switches early, to be answered from the status, the
 * body and the reason phrase. A new kind therefore needs a case in both switches, or it would be
 * handled as if a reply had arrived.
 */
#include "veldrun_client/src/network/http_failure.h"

#include "veldrun_client/generated/s.h"

#include <nlohmann/json.hpp>

namespace veldrun {

std::optional<QString> detailText(const QByteArray& body)
{
    // The last argument turns exceptions off: an empty body or an HTML error page gives a
    // discarded value, which is not an object and so ends at the next check.
    const auto json = nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto detail = json.find("detail");
    // The type test has to come before get_ref, which throws when the entry is not a string.
    if (detail == json.end() || !detail->is_string() || detail->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return QString::fromStdString(detail->get<std::string>());
}

// Never gives sendTimeout, receiveTimeout or badResponse; whoever builds the failure has to set
// those kinds itself.
HttpFailure::Kind failureKindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return HttpFailure::Kind::cancel;
    case QNetworkReply::SslHandshakeFailedError:
        return HttpFailure::Kind::badCertificate;
    case QNetworkReply::TimeoutError:
        return HttpFailure::Kind::connectionTimeout;
    // A proxy time-out belongs to this group too, so its code is "603" and not the "600" of
    // TimeoutError.
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return HttpFailure::Kind::connectionError;
    default:
        break;
    }
    return HttpFailure::Kind::unknown;
}

QString HttpFailure::code() const
{
    switch (kind) {
    case Kind::connectionTimeout:
    case Kind::sendTimeout:
    case Kind::unknown:
        return QStringLiteral("600");
    case Kind::receiveTimeout:
        return QStringLiteral("601");
    case Kind::badCertificate:
        return QStringLiteral("602");
    case Kind::connectionError:
        return QStringLiteral("603");
    case Kind::cancel:
        return QStringLiteral("700");
    case Kind::badResponse:
        break;
    }
    // Only a bad response gets here: status 404 gives "404", and no status gives "701".
    return status.has_value() ? QString::number(*status) : QStringLiteral("701");
}

namespace {

QString statusMessage(std::optional<int> status, const QByteArray& reasonPhrase)
{
    const S& s = S::current();
    // No case matches 0, so a missing status ends at the reason phrase like any unlisted one.
    switch (status.value_or(0)) {
    case 400:
        return s.syntaxError();
    case 401:
        return s.permissionDenied();
    case 403:
        return s.serverRefused();
    case 404:
        return s.cannotReachServer();
    case 405:
        return s.reqMethodForbidden();
    case 500:
        return s.serverInternalError();
    case 502:
        return s.invalidReq();
    case 503:
        return s.serverDown();
    case 505:
        return s.unsupportedProtocol();
    default:
        break;
    }
    return reasonPhrase.isEmpty() ? s.unknownError() : QString::fromUtf8(reasonPhrase);
}

} // namespace

QString HttpFailure::message() const
{
    const S& s = S::current();
    switch (kind) {
    case Kind::connectionTimeout:
        return s.connectionTimeout();
    case Kind::sendTimeout:
        return s.sendTimeout();
    case Kind::receiveTimeout:
        return s.responseTimeout();
    case Kind::badCertificate:
        return s.badCertificate();
    case Kind::cancel:
        return s.canceled();
    case Kind::connectionError:
        return s.connectionError();
    case Kind::unknown:
        return s.unknownError();
    case Kind::badResponse:
        break;
    }
    // The service's own words win over the status text: a 404 with {"detail":"No such room"} shows
    // "No such room", while {"detail":""} falls through to the text for 404.
    if (const std::optional<QString> detail = detailText(body)) {
        return *detail;
    }
    return statusMessage(status, reasonPhrase);
}

} // namespace veldrun
