#pragma once
// A minimal HTTP/1.1 server on 127.0.0.1 for tests that fetch raw bytes:
// one canned reply per path, every reply closes its connection.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace veldrun::testing {

class TinyHttpServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray contentType = "application/octet-stream";
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers; // extra headers
        // A Content-Length to claim instead of the body's; the connection
        // closes after the body.
        qint64 claimedLength = -1;
    };

    TinyHttpServer();

    // Listening on 127.0.0.1 at a free port.
    [[nodiscard]] bool isListening() const { return server_.isListening(); }
    [[nodiscard]] QUrl url(const QString& path) const;
    void setReply(const QString& path, Reply reply);
    // Requests seen per path (404 replies included).
    [[nodiscard]] int hits(const QString& path) const { return hits_.value(path); }

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, Reply> replies_;
    QHash<QString, int> hits_;
};

} // namespace veldrun::testing
