/*
 * Turns a finished reply into HTTP/1.1 bytes on a socket and applies the transport side of a
 * fault. writeReply settles silence, drop, reason phrase and delay first, then send picks between
 * a streamed, cut, split or plain body. Streamed bodies go out as chunks, one per timer step, and
 * a shared StreamEnd makes sure the end is reported once, whichever of the last piece or the lost
 * connection comes first. Delayed steps hold the socket through a QPointer, because it can be
 * destroyed while they wait.
 */
#include "testing/service_double/src/detail/wire.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

namespace service_double::detail {

namespace {

// A reply announces either chunked transfer or a length, not both. The length is that of the whole
// body even when a fault cuts or splits it, so a client can notice that bytes are still due.
QByteArray headOf(const Reply& reply, bool chunked)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                      (reply.reason.isEmpty() ? standardReason(reply.status) : reply.reason) + "\r\n";
    if (!reply.contentType.isEmpty()) {
        head += "Content-Type: " + reply.contentType + "\r\n";
    }
    for (const auto& [name, value] : reply.headers) {
        head += name + ": " + value + "\r\n";
    }
    head += chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                    : "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "\r\n";
    return head;
}

// Calls its function once, the first time it is called.
class StreamEnd {
public:
    explicit StreamEnd(std::function<void()> function) : function_(std::move(function)) {}
    void call()
    {
        if (function_) {
            // The member is emptied before the function runs, so a call made from inside that
            // function does nothing.
            std::exchange(function_, nullptr)();
        }
    }

private:
    std::function<void()> function_;
};

QByteArray chunk(const QByteArray& data)
{
    // HTTP chunk sizes are hexadecimal: 26 bytes of data start with "1a".
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

// Writes one piece, then schedules itself for the next index until the pieces run out. The shared
// reply keeps the pieces alive between timer steps.
void writeStream(const QPointer<QTcpSocket>& socket, std::shared_ptr<const Reply> reply, size_t next,
                 const std::shared_ptr<StreamEnd>& ended)
{
    if (!socket) {
        return;
    }
    if (next >= reply->pieces.size()) {
        // A chunk of size zero tells the client that the body is complete.
        socket->write("0\r\n\r\n");
        ended->call();
        return;
    }
    // An empty piece would be written as a zero-size chunk and end the body early, so it only
    // contributes its pause.
    if (!reply->pieces[next].isEmpty()) {
        socket->write(chunk(reply->pieces[next]));
    }
    socket->flush();
    // With the socket as context object, the timer does not fire once the socket is destroyed.
    QTimer::singleShot(reply->piecePauseMs, socket.data(),
                       [socket, reply, next, ended] { writeStream(socket, reply, next + 1, ended); });
}

void send(const QPointer<QTcpSocket>& socket, const Reply& reply, const Fault* fault,
          const std::shared_ptr<StreamEnd>& ended)
{
    if (!socket) {
        return;
    }
    // Streamed replies return here, so cutAfter and splitAt have no effect on them.
    if (reply.streamed) {
        socket->write(headOf(reply, true));
        socket->flush();
        writeStream(socket, std::make_shared<const Reply>(reply), 0, ended);
        return;
    }
    const QByteArray head = headOf(reply, false);
    if (fault != nullptr && fault->cutAfter) {
        // With a 10-byte body and cutAfter 4, the head announces 10 bytes but only 4 follow.
        // disconnectFromHost still sends what is waiting to be written before it closes.
        socket->write(head + reply.body.left(*fault->cutAfter));
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    if (fault != nullptr && fault->splitAt) {
        // The remainder is copied because the reply may be gone when the timer fires.
        const QByteArray rest = reply.body.mid(*fault->splitAt);
        socket->write(head + reply.body.left(*fault->splitAt));
        socket->flush();
        QTimer::singleShot(fault->splitPauseMs, socket.data(), [socket, rest] {
            if (socket) {
                socket->write(rest);
            }
        });
        return;
    }
    socket->write(head + reply.body);
}

}  // namespace

QByteArray standardReason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
    }
}

void writeReply(QTcpSocket* rawSocket, Reply reply, const Fault* fault, std::function<void()> streamEnded)
{
    const QPointer<QTcpSocket> socket(rawSocket);
    // Pieces written apart in time must also travel apart.
    rawSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A stream ends with its last piece, or with its connection: from now,
    // so one whose client leaves during a delay or silence ends too.
    std::shared_ptr<StreamEnd> ended;
    if (reply.streamed) {
        ended = std::make_shared<StreamEnd>(std::move(streamEnded));
        QObject::connect(rawSocket, &QAbstractSocket::disconnected, [ended] { ended->call(); });
        QObject::connect(rawSocket, &QObject::destroyed, [ended] { ended->call(); });
    }
    if (fault != nullptr) {
        // Nothing is written and the connection stays open, so the client is left waiting. This is
        // tested before drop and wins when both are set.
        if (fault->silent) {
            return;
        }
        if (fault->drop) {
            socket->disconnectFromHost();
            return;
        }
        if (!fault->reasonPhrase.isEmpty()) {
            reply.reason = fault->reasonPhrase;
        }
    }
    if (fault != nullptr && fault->delayMs > 0) {
        // The fault is copied because the caller's pointer need not stay valid until the timer
        // fires.
        const std::optional<Fault> kept(*fault);
        QTimer::singleShot(fault->delayMs, rawSocket, [socket, reply, kept, ended] {
            send(socket, reply, &*kept, ended);
        });
        return;
    }
    send(socket, reply, fault, ended);
}

}  // namespace service_double::detail
