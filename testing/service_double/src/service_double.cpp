/*
 * Serves HTTP on the loopback address through one catch-all handler that records each request,
 * takes a matching scripted fault and then runs the route or builds a substitute reply. The reply
 * is handed on at once, after the set latency, or when releaseHeld takes it from a queue. The log,
 * faults, held replies and world live in Impl and outlast stop, so a restarted server carries on
 * with them. Sockets and the double itself are held weakly by delayed work, since either can be
 * gone when a reply falls due.
 */
#include "testing/service_double/src/service_double.h"

#include "testing/service_double/src/detail/api_error.h"
#include "testing/service_double/src/detail/router.h"
#include "testing/service_double/src/detail/wire.h"
#include "testing/service_double/src/service_state.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>

namespace service_double {

using detail::Json;

namespace {

// Splits the still encoded path and decodes each part afterwards, so a "%2F" stays inside its
// segment instead of adding a separator. Empty parts are dropped: "/a//b/" gives "a" and "b".
QStringList decodedSegments(const QByteArray& rawPath)
{
    QStringList segments;
    for (const QByteArray& part : rawPath.split('/')) {
        if (!part.isEmpty()) {
            segments.append(QUrl::fromPercentEncoding(part));
        }
    }
    return segments;
}

bool patternMatches(const QStringList& pattern, const QStringList& segments)
{
    if (pattern.size() != segments.size()) {
        return false;
    }
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != QLatin1String("*") && pattern[i] != segments[i]) {
            return false;
        }
    }
    return true;
}

// Whether a recorded path is `path`, where a "*" segment of `path` stands
// for any one segment.
bool pathFits(const QString& path, const QString& recorded)
{
    // Without a star the text must be identical, slashes included, so "/a/" does not find "/a".
    // With a star both sides are split and empty segments skipped, and a trailing slash no longer
    // matters.
    if (!path.contains(QLatin1Char('*'))) {
        return recorded == path;
    }
    return patternMatches(path.split(QLatin1Char('/'), Qt::SkipEmptyParts),
                          recorded.split(QLatin1Char('/'), Qt::SkipEmptyParts));
}

// Gives an error one of two shapes: plain text under "detail", or for a validation error a list
// holding one item with its location, message and type.
detail::Reply errorReply(const detail::ApiError& error)
{
    if (!error.isValidation()) {
        detail::Reply reply = detail::Reply::detail(error.status, error.message.toStdString());
        // HTTP expects a 401 to name the authentication scheme, so the challenge header goes with
        // it.
        if (error.status == 401) {
            reply.headers.emplace_back("WWW-Authenticate", "Bearer");
        }
        return reply;
    }
    // The location comes first and the field second, as in ["body", "code"]; an error about no
    // particular field leaves a list of one.
    Json loc = Json::array({error.location.toStdString()});
    if (!error.field.isEmpty()) {
        loc.push_back(error.field.toStdString());
    }
    Json item = Json::object();
    item["loc"] = std::move(loc);
    item["msg"] = error.message.toStdString();
    item["type"] = error.type.toStdString();
    return detail::Reply::detail(error.status, Json::array({std::move(item)}));
}

// Needs fault.status to be set, since it is read unchecked; answer tests it first. A raw body wins
// over the detail kind and is sent byte for byte.
detail::Reply faultReply(const Fault& fault)
{
    detail::Reply reply;
    reply.status = *fault.status;
    reply.contentType = fault.contentType;
    if (fault.body) {
        reply.body = *fault.body;
        return reply;
    }
    Json body = Json::object();
    switch (fault.detailKind) {
    case Fault::DetailKind::Text:
        body["detail"] = fault.detail.toStdString();
        break;
    case Fault::DetailKind::List: {
        Json item = Json::object();
        item["loc"] = Json::array({"body", "field"});
        item["msg"] = "field required";
        item["type"] = "value_error.missing";
        body["detail"] = Json::array({std::move(item)});
        break;
    }
    // Nothing is added here, so the body becomes "{}".
    case Fault::DetailKind::Absent:
        break;
    }
    reply.body = QByteArray::fromStdString(body.dump());
    return reply;
}

