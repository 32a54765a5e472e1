#pragma once

#include "native/Broadcast.h"
#include "platform/core/Json.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <deque>
#include <memory>
#include <variant>

class BroadcastExtensionEvent;
class NotifyPanel;
class NotifyPanelEvent;
class ProcessExtensionEvent;
class QWidget;
class ServiceExtensionEvent;
class UpgradePanel;
class ViewNavigator;
class ktv_Chat;

// The application object: the root of the client. It owns the main window (the stage) with the
// view navigator, chooses the first screen, starts the native service and reports foreground
// changes to it, answers its ready signal, turns its enter-room orders into RoomLoginEvent, sees
// the Back key before any screen, and hosts the notice centre (queue, notice panel, upgrade
// badge).
//
// Screens are registered with ViewNavigator before construction (screens::registerAll()).
// Life: construction builds the frame and pushes the first screen; show() puts the window on
// the screen, measures the stage and, on the next event-loop turn, runs creation complete
// (listeners first, then startService). Native events that come before that are lost.
class Lorimo final : public QObject {
    Q_OBJECT
public:
    // The queue keeps at most this many notices; beyond it the oldest broadcast goes first, and
    // only with none left the oldest version notice (a later one supersedes it).
    static constexpr size_t kMaxQueued = 100;

    // windowSize: the desktop window, which stands in for the screen.
    explicit Lorimo(QSize windowSize = {980, 640}, QObject* parent = nullptr);
    ~Lorimo() override;

    void show();

    // ---- steps of the shell (public for tests) ----------------------------------------------
    void creationComplete();
    void onActivate();
    void onDeactivate();
    // Stage measure: the larger side is the width.
    void addedToStage(QSize fullScreen);
    // Back: true when the shell consumed the press (the notice panel was open).
    bool onKeyDown();
    void check();
    void onEnterRoomCmdHandler(const ServiceExtensionEvent& event);

    // ---- notice centre ----------------------------------------------------------------------
    void onReceiveNotify(const BroadcastExtensionEvent& event);
    void onReceiveNotify(const ServiceExtensionEvent& event);
    void popNotify();
    void panelHandler(const NotifyPanelEvent& event);
    void cleanNotify();
    void onUpgradeHandler(const ProcessExtensionEvent& event);

    // Only the two landscape orientations are accepted, judged by the resulting orientation.
    [[nodiscard]] static bool acceptOrientation(Qt::ScreenOrientation resulting);
    // The download address of the pending upgrade; empty when there is none to use.
    [[nodiscard]] static QString upgradeAddress(const QString& base, const QString& os,
                                                const QString& brand, const QString& model);

    [[nodiscard]] QWidget& window() const { return *m_window; }
    [[nodiscard]] ViewNavigator& navigator() const { return *m_navigator; }
    [[nodiscard]] NotifyPanel* notifyPanel() const;
    [[nodiscard]] UpgradePanel* upgradePanel() const;
    [[nodiscard]] size_t queuedNotices() const { return notifyQueue.size(); }
    [[nodiscard]] bool isCreated() const { return m_chat != nullptr; }
    int stageWidth = 0;
    int stageHeight = 0;

private:
    using Queued = std::variant<Broadcast, Json>; // a broadcast, or a version record
    void enqueue(Queued notice);
    void closePanel();
    void registerListeners();

    std::unique_ptr<QWidget> m_window;
    ViewNavigator* m_navigator;
    ktv_Chat* m_chat = nullptr;
    std::deque<Queued> notifyQueue;
    QPointer<NotifyPanel> m_notifyPanel;
    QPointer<UpgradePanel> m_upgradePanel;
    bool m_measured = false;
};
