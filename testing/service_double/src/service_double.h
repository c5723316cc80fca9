#pragma once

#include "testing/service_double/src/fault.h"
#include "testing/service_double/src/recorded_request.h"

#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace service_double {

class ServiceState;

// The loopback HTTP stand-in of the online service. Runs on the thread's Qt
// event loop, so a client in the same thread works as long as it never blocks
// that loop.
//
//   ServiceDouble double_;
//   ASSERT_TRUE(double_.start());                      // 127.0.0.1, free port
//   client.setBaseUrl(double_.baseUrl());
//   double_.addFault("POST", "/api/v1/app/login", Fault::withStatus(503, "down"));
//   ... drive the client ...
//   EXPECT_EQ(double_.lastRequestTo("/api/v1/app/login")->queryNames().size(), 0u);
class ServiceDouble : public QObject {
    Q_OBJECT

public:
    explicit ServiceDouble(QObject* parent = nullptr);
    ~ServiceDouble() override;

    // Listens on 127.0.0.1 only; port 0 takes a free one. False when the port is taken.
    bool start(quint16 port = 0);
    // Stops listening and closes every open connection; the state stays.
    void stop();
    bool isRunning() const;
    quint16 port() const;
    QUrl baseUrl() const;  // "http://127.0.0.1:<port>"

    // Seeded users, sessions, stocks, rooms...; readable and changeable by tests.
    ServiceState& state();

    const std::vector<RecordedRequest>& requests() const;
    // The requests to `path`, where a "*" segment stands for any one segment.
    std::vector<RecordedRequest> requestsTo(const QString& path) const;
    std::optional<RecordedRequest> lastRequestTo(const QString& path) const;
    void clearRequests();
    // Runs the event loop until `count` requests to `path` were recorded.
    bool waitForRequests(const QString& path, int count = 1, int timeoutMs = 5000);

    // Scripts a fault for the next `times` requests (-1: every request) whose
    // method matches (empty or "*": any) and whose path matches the pattern
    // ("*" stands for one path segment, e.g. "/api/v1/pk/room/*/sync").
    // Faults are matched in the order they were added.
    void addFault(const QByteArray& method, const QString& pathPattern, Fault fault, int times = 1);
    void clearFaults();
    int pendingFaults() const;

    // Sends the oldest reply that a held fault keeps back (to a client still
    // connected), running its handler first for a request handled late;
    // false when none is held.
    bool releaseHeld();
    int heldReplies() const;
    // Streamed replies still going out: neither their last piece written nor
    // their connection gone.
    int openStreams() const;

    // Holds every reply back this many milliseconds after its request was
    // handled, as a distant service would (0, the default: none; a negative
    // value counts as 0). A fault's delay and a held reply's wait come on top.
    void setLatencyMs(int ms);
    int latencyMs() const;

signals:
    void requestRecorded(const QString& path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace service_double
