// The local stand-in backend: serves the client built with the default hosts until it is told to
// stop (SIGINT, SIGTERM or SIGHUP), then stops nginx and the publishers it started.
#include "standin/Standin.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Index 0 is the end the event loop watches, index 1 the end the signal handler writes to.
int g_signalPipe[2] = {-1, -1};

// A handler may call only async-signal-safe functions, which rules out Qt; write is allowed, so
// one byte carries the request to the event loop.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

} // namespace

int main(int argc, char** argv) {
    // The pictures are drawn with fonts, which need a GUI application; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen during this construction, so the variable has to be set before
    // it.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("lorimo_standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The local stand-in for the room, directory and media servers."));
    parser.addHelpOption();
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("Loopback address to listen on."),
                                     QStringLiteral("ip"), standin::Standin::defaultHost());
    const QCommandLineOption webPort(
        QStringLiteral("web-port"), QStringLiteral("Port of the web root."), QStringLiteral("port"),
        QString::number(standin::Standin::defaultWebPort()));
    const QCommandLineOption noMedia(QStringLiteral("no-media"),
                                     QStringLiteral("Start no media servers or publishers."));
    const QCommandLineOption lifeMs(QStringLiteral("life-ms"),
                                    QStringLiteral("Milliseconds between events of room life."),
                                    QStringLiteral("ms"), QStringLiteral("3000"));
    parser.addOptions({address, webPort, noMedia, lifeMs});
    parser.process(app);

    standin::Standin::Options options;
    options.address = QHostAddress(parser.value(address));
    options.webPort = quint16(parser.value(webPort).toUInt());
    options.media = !parser.isSet(noMedia);
    // Text that is no number parses as 0, so both "abc" and "50" give 100 ms, while "3000" stays
    // 3000.
    options.lifeIntervalMs = qMax(100, parser.value(lifeMs).toInt());

    // The pair must exist before the handlers are installed, or an early signal would write to
    // descriptor -1 and be lost.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
        std::perror("lorimo_standin: socketpair");
        return 1;
    }
    // The byte is never read, so the socket stays readable: a signal that comes before exec()
    // still ends the loop once it runs.
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app,
                     [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Lets system calls that a signal interrupts resume where the system supports it, rather than
    // fail with EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &action, nullptr);

    standin::Standin backend;
    if (!backend.start(options)) {
        std::fprintf(stderr, "lorimo_standin: %s\n", qPrintable(backend.error()));
        return 1;
    }
    std::printf("lorimo_standin: ready: %s\n", qPrintable(backend.summary()));
    // Output to a pipe is block-buffered, so without the flush a parent process waiting for the
    // ready line might not see it.
    std::fflush(stdout);
    const int status = QGuiApplication::exec();
    // Runs after the loop has ended, in ordinary code rather than in the signal handler.
    backend.stop();
    std::printf("lorimo_standin: stopped\n");
    return status;
}
