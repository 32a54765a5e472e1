// The client started as the app starts, then driven along the road into a room against the
// build's default hosts (the stand-in backend), for the benchmarks. It says how far it got on
// stdout, one line per moment, and stays up until it is told to stop:
//   lorimo_driven hall   "driven: hall <ms>" once the hall's first page has every cover
//   lorimo_driven room   the hall, a guest registered and stored, the entry into the first room,
//                        then "driven: road <ms>" from the entry to a frame on every mic
// A step that fails prints "driven: error <what>" and ends the program with status 1.
#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "platform/av/VideoSurface.h"
#include "platform/core/Log.h"
#include "platform/core/Memory.h"
#include "platform/store/StoredUser.h"
#include "standin/driver/Road.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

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
    memory::tuneAllocator();
    logging::install();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lorimo"));
    QApplication::setApplicationVersion(QStringLiteral("1.3.7"));
    StoredUser::startUp();
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != QLatin1String("hall") && mode != QLatin1String("room"))
        return fail("usage: lorimo_driven hall|room");

    QWidget window;
    window.setWindowTitle(QStringLiteral("Lorimo"));
    window.resize(980, 640);
    window.show();
    ktv_Chat& chat = ktv_Chat::getInstance();
    driver::Road road(chat);
    if (!road.loadHall())
        return fail("the hall did not load");
    if (mode == QLatin1String("hall")) {
        report("hall", sinceStart.elapsed());
        return QApplication::exec();
    }

    if (!road.registerGuest(true))
        return fail("no guest was registered");
    const MyInfo& me = chat.myInfo();
    StoredUser stored;
    stored.nick = me._Nick.get();
    stored.uin = me._Uin.get();
    stored.SessionKey = me._SessionKey.get();
    StoredUser::write(stored);

    auto* row = new QHBoxLayout(&window);
    std::array<VideoSurface*, 3> surfaces{};
    for (auto*& s : surfaces) {
        s = new VideoSurface(&window);
        row->addWidget(s);
    }
    QElapsedTimer sinceTap;
    sinceTap.start();
    if (!road.enter(road.rooms().first().id).admitted())
        return fail("the room did not admit the guest");
    if (!road.play(surfaces, 20000))
        return fail("not every mic showed a frame");
    report("road", sinceTap.elapsed());
    return QApplication::exec();
}
