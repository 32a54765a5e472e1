// The room management panel against a fake room server: what it shows, what each control
// sends, the editors, and how it closes.
#include "ManagerFixture.h"

#include "component/TitledListSection.h"
#include "component/ToggleSwitch.h"
#include "event/InputCalloutEvent.h"
#include "event/ListCalloutEvent.h"
#include "event/ManagerItemEvent.h"
#include "fixtures/LogCapture.h"
#include "item/DeleteableItemRender.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <functional>

namespace {

using State = ManagerRightView::ViewState;

// Shortcuts for reaching the controls by object name. The casts give null on a wrong type, so a
// renamed or replaced control shows up as a null pointer.
class ManagerPanel : public ManagerTest {
protected:
    QRadioButton* radio(const char* name) { return control<QRadioButton>(name); }
    ToggleSwitch* toggle(const char* name) { return control<ToggleSwitch>(name); }
    QAbstractButton* button(const char* name) { return control<QAbstractButton>(name); }
    // Returns the label of the checked radio in the named group, or an empty string when none is
    // checked. The names of both groups are tried, and the group's object name decides which one
    // counts.
    [[nodiscard]] QString checkedRadio(const char* group) {
        for (const char* name : {"allowAny", "blacklist", "allowlist", "micRight_all",
                                 "micRight_Artists", "micRight_Member"}) {
            QRadioButton* r = radio(name);
            if (r && r->isChecked() && r->group()->objectName() == QLatin1String(group))
                return r->text();
        }
        return {};
    }
    // setText() sends no key events and is not held back by a validator, so entries that typing
    // might refuse still reach the add handler.
    void typeIntoList(const QString& text) { listEditor().textInput()->setText(text); }
};

// Covers the state before a choice is made, the event published for each menu tap, and the
// information page following the room record while it is open.
TEST_F(ManagerPanel, FreshPanelShowsTheRoomAndTheMenuPublishesEachChoice) {
    enter();
    open();
    EXPECT_EQ(right().currentState(), State::ManaInfo);
    EXPECT_FALSE(listEditor().isOpen());
    EXPECT_FALSE(textEditor().isOpen());
    TitledListSection& menu = *left().manalist();
    // Nothing is highlighted although the information page is already showing.
    EXPECT_EQ(menu.selectedIndex(), -1);
    ASSERT_EQ(menu.rowCount(), 5);
    QStringList labels;
    for (const auto& item : left().listMana().items())
        labels << item->label.get();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("房间信息"), QStringLiteral("进入管理"),
                                   QStringLiteral("排麦管理"), QStringLiteral("管理员设置"),
                                   QStringLiteral("释放封杀")}));

    // Pins the event names exactly as spelled, since a listener registered under another spelling
    // would hear nothing.
    EXPECT_EQ(ManagerItemEvent::MANAGERITEMSELECT_EVENT, QStringLiteral("manageritemselect_event"));
    EXPECT_EQ(ListCalloutEvent::DELETE_BTN_CLICKED, QStringLiteral("deleteButonClicked"));
    EXPECT_EQ(ListCalloutEvent::CHANGE_EVENT, QStringLiteral("chageEvent"));
    EXPECT_EQ(InputCalloutEvent::DATA_CHANGE, QStringLiteral("dataChange"));

    std::vector<uint32_t> ids;
    ManagerItemEvent::managerItemSelectDispatcher().listen<ManagerItemEvent>(
        ManagerItemEvent::MANAGERITEMSELECT_EVENT, &owner,
        [&](ManagerItemEvent& e) { ids.push_back(e._id); });
    // Indexed by menu row; the published id is the row plus one, so row 4 publishes 5 and shows
    // ManaRelease.
    const State states[] = {State::ManaInfo, State::ManaEnter, State::ManaRule, State::ManaMana,
                            State::ManaRelease};
    // Starts from the last row because the panel opens on the page of row 0; going downwards, each
    // tap changes the page.
    for (int row = 4; row >= 0; --row) {
        menu.tapRow(row);
        // The selection is cleared after the tap, which is what lets the same row be chosen again.
        EXPECT_EQ(menu.selectedIndex(), -1);
        EXPECT_EQ(right().currentState(), states[row]);
    }
    menu.tapRow(2); // the same row again at once
    menu.tapRow(2);
    EXPECT_EQ(ids, (std::vector<uint32_t>{5, 4, 3, 2, 1, 3, 3}));
    // Moving between pages is local and sends no command.
    EXPECT_TRUE(sent().isEmpty());

    // The information page follows the record, as plain text.
    choose(1);
    auto* name = control<QLabel>("room_name_label");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("欢乐歌房"));
    EXPECT_EQ(control<QLabel>("room_info_label")->text(), QStringLiteral("每晚八点开唱"));
    EXPECT_EQ(control<QLabel>("welcom_label")->text(), QStringLiteral("欢迎光临"));
    // Fed while the page is showing and without another choose(), so the labels have to follow the
    // record by themselves.
    feed(R"({"cmd":"SEND_ROOMINFO","status":1,"name":"<b>新房</b>","description":"d2",)"
         R"("salutatory":"hi","captime":300000})");
    EXPECT_EQ(name->text(), QStringLiteral("<b>新房</b>"));
    // With the default automatic format a QLabel would take the tags in the name as markup and
    // hide them.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(control<QLabel>("room_info_label")->text(), QStringLiteral("d2"));
    EXPECT_EQ(control<QLabel>("welcom_label")->text(), QStringLiteral("hi"));
}

