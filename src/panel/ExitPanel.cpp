/*
 * Builds the yes/no question and places it on the stage. ask() creates the panel, hands text and
 * handler to setup(), centres the panel and passes it to PopUpManager. Both buttons end in
 * answer(), which calls the handler held in _callback; removedFromStage() empties that handler,
 * and from then on a press finds nothing to call.
 */
#include "panel/ExitPanel.h"

#include "platform/ui/PopUpManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ExitPanel::ExitPanel(QWidget* parent)
    : TitledPanel(QStringLiteral("退出提示"), parent)
    , _tips(QStringLiteral("您确认要退出吗")) {
    m_tipsLabel = panelstyle::makeLabel(_tips, px(22), QStringLiteral("#3b2a63"), this);
    m_tipsLabel->setAlignment(Qt::AlignCenter);
    m_tipsLabel->setWordWrap(true);
    content()->addWidget(m_tipsLabel, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(px(16));
    const int h = px(BUTTON_HEIGHT);
    m_confirm =
        panelstyle::makeButton(QStringLiteral("确定"), panelstyle::Button::Primary, h, this);
    m_cancel =
        panelstyle::makeButton(QStringLiteral("取消"), panelstyle::Button::Secondary, h, this);
    // The names the test driver finds them by.
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(m_confirm, 1);
    row->addWidget(m_cancel, 1);
    content()->addLayout(row);
    connect(m_confirm, &QPushButton::clicked, this, [this] { answer(true); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { answer(false); });
    // ask() reads this size to centre the panel before it is shown, so it has to be set here.
    resize(px(kWidth), px(kHeight));
}

void ExitPanel::setup(const QString& text, Handler handler) {
    _tips = text;
    m_tipsLabel->setText(text);
    _callback = std::move(handler);
}

ExitPanel* ExitPanel::ask(QWidget* over, const QString& text, Handler handler) {
    auto* panel = new ExitPanel;
    panel->setup(text, std::move(handler));
    QPoint origin;
    QSize area = panel->size() * 2;
    if (over) {
        area = over->size();
        if (QWidget* stage = PopUpManager::stageWidget())
            origin = stage->mapFromGlobal(over->mapToGlobal(QPoint(0, 0)));
    }
    // Without `over`, area is twice the panel's size and origin is (0, 0): a 400 x 250 panel gets
    // an area of 800 x 500 and lands at (200, 125). With `over` and a stage, origin is the top
    // left corner of `over` in stage coordinates.
    panel->move(origin.x() + (area.width() - panel->width()) / 2,
                origin.y() + (area.height() - panel->height()) / 2);
    if (!PopUpManager::addPopUp(panel, true))
        return nullptr;
    return panel;
}

void ExitPanel::removedFromStage() {
    _callback = nullptr;
}

void ExitPanel::answer(bool yes) {
    // A copy: the handler usually removes this panel, which drops _callback.
    if (Handler h = _callback)
        h(yes);
}