// The reply without the fault's dropped keys, when its body is a JSON object.
void dropKeys(detail::Reply& reply, const Fault& fault)
{
    // A streamed reply passes through untouched, whatever keys the fault names.
    if (fault.droppedKeys.isEmpty() || reply.streamed) {
        return;
    }
    // The last argument turns parse exceptions off: malformed text gives a value that is no
    // object, and the body then stays as it was.
    Json body = Json::parse(reply.body.toStdString(), nullptr, false);
    if (!body.is_object()) {
        return;
    }
    for (const QString& key : fault.droppedKeys) {
        // Erasing a key the object lacks does nothing, so a fault may name keys that only some
        // replies have.
        body.erase(key.toStdString());
    }
    reply.body = QByteArray::fromStdString(body.dump());
}

}  // namespace

struct ServiceDouble::Impl {
    struct ScriptedFault {
        QByteArray method;
        QStringList pattern;
        Fault fault;
        // Matches left before the fault is removed. A negative count is never lowered, so that
        // fault stays until clearFaults.
        int remaining = 1;
    };

    // Back pointer set by the constructor before a request can arrive; it supplies the base URL,
    // the signal and the weak pointers.
    ServiceDouble* owner = nullptr;
    std::unique_ptr<QHttpServer> server;
    quint16 port = 0;
    ServiceState state;
    detail::Router router;
    std::vector<RecordedRequest> log;
    std::vector<ScriptedFault> faults;
    // Replies of held faults, oldest first.
    std::deque<std::function<void()>> held;
    // Streamed replies that have not ended.
    int openStreams = 0;
    int latencyMs = 0;

    // Counts a streamed reply open until it ends.
    std::function<void()> streamOpened()
    {
        ++openStreams;
        // The returned callback must run once for each stream. It may come after the double is
        // gone, and the weak pointer then turns it into a no-op.
        return [self = QPointer<ServiceDouble>(owner)] {
            if (self) {
                --self->d->openStreams;
            }
        };
    }

    // Copies what the request holds, because the log and held callbacks outlive the request
    // object.
    RecordedRequest record(const QHttpServerRequest& request) const
    {
        RecordedRequest r;
        switch (request.method()) {
        case QHttpServerRequest::Method::Get: r.method = "GET"; break;
        case QHttpServerRequest::Method::Put: r.method = "PUT"; break;
        case QHttpServerRequest::Method::Delete: r.method = "DELETE"; break;
        case QHttpServerRequest::Method::Post: r.method = "POST"; break;
        case QHttpServerRequest::Method::Head: r.method = "HEAD"; break;
        case QHttpServerRequest::Method::Options: r.method = "OPTIONS"; break;
        case QHttpServerRequest::Method::Patch: r.method = "PATCH"; break;
        // Methods outside the list share one name, so a fault catches them with an empty method,
        // "*" or "OTHER".
        default: r.method = "OTHER"; break;
        }
        const QUrl url = request.url();
        // Both forms are needed: decodedSegments splits the encoded path, while requestsTo
        // compares the decoded one.
        r.rawPath = url.path(QUrl::FullyEncoded).toUtf8();
        r.path = url.path(QUrl::FullyDecoded);
        r.rawQuery = url.query(QUrl::FullyEncoded).toUtf8();
        r.query = parseQueryItems(r.rawQuery);
        for (const auto& header : request.headers()) {
            r.headers.emplace_back(header.first, header.second);
        }
        r.body = request.body();
        r.contentType = r.header("Content-Type").value_or(QByteArray());
        return r;
    }

