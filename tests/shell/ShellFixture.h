#pragma once

#include "Lorimo.h"
#include "event/NotifyEvent.h"
#include "event/RoomLoginEvent.h"
#include "fixtures/FakeNativeService.h"
#include "native/NativeContext.h"
#include "native/ServiceExtension.h"
#include "platform/store/LocalStore.h"
#include "platform/store/MemorySecretStore.h"
#include "platform/store/SecretStore.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

// The fake native context with hooks that run inside a named call, after it was recorded
// (a hook on "startService" can emit "ANE_READY" synchronously, as a quick native side would).
class HookedNativeContext final : public NativeContext {
public:
    HookedNativeContext() { connect(&fake, &NativeContext::status, this, &NativeContext::status); }
    QVariant call(const QString& function, const QVariantList& args) override {
        const QVariant answer = fake.call(function, args);
        if (auto it = hooks.find(function); it != hooks.end() && it->second)
            it->second();
        return answer;
    }
    FakeNativeContext fake;
    std::map<QString, std::function<void()>> hooks;
};

// Stands in for the hall: while shown it opens the room entry on RoomLoginEvent and lets
// notices show at once, as the real hall does.
class StubHall final : public View {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0x3a, 0x24, 0x6e));
        g.setColorAt(1, QColor(0x17, 0x10, 0x2e));
        p.fillRect(rect(), g);
        p.setPen(QColor(255, 255, 255, 40));
        for (int x = 40; x < width(); x += 180)
            for (int y = 90; y < height(); y += 150)
                p.drawRoundedRect(x, y, 150, 120, 12, 12);
    }

    void addedToStage() override {
        RoomLoginEvent::roomLoginDispatcher().listen<RoomLoginEvent>(
            RoomLoginEvent::ROOMLOGIN_EVENT, this, [this](RoomLoginEvent& e) {
                ViewNavigator* nav = navigator();
                nav->popAll();
                nav->pushView(ScreenId::RoomEntry, QVariant::fromValue<quint32>(e._roomID));
            });
        NotifyEvent::dispatcher().listen<NotifyEvent>(
            NotifyEvent::RECEIVE_NOTIFY_EVENT, this, [](NotifyEvent&) {
                NotifyEvent show(NotifyEvent::SHOW_NOTIFY_EVENT);
                NotifyEvent::dispatcher().dispatchEvent(show);
            });
    }
    void removedFromStage() override {
        RoomLoginEvent::roomLoginDispatcher().removeOwner(this);
        NotifyEvent::dispatcher().removeOwner(this);
    }
};

// A screen that does nothing.
class StubScreen final : public View {};

class ShellTest : public ::testing::Test {
protected:
    ShellTest() {
        ViewNavigator::setDefaultTransitionMs(0);
        LocalStore::setDirectoryForTesting(dir.path());
        SecretStore::install(std::make_unique<MemorySecretStore>());
        ServiceExtension::setContextFactory([this] {
            auto c = std::make_unique<HookedNativeContext>();
            native = c.get();
            return c;
        });
        ViewNavigator::registerScreen(ScreenId::Hall, [] { return new StubHall; });
        for (ScreenId id : {ScreenId::Help, ScreenId::Login, ScreenId::RoomEntry, ScreenId::Room})
            ViewNavigator::registerScreen(id, [] { return new StubScreen; });
    }
    ~ShellTest() override {
        lorimo.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ServiceExtension::resetForTesting();
        LocalStore::setDirectoryForTesting({});
    }

    // Builds the shell and runs it up to creation complete.
    void start(QSize window = {980, 640}) {
        lorimo = std::make_unique<Lorimo>(window);
        lorimo->show();
        QCoreApplication::processEvents();
    }
    [[nodiscard]] FakeNativeContext& fake() const { return native->fake; }
    [[nodiscard]] QStringList callNames() const {
        QStringList out;
        for (const auto& c : native->fake.calls())
            out << c.function;
        return out;
    }
    // The JSON argument of the only call of a function.
    [[nodiscard]] QString argOf(const QString& function) const {
        const auto calls = native->fake.callsOf(function);
        return calls.size() == 1 && !calls[0].args.isEmpty() ? calls[0].args[0].toString()
                                                             : QString();
    }
    void emitService(const char* text) {
        fake().emitStatus(ServiceExtension::EVENT_SERVICE, QString::fromUtf8(text));
    }
    void emitBroadcast(const char* text) {
        fake().emitStatus(ServiceExtension::EVENT_BROADCAST, QString::fromUtf8(text));
    }
    void emitProcess(const char* text) {
        fake().emitStatus(ServiceExtension::EVENT_PROCESS, QString::fromUtf8(text));
    }
    [[nodiscard]] View* active() const { return lorimo->navigator().activeView(); }
    // From now on every RoomLoginEvent's room goes into roomRequests.
    void recordRoomRequests() {
        RoomLoginEvent::roomLoginDispatcher().listen<RoomLoginEvent>(
            RoomLoginEvent::ROOMLOGIN_EVENT, &requestOwner,
            [this](RoomLoginEvent& e) { roomRequests.push_back(e._roomID); });
    }

    QTemporaryDir dir;
    HookedNativeContext* native = nullptr;
    std::unique_ptr<Lorimo> lorimo;
    QObject requestOwner;
    std::vector<uint32_t> roomRequests;
};