// Choosing a page sets its controls from the record. The values are fed one after another into the
// same panel, so a status or rule that maps to no radio is seen to keep the previous one.
TEST_F(ManagerPanel, EntryAndRulePagesAreSetFromTheRecordWhenChosen) {
    enter();
    open();
    choose(2);
    // enter() feeds status 0 and an empty password: switch off, no radio checked, password switch
    // off.
    EXPECT_FALSE(toggle("roomStatusSwitch")->isChecked());
    EXPECT_EQ(checkedRadio("allowRadioGroup"), QString());
    EXPECT_FALSE(toggle("pwdSwitch")->isChecked());

    struct Row {
        int status;
        bool on;
        const char* radio;
    };
    // The order matters. Status 4 checks the third radio, 2 turns the switch off and leaves that
    // radio, and 7 is expected to keep both results of the row before it.
    const Row rows[] = {
        {1, true, "容许任何"},  {3, true, "黑名单"},
        {4, true, "指定成员"},  {2, false, "指定成员"}, // off, the radio left as it was
        {7, false, "指定成员"},                         // unknown: nothing changes
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        feed(QStringLiteral(R"({"cmd":"SEND_ROOMINFO","status":%1,"passwd":"abc"})")
                 .arg(r.status)
                 .toUtf8());
        // Chosen again after each record, because it is the choice that sets the controls.
        choose(2);
        EXPECT_EQ(toggle("roomStatusSwitch")->isChecked(), r.on);
        EXPECT_EQ(checkedRadio("allowRadioGroup"), QString::fromUtf8(r.radio));
        // Each record in the table carries the password "abc", so the switch is on whatever the
        // status is.
        EXPECT_TRUE(toggle("pwdSwitch")->isChecked());
    }
    feed(R"({"cmd":"SEND_ROOMINFO","status":1,"passwd":""})");
    choose(2);
    EXPECT_FALSE(toggle("pwdSwitch")->isChecked());
    EXPECT_TRUE(sent().isEmpty()); // setting the controls sends nothing

    choose(3);
    // enter() feeds no mic rule, so the group starts without a checked radio.
    EXPECT_EQ(checkedRadio("micRuleRadioGroup"), QString());
    // 1, 2 and 3 each have a radio; 9 has none and must leave the one set by 3.
    const std::pair<int, const char*> rules[] = {
        {1, "所有用户"}, {2, "社区艺人"}, {3, "指定成员"}, {9, "指定成员"}};
    for (const auto& [index, label] : rules) {
        SCOPED_TRACE(index);
        feed(QStringLiteral(R"({"cmd":"MAINVIDEO","op":"SET","index":%1})").arg(index).toUtf8());
        choose(3);
        EXPECT_EQ(checkedRadio("micRuleRadioGroup"), QString::fromUtf8(label));
    }
    EXPECT_TRUE(sent().isEmpty());
}

