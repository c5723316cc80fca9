/*
 * Answers the first request on each loopback connection with the reply stored for its path, or
 * with a 404, and counts it under that path. Each socket's readyRead signal drives serve(), which
 * returns until the blank line ending the request head has arrived, then writes one reply and
 * closes. Everything runs on the event loop, so a test must keep that loop running while it
 * fetches.
 */
#include "veldrun_client/tests/support/tiny_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace veldrun::testing {

TinyHttpServer::TinyHttpServer()
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QUrl TinyHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void TinyHttpServer::setReply(const QString& path, Reply reply)
{
    replies_.insert(path, std::move(reply));
}

void TinyHttpServer::serve(QTcpSocket* socket)
{
    // Bytes that arrive after the reply are drained, so a connection is counted and answered once.
    if (socket->property("served").toBool()) {
        socket->readAll();
        return;
    }
    // Peeking leaves a partial head buffered, so the next readyRead sees it again from its first
    // byte.
    const QByteArray head = socket->peek(64 * 1024);
    if (!head.contains("\r\n\r\n")) {
        return; // wait for the whole request head
    }
    socket->readAll();
    socket->setProperty("served", true);
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
    hits_[path] += 1;

    Reply reply;
    if (auto it = replies_.constFind(path); it != replies_.constEnd()) {
        reply = *it;
    } else {
        reply.status = 404;
        reply.contentType = "text/plain";
        reply.body = "not found";
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    // A claimedLength of 10 with a 4-byte body makes the client see a body cut short.
    out += "Content-Length: " +
           QByteArray::number(reply.claimedLength >= 0 ? reply.claimedLength : reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.headers) {
        out += name + ": " + value + "\r\n";
    }
    out += "Connection: close\r\n\r\n";
    socket->write(out);
    socket->write(reply.body);
    // Qt sends the pending writes before it closes the socket.
    socket->disconnectFromHost();
}

} // namespace veldrun::testing
