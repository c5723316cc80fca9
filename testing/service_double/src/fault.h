#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace service_double {

// A scripted misbehaviour of one route. Faults that replace the reply
// (status, raw body, drop, silence) keep the route's own handler from
// running, so no state changes; delay, reason phrase, cut and split only
// change how the route's real reply travels, dropped keys what it holds; a held reply waits for
// ServiceDouble::releaseHeld, and a request handled late waits there before
// its handler runs.
struct Fault {
    enum class DetailKind { Text, List, Absent };

    std::optional<int> status;        // reply with this status and a "detail" body
    DetailKind detailKind = DetailKind::Text;
    QString detail;                   // the text of a Text detail (may be empty)
    std::optional<QByteArray> body;   // raw body, sent as is (malformed or wrongly typed)
    QByteArray contentType = "application/json";
    QByteArray reasonPhrase;          // status line text; empty gives the standard one
    int delayMs = 0;                  // hold the whole reply back
    bool drop = false;                // close the connection without answering
    bool silent = false;              // never answer; the connection stays open
    std::optional<qsizetype> cutAfter;  // send the head and this many body bytes, then close
    std::optional<qsizetype> splitAt;   // send the body in two writes, split at this byte
    int splitPauseMs = 50;
    bool heldBack = false;            // kept back until ServiceDouble::releaseHeld
    bool runsLate = false;            // the handler too waits for ServiceDouble::releaseHeld
    QStringList droppedKeys;          // top-level keys left out of the real JSON reply

    // {"detail": text}
    static Fault withStatus(int status, const QString& detail = QString());
    // {"detail": [{"loc": ..., "msg": ..., "type": ...}]}, as validation errors look
    static Fault withListDetail(int status);
    // {} without "detail"
    static Fault withoutDetail(int status);
    // Any bytes as the body, e.g. "{\"access_token\": 5}" or "{not json".
    static Fault rawBody(const QByteArray& body, int status = 200,
                         const QByteArray& contentType = "application/json");
    static Fault delayed(int ms);
    // The client's HTTP stack resends a request once when the connection closes
    // before any byte came back: script a drop at least twice to make it stick.
    static Fault dropped();
    static Fault silence();
    static Fault cutBody(qsizetype bytes);
    static Fault splitBody(qsizetype atByte, int pauseMs = 50);
    // The route's real reply, sent only when the test releases it.
    static Fault held();
    // The route's handler runs only when the test releases the request, then
    // its reply goes out: requests that came after it are carried out first.
    static Fault handledLate();
    // The route's real reply without these keys of its JSON object (e.g. a
    // page without its "page"); the handler runs as usual.
    static Fault withoutKeys(const QStringList& keys);

    Fault& reason(const QByteArray& phrase);
    Fault& delay(int ms);
    // Keeps this fault's reply back until the test releases it.
    Fault& hold();

    bool replacesReply() const;
};

}  // namespace service_double
