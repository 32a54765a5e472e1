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
#include <QPainterPath>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// GoogleTest finds these overloads through the argument's type and uses them in failure messages,
// which then show readable text instead of raw bytes.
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
    // Connects signal to signal, so a status emitted on the inner fake comes out of this object,
    // the one the application holds.
    HookedNativeContext() { connect(&fake, &NativeContext::status, this, &NativeContext::status); }
    QVariant call(const QString& function, const QVariantList& args) override {
        const QVariant answer = fake.call(function, args);
        // The call is recorded before the hook runs, so calls made from inside the hook come later
        // in the list. The answer was fetched beforehand and the hook cannot change it. The second
        // condition skips a name whose function is empty.
        if (auto it = hooks.find(function); it != hooks.end() && it->second)
            it->second();
        return answer;
    }
    FakeNativeContext fake;
    std::map<QString, std::function<void()>> hooks;
};

// Paints a stand-in for a screen that another part of the app builds: the app's background, a
// top bar with the screen's title and, for the hall, a grid of room tiles.
inline void paintStandIn(QWidget& w, const QString& title, bool tiles) {
    QPainter p(&w);
    p.setRenderHint(QPainter::Antialiasing);
    // Sizes are drawn for a width of 980 and scaled from there: at 800 the 64-pixel bar becomes
    // 52.
    const double s = w.width() / 980.0;
    QLinearGradient g(0, 0, w.width(), w.height());
    g.setColorAt(0, QColor(0x3a, 0x24, 0x6e));
    g.setColorAt(1, QColor(0x17, 0x10, 0x2e));
    p.fillRect(w.rect(), g);
    const int bar = static_cast<int>(64 * s);
    p.fillRect(QRect(0, 0, w.width(), bar), QColor(0, 0, 0, 70));
    QFont f = w.font();
    f.setPixelSize(static_cast<int>(24 * s));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, w.width(), bar), Qt::AlignCenter, title);
    if (!tiles)
        return;
    const int cols = 4;
    const int rows = 2;
    const int gap = static_cast<int>(20 * s);
    // Gaps surround the tiles on both sides, hence one more gap than columns or rows. At 980 by
    // 640: (980 - 20 * 5) / 4 = 220 wide and (640 - 64 - 20 * 3) / 2 = 258 high.
    const int tw = (w.width() - gap * (cols + 1)) / cols;
    const int th = (w.height() - bar - gap * (rows + 1)) / rows;
    const QStringList names = {"欢乐K歌房", "夜色情歌", "青春校园", "经典老歌",
                               "民谣小屋",  "嗨唱派对", "粤语金曲", "新人练歌"};
    f.setPixelSize(static_cast<int>(18 * s));
    for (int i = 0; i < cols * rows; ++i) {
        const QRectF r(gap + (i % cols) * (tw + gap), bar + gap + (i / cols) * (th + gap), tw, th);
        QLinearGradient tile(r.topLeft(), r.bottomRight());
        // The hue must stay below 360, so it wraps: tile 7 gets (270 + 259) % 360 = 169.
        tile.setColorAt(0, QColor::fromHsv((270 + i * 37) % 360, 150, 210));
        tile.setColorAt(1, QColor::fromHsv((300 + i * 37) % 360, 190, 120));
        QPainterPath path;
        path.addRoundedRect(r, 12 * s, 12 * s);
        p.fillPath(path, tile);
        const QRectF strip(r.left(), r.bottom() - 44 * s, r.width(), 44 * s);
        // The clip gives the strip the tile's rounded lower corners. Without the restore it would
        // stay on, and the following tiles would be cut away.
        p.save();
        p.setClipPath(path);
        p.fillRect(strip, QColor(0, 0, 0, 90));
        p.restore();
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(strip.adjusted(12 * s, 0, -12 * s, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   names[i]);
        p.setPen(QColor(255, 255, 255, 190));
        p.drawText(strip.adjusted(12 * s, 0, -12 * s, 0), Qt::AlignVCenter | Qt::AlignRight,
                   QStringLiteral("%1人").arg(30 + i * 17));
    }
}

