#pragma once

#include "platform/core/Json.h"
#include "platform/core/ObservableList.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class CustomImageButton;
class InputCalloutComponent;
class InputCalloutEvent;
class ListCalloutComponent;
class ListCalloutEvent;
class QButtonGroup;
class QLabel;
class QRadioButton;
class QStackedWidget;
class RoomInfo;
class ToggleSwitch;
class ktv_Chat;

// The pages of the room management panel. Every control sends one command to the room server
// and changes nothing locally: what the pages show follows the session's room record and lists
// when the server's answers arrive. Pages are built the first time they are shown and kept,
// so a switch or radio shows what it showed when the user comes back. At most one editor is
// open: every control, every page change and both set-up steps close the open one first.
//
// The editors are overlay children of calloutHost (the panel), so closing the panel takes them
// along. attach() registers on the three panel buses; release() closes the open editor and
// drops every listener.
class ManagerRightView : public QWidget {
    Q_OBJECT
public:
    enum class ViewState { ManaInfo, ManaEnter, ManaRule, ManaMana, ManaRelease };

    static constexpr int32_t STAUTS_ALL = 1;
    static constexpr int32_t STAUTS_CLOSE = 2;
    static constexpr int32_t STAUTS_BLACK = 3;
    static constexpr int32_t STAUTS_WHITE = 4;
    static constexpr int LIST_TYPE_MEMBER = 1;
    static constexpr int LIST_TYPE_ADMIN = 2;
    static constexpr int LIST_TYPE_BLACK = 3;
    static constexpr int LIST_TYPE_MIC = 4;
    static constexpr int32_t MIC_RULE_ALL = 1;
    static constexpr int32_t MIC_RULE_ART = 2;
    static constexpr int32_t MIC_RULE_MEMBER = 3;
    // The room record keeps the mic time in milliseconds; the editor shows minutes.
    static constexpr int32_t CAPTIME_UNITS_PER_MINUTE = 60000;
    static constexpr int32_t CAPTIME_MIN_MINUTES = 5;
    static constexpr int32_t CAPTIME_MAX_MINUTES = 500;

    ManagerRightView(ktv_Chat& chat, double scale, QWidget* calloutHost, QWidget* parent = nullptr);
    ~ManagerRightView() override;

    void attach();
    void release();
    void closeCallout();

    [[nodiscard]] ViewState currentState() const { return m_state; }
    void showPage(uint32_t id);

    [[nodiscard]] ListCalloutComponent* listCallout() const { return m_listCallout; }
    [[nodiscard]] InputCalloutComponent* inputCallout() const { return m_inputCallout; }
    [[nodiscard]] QStackedWidget* pages() const { return m_pages; }

    // The editor's starting text for the record's mic time: minutes, as decimal text.
    [[nodiscard]] static QString captimeText(int32_t captime);
    // The mic time that an entry of minutes gives, or the record's value when it is not a
    // whole number from 5 to 500.
    [[nodiscard]] static int32_t captimeFromEntry(const QString& minutes, int32_t current);

    // A page's control by its name, null until the page is built.
    [[nodiscard]] QWidget* control(const QString& name) const;

private:
    void managerItemSelectHandler(uint32_t id);
    void initManaEnter();
    void initManaRule();
    void dataChangeHandler(const InputCalloutEvent& e);
    void listChangeHandler(const ListCalloutEvent& e);
    void openInput(QWidget* anchor, const QString& kind, const QString& initText, QSize size,
                   const QString& allowed = {});
    void openList(QWidget* anchor, int type, ObservableList<Json>* list);
    void showRecord();

    QWidget* page(ViewState state);
    QWidget* buildInfo();
    QWidget* buildEnter();
    QWidget* buildRule();
    QWidget* buildMana();
    QWidget* buildRelease();
    [[nodiscard]] int px(double design) const;

    ktv_Chat& _chatInstance;
    RoomInfo& _roomInfo;
    ObservableList<Json>& _managerList;
    ObservableList<Json>& _allowList;
    ObservableList<Json>& _blackList;
    ObservableList<Json>& _micRightMemberList;
    double _scaleUI;
    ViewState m_state = ViewState::ManaInfo;
    QStackedWidget* m_pages;
    QWidget* m_built[5] = {};
    ListCalloutComponent* m_listCallout;
    InputCalloutComponent* m_inputCallout;
    bool m_attached = false;

    // ManaInfo
    QLabel* room_name_label = nullptr;
    QLabel* room_info_label = nullptr;
    QLabel* welcom_label = nullptr;
    // ManaEnter
    ToggleSwitch* roomStatusSwitch = nullptr;
    QButtonGroup* allowRadioGroup = nullptr;
    QRadioButton* allowAny = nullptr;
    QRadioButton* blacklist = nullptr;
    QRadioButton* allowlist = nullptr;
    ToggleSwitch* pwdSwitch = nullptr;
    // ManaRule
    QButtonGroup* micRuleRadioGroup = nullptr;
    QRadioButton* micRight_all = nullptr;
    QRadioButton* micRight_Artists = nullptr;
    QRadioButton* micRight_Member = nullptr;
    QLabel* mic_time_label = nullptr;
};