// Clicks the controls in table order on one panel whose server never answers, and checks the
// command, the list editor and its anchor after each click. Later rows depend on the state that
// earlier ones leave.
TEST_F(ManagerPanel, EachControlSendsItsCommandAndOpensItsEditor) {
    enter(R"({"cmd":"SEND_ROOMINFO","status":2,"name":"N","passwd":"abc","description":"D",)"
          R"("captime":300000,"salutatory":"S"})");
    open();
    // An empty command list means the click must send nothing; list is the session's own list that
    // the editor has to show.
    struct Row {
        int page;
        const char* control;
        QStringList commands;
        int listType; // 0: no list editor
        ObservableList<Json>* list;
    };
    // Expected when the password switch goes off: the record's values with an empty pwd. The time
    // is sent as text, although the record holds a number.
    const QString roomName = QStringLiteral(
        R"({"cmd":"CMD_SEND_ROOMNAME","name":"N","descripe":"D","pwd":"","captime":"300000",)"
        R"("salutatory":"S"})");
    // A switch appears twice to cover both directions. The room switch starts off, so its clicks
    // send 1 and then 2. The password switch starts on: turning it off sends the empty password,
    // turning it on sends nothing.
    const Row rows[] = {
        {2, "roomStatusSwitch", {R"({"cmd":"CMD_ROOM_STATUS","status":1})"}, 0, nullptr},
        {2, "roomStatusSwitch", {R"({"cmd":"CMD_ROOM_STATUS","status":2})"}, 0, nullptr},
        {2, "allowAny", {R"({"cmd":"CMD_ROOM_STATUS","status":1})"}, 0, nullptr},
        {2, "blacklist", {R"({"cmd":"CMD_ROOM_STATUS","status":3})"}, 3, &chat.blackList()},
        {2, "allowlist", {R"({"cmd":"CMD_ROOM_STATUS","status":4})"}, 1, &chat.allowList()},
        {2, "pwdSwitch", {roomName}, 0, nullptr},
        {2, "pwdSwitch", {}, 0, nullptr},
        {3, "micRight_all", {R"({"cmd":"MAINVIDEO","op":"SET","index":1})"}, 0, nullptr},
        {3, "micRight_Artists", {R"({"cmd":"MAINVIDEO","op":"SET","index":2})"}, 0, nullptr},
        {3,
         "micRight_Member",
         {R"({"cmd":"MAINVIDEO","op":"SET","index":3})"},
         4,
         &chat.mainMicAllowList()},
        {4, "manaSetBtn", {}, 2, &chat.roomManager()},
    };
    choose(2);
    ASSERT_FALSE(toggle("roomStatusSwitch")->isChecked());
    ASSERT_TRUE(toggle("pwdSwitch")->isChecked());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.control);
        // The page is chosen just when it changes. Choosing it again would set the controls back
        // from the unanswered record: the room switch would be off again, and its second click
        // would send status 1 instead of 2. Pages count from 1 and states from 0, hence the minus
        // one.
        if (right().currentState() != static_cast<State>(r.page - 1))
            choose(r.page);
        QAbstractButton* b = button(r.control);
        ASSERT_TRUE(b);
        b->click();
        EXPECT_EQ(sent(), r.commands);
        // Also checks closing: the password switch follows the allow list row, so the list editor
        // left open there has to be gone.
        EXPECT_EQ(listEditor().isOpen(), r.listType != 0);
        if (r.listType) {
            EXPECT_EQ(listEditor().type(), r.listType);
            // Compares addresses, so the editor must work on the session's list itself and not on
            // a copy.
            EXPECT_EQ(listEditor().dataProvider(), r.list);
            EXPECT_EQ(listEditor().anchor(), b);
        }
        // Turning the room on sends status 1, and the radio for that status has to be checked
        // along with it, without an answer from the server.
        if (QLatin1String(r.control) == QLatin1String("roomStatusSwitch") &&
            toggle("roomStatusSwitch")->isChecked()) {
            EXPECT_EQ(checkedRadio("allowRadioGroup"), QStringLiteral("容许任何"));
        }
    }
}

// A checked radio that is clicked again emits clicked() but not toggled(). A handler tied to
// toggled() would miss the second tap.
TEST_F(ManagerPanel, ARadioTappedTwiceSendsTwiceAndReopensItsEditor) {
    enter();
    open();
    choose(3);
    int opened = 0;
    // Counts closings despite its name: opening twice in a row gives one closing, and the second
    // editor is still open at the end.
    QObject::connect(&listEditor(), &PanelCallout::closed, &owner, [&] { ++opened; });
    radio("micRight_Member")->click();
    radio("micRight_Member")->click();
    EXPECT_EQ(sent(),
              QStringList(2, QStringLiteral(R"({"cmd":"MAINVIDEO","op":"SET","index":3})")));
    EXPECT_EQ(opened, 1); // the first editor closed as the second opened
    EXPECT_TRUE(listEditor().isOpen());
    radio("micRight_all")->click();
    radio("micRight_all")->click();
    EXPECT_EQ(sent(),
              QStringList(2, QStringLiteral(R"({"cmd":"MAINVIDEO","op":"SET","index":1})")));
    // This rule has no member list, so choosing it leaves no editor behind.
    EXPECT_FALSE(listEditor().isOpen());
}

