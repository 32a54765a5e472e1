/*
 * Checks how the gift, prop and stamp panes choose a recipient and what a tap then sends. Taps and
 * selected users are injected through the global event dispatchers, so all living panes hear them
 * and each has to decide whether the event is its own. A choice made in one pane is published and
 * followed by the others, while the count belongs to a single pane. Results are read from the
 * commands at the fake room server, the refusal lines and the reports to the native service.
 * Wherever a test claims that nothing was sent, it calls syncRoom() first.
 */
#include "GiftPaneRig.h"

#include "component/CustomCalloutButton.h"
#include "event/GiftClickEvent.h"
#include "event/StampClickEvent.h"
#include "ui/UserListFrame.h"

#include <QTest>

namespace {

void tapGift(const QString& name, const QString& cmd, uint32_t kind, const QString& ico) {
    // Kind 1 goes out as a gift selection and any other kind as a prop selection. The price is
    // fixed at 10 because no test here depends on it.
    GiftClickEvent e(kind == 1 ? GiftClickEvent::GIFTSELECT_EVENT
                               : GiftClickEvent::UNITSELECT_EVENT,
                     name, 10, ico, cmd, kind);
    GiftClickEvent::giftSelectDispatcher().dispatchEvent(e);
}
void tapStamp(const QString& type, const QString& id, uint32_t price, const QString& name) {
    StampClickEvent e(StampClickEvent::STAMPSELECT_EVENT, type, id, price, name);
    StampClickEvent::stampSelectDispatcher().dispatchEvent(e);
}
// Reads the display text from the view's model, so rows hidden by the list filter do not appear.
QStringList labels(const RecipientPickerPane& pane) {
    QStringList out;
    auto* m = pane.toPeopleList->model();
    for (int k = 0; k < m->rowCount(); ++k)
        out << m->index(k, 0).data().toString();
    return out;
}
int selectedRow(const RecipientPickerPane& pane) {
    const auto rows = pane.toPeopleList->selectionModel()->selectedRows();
    // -1 stands for no selection, which happens when the recipient has left the room.
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace

TEST_F(GiftPaneTest, RowLabelsAndTheStateJustAfterEntry) {
    enter();
    standardRoom();
    makeAll();
    // The drop-down rows carry the number after the name, except for everyone; the buttons show
    // the name alone. The last row also shows that a large number is printed unsigned.
    EXPECT_EQ(labels(*gift),
              (QStringList{QStringLiteral("所有人"), QStringLiteral("自己(123456)"),
                           QStringLiteral("小明(100)"), QStringLiteral("大客户(3000000000)")}));
    EXPECT_EQ(gift->toPeople->text(), QStringLiteral("所有人"));
    EXPECT_EQ(gift->giftCount->text(), QStringLiteral("1"));
    EXPECT_EQ(prop->giftCount->text(), QStringLiteral("1"));
    EXPECT_EQ(seal_->toPeople->text(), QStringLiteral("所有人"));
    EXPECT_EQ(selectedRow(*gift), 0);

    // The label is worked out from the current own number at each call. With that number at 0, row
    // 1 is no longer the own row and shows its nick.
    chat.myInfo()._Uin = 0;
    EXPECT_EQ(gift->peopleLabelFunction(*chat.userList().getItemAt(0)), QStringLiteral("所有人"));
    EXPECT_EQ(gift->peopleLabelFunction(*chat.userList().getItemAt(1)),
              QStringLiteral("我(123456)"));
}

TEST_F(GiftPaneTest, EveryoneIsRefusedInEachPaneWithItsOwnLineAndNothingGoesOut) {
    enter();
    standardRoom();
    fillCatalogues();
    makeAll();
    // Nothing has been picked yet, so all three panes still stand on everyone. Each tap is refused
    // by the one pane it is meant for, which gives three lines in the order of the taps.
    tapGift(QStringLiteral("玫瑰"), QStringLiteral("rose"), 1, icon("rose"));
    tapGift(QStringLiteral("小锤子"), QStringLiteral("hammer"), 2, icon("hammer"));
    tapStamp(QStringLiteral("2"), QStringLiteral("16"), 0, QStringLiteral("点赞"));
    EXPECT_EQ(lines,
              (QStringList{SendGiftFrame::REFUSAL, SendPropFrame::REFUSAL, SealFrame::REFUSAL}));
    EXPECT_EQ(SendGiftFrame::REFUSAL, QStringLiteral("不能向所有人送礼物"));
    EXPECT_EQ(SendPropFrame::REFUSAL, QStringLiteral("不能向所有人送道具"));
    EXPECT_EQ(SealFrame::REFUSAL, QStringLiteral("不能向所有人盖章"));

    // A user whose nick is the everyone text, and a row without a number, are refused too.
    users(
        R"({"cmd":"USERLIST","op":"ADD","curNum":5,"user":{"uin":777,"order":1,"nick":"所有人"}})",
        5);
    send(R"({"cmd":"USERLIST","op":"ADD","curNum":6,"user":{"order":2,"nick":"无号"}})");
    // Waits for the nick in the unfiltered list, because this row has no number to look for.
    ASSERT_TRUE(fixtures::waitUntil([&] {
        for (const auto& r : chat.userList().sourceItems())
            if (ChatUserList::recordOf(*r)->_nick.get() == QStringLiteral("无号"))
                return true;
        return false;
    }));
    lines.clear();
    // 777 is refused because of its nick and 0 because it is no user number. Each round taps a
    // gift and a stamp, so the two rounds give four lines in alternating order.
    for (uint32_t uin : {777u, 0u}) {
        UserSelectEvent e(UserSelectEvent::USERSELECT_EVENT, uin);
        UserSelectEvent::userSelectDispatcher().dispatchEvent(e);
        EXPECT_EQ(gift->toPeopleNumber(), uin);
        tapGift(QStringLiteral("玫瑰"), QStringLiteral("rose"), 1, icon("rose"));
        tapStamp(QStringLiteral("2"), QStringLiteral("16"), 0, QStringLiteral("点赞"));
    }
    EXPECT_EQ(lines, (QStringList{SendGiftFrame::REFUSAL, SealFrame::REFUSAL,
                                  SendGiftFrame::REFUSAL, SealFrame::REFUSAL}));
    // The refusals appear at once, but a command would need time to reach the server; without this
    // step the empty checks could pass too early.
    syncRoom();
    EXPECT_TRUE(cmds("SEND_GIFT").isEmpty());
    EXPECT_TRUE(cmds("STAMP").isEmpty());
    EXPECT_TRUE(flows().empty());
}

TEST_F(GiftPaneTest, WhatTheRoomServerReceives) {
    enter();
    standardRoom();
    makeAll();
    pickUin(*gift, 100, chat.userList());
    // Row 7 of the count list is 1314. It applies to the gift pane alone, so the prop sent below
    // still has a count of 1.
    gift->pickCount(7);
    EXPECT_EQ(gift->giftCount->text(), QStringLiteral("1314(一生一世)"));
    tapGift(QStringLiteral("玫瑰"), QStringLiteral("rose"), 1, icon("rose"));
    // This pick moves the gift pane to the new recipient as well, but its command has already been
    // made for 100.
    pickUin(*prop, 3000000000u, chat.userList());
    tapGift(QStringLiteral("小锤子"), QStringLiteral("hammer"), 2, icon("hammer"));
    pickUin(*seal_, 100, chat.userList());
    tapStamp(QStringLiteral("2"), QStringLiteral("15"), 500, QStringLiteral("大明星"));

    const auto gifts = waitCmd("SEND_GIFT", 2);
    ASSERT_EQ(gifts.size(), 2);
    // The whole text is compared, so the order of the keys, the nesting and the number types are
    // fixed too: gift numbers are plain numbers, whereas the stamp command below carries them as
    // strings.
    EXPECT_EQ(gifts[0], QByteArray(R"({"cmd":"CMD_MOD","msg":{"cmd":"CMD_GIFT","msg":{"cmd":)"
                                   R"("SEND_GIFT","num":1314,"des_uin":100,"des_nick":100,)"
                                   R"("giftname":"玫瑰","giftcmd":"rose","gifttype":1}}})"));
    EXPECT_EQ(gifts[1],
              QByteArray(R"({"cmd":"CMD_MOD","msg":{"cmd":"CMD_GIFT","msg":{"cmd":)"
                         R"("SEND_GIFT","num":1,"des_uin":3000000000,"des_nick":3000000000,)"
                         R"("giftname":"小锤子","giftcmd":"hammer","gifttype":2}}})"));
    const auto stamps = waitCmd("STAMP", 1);
    ASSERT_EQ(stamps.size(), 1);
    EXPECT_EQ(stamps[0], QByteArray(R"({"cmd":"STAMP","des_uin":"100","type":"2","id":"15"})"));

    // Two quick taps: two commands, each in its own envelope.
    room.received.clear();
    tapGift(QStringLiteral("爱心"), QStringLiteral("heart"), 1, icon("heart"));
    tapGift(QStringLiteral("爱心"), QStringLiteral("heart"), 1, icon("heart"));
    const auto twice = waitCmd("SEND_GIFT", 2);
    ASSERT_EQ(twice.size(), 2);
    EXPECT_EQ(twice[0], twice[1]);
    // A single envelope name per message shows that the two taps were neither merged nor nested in
    // each other.
    EXPECT_EQ(twice[0].count("CMD_GIFT"), 1);
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(GiftPaneTest, PicksAreFollowedByEveryPaneAndSurviveChanges) {
    enter();
    standardRoom();
    makeAll();
    const std::vector<uint32_t>& published = recordSelections();

    // The own row: "自己" on every button; a tap gives to the own number.
    pickUin(*gift, kOwn, chat.userList());
    for (RecipientPickerPane* p : {static_cast<RecipientPickerPane*>(gift.get()),
                                   static_cast<RecipientPickerPane*>(prop.get()),
                                   static_cast<RecipientPickerPane*>(seal_.get())})
        EXPECT_EQ(p->toPeople->text(), QStringLiteral("自己"));
    tapGift(QStringLiteral("玫瑰"), QStringLiteral("rose"), 1, icon("rose"));
    ASSERT_EQ(waitCmd("SEND_GIFT", 1).size(), 1);
    // Giving to oneself is allowed; just the everyone row is refused.
    EXPECT_TRUE(cmds("SEND_GIFT")[0].contains(R"("des_uin":123456)"));

    // Everyone again brings the refusal back.
    pickUin(*gift, 0, chat.userList());
    tapGift(QStringLiteral("玫瑰"), QStringLiteral("rose"), 1, icon("rose"));
    EXPECT_EQ(lines, QStringList{SendGiftFrame::REFUSAL});

    // 小明 in the gift pane: the nick on the others; the count stays each pane's own.
    gift->pickCount(7);
    pickUin(*gift, 100, chat.userList());
    EXPECT_EQ(prop->toPeople->text(), QStringLiteral("小明"));
    EXPECT_EQ(seal_->toPeople->text(), QStringLiteral("小明"));
    EXPECT_EQ(prop->giftCountNumber(), 1u);
    // One entry for each pick so far. The panes that followed a pick did not publish it again, or
    // the list would be longer.
    EXPECT_EQ(published, (std::vector<uint32_t>{kOwn, 0, 100}));

    // A selected-user event without a row changes nothing; a selection the program makes
    // publishes nothing.
    UserSelectEvent ghost(UserSelectEvent::USERSELECT_EVENT, 555);
    UserSelectEvent::userSelectDispatcher().dispatchEvent(ghost);
    EXPECT_EQ(gift->toPeopleNumber(), 100u);
    EXPECT_EQ(prop->toPeople->text(), QStringLiteral("小明"));
    // The fourth entry is the ghost event itself, which the recorder hears like any other
    // listener. A fifth would mean that a pane had answered it.
    EXPECT_EQ(published.size(), 4u);

    // Users joining above: the drop-down still shows 小明 selected.
    EXPECT_EQ(labels(*gift).at(selectedRow(*gift)), QStringLiteral("小明(100)"));
    // Orders 45 and 44 lie between the own row (50) and 小明 (40), so the two newcomers push him
    // from row 2 to row 4. The selection has to follow the user, not the row position.
    users(R"({"cmd":"USERLIST","op":"ADD","curNum":4,"user":{"uin":200,"order":45,"nick":"阿杰"}})",
          5);
    users(R"({"cmd":"USERLIST","op":"ADD","curNum":5,"user":{"uin":201,"order":44,"nick":"糖糖"}})",
          6);
    EXPECT_EQ(labels(*gift).at(selectedRow(*gift)), QStringLiteral("小明(100)"));
    EXPECT_EQ(labels(*seal_).at(selectedRow(*seal_)), QStringLiteral("小明(100)"));

    // Hidden and shown again, the recipient and the count stay.
    gift->hide();
    gift->show();
    EXPECT_EQ(gift->toPeople->text(), QStringLiteral("小明"));
    EXPECT_EQ(gift->giftCountNumber(), 1314u);

    // 小明 leaves: no row selected, but he stays the recipient.
    users(R"({"cmd":"USERLIST","op":"DEL","curNum":4,"uin":100})", 5);
    // The row and the recipient are separate state: the row index drops to -1 while the number 100
    // is kept for the next tap.
    EXPECT_EQ(selectedRow(*gift), -1);
    EXPECT_EQ(gift->toPeopleIndex(), -1);
    // Clears the earlier gift commands so that the first one found below belongs to this tap.
    room.received.clear();
    tapGift(QStringLiteral("玫瑰"), QStringLiteral("rose"), 1, icon("rose"));
    ASSERT_EQ(waitCmd("SEND_GIFT", 1).size(), 1);
    EXPECT_TRUE(cmds("SEND_GIFT")[0].contains(R"("num":1314,"des_uin":100)"));
}

TEST_F(GiftPaneTest, EachPaneHandlesOnlyItsOwnTapTypeAndNeedsNameAndIcon) {
    enter();
    standardRoom();
    makeAll();
    pickUin(*gift, 100, chat.userList());
    // The one complete tap. The next four lack a name, an icon, a prop name and a stamp type, and
    // the last one lacks the stamp id.
    tapGift(QStringLiteral("玫瑰"), QStringLiteral("rose"), 1, icon("rose"));
    tapGift(QString(), QStringLiteral("rose"), 1, icon("rose"));
    tapGift(QStringLiteral("玫瑰"), QStringLiteral("rose"), 1, QString());
    tapGift(QString(), QStringLiteral("hammer"), 2, icon("hammer"));
    tapStamp(QString(), QStringLiteral("15"), 0, QStringLiteral("x"));
    tapStamp(QStringLiteral("2"), QString(), 0, QStringLiteral("x"));
    syncRoom();
    // A single command also shows that the prop pane, which hears the same gift tap, left it
    // alone.
    EXPECT_EQ(cmds("SEND_GIFT").size(), 1);
    EXPECT_TRUE(cmds("SEND_GIFT")[0].contains(R"("gifttype":1)"));
    EXPECT_TRUE(cmds("STAMP").isEmpty());
    // Incomplete taps are dropped silently; the refusal line is kept for the everyone recipient.
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(GiftPaneTest, StampReportFollowsTheBalanceAtTheTap) {
    enter();
    standardRoom();
    makeAll();
    pickUin(*seal_, 100, chat.userList());
    struct Case {
        // Empty means that no money notice is sent before the tap.
        std::optional<uint32_t> balance;
        uint32_t price;
        bool reported;
    };
    // No money notice yet comes first: the balance is then 0.
    const Case cases[] = {
        {std::nullopt, 10, false}, {500, 500, true}, {499, 500, false}, {0, 0, true}};
    int stamps = 0;
    for (const Case& c : cases) {
        if (c.balance)
            money(*c.balance);
        // Reports are cleared before each tap, while the STAMP commands add up over the loop;
        // hence the running count in stamps.
        native->clearCalls();
        tapStamp(QStringLiteral("2"), QStringLiteral("15"), c.price, QStringLiteral("大明星"));
        ++stamps;
        EXPECT_EQ(waitCmd("STAMP", stamps).size(), stamps);
        const auto f = flows();
        // Fatal on purpose, because the report is read by index just below.
        ASSERT_EQ(f.size(), c.reported ? 1u : 0u) << c.price;
        if (c.reported) {
            EXPECT_EQ(f[0].args.value(0).toString(),
                      QStringLiteral(R"({"cmd":"GIFT_FLOW","to_uin":"100","gift_num":1,)"
                                     R"("gift_name":"大明星","amount":%1})")
                          .arg(c.price));
        }
    }

    // Two covered taps: two commands and two reports; a later notice changes no decision.
    money(600);
    native->clearCalls();
    tapStamp(QStringLiteral("2"), QStringLiteral("15"), 500, QStringLiteral("大明星"));
    tapStamp(QStringLiteral("2"), QStringLiteral("15"), 500, QStringLiteral("大明星"));
    money(0);
    // The loop left stamps at 4, so six commands are expected in all. The notice of 0 came after
    // both taps and takes neither report back.
    EXPECT_EQ(waitCmd("STAMP", stamps + 2).size(), stamps + 2);
    EXPECT_EQ(flows().size(), 2u);
}

TEST_F(GiftPaneTest, FilterInstalledByThePanesAndLeftByRelease) {
    enter();
    standardRoom();
    ChatUserList& list = chat.userList();
    // The prop and stamp panes install no filter at creation, the gift pane does.
    make(prop);
    make(seal_);
    EXPECT_FALSE(list.hasFilter());
    make(gift);
    EXPECT_TRUE(list.hasFilter());

    // The user list pane's load-more row, shown while the pane's binding cleared the filter.
    auto more = std::make_shared<SortListUserInfo>();
    more->_order = -1;
    more->_data = std::make_shared<UserInfo>(UserListFrame::USER_ITME_STATUS_WAITFORLOAD, -1,
                                             QString(), 0, QStringLiteral("已获取3位用户"));
    list.addItem(more);
    list.clearFilter();
    // With the filter gone, the extra row counts too: the four rows of the room plus one.
    EXPECT_EQ(list.length(), 5);
    for (RecipientPickerPane* p : {static_cast<RecipientPickerPane*>(prop.get()),
                                   static_cast<RecipientPickerPane*>(seal_.get()),
                                   static_cast<RecipientPickerPane*>(gift.get())}) {
        list.clearFilter();
        // Hiding first is necessary, because show() on a visible pane does nothing. Becoming
        // visible is what puts the filter back.
        p->hide();
        p->show();
        EXPECT_TRUE(list.hasFilter());
        EXPECT_EQ(list.length(), 4);
        EXPECT_FALSE(labels(*p).contains(QStringLiteral("已获取3位用户")));
        // The loading number is hidden as well.
        more->_data.get()->_uin = UserListFrame::USER_ITME_STATUS_LOADING;
        // The filter looks at the current number when the length is asked for, so the changed row
        // stays hidden without a new filter. The first number is then restored for the next pass.
        EXPECT_EQ(list.length(), 4);
        more->_data.get()->_uin = UserListFrame::USER_ITME_STATUS_WAITFORLOAD;
    }

    // After release: no filter, and neither taps nor selected users reach the pane.
    gift->release();
    prop->release();
    seal_->release();
    EXPECT_FALSE(list.hasFilter());
    EXPECT_TRUE(seal_->propTabBar().isEmpty());
    EXPECT_TRUE(gift->tiles().empty());
    UserSelectEvent e(UserSelectEvent::USERSELECT_EVENT, 100);
    UserSelectEvent::userSelectDispatcher().dispatchEvent(e);
    // The released pane stands on no user and the event for 100 does not change that.
    EXPECT_EQ(gift->toPeopleNumber(), 0u);
    // A pane that still listened would refuse this tap, since its recipient is 0. That makes the
    // empty lines proof that the listeners are gone.
    tapGift(QStringLiteral("玫瑰"), QStringLiteral("rose"), 1, icon("rose"));
    tapStamp(QStringLiteral("2"), QStringLiteral("15"), 0, QStringLiteral("x"));
    EXPECT_TRUE(lines.isEmpty());
    // Showing a released pane installs nothing.
    gift->hide();
    gift->show();
    EXPECT_FALSE(list.hasFilter());
}

TEST_F(GiftPaneTest, ReleaseBeforeCreationCompleteReturnsNormally) {
    enter();
    SealFrame early(nullptr, 1, &chat);
    EXPECT_FALSE(early.isCreated());
    early.release();
    // Runs the creation step that was pending since the constructor. After release() it must not
    // complete, so the pane stays uncreated and has no tabs.
    QCoreApplication::processEvents();
    EXPECT_FALSE(early.isCreated());
    EXPECT_TRUE(early.propTabBar().isEmpty());
}

TEST_F(GiftPaneTest, TheGiftPaneIgnoresTapsWhileDisabled) {
    enter();
    standardRoom();
    makeAll();
    pickUin(*gift, 100, chat.userList());
    // The pick in the gift pane has already moved the other two panes to 100, so their taps can be
    // sent.
    gift->setEnabled(false);
    tapGift(QStringLiteral("玫瑰"), QStringLiteral("rose"), 1, icon("rose"));
    tapGift(QStringLiteral("小锤子"), QStringLiteral("hammer"), 2, icon("hammer"));
    tapStamp(QStringLiteral("2"), QStringLiteral("15"), 0, QStringLiteral("x"));
    syncRoom();
    ASSERT_EQ(cmds("SEND_GIFT").size(), 1);
    // The one gift command left is the prop's. Disabling the gift pane silences that pane and not
    // its neighbours.
    EXPECT_TRUE(cmds("SEND_GIFT")[0].contains(R"("gifttype":2)"));
    EXPECT_EQ(cmds("STAMP").size(), 1);
}

TEST_F(GiftPaneTest, ATapOnADropDownRowPicksAndClosesIt) {
    enter();
    standardRoom();
    makeAll();
    const std::vector<uint32_t>& published = recordSelections();
    prop->toPeople->openDropDown();
    // Lets the opened list lay itself out, so that the row rectangle used for the click is valid.
    QCoreApplication::processEvents();
    ASSERT_TRUE(prop->toPeople->isDropDownOpen());
    QListView* list = prop->toPeopleList;
    // Item views take mouse input on their viewport. Row 2 is 小明, after the everyone row and the
    // own row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(2, 0)).center());
    EXPECT_FALSE(prop->toPeople->isDropDownOpen());
    // One click publishes one selection, even though three panes take it over.
    EXPECT_EQ(published, std::vector<uint32_t>{100});
    EXPECT_EQ(gift->toPeople->text(), QStringLiteral("小明"));

    prop->giftCount->openDropDown();
    QCoreApplication::processEvents();
    QListView* counts = prop->countList;
    QTest::mouseClick(counts->viewport(), Qt::LeftButton, {},
                      counts->visualRect(counts->model()->index(8, 0)).center());
    EXPECT_EQ(prop->giftCount->text(), QStringLiteral("9999(天长地久)"));
    EXPECT_EQ(prop->giftCountNumber(), 9999u);
    EXPECT_EQ(gift->giftCountNumber(), 1u);
}