// Stands in for the hall: while shown it opens the room entry on RoomLoginEvent and lets
// notices show at once, as the real hall does.
class StubHall final : public View {
protected:
    void paintEvent(QPaintEvent*) override { paintStandIn(*this, QStringLiteral("K歌大厅"), true); }

    void addedToStage() override {
        RoomLoginEvent::roomLoginDispatcher().listen<RoomLoginEvent>(
            RoomLoginEvent::ROOMLOGIN_EVENT, this, [this](RoomLoginEvent& e) {
                // Fetched before popAll(), which takes this hall off the stage; the push then goes
                // through the local pointer. The room number is stored as quint32, and tests read
                // it back with data().toUInt().
                ViewNavigator* nav = navigator();
                nav->popAll();
                nav->pushView(ScreenId::RoomEntry, QVariant::fromValue<quint32>(e._roomID));
            });
        NotifyEvent::dispatcher().listen<NotifyEvent>(
            NotifyEvent::RECEIVE_NOTIFY_EVENT, this, [](NotifyEvent&) {
                // Dispatched from within the arrival event, so the panel is open by the time the
                // emitting call returns.
                NotifyEvent show(NotifyEvent::SHOW_NOTIFY_EVENT);
                NotifyEvent::dispatcher().dispatchEvent(show);
            });
    }
    // A hall that has left the stage must stop listening, or it would keep opening rooms and
    // showing notices on behalf of other screens.
    void removedFromStage() override {
        RoomLoginEvent::roomLoginDispatcher().removeOwner(this);
        NotifyEvent::dispatcher().removeOwner(this);
    }
};

// A screen that does nothing (and lets no notice show).
class StubScreen final : public View {
public:
    explicit StubScreen(QString title)
        : m_title(std::move(title)) {}

protected:
    void paintEvent(QPaintEvent*) override { paintStandIn(*this, m_title, false); }

private:
    QString m_title;
};

// Owns the shell and the environment around it. Tests that need another context factory or screen
// replace it after this constructor and before the shell is built.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() {
        // Without transitions a pushed screen is in place at once, and tests can check it without
        // waiting.
        ViewNavigator::setDefaultTransitionMs(0);
        LocalStore::setDirectoryForTesting(dir.path());
        SecretStore::install(std::make_unique<MemorySecretStore>());
        ServiceExtension::setContextFactory([this] {
            auto c = std::make_unique<HookedNativeContext>();
            // The caller receives ownership; native just observes. It is valid from the moment the
            // factory runs until ServiceExtension drops the context.
            native = c.get();
            return c;
        });
        ViewNavigator::registerScreen(ScreenId::Hall, [] { return new StubHall; });
        const std::pair<ScreenId, const char*> others[] = {{ScreenId::Help, "新手帮助"},
                                                           {ScreenId::Login, "会员登录"},
                                                           {ScreenId::RoomEntry, "进入房间"},
                                                           {ScreenId::Room, "房间"}};
        for (const auto& [id, title] : others) {
            ViewNavigator::registerScreen(
                id, [t = QString::fromUtf8(title)] { return new StubScreen(t); });
        }
    }
    ~ShellTest() override {
        // The shell goes first, while the native context it uses still exists. Widgets waiting in
        // deleteLater() follow, and the context is dropped last.
        lorimo.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ServiceExtension::resetForTesting();
        LocalStore::setDirectoryForTesting({});
    }

    // Builds the shell and runs it up to creation complete.
    void start(QSize window = {980, 640}) {
        lorimo = std::make_unique<Lorimo>(window);
        lorimo->show();
        // Creation complete arrives through the event loop, so show() alone does not get the shell
        // that far.
        QCoreApplication::processEvents();
    }
    // Call this after the context was created; native is null before that.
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
        // Returns an empty string for no call, for several calls and for a call without arguments,
        // so a non-empty match also proves that the call happened once.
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