// All the text editors share one callout, so kind, size, starting text and field type must be set
// afresh at each opening.
TEST_F(ManagerPanel, TextEditorsOpenWithTheirKindSizeAndStartingText) {
    enter(R"({"cmd":"SEND_ROOMINFO","status":1,"name":"N","passwd":"abc","description":"D",)"
          R"("captime":300000,"salutatory":"S"})");
    open();
    struct Row {
        int page;
        const char* control;
        QString kind;
        QSize size;
        QString start;
        bool singleLine;
    };
    // The password starts empty although the record holds "abc". The mic time starts as minutes:
    // 300000 ms / 60000 = 5.
    const Row rows[] = {
        {1, "room_name_btn", QStringLiteral("name"), {400, 300}, QStringLiteral("N"), false},
        {1, "room_info_btn", QStringLiteral("des"), {400, 300}, QStringLiteral("D"), false},
        {1, "welcom_btn", QStringLiteral("salutatory"), {400, 300}, QStringLiteral("S"), false},
        {2, "psw_btn", QStringLiteral("pwd"), {400, 300}, QString(), true},
        {3, "mic_time_btn", QStringLiteral("captime"), {300, 150}, QStringLiteral("5"), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.control);
        choose(r.page);
        button(r.control)->click();
        ASSERT_TRUE(textEditor().isOpen());
        EXPECT_EQ(textEditor().type(), r.kind);
        EXPECT_EQ(textEditor().bodySize(), r.size);
        EXPECT_EQ(textEditor().text(), r.start);
        EXPECT_EQ(textEditor().anchor(), button(r.control));
        // editor() is the field in use; it is the line field for the password and the mic time,
        // and the multi-line area for the other three.
        EXPECT_EQ(textEditor().editor() == textEditor().lineField(), r.singleLine);
        EXPECT_TRUE(textEditor().editor()->isVisible());
    }
    // The password field hides what is typed; the mic-time field takes digits only.
    choose(2);
    button("psw_btn")->click();
    EXPECT_EQ(textEditor().lineField()->echoMode(), QLineEdit::Password);
    choose(3);
    button("mic_time_btn")->click();
    QLineEdit* minutes = textEditor().lineField();
    minutes->clear();
    // Sent as key presses, so the field's input filter applies: "a" and "." are refused and "12"
    // remains.
    QTest::keyClicks(minutes, QStringLiteral("1a.2"));
    EXPECT_EQ(minutes->text(), QStringLiteral("12"));
    // The line field has just served the password, so its hidden echo mode must have been reset
    // for the mic time.
    EXPECT_EQ(minutes->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(sent().isEmpty());
}

// The room command carries five values at once. A confirmed edit replaces one of them, and the
// other four must come from the session's record.
TEST_F(ManagerPanel, ConfirmedTextsGoOutInTheRoomCommandWithTheRecordsOtherValues) {
    enter(R"({"cmd":"SEND_ROOMINFO","status":1,"name":"N","passwd":"abc","description":"D",)"
          R"("captime":300000,"salutatory":"S"})");
    open();
    // The five texts go into one arg() call, which fills the places in a single pass; a "%1"
    // inside a value would not be replaced again.
    const auto command = [](const char* name, const char* des, const char* pwd, const char* captime,
                            const char* sal) {
        return QStringLiteral(R"({"cmd":"CMD_SEND_ROOMNAME","name":"%1","descripe":"%2",)"
                              R"("pwd":"%3","captime":"%4","salutatory":"%5"})")
            .arg(QString::fromUtf8(name), QString::fromUtf8(des), QString::fromUtf8(pwd),
                 QString::fromUtf8(captime), QString::fromUtf8(sal));
    };
    // Opens the editor, fills whichever field is in use, confirms, and expects the editor to
    // close, even when the text is empty and nothing is sent.
    const auto edit = [&](int page, const char* control, const QString& text) {
        choose(page);
        button(control)->click();
        if (textEditor().editor() == textEditor().lineField())
            textEditor().lineField()->setText(text);
        else
            textEditor().textArea()->setPlainText(text);
        textEditor().confirmButton()->click();
        EXPECT_FALSE(textEditor().isOpen());
    };
    edit(1, "room_name_btn", QStringLiteral("新名字"));
    EXPECT_EQ(sent(), QStringList{command("新名字", "D", "abc", "300000", "S")});
    edit(1, "room_info_btn", QStringLiteral("新简介"));
    edit(1, "welcom_btn", QStringLiteral("你好"));
    edit(2, "psw_btn", QStringLiteral("xyz"));
    // Not answered yet: each command keeps the record's old values for the earlier edits.
    EXPECT_EQ(sent(), (QStringList{command("N", "新简介", "abc", "300000", "S"),
                                   command("N", "D", "abc", "300000", "你好"),
                                   command("N", "D", "xyz", "300000", "S")}));

    // An empty text sends nothing; cancel closes.
    edit(1, "room_name_btn", QString());
    choose(1);
    button("room_info_btn")->click();
    textEditor().cancelButton()->click();
    EXPECT_FALSE(textEditor().isOpen());
    EXPECT_TRUE(sent().isEmpty());

    // Mic time: minutes out, milliseconds in the command; anything else keeps the record's.
    const std::pair<const char*, const char*> times[] = {{"5", "300000"},
                                                         {"500", "30000000"},
                                                         {"4", "300000"},
                                                         {"501", "300000"},
                                                         {"0005", "300000"},
                                                         {"4294967301", "300000"},
                                                         {"99999999999999999999", "300000"}};
    for (const auto& [entry, captime] : times) {
        SCOPED_TRACE(entry);
        edit(3, "mic_time_btn", QString::fromLatin1(entry));
        EXPECT_EQ(sent(), QStringList{command("N", "D", "abc", captime, "S")});
    }
    // Dispatched directly, because the field does not let a point be typed. 5.5 minutes would be
    // 330000 ms; the record's value is sent instead.
    InputCalloutEvent fraction(InputCalloutEvent::DATA_CHANGE, QStringLiteral("captime"),
                               QStringLiteral("5.5"));
    InputCalloutEvent::dispatcher().dispatchEvent(fraction);
    EXPECT_EQ(sent(), QStringList{command("N", "D", "abc", "300000", "S")});

    // The server's answer moves the starting text along.
    feed(R"({"cmd":"SEND_ROOMINFO","status":1,"captime":90000})");
    choose(3);
    button("mic_time_btn")->click();
    // 90000 / 60000 = 1.5, so the starting text can hold a fraction even though typing accepts
    // digits only.
    EXPECT_EQ(textEditor().text(), QStringLiteral("1.5"));
}

// Adding and deleting only send a command; the rows are the session's list and change when the
// server's answer changes that list. The first part goes through the four list types, the second
// through the answers.
TEST_F(ManagerPanel, ListEditsSendOneCommandAndRowsFollowOnlyTheServer) {
    enter();
    open();
    struct Row {
        int page;
        const char* control;
        int type;
        QString add;
        QString del;
    };
    // %1 is 1 to add and 2 to delete, %2 is the list type. Chained arg() calls fill the lowest
    // place first, so deney.arg(2).arg(1) is a delete from list 1.
    const QString deney = QStringLiteral(
        R"({"cmd":"CMD_ADDDEL_MANAGER_MEMBER_DENEY","adddel":%1,"type":%2,"uin":12345})");
    // Type 4 has commands of its own, MADD and MDEL; types 1 to 3 share one command and differ in
    // its type number.
    const Row rows[] = {
        {3, "micRight_Member", 4, QStringLiteral(R"({"cmd":"MAINVIDEO","op":"MADD","uin":12345})"),
         QStringLiteral(R"({"cmd":"MAINVIDEO","op":"MDEL","uin":12345})")},
        {2, "allowlist", 1, deney.arg(1).arg(1), deney.arg(2).arg(1)},
        {4, "manaSetBtn", 2, deney.arg(1).arg(2), deney.arg(2).arg(2)},
        {2, "blacklist", 3, deney.arg(1).arg(3), deney.arg(2).arg(3)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.control);
        choose(r.page);
        button(r.control)->click();
        (void)sent();
        ASSERT_TRUE(listEditor().isOpen());
        // Kept for comparison after the add: no answer is fed in this loop, so the length must
        // stay the same.
        const int before = listEditor().dataProvider()->length();
        typeIntoList(QStringLiteral("12345"));
        listEditor().addButton()->click();
        EXPECT_EQ(listEditor().textInput()->text(), QString());
        EXPECT_EQ(sent(), QStringList{r.add});
        EXPECT_EQ(listEditor().dataProvider()->length(), before); // until the server says
        EXPECT_TRUE(listEditor().isOpen());
        // Empty, zero, 2^32 (the first number that no longer fits in 32 unsigned bits) and a
        // larger one. Each is cleared from the field and sends nothing.
        for (const char* refused : {"", "0", "4294967296", "99999999999"}) {
            typeIntoList(QString::fromLatin1(refused));
            listEditor().addButton()->click();
            EXPECT_EQ(listEditor().textInput()->text(), QString());
        }
        EXPECT_TRUE(sent().isEmpty());
        // The event is created with just the uin, and the same event gives a different command in
        // each round, so the list type has to come from the editor that is open.
        ListCalloutEvent del(ListCalloutEvent::DELETE_BTN_CLICKED, 12345);
        ListCalloutEvent::dispatcher().dispatchEvent(del);
        EXPECT_EQ(sent(), QStringList{r.del});
    }

    // Rows are the session's list: they change when the server's answer arrives.
    choose(2);
    button("allowlist")->click();
    (void)sent();
    QListView* rowsView = listEditor().innerList();
    // Two rows, 11 and 12, as enter() fed them; the adds above were never answered.
    ASSERT_EQ(rowsView->model()->rowCount(), 2);
    ASSERT_TRUE(listEditor().rowAt(1));
    EXPECT_EQ(listEditor().rowAt(1)->uin(), 12u); // sent as the text "12"
    EXPECT_EQ(listEditor().rowAt(1)->height(), DeleteableItemRender::ROW_HEIGHT);
    // Replaces the member list while its editor is open, so the view has to grow to three rows
    // without being reopened.
    feed(R"({"cmd":"SEND_MEMBER_MANAGER_DENEY","member":[11,12,12345],"manager":[7],"deney":[]})");
    ASSERT_EQ(rowsView->model()->rowCount(), 3);
    ASSERT_TRUE(listEditor().rowAt(2));
    EXPECT_EQ(listEditor().rowAt(2)->label()->text(), QStringLiteral("12345"));
    // A row's own delete button, once per tap, also after a second setDataProvider.
    listEditor().setDataProvider(&chat.allowList());
    listEditor().rowAt(2)->deleteButton()->click();
    EXPECT_EQ(sent(), QStringList{deney.arg(2).arg(1)});
    // The deleted row stays until the server confirms.
    EXPECT_EQ(rowsView->model()->rowCount(), 3);

    choose(3);
    button("micRight_Member")->click();
    (void)sent();
    EXPECT_EQ(listEditor().innerList()->model()->rowCount(), 2);
    // The main mic list changes by single entries: 21 and 22, then 23 is added, then 21 is
    // removed, which leaves two rows.
    feed(R"({"cmd":"MAINVIDEO","op":"MADD","uin":23})");
    EXPECT_EQ(listEditor().innerList()->model()->rowCount(), 3);
    feed(R"({"cmd":"MAINVIDEO","op":"MDEL","uin":21})");
    EXPECT_EQ(listEditor().innerList()->model()->rowCount(), 2);
    EXPECT_TRUE(listEditor().isOpen());

    // Closed: a row's delete event sends nothing.
    listEditor().closeButton()->click();
    EXPECT_FALSE(listEditor().isOpen());
    // 22 is still in the list, so the silence comes from the editor being closed and not from an
    // unknown uin.
    ListCalloutEvent late(ListCalloutEvent::DELETE_BTN_CLICKED, 22);
    ListCalloutEvent::dispatcher().dispatchEvent(late);
    EXPECT_TRUE(sent().isEmpty());
}

// Opening one editor closes the other, and so does an action that needs no editor. Both directions
// are tried, list to text and text to none.
TEST_F(ManagerPanel, OneEditorAtATime) {
    enter();
    open();
    choose(2);
    QTest::mouseClick(radio("allowlist"), Qt::LeftButton);
    ASSERT_TRUE(listEditor().isOpen());
    EXPECT_EQ(listEditor().dataProvider(), &chat.allowList());
    // A real tap on another radio reaches it past the open editor.
    QTest::mouseClick(radio("blacklist"), Qt::LeftButton);
    EXPECT_TRUE(listEditor().isOpen());
    EXPECT_EQ(listEditor().dataProvider(), &chat.blackList());
    EXPECT_EQ(listEditor().type(), 3);
    EXPECT_FALSE(textEditor().isOpen());
    // One command per tap, in tap order; replacing the editor adds none.
    EXPECT_EQ(sent(), (QStringList{QStringLiteral(R"({"cmd":"CMD_ROOM_STATUS","status":4})"),
                                   QStringLiteral(R"({"cmd":"CMD_ROOM_STATUS","status":3})")}));

    // Each action runs with the allow list editor open. The page change chooses page 2 while it is
    // already showing, so even choosing the same page must close the editor.
    const std::vector<std::pair<const char*, std::function<void()>>> closers = {
        {"text editor", [&] { button("psw_btn")->click(); }},
        {"switch", [&] { toggle("roomStatusSwitch")->click(); }},
        {"page change", [&] { choose(2); }},
        {"rule set-up", [&] { choose(3); }},
    };
    for (const auto& [what, act] : closers) {
        SCOPED_TRACE(what);
        // Brings the entry page back, since the last action leaves the panel on the rule page.
        choose(2);
        button("allowlist")->click();
        ASSERT_TRUE(listEditor().isOpen());
        act();
        EXPECT_FALSE(listEditor().isOpen());
    }
    // The other direction: a radio without a list closes the text editor.
    choose(2);
    button("psw_btn")->click();
    button("allowAny")->click();
    EXPECT_FALSE(textEditor().isOpen());
}

// The panel asks to be closed through an event and leaves the removal to others. Once removed, it
// must ignore the shared dispatchers even though the object itself still exists.
TEST_F(ManagerPanel, BackAsksToCloseAndRemovalClosesTheEditorAndStopsListening) {
    enter();
    open();
    choose(2);
    button("blacklist")->click();
    (void)sent();
    QTest::mouseClick(panel->btBack(), Qt::LeftButton);
    // Asserted, not just expected, because the next lines index into the vector.
    ASSERT_EQ(panelEvents.size(), 1u);
    EXPECT_EQ(panelEvents[0].first, PanelEvent::OP_CLOSE);
    EXPECT_EQ(panelEvents[0].second, PanelEvent::PANEL_MANAGER);
    // A click on the group around the button asks to close as well, which makes two requests.
    QTest::mouseClick(panel->backGroup(), Qt::LeftButton, {}, QPoint(120, 20));
    EXPECT_EQ(panelEvents.size(), 2u);
    // Nothing else: the panel stays until the room screen removes it.
    EXPECT_TRUE(PopUpManager::isPopUp(panel));
    // Asking to close changes nothing yet: the list editor opened above stays open.
    EXPECT_TRUE(listEditor().isOpen());
    EXPECT_TRUE(sent().isEmpty());

    // Kept as a plain pointer for the check after removal; it is valid until the deferred deletion
    // runs further down.
    ListCalloutComponent* editor = &listEditor();
    PopUpManager::removePopUp(panel);
    EXPECT_FALSE(editor->isOpen());
    // These events go out before the deferred deletion. Afterwards the listeners would be gone
    // with the object, and the test would no longer show that removal itself stops the listening.
    ManagerItemEvent pick(ManagerItemEvent::MANAGERITEMSELECT_EVENT, 2);
    ManagerItemEvent::managerItemSelectDispatcher().dispatchEvent(pick);
    ListCalloutEvent add(ListCalloutEvent::CHANGE_EVENT, 5, 1, 3);
    ListCalloutEvent::dispatcher().dispatchEvent(add);
    ListCalloutEvent del(ListCalloutEvent::DELETE_BTN_CLICKED, 99);
    ListCalloutEvent::dispatcher().dispatchEvent(del);
    InputCalloutEvent text(InputCalloutEvent::DATA_CHANGE, QStringLiteral("name"),
                           QStringLiteral("x"));
    InputCalloutEvent::dispatcher().dispatchEvent(text);
    // With a listening panel the name event would send a room command; here nothing may arrive.
    EXPECT_TRUE(sent().isEmpty());
    // The deletion was only posted by the removal. Running it here turns the QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel);
}

// The panel watches the manager flag of the logged-in user, 42, and asks to be closed when it is
// lost.
TEST_F(ManagerPanel, LosingTheManagerRightClosesTheEditorAndThePanel) {
    enter();
    open();
    choose(4);
    button("manaSetBtn")->click();
    // Another manager loses the right first: user 7 is not the logged-in one, so the editor stays
    // open and no request is made.
    feed(R"({"cmd":"USERLIST","op":"MOD","user":{"uin":7,"nick":"seven","manager":0}})");
    EXPECT_TRUE(listEditor().isOpen());
    EXPECT_TRUE(panelEvents.empty());
    feed(R"({"cmd":"USERLIST","op":"MOD","user":{"uin":42,"nick":"me","manager":0}})");
    EXPECT_FALSE(listEditor().isOpen());
    ASSERT_EQ(panelEvents.size(), 1u);
    EXPECT_EQ(panelEvents[0], std::make_pair(PanelEvent::OP_CLOSE, PanelEvent::PANEL_MANAGER));

    PopUpManager::removePopUp(panel);
    // The same message after removal must raise no second request, so the count stays at one.
    feed(R"({"cmd":"USERLIST","op":"MOD","user":{"uin":42,"nick":"me","manager":0}})");
    EXPECT_EQ(panelEvents.size(), 1u);
}

// Looks for the password in the widgets and in the log. "q7z" occurs in none of the other values,
// so a match can only come from the password.
TEST_F(ManagerPanel, TheRoomPasswordIsNeverShownNorLogged) {
    enter(R"({"cmd":"SEND_ROOMINFO","status":1,"name":"N","passwd":"q7z","description":"D",)"
          R"("captime":300000,"salutatory":"S"})");
    open();
    // Visits all five pages first, so that each has been set from the record that holds the
    // password.
    for (int page = 1; page <= 5; ++page)
        choose(page);
    choose(2);
    button("psw_btn")->click();
    EXPECT_EQ(textEditor().text(), QString());
    // Searches the labels, line edits, buttons and text areas below the panel. QLineEdit::text()
    // returns the real content even when the echo mode hides it, so a password placed in a masked
    // field would be found too.
    const auto shows = [&](const QString& secret) {
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            if (auto* l = qobject_cast<QLabel*>(w); l && l->text().contains(secret))
                return true;
            if (auto* e = qobject_cast<QLineEdit*>(w); e && e->text().contains(secret))
                return true;
            if (auto* a = qobject_cast<QAbstractButton*>(w); a && a->text().contains(secret))
                return true;
            if (auto* t = qobject_cast<QPlainTextEdit*>(w); t && t->toPlainText().contains(secret))
                return true;
        }
        return false;
    };
    EXPECT_FALSE(shows(QStringLiteral("q7z")));

    QString logged;
    {
        LogCapture capture;
        // Turns the debug categories on, so that messages normally filtered out are captured as
        // well.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        choose(1);
        button("room_name_btn")->click();
        textEditor().textArea()->setPlainText(QStringLiteral("新名字"));
        // Renaming sends the room command, which also carries the record's password; this is the
        // moment when logging outgoing text would expose it.
        textEditor().confirmButton()->click();
        // Shows that the command really went out during the capture; otherwise the checks on the
        // log would prove nothing.
        EXPECT_EQ(sent().size(), 1);
        logged = capture.all();
        // Puts the logging rules back for the tests that run after this one.
        QLoggingCategory::setFilterRules({});
    }
    EXPECT_FALSE(logged.contains(QStringLiteral("q7z")));
    // The command's name must be missing too, so the message may not be logged even with its
    // password cut out.
    EXPECT_FALSE(logged.contains(QStringLiteral("CMD_SEND_ROOMNAME")));
}

// Both buttons exist and are visible, but pressing them sends no command, whether by a mouse event
// or by click().
TEST_F(ManagerPanel, TheReleasePageSendsNothing) {
    enter();
    open();
    choose(5);
    for (const char* name : {"freeOneBtn", "freeAllBtn"}) {
        QAbstractButton* b = button(name);
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
        b->click();
    }
    EXPECT_TRUE(sent().isEmpty());
}

} // namespace