    // Uses up one match of the first fault that fits. Later faults for the same route wait their
    // turn: a single 503 followed by a delay hits the first request with the 503 and the second
    // with the delay.
    std::optional<Fault> takeFault(const RecordedRequest& request, const QStringList& segments)
    {
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            const bool methodFits = it->method.isEmpty() || it->method == "*" || it->method == request.method;
            if (!methodFits || !patternMatches(it->pattern, segments)) {
                continue;
            }
            // Copied before the erase below destroys the stored entry.
            Fault fault = it->fault;
            // A count of 2 drops to 1 on the first match and to 0 on the second, which removes the
            // entry; -1 fails the first test and stays. The iterator is invalid after the erase,
            // so the loop must end here.
            if (it->remaining > 0 && --it->remaining == 0) {
                faults.erase(it);
            }
            return fault;
        }
        return std::nullopt;
    }

    detail::Reply dispatch(const RecordedRequest& request, const QStringList& segments)
    {
        const detail::Router::Match match = router.match(request.method, segments);
        // Without a handler, a path the router knows gives 405 and any other path 404.
        if (match.handler == nullptr) {
            return match.pathKnown ? detail::Reply::detail(405, "Method Not Allowed")
                                   : detail::Reply::detail(404, "Not Found");
        }
        try {
            // The world is fetched for each call, as reset and stopClockAt replace the whole
            // object. A request handled late therefore works on the world as it is at its release.
            detail::ApiContext context(state.world(), request, match.params, owner->baseUrl().toString());
            return (*match.handler)(context);
        } catch (const detail::ApiError& error) {
            // Caught ahead of the general case so that the handler's chosen status and text reach
            // the client; other standard exceptions become a plain 500.
            return errorReply(error);
        } catch (const std::exception&) {
            return detail::Reply::detail(500, "Internal Server Error");
        }
    }

    void handle(const QHttpServerRequest& request, QHttpServerResponder& responder)
    {
        try {
            handleUnguarded(request, responder);
        } catch (const std::exception&) {
            // Reached by exceptions from outside the handler's own try block, such as while a
            // fault's reply is built. Closing the connection ends the client's wait.
            responder.socket()->disconnectFromHost();
        }
    }

    // The route's reply as the fault shapes it (or the handler's own).
    detail::Reply answer(const RecordedRequest& request, const QStringList& segments, const std::optional<Fault>& fault)
    {
        // A scripted status builds the reply from the fault. Another replacing fault, such as a
        // drop, gets a default reply, and the fault itself travels on to writeReply. Only the last
        // case runs the route's handler.
        detail::Reply reply = fault && fault->status ? faultReply(*fault)
                              : fault && fault->replacesReply() ? detail::Reply()
                                                                 : dispatch(request, segments);
        if (fault) {
            dropKeys(reply, *fault);
        }
        return reply;
    }

    void handleUnguarded(const QHttpServerRequest& request, QHttpServerResponder& responder)
    {
        RecordedRequest recorded = record(request);
        const QStringList segments = decodedSegments(recorded.rawPath);
        // Logged before the fault is looked up, so dropped and unanswered requests can be counted
        // too.
        log.push_back(recorded);
        const QString path = recorded.path;
        const std::optional<Fault> fault = takeFault(recorded, segments);
        if (fault && (fault->heldBack || fault->runsLate)) {
            Fault sent = *fault;
            // The copy that travels with the reply is no longer marked as held, because the
            // release has ended the wait by the time it is used.
            sent.heldBack = false;
            // A request handled late is carried out only when released.
            std::optional<detail::Reply> ready;
            // A merely held reply is worked out now: its state changes happen in order of arrival
            // and only the answer waits.
            if (!fault->runsLate) {
                ready = answer(recorded, segments, fault);
            }
            const QPointer<QTcpSocket> socket(responder.socket());
            // Keeps its own copies, since the log may be cleared before the release. Each entry
            // runs once, which is why the stored reply can be moved out.
            held.push_back([this, socket, recorded, segments, sent, ready = std::move(ready)]() mutable {
                detail::Reply reply = ready ? std::move(*ready) : answer(recorded, segments, sent);
                // A client that left gets nothing written, but the handler of a late request has
                // already run by then and its state changes stand.
                if (socket) {
                    sendAfterLatency(socket.data(), std::move(reply), sent);
                }
            });
        } else {
            sendAfterLatency(responder.socket(), answer(recorded, segments, fault), fault);
        }
        // Emitted after the log entry is in place and the reply is handed on, timed or queued, so
        // a slot can already find the request in the log.
        emit owner->requestRecorded(path);
    }

    // Writes the reply once the latency has passed, unless its connection
    // went meanwhile.
    void sendAfterLatency(QTcpSocket* socket, detail::Reply reply, std::optional<Fault> fault)
    {
        auto write = [self = QPointer<ServiceDouble>(owner), socket = QPointer<QTcpSocket>(socket),
                      reply = std::move(reply), fault = std::move(fault)]() mutable {
            if (!self || !socket) {
                return;
            }
            // The stream counts as open from here, not while it waits for latency or release.
            std::function<void()> ended = reply.streamed ? self->d->streamOpened() : nullptr;
            detail::writeReply(socket.data(), std::move(reply), fault ? &*fault : nullptr, std::move(ended));
        };
        // Without latency the reply is handed on within the same call, with no extra turn of the
        // event loop.
        if (latencyMs <= 0) {
            write();
            return;
        }
        // The socket is the timer's context object, so its destruction cancels the pending write.
        QTimer::singleShot(latencyMs, socket, std::move(write));
    }
};

ServiceDouble::ServiceDouble(QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->owner = this;
    // Routes are added once here, so restarting the server neither repeats nor loses them.
    detail::addAccountRoutes(d->router);
    detail::addSupportRoutes(d->router);
    detail::addTrainingRoutes(d->router);
    detail::addMarketRoutes(d->router);
    detail::addStrategyRoutes(d->router);
    detail::addWatchlistRoutes(d->router);
    detail::addPkRoutes(d->router);
}

