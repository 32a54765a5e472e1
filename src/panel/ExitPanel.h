#pragma once

#include "panel/TitledPanel.h"

#include <QPointer>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

// The app's one yes/no question, shown as a modal pop-up. It only asks: the first button
// answers true, the second false, each press calls the handler once, and the panel stays open
// until its caller removes it. Once removed it drops its handler, so a press that still arrives
// (a quick second tap while it waits for deletion) calls nothing.
class ExitPanel : public TitledPanel {
    Q_OBJECT
public:
    using Handler = std::function<void(bool)>;
    static constexpr uint32_t BUTTON_HEIGHT = 50;
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 250;

    explicit ExitPanel(QWidget* parent = nullptr);

    // Call once, right after creating the panel and before showing it.
    void setup(const QString& text, Handler handler);

    // What every caller does: a 400 x 250 (design units) modal question centred on `over`, which
    // is on the stage. The caller keeps the pointer to keep at most one open, and removes the
    // panel with PopUpManager::removePopUp in its handler.
    static ExitPanel* ask(QWidget* over, const QString& text, Handler handler);

    [[nodiscard]] QString tips() const { return _tips; }
    [[nodiscard]] QPushButton* confirmButton() const { return m_confirm; }
    [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }

protected:
    void removedFromStage() override;

private:
    void answer(bool yes);

    QString _tips;
    Handler _callback;
    QLabel* m_tipsLabel;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
};
