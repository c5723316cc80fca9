#pragma once
// A request that did not end in an accepted (2xx) reply, and the text a user
// sees for it.

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <optional>

namespace veldrun {

struct HttpFailure {
    enum class Kind {
        connectionTimeout,
        sendTimeout,
        receiveTimeout,
        badCertificate,
        badResponse, // a reply with a status outside 200-299
        cancel,
        connectionError,
        unknown,
    };

    Kind kind = Kind::unknown;
    std::optional<int> status;
    QByteArray reasonPhrase;
    QByteArray body;

    // "600", "601", ... ; a bad response gives its status.
    [[nodiscard]] QString code() const;
    // The reply's non-empty "detail" text; else the localised text of the
    // kind or status; else the reason phrase; else "Unknown error".
    [[nodiscard]] QString message() const;
};

// The kind of a transport failure (a reply without an HTTP status).
HttpFailure::Kind failureKindOf(QNetworkReply::NetworkError error);

// The "detail" entry of a JSON object body when it is a non-empty text.
std::optional<QString> detailText(const QByteArray& body);

} // namespace veldrun
