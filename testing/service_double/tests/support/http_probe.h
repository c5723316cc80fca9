#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include <utility>
#include <vector>

namespace service_double::test_support {

using Json = nlohmann::ordered_json;

struct ProbeReply {
    int status = 0;
    QByteArray reason;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    bool timedOut = false;
    std::vector<QByteArray> pieces;  // body blocks in arrival order
    QByteArray contentType;

    Json json() const;
    // The "detail" text of an error body, "" when there is none.
    std::string detail() const;
};

// A small blocking HTTP client for the double's tests: it spins the event
// loop until the reply is complete, so the double (same thread) can answer.
class HttpProbe {
public:
    using Query = std::vector<std::pair<QString, QString>>;

    explicit HttpProbe(QUrl base) : base_(std::move(base)) {}

    void setToken(const QString& token) { token_ = token; }
    void setTimeout(int ms) { timeoutMs_ = ms; }

    ProbeReply get(const QString& path, const Query& query = {});
    ProbeReply post(const QString& path, const Query& query = {}, const QByteArray& body = {},
                    const QByteArray& contentType = {});
    ProbeReply postJson(const QString& path, const Json& body, const Query& query = {});
    ProbeReply put(const QString& path, const Json& body);
    ProbeReply send(const QByteArray& method, const QString& path, const Query& query, const QByteArray& body,
                    const QByteArray& contentType);

    // Signs in with the form call and keeps the token.
    QString signIn(const QString& email, const QString& password);

private:
    QUrl base_;
    QString token_;
    int timeoutMs_ = 5000;
    QNetworkAccessManager manager_;
};

}  // namespace service_double::test_support
