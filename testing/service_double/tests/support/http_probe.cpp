/*
 * Sends one HTTP request at a time and blocks the caller until the reply has finished, failed or
 * timed out, then returns what arrived as a ProbeReply. The verb methods only choose the method,
 * body and content type; send() does the work for them in a nested event loop. signIn() goes the
 * same way and stores the token that send() attaches to later requests, so it comes before calls
 * that need a user.
 */
#include "testing/service_double/tests/support/http_probe.h"

#include <QEventLoop>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace service_double::test_support {

// Parsing is told not to throw: a malformed or empty body gives a discarded value, for which
// is_object() and is_array() are false.
Json ProbeReply::json() const
{
    return Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
}

// A "detail" that is not a string, such as the list in a 422 reply, also gives "". The key is
// checked first because operator[] on a const object requires it to exist.
std::string ProbeReply::detail() const
{
    const Json j = json();
    if (j.is_object() && j.contains("detail") && j["detail"].is_string()) {
        return j["detail"].get<std::string>();
    }
    return {};
}

ProbeReply HttpProbe::get(const QString& path, const Query& query)
{
    return send("GET", path, query, {}, {});
}

ProbeReply HttpProbe::post(const QString& path, const Query& query, const QByteArray& body,
                           const QByteArray& contentType)
{
    return send("POST", path, query, body, contentType);
}

ProbeReply HttpProbe::postJson(const QString& path, const Json& body, const Query& query)
{
    return send("POST", path, query, QByteArray::fromStdString(body.dump()), "application/json");
}

ProbeReply HttpProbe::put(const QString& path, const Json& body)
{
    return send("PUT", path, {}, QByteArray::fromStdString(body.dump()), "application/json");
}

ProbeReply HttpProbe::send(const QByteArray& method, const QString& path, const Query& query,
                           const QByteArray& body, const QByteArray& contentType)
{
    QUrl url = base_;
    url.setPath(path, QUrl::TolerantMode);
    if (!query.empty()) {
        QByteArray raw;
        for (const auto& [name, value] : query) {
            if (!raw.isEmpty()) {
                raw += '&';
            }
            // Names and values are encoded before they are joined, so a reserved character inside
            // a value cannot split the query: "a & b" becomes "a%20%26%20b".
            raw += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(raw), QUrl::StrictMode);
    }
    QNetworkRequest request(url);
    if (!token_.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
    }
    if (!contentType.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    }
    // POST and PUT pass their body even when it is empty; other methods use the overload without
    // one.
    QNetworkReply* reply = body.isEmpty() && method != "POST" && method != "PUT"
                               ? manager_.sendCustomRequest(request, method)
                               : manager_.sendCustomRequest(request, method, body);
    ProbeReply result;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // abort() makes the reply emit finished, so a timeout leaves the loop the same way as a
    // complete reply, and timedOut tells them apart.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        result.timedOut = true;
        reply->abort();
    });
    // Each non-empty read is kept as a piece of its own as well as appended, so the pieces joined
    // in order equal the body.
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        const QByteArray block = reply->readAll();
        if (!block.isEmpty()) {
            result.pieces.push_back(block);
            result.body += block;
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs_);
    // If finished was already emitted, nothing would quit the loop any more, so it is not entered.
    if (!reply->isFinished()) {
        loop.exec();
    }
    // An aborted or failed reply is closed: nothing is left to read.
    const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
    if (!rest.isEmpty()) {
        result.pieces.push_back(rest);
        result.body += rest;
    }
    // Without an HTTP response the attribute is invalid and toInt() gives 0, so status 0 means
    // that no status arrived.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    result.error = reply->error();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    reply->deleteLater();
    return result;
}

// Returns an empty string on failure and leaves the earlier token in place, so later calls still
// go out as the previous user.
QString HttpProbe::signIn(const QString& email, const QString& password)
{
    const QByteArray form = "username=" + QUrl::toPercentEncoding(email) + "&password=" +
                            QUrl::toPercentEncoding(password);
    const ProbeReply reply = post(QStringLiteral("/api/v1/app/login"), {}, form, "application/x-www-form-urlencoded");
    const Json j = reply.json();
    if (reply.status != 200 || !j.is_object() || !j.contains("access_token")) {
        return QString();
    }
    token_ = QString::fromStdString(j["access_token"].get<std::string>());
    return token_;
}

}  // namespace service_double::test_support