ServiceDouble::~ServiceDouble()
{
    // Ends the server while Impl still exists, because the request handler reaches into it.
    stop();
}

bool ServiceDouble::start(quint16 port)
{
    // A running server is stopped first, even if the new port then proves taken; a failed start
    // leaves the double stopped with port 0.
    stop();
    auto server = std::make_unique<QHttpServer>();
    // Every request goes through one handler, so recording and faults apply
    // to all paths alike and the reply bytes are ours to shape.
    server->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        d->handle(request, responder);
    });
    // The result is the port actually bound, which differs from the argument when that is 0; a
    // result of 0 means listening failed.
    const quint16 bound = server->listen(QHostAddress::LocalHost, port);
    if (bound == 0) {
        return false;
    }
    d->server = std::move(server);
    d->port = bound;
    return true;
}

void ServiceDouble::stop()
{
    if (!d->server) {
        return;
    }
    // Listeners close first, so no new connection is taken while the server is torn down.
    for (QTcpServer* listener : d->server->servers()) {
        listener->close();
    }
    d->server.reset();
    d->port = 0;
}

bool ServiceDouble::isRunning() const
{
    return d->server != nullptr;
}

quint16 ServiceDouble::port() const
{
    return d->port;
}

QUrl ServiceDouble::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(d->port));
}

ServiceState& ServiceDouble::state()
{
    return d->state;
}

const std::vector<RecordedRequest>& ServiceDouble::requests() const
{
    // This is the live log: a later request may move its elements and clearRequests empties it, so
    // copy what must last.
    return d->log;
}

std::vector<RecordedRequest> ServiceDouble::requestsTo(const QString& path) const
{
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& r : d->log) {
        if (pathFits(path, r.path)) {
            found.push_back(r);
        }
    }
    return found;
}

std::optional<RecordedRequest> ServiceDouble::lastRequestTo(const QString& path) const
{
    for (auto it = d->log.rbegin(); it != d->log.rend(); ++it) {
        if (pathFits(path, it->path)) {
            return *it;
        }
    }
    return std::nullopt;
}

void ServiceDouble::clearRequests()
{
    d->log.clear();
}

bool ServiceDouble::waitForRequests(const QString& path, int count, int timeoutMs)
{
    const auto enough = [&] { return static_cast<int>(requestsTo(path).size()) >= count; };
    // Requests logged earlier count as well, and they will not emit the signal again. With two
    // logged, a count of 3 waits for one more; call clearRequests first to count from zero.
    if (enough()) {
        return true;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The loop as context object ends the connection with this call, so the lambda cannot run
    // after its captured locals are gone.
    connect(this, &ServiceDouble::requestRecorded, &loop, [&] {
        if (enough()) {
            loop.quit();
        }
    });
    timer.start(timeoutMs);
    loop.exec();
    // Checked again because the loop also ends on timeout, which gives false unless enough
    // requests have come in.
    return enough();
}

void ServiceDouble::addFault(const QByteArray& method, const QString& pathPattern, Fault fault, int times)
{
    // A stored count of 0 would never be lowered in takeFault and would act like -1.
    if (times == 0) {
        return;
    }
    // Brought into the form takeFault compares with: an upper-case method and segments without
    // empty parts, so the pattern's leading slash is optional.
    d->faults.push_back({method.toUpper(), pathPattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(fault),
                         times});
}

void ServiceDouble::clearFaults()
{
    d->faults.clear();
}

int ServiceDouble::pendingFaults() const
{
    // Counts entries, not uses left: a fault added for three requests counts as one until its
    // third match.
    return static_cast<int>(d->faults.size());
}

bool ServiceDouble::releaseHeld()
{
    if (d->held.empty()) {
        return false;
    }
    // Taken off the queue before it runs, so whatever it triggers sees a queue without it. The
    // result is true even when the client has gone and nothing is written.
    std::function<void()> send = std::move(d->held.front());
    d->held.pop_front();
    send();
    return true;
}

int ServiceDouble::heldReplies() const
{
    return static_cast<int>(d->held.size());
}

int ServiceDouble::openStreams() const
{
    return d->openStreams;
}

void ServiceDouble::setLatencyMs(int ms)
{
    d->latencyMs = std::max(ms, 0);
}

int ServiceDouble::latencyMs() const
{
    return d->latencyMs;
}

}  // namespace service_double
