// The yes/no exit question.
#include "ShellFixture.h"

#include "fixtures/Screenshot.h"
#include "panel/ExitPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using ExitQuestion = ShellTest;

TEST_F(ExitQuestion, AsksItsDefaultQuestionUntilSetUp) {
    ExitPanel panel;
    EXPECT_EQ(panel.tips(), QStringLiteral("您确认要退出吗"));
    EXPECT_EQ(panel.title(), QStringLiteral("退出提示"));
    EXPECT_EQ(panel.confirmButton()->text(), QStringLiteral("确定"));
    EXPECT_EQ(panel.cancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(panel.confirmButton()->height(), 50);
    // The handler may be empty in effect, since setup replaces the question without calling it.
    panel.setup(QStringLiteral("您确认要退出程序吗"), [](bool) {});
    EXPECT_EQ(panel.tips(), QStringLiteral("您确认要退出程序吗"));
}

// An answer neither closes the panel nor drops its handler, so three presses give three answers in
// order. Removing the panel is left to the caller.
TEST_F(ExitQuestion, EachPressAnswersOnceAndThePanelStaysUntilRemoved) {
    start();
    std::vector<bool> answers;
    QPointer<ExitPanel> panel =
        ExitPanel::ask(&lorimo->window(), QStringLiteral("您确认要退出程序吗"),
                       [&](bool yes) { answers.push_back(yes); });
    ASSERT_TRUE(panel);
    EXPECT_TRUE(PopUpManager::isModal(panel));
    // 400 by 250 centred in a 980 by 640 window: (980 - 400) / 2 = 290 and (640 - 250) / 2 = 195.
    EXPECT_EQ(panel->geometry(), QRect(290, 195, 400, 250));
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(answers, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(PopUpManager::isPopUp(panel));
}

TEST_F(ExitQuestion, ARemovedPanelAnswersNothing) {
    start();
    int calls = 0;
    // Declared before the call so that the handler can capture it by reference; it is assigned by
    // the time a press runs the handler.
    QPointer<ExitPanel> panel;
    // The caller removes the panel in its handler; a quick second tap finds it waiting for
    // deletion, with its handler gone.
    panel = ExitPanel::ask(&lorimo->window(), QStringLiteral("您确认要退出程序吗"), [&](bool) {
        ++calls;
        PopUpManager::removePopUp(panel);
    });
    panel->confirmButton()->click();
    // Removal puts off the deletion, so the pointer is still set here and the next two clicks
    // reach a live button.
    ASSERT_TRUE(panel);
    panel->confirmButton()->click();
    panel->cancelButton()->click();
    EXPECT_EQ(calls, 1);
    // No event loop runs in between, so the pending deletion is carried out by hand; the QPointer
    // then becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(panel);
}

TEST_F(ExitQuestion, Screens) {
    for (QSize size : {QSize(980, 640), QSize(800, 480)}) {
        start(size);
        ExitPanel* panel =
            ExitPanel::ask(&lorimo->window(), QStringLiteral("您确认要退出程序吗"), [](bool) {});
        ASSERT_TRUE(panel);
        if (size.width() == 800) {
            // The scale is the smaller of 800 / 980 and 480 / 640, which is 0.75: 400 becomes 300,
            // and 250 becomes 187.5, rounded to 188.
            EXPECT_EQ(panel->size(), QSize(300, 188));
            testing_support::saveScreenshot(&lorimo->window(),
                                            QStringLiteral("shell_exit_question_800x480"));
        } else {
            testing_support::saveScreenshot(&lorimo->window(),
                                            QStringLiteral("shell_exit_question"));
        }
        // The shell is torn down and its deferred deletions are run before the services are reset,
        // so the next size starts afresh.
        lorimo.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ServiceExtension::resetForTesting();
    }
}

} // namespace
