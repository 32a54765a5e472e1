/*
 * Runs video tile controllers on fake media connections, so a test can drive a tile from both
 * sides and read back what it asked for. Each rig gives its controller a factory that makes a fake
 * per request; the fake's calls go into the rig's own list and into the fixture's shared one. The
 * JSON the chat sends lands in that shared list too, which lets a test check the order of media
 * calls and messages across tiles. The fakes refer to these lists, so they must be gone before the
 * lists are.
 */
#pragma once

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/DeviceInfo.h"
#include "chat/model/MyInfo.h"
#include "chat/session/SessionFixture.h"
#include "component/TileMedia.h"
#include "component/VideoTileController.h"
#include "event/OffLineEvent.h"
#include "event/VideoWindowsEvent.h"
#include "fixtures/SyntheticDevices.h"
#include "platform/rtmp/NetStatusEvent.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

// A media connection that records the calls a tile makes ("ini", "buffer:0", "play",
// "camera:<index>", "publish", "close", "server-close") and reports what the test tells it to.
class FakeTileMedia final : public TileMedia {
public:
    FakeTileMedia(QStringList& calls, QStringList& order)
        : m_calls(calls)
        , m_order(order) {}

    void iniRtmpMediaManager() override { note("ini"); }
    // QString::number drops trailing zeros, so 0.0 is noted as "buffer:0" and 0.5 as "buffer:0.5".
    void SetBufferTime(double seconds) override { note("buffer:" + QString::number(seconds)); }
    void PlayStream(VideoSurface* surface) override {
        playedInto = surface;
        note("play");
    }
    void SetCamera(const QString& index) override { note("camera:" + index); }
    void PublishStream() override { note("publish"); }
    void CloseStream() override { note("close"); }
    void closeRtmpMediaServer() override { note("server-close"); }

    void info(const QString& text) { send(RtmpMediaEvent::RtmpMediaInfo, {{"info", text}}); }
    void connected() { info(netstatus::kConnectSuccess); }
    void closed() { info(netstatus::kConnectClosed); }
    void reset() { send(RtmpMediaEvent::RtmpMediaReset); }

    VideoSurface* playedInto = nullptr;

private:
    void note(const QString& call) {
        m_calls << call;
        m_order << call;
    }
    QStringList& m_calls;
    QStringList& m_order;
};

// One tile on a recording media factory.
struct TileRig {
    // QPointers, because the controller owns the media: an entry turns null once its connection is
    // deleted, and keeps its index, which matches args.
    std::vector<QPointer<FakeTileMedia>> made;
    std::vector<TileMediaArgs> args;
    QStringList calls;
    // Last member, so it is destroyed first, while the lists its media write to still exist.
    std::unique_ptr<VideoTileController> tile;

    // The factory captures this, so a rig must stay at the address it was built at.
    TileRig(ktv_Chat& chat, VideoTileController::Kind kind, QStringList& order) {
        tile = std::make_unique<VideoTileController>(
            chat, kind, [this, &order](const TileMediaArgs& a) {
                args.push_back(a);
                auto m = std::make_unique<FakeTileMedia>(calls, order);
                made.push_back(m.get());
                return m;
            });
    }
    // The newest connection; the factory must have run, and that connection must still be alive.
    FakeTileMedia& media() { return *made.back(); }
    // Started and connected, with the calls so far forgotten.
    void connect() {
        tile->start();
        media().connected();
        // Only the rig's list is emptied; the shared order list keeps the connecting calls.
        calls.clear();
    }
    QStringList take() {
        QStringList out = calls;
        calls.clear();
        return out;
    }
};

// A session of its own, logged in as user 42 ("星辰") with the room's address message, on fake
// time and synthetic devices.
class TileTest : public SessionTest {
protected:
    static constexpr uint32_t kOwn = 42;

    TileTest() {
        login();
        chat.myInfo()._Uin = kOwn;
        chat.deviceInfo()._camID = 0;
        addressMessage(11);
        // Registered last, so order holds nothing sent while logging in.
        chat.listen<ktv_ChatEvent>(ktv_ChatEvent::SENDJSON, &owner, [this](ktv_ChatEvent& e) {
            order << "sent:" + toText(e.param, "jsonStr");
        });
    }
    ~TileTest() override {
        // Tiles go while chat still exists, then the deletions they deferred run here rather than
        // in a later test.
        rigs.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TileRig& rig(VideoTileController::Kind kind) {
        // Held by pointer, so earlier references stay valid when the vector grows.
        rigs.push_back(std::make_unique<TileRig>(chat, kind, order));
        return *rigs.back();
    }
    void addressMessage(uint32_t main, uint32_t mng1 = 12, uint32_t mng2 = 13) {
        server().deliver(QStringLiteral(R"({"cmd":"SEND_SVRADDRINFO","main":%1,"mng1":%2,)"
                                        R"("mng2":%3,"svrInfo":[{"name":"roomServer",)"
                                        R"("addr":"10.0.0.1","port":8080}]})")
                             .arg(main)
                             .arg(mng1)
                             .arg(mng2)
                             .toUtf8()
                             .constData());
    }
    // The nick the fake server gives each user.
    static QString nickOf(uint32_t uin) {
        switch (uin) {
        case kOwn:
            return QStringLiteral("星辰");
        case 6:
            return QStringLiteral("阿杰");
        case 7:
            return QStringLiteral("小雨");
        case 8:
            return QStringLiteral("大伟");
        case 9:
            return QStringLiteral("Mia");
        default:
            return QStringLiteral("u%1").arg(uin);
        }
    }
    // No user gives a bare null, 7 gives {"uin":7,"nick":"小雨"}.
    static QString holderJson(std::optional<uint32_t> uin) {
        if (!uin)
            return QStringLiteral("null");
        return QStringLiteral(R"({"uin":%1,"nick":"%2"})").arg(*uin).arg(nickOf(*uin));
    }
    void mainMic(std::optional<uint32_t> uin) {
        server().deliver(QStringLiteral(R"({"cmd":"MAINVIDEO","op":"STATUS","mainVideo":%1})")
                             .arg(holderJson(uin))
                             .toUtf8()
                             .constData());
    }
    void smallMics(std::optional<uint32_t> mic1, std::optional<uint32_t> mic2) {
        // Both mics are in each message, so an empty argument reports that mic as null instead of
        // leaving it out.
        server().deliver(QStringLiteral(R"({"cmd":"SMALLVIDEO","mic1":%1,"mic2":%2})")
                             .arg(holderJson(mic1), holderJson(mic2))
                             .toUtf8()
                             .constData());
    }
    static void windows(quint32 op) {
        VideoWindowsEvent e(VideoWindowsEvent::VIDEOWINDOWS_EVENT, op);
        VideoWindowsEvent::videoWindowsDispatcher().dispatchEvent(e);
    }
    static void offline() {
        OffLineEvent e(OffLineEvent::OFFLINE_EVENT);
        OffLineEvent::dispatcher().dispatchEvent(e);
    }
    // The mic commands written so far, forgotten once read.
    QStringList micCommands() {
        QStringList out;
        for (const QString& w : server().written)
            if (w.contains(QLatin1String("VIDEO\"")))
                out << w;
        // Everything written is dropped, including the messages that were not mic commands.
        server().written.clear();
        return out;
    }

    QStringList order;
    std::vector<std::unique_ptr<TileRig>> rigs;
};
