#pragma once

#include "chat/model/SortListUserInfo.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class ChatUserList;
class CustomCalloutButton;
class ListModelAdapter;
class MyInfo;
class QLabel;
class QListView;
class TabGroup;
class UserSelectEvent;
class ktv_Chat;

// The common part of the gift, prop and stamp panes: the title header with the balance, the
// recipient picker over the session's user list and the room-wide selected-user rule.
//
// Promises:
// - the recipient starts as the everyone row ("所有人", number 0); it changes only by a pick in
//   this pane's drop-down or by a UserSelectEvent for a number that has a shown row; a pick
//   publishes UserSelectEvent first and sets the number last, and a selection the program sets
//   publishes nothing;
// - the drop-down shows the recipient's current row selected, recomputed as rows join, leave or
//   move; none while the recipient has no row (the recipient stays chosen all the same);
// - every pane installs the same filter on the session's shared list (both load-more numbers
//   hidden), at creation complete when the pane asks for it and each time it is shown while the
//   list has none;
// - creation complete runs on the event-loop turn after construction, so the user list pane,
//   made before, hears UserSelectEvent first;
// - refused() is true, after publishing the pane's refusal on SystemMsgEvent, while the
//   recipient is the text "所有人" or the number 0;
// - release() clears the filter and leaves every bus; it is harmless before creation completed.
class RecipientPickerPane : public QWidget {
    Q_OBJECT
public:
    static inline const QString EVERYONE = QStringLiteral("所有人");
    static inline const QString SELF = QStringLiteral("自己");
    // Design sizes, times the scale.
    static constexpr int LABEL_WIDTH = 26;
    static constexpr int CALLOUT_WIDTH = 200;
    static constexpr int ROW_HEIGHT = 30;
    static constexpr int BUTTONBAR_HEIGHT = 30;

    ~RecipientPickerPane() override;

    // The shared filter: everything but the two numbers of the user list pane's load-more row.
    [[nodiscard]] static bool processFilter(const SortListUserInfo& row);
    // The picker's text of a row: "自己(n)" for the own number (not 0), "nick(n)" for a user,
    // the nick alone for the everyone row.
    [[nodiscard]] QString peopleLabelFunction(const SortListUserInfo& row) const;

    virtual void release();

    [[nodiscard]] bool isCreated() const { return m_created; }
    [[nodiscard]] bool isReleased() const { return m_released; }
    [[nodiscard]] const QString& toPeopleString() const { return _toPeopleString; }
    [[nodiscard]] uint32_t toPeopleNumber() const { return _toPeople; }
    // The row of the recipient in the filtered list; -1 when the recipient has none.
    [[nodiscard]] int toPeopleIndex() const { return _toPeopleIndex; }
    [[nodiscard]] double scaleUI() const { return _scaleUI; }
    // Acts as the user settling the recipient drop-down on this shown row.
    void pickRow(int row);

    TabGroup* header = nullptr;
    CustomCalloutButton* toPeople = nullptr;
    QListView* toPeopleList = nullptr;

protected:
    RecipientPickerPane(QWidget* parent, double scale, ktv_Chat* chat, QString title,
                        QString refusal, bool filterAtCreation);

    // Subclasses subscribe their tap type and bind their catalogue here.
    virtual void creationComplete() {}
    // Publishes the refusal and answers true when the recipient is everyone.
    [[nodiscard]] bool refused() const;

    [[nodiscard]] int px(double design) const;
    // The height of n rows of a drop-down list.
    [[nodiscard]] int rowsHeight(int n) const;
    [[nodiscard]] ktv_Chat& chat() const { return *m_chat; }
    [[nodiscard]] MyInfo& myInfo() const { return *_myInfo; }
    // The area under the header and above the picker bar, for the tile grid.
    [[nodiscard]] QRect gridRect() const;
    // Rows of the picker bar: the recipient picker's, and one per row the pane adds below it.
    [[nodiscard]] virtual int barRows() const { return 1; }
    // Lays out the pane's own bar rows, the first at y; x is where the pickers start.
    virtual void layoutBar(int x, int y, int h) { (void)x, (void)y, (void)h; }
    // The top of the picker bar.
    [[nodiscard]] int barTop() const;
    // A caption beside a picker.
    QLabel* makeCaption(const QString& text);
    // A drop-down list of plain-text rows.
    QListView* makeSpinnerList();

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void complete();
    void installFilterIfNone();
    void onUserSelect(UserSelectEvent& event);
    void syncSelection();

    ktv_Chat* m_chat;
    MyInfo* _myInfo;
    ChatUserList* _userList;
    double _scaleUI;
    QString m_refusal;
    bool m_filterAtCreation;
    QString _toPeopleString = EVERYONE;
    int _toPeopleIndex = 0;
    uint32_t _toPeople = 0;
    QLabel* m_toCaption = nullptr;
    ListModelAdapter* m_peopleModel = nullptr;
    bool m_created = false;
    bool m_released = false;
};
