// Runs the service double on 127.0.0.1 for the local demo:
//   service_double_server [--port N]     (default 8787; 0 picks a free port)
//                         [--latency-ms N]  (holds every reply back N ms; default 0)
// Prints "listening on <address>" and the demo account's sign-in, and stops
// cleanly on SIGTERM or SIGINT.
#include "testing/service_double/src/service_double.h"
#include "testing/service_double/src/service_state.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Carries a signal into the event loop: the handler writes to [1] and the notifier in main watches
// [0]. Both stay -1 until socketpair fills them.
int signalPipe[2] = {-1, -1};

// A signal can interrupt the program anywhere, so only calls that are async-signal-safe may be
// made here. write is one and quitting through Qt is not, so quitting is left to the notifier.
void onSignal(int)
{
    // The value does not matter; that a byte arrives is the message.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

// Returns 2 for a bad option value, 1 when the socket pair or the listener cannot be set up, and
// otherwise the event loop's code.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("service_double_server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback stand-in of the training service."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free)."),
                                        QStringLiteral("port"), QStringLiteral("8787"));
    parser.addOption(portOption);
    const QCommandLineOption latencyOption(QStringLiteral("latency-ms"),
                                           QStringLiteral("Holds every reply back this many milliseconds (default 0)."),
                                           QStringLiteral("ms"), QStringLiteral("0"));
    parser.addOption(latencyOption);
    // Ends the program itself on --help or an unknown option, so the code below sees only known
    // ones.
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // Text and negative numbers fail in toUInt. The range needs its own check, since 65536 would
    // wrap to 0 in the cast to quint16 below and quietly pick a free port.
    if (!ok || port > 65535) {
        std::fprintf(stderr, "invalid port: %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    const QString latencyText = parser.value(latencyOption);
    const int latencyMs = latencyText.toInt(&ok, 10);
    if (!ok || latencyMs < 0) {
        std::fprintf(stderr, "invalid --latency-ms: \"%s\" (a whole number of milliseconds, 0 or more)\n",
                     qPrintable(latencyText));
        return 2;
    }

    // Must come before the handlers are installed, so that they always find an open descriptor. A
    // signal that arrives before the loop runs leaves its byte waiting here and is not lost.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        std::perror("socketpair");
        return 1;
    }
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char byte = 0;
        // Takes the byte out, because the notifier keeps firing as long as there is something to
        // read.
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted go on after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    service_double::ServiceDouble server;
    server.setLatencyMs(latencyMs);
    if (!server.start(static_cast<quint16>(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    // Prints the server's own address and not the option, so with port 0 the port really chosen
    // can be read here.
    std::printf("listening on %s\n", qPrintable(server.baseUrl().toString()));
    std::printf("demo sign-in: %s / %s\n", qPrintable(service_double::ServiceState::traderEmail()),
                qPrintable(service_double::ServiceState::seedPassword()));
    if (latencyMs > 0) {
        std::printf("every reply held back %d ms\n", latencyMs);
    }
    // Output to a pipe or a file is buffered in full, so a script waiting for the address would
    // otherwise see nothing until the program ends.
    std::fflush(stdout);

    const int code = app.exec();
    server.stop();
    std::printf("stopped\n");
    return code;
}
