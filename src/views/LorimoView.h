#pragma once

#include "platform/ui/View.h"

#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class ExitPanel;
class MyInfo;
class PanelEvent;
class QLabel;
class RoomInfo;

// The room screen, in its first form: it holds the room and account records, answers the
// notice centre, opens and closes the room's pop-up panels on PanelEvent, and leaves the room.
// The room's own parts (video tiles, chat, user list, ...) hook in here as they come.
//
// Hooks:
// - setPanelFactory(PanelEvent::PANEL_SET, ...) makes the pop-up that "op_open" of that kind
//   opens; the settings and management panels are modal and the size of the screen, the game
//   centre non-modal;
// - setContentFactory(...) fills the area under the top bar (the video tiles).
//
// Leaving the room: report "out", close the open panels newest first, log the chat session out,
// drop every listener, clear the stack, drop the room's picture loader, open the next screen.
class LorimoView : public View {
    Q_OBJECT
public:
    using PanelFactory = std::function<QWidget*(LorimoView& room)>;
    using ContentFactory = std::function<QWidget*(LorimoView& room, QWidget* parent)>;

    static void setPanelFactory(quint32 panelKind, PanelFactory factory);
    static void setContentFactory(ContentFactory factory);

    explicit LorimoView(QWidget* parent = nullptr);
    ~LorimoView() override;

    // The kinds of the open pop-up panels, oldest first.
    [[nodiscard]] std::vector<quint32> openPanels() const;
    [[nodiscard]] QWidget* panelOf(quint32 kind) const;
    [[nodiscard]] ExitPanel* exitQuestion() const;

    // Leaves for the hall, or for the room entry of another room.
    void leaveRoom(ScreenId next, const QVariant& data = {});

protected:
    void addedToStage() override;
    void removedFromStage() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onPanelEvent(const PanelEvent& event);
    void openPanel(quint32 kind);
    void closePanel(quint32 kind);
    bool onBack();
    void answerNotices();
    void release();
    void build();

    struct OpenPanel {
        quint32 kind;
        QPointer<QWidget> widget;
    };
    std::vector<OpenPanel> m_panels;
    QPointer<ExitPanel> m_exit;
    QLabel* m_title = nullptr;
    QLabel* m_nick = nullptr;
    bool m_leaving = false;
};
