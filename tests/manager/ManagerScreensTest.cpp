// Screenshots of the room management panel: every page and the three editors, at both sizes.
#include "ManagerFixture.h"

#include "fixtures/Screenshot.h"
#include "utils/BenchParam.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The parameter is the panel size, so the test body runs once for each size given at the end and
// reads it through GetParam().
class ManagerScreens : public ManagerTest, public ::testing::WithParamInterface<QSize> {
protected:
    void shoot(const QString& what) {
        // Events posted by the last click or feed are delivered first, so the picture shows their
        // effect.
        QCoreApplication::processEvents();
        const QSize size = GetParam();
        // 980x640 adds nothing to the name, while 800x480 adds "_800x480", so the second run does
        // not overwrite the pictures of the first.
        const QString suffix = size == QSize(980, 640)
                                   ? QString()
                                   : QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
        const QString path =
            testing_support::saveScreenshot(panel, QStringLiteral("manager_") + what + suffix);
        EXPECT_FALSE(path.isEmpty());
    }
    QAbstractButton* button(const char* name) {
        // The cast gives null for a control that is not a button, and callers click without
        // checking, so name has to belong to a button.
        return qobject_cast<QAbstractButton*>(right().control(QString::fromLatin1(name)));
    }
};

TEST_P(ManagerScreens, PagesAndEditors) {
    enter(R"({"cmd":"SEND_ROOMINFO","status":3,"id":1001,"name":"欢乐歌房 · 周末K歌夜",)"
          R"("passwd":"8888","description":"每晚八点开唱，欢迎点歌、上麦、送花。",)"
          R"("captime":300000,"salutatory":"欢迎来到欢乐歌房，上麦前请先排麦哦！"})");
    feed(R"({"cmd":"MAINVIDEO","op":"SET","index":3})");
    feed(R"({"cmd":"SEND_MEMBER_MANAGER_DENEY","member":[10086,20001,"30002",40003],)"
         R"("manager":[7,8801],"deney":[99,12345678]})");
    const QSize size = GetParam();
    open(BenchParam::getUIScale(size.width(), size.height()), size);

    shoot(QStringLiteral("info_page"));
    // Indexed by page id. Slots 0 and 1 stay null because the loop starts at 2; page 1 was shot
    // just above as info_page.
    const char* pages[] = {nullptr,     nullptr,     "enter_page",
                           "rule_page", "mana_page", "release_page"};
    for (int id = 2; id <= 5; ++id) {
        choose(id);
        shoot(QString::fromLatin1(pages[id]));
    }

    choose(1);
    button("room_info_btn")->click();
    shoot(QStringLiteral("text_editor"));
    choose(2);
    button("psw_btn")->click();
    textEditor().lineField()->setText(QStringLiteral("1234"));
    shoot(QStringLiteral("password_editor"));
    choose(3);
    button("mic_time_btn")->click();
    shoot(QStringLiteral("mictime_editor"));
    choose(2);
    button("allowlist")->click();
    listEditor().textInput()->setText(QStringLiteral("50005"));
    shoot(QStringLiteral("list_editor_rows"));
    choose(4);
    // Fed before the click, so that the editor opens on empty lists and not on the ids fed at the
    // start.
    feed(R"({"cmd":"SEND_MEMBER_MANAGER_DENEY","member":[],"manager":[],"deney":[]})");
    button("manaSetBtn")->click();
    shoot(QStringLiteral("list_editor_empty"));
    (void)sent();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ManagerScreens, ::testing::Values(QSize(980, 640), QSize(800, 480)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, hence
                             // "w980" and "w800". Two sizes of equal width would give duplicate
                             // names.
                             return QStringLiteral("w%1").arg(info.param.width()).toStdString();
                         });

} // namespace
