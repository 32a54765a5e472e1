// The client started as the app starts, then driven along the road into a room against the
// build's default hosts (the stand-in backend), for the benchmarks. It says how far it got on
// stdout, one line per moment, and stays up until it is told to stop:
//   lorimo_driven shell  "driven: shell <ms>" once the shell's window is up with the hall pushed,
//                        before the hall has any answer (the baseline of the hall's start)
//   lorimo_driven hall   "driven: hall <ms>" once the hall has laid out its first page of 10
//                        room tiles, each with its room's picture
//   lorimo_driven room   the hall, then a tap on its first room tile, the guest form of the
//                        room entry confirmed, and "driven: road <ms>" from the tap to a frame
//                        on each of the room's three mic tiles
// A step that fails prints "driven: error <what>" and ends the program with status 1.
#include "Lorimo.h"
#include "standin/driver/Driver.h"
#include "utils/AppStart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <cstdio>

namespace {

constexpr int kFirstPage = 10;

void report(const char* key, qint64 value) {
    std::printf("driven: %s %lld\n", key, static_cast<long long>(value));
    std::fflush(stdout);
}

int fail(const char* what) {
    std::printf("driven: error %s\n", what);
    std::fflush(stdout);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    appstart::beforeApplication();
    QApplication app(argc, argv);
    appstart::afterApplication();
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != QLatin1String("shell") && mode != QLatin1String("hall") &&
        mode != QLatin1String("room"))
        return fail("usage: lorimo_driven shell|hall|room");

    Lorimo lorimo(QSize(980, 640));
    lorimo.show();
    if (mode == QLatin1String("shell")) {
        QCoreApplication::processEvents();
        report("shell", sinceStart.elapsed());
        return QApplication::exec();
    }
    const driver::Driver d;
    if (!d.waitForRoomTiles(kFirstPage, 30000))
        return fail("the hall did not show its first page of rooms");
    if (mode == QLatin1String("hall")) {
        report("hall", sinceStart.elapsed());
        return QApplication::exec();
    }

    // A tap on the first room's tile opens the room entry; the guest form is confirmed.
    QElapsedTimer sinceTap;
    sinceTap.start();
    if (!d.tap(QStringLiteral("HallRoomItemRenderer")))
        return fail("the first room tile could not be tapped");
    auto* nick = qobject_cast<QLineEdit*>(d.waitFor(QStringLiteral("userName")));
    if (!nick || !d.waitUntil([nick] { return !nick->text().isEmpty(); }))
        return fail("the guest form has no nick");
    if (!d.tap(QStringLiteral("enterButton")))
        return fail("the guest form could not be confirmed");
    if (!d.waitForPaintedVideo(3, 20000))
        return fail("not every mic tile showed a frame");
    report("road", sinceTap.elapsed());
    return QApplication::exec();
}
