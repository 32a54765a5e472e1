#pragma once

#include "platform/ui/StageWidget.h"

class CustomImageButton;
class ManagerLeftView;
class ManagerRightView;
class QLabel;
class ktv_Chat;

// The room management panel: a title bar with a back control over the menu and the pages.
// The back control only asks the room screen to close the panel ("op_close" PANEL_MANAGER);
// the room screen removes it. While it is on the stage it hears its buses, and it asks to be
// closed as soon as the user list shows the own row without the manager right, so it never
// goes on sending management commands after the right is gone. Leaving the stage closes the
// open editor and drops every listener.
class ManagerView : public StageWidget {
    Q_OBJECT
public:
    // scale <= 0 takes the screen's factor.
    explicit ManagerView(QWidget* parent = nullptr, ktv_Chat* chat = nullptr, double scale = -1);
    ~ManagerView() override;

    [[nodiscard]] QWidget* actionBar() const { return m_actionBar; }
    [[nodiscard]] QWidget* backGroup() const { return m_backGroup; }
    [[nodiscard]] CustomImageButton* btBack() const { return m_btBack; }
    [[nodiscard]] ManagerLeftView* leftView() const { return m_left; }
    [[nodiscard]] ManagerRightView* rightView() const { return m_right; }

    void backClickHandle();

protected:
    void addedToStage() override;
    void removedFromStage() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void checkManagerRight();
    [[nodiscard]] int px(double design) const;

    ktv_Chat& m_chat;
    double m_scale;
    QWidget* m_actionBar;
    QWidget* m_backGroup;
    CustomImageButton* m_btBack;
    QLabel* m_title;
    QWidget* m_svn;
    ManagerLeftView* m_left;
    ManagerRightView* m_right;
};
