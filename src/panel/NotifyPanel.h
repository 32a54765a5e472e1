#pragma once

#include "panel/NotifyEntry.h"
#include "panel/TitledPanel.h"

#include <QPixmap>

#include <cstdint>
#include <memory>
#include <vector>

class ImageLoadHelper;
class QLabel;
class QPushButton;

// The notice panel: pages through every waiting notice, one at a time, and sends the user's
// answer as a NotifyPanelEvent. One answer drops every notice it holds, answered or not.
//
// Texts from the native side are shown as plain text. The picture comes from the panel's own
// loader (never a screen's); a picture that fails, or arrives after the panel moved on or was
// released, changes nothing.
class NotifyPanel : public TitledPanel {
    Q_OBJECT
public:
    static constexpr uint32_t BUTTON_HEIGHT = 70;
    static constexpr int kWidth = 400;
    static constexpr int kMinHeight = 250;
    static constexpr int kMaxHeight = 380;
    static inline const QString kDefaultTitle = QStringLiteral("Lorimo消息通知");

    explicit NotifyPanel(QWidget* parent = nullptr);
    ~NotifyPanel() override;

    // Appends a notice; the first one is shown at once, later ones only change the counter.
    void addNotify(const QString& type, const QString& title, const QString& content,
                   const QString& imageUrl, const QString& time, const QString& yes,
                   const QString& no = {}, const QVariant& extraData = {});
    [[nodiscard]] QVariant getExtraData() const;

    // The next notice, back to the first after the last (the next button).
    void showNext();
    // The two answers (the confirm and cancel buttons).
    void confirm();
    void cancel();
    // Clears the picture, drops every notice and disposes the loader.
    void release();

    [[nodiscard]] int currentFlag() const { return m_currentFlag; }
    [[nodiscard]] int count() const { return static_cast<int>(notifyQueue.size()); }
    [[nodiscard]] QString numStr() const { return m_numStr; }
    [[nodiscard]] bool bAlert() const { return m_bAlert; }
    [[nodiscard]] QString panelContent() const;
    [[nodiscard]] QString yes() const;
    [[nodiscard]] QString no() const;
    [[nodiscard]] bool showsPicture() const { return m_hasPicture; }

protected:
    void removedFromStage() override;

private:
    void showEntry();
    void updateCounter();
    void fitHeight();
    void answer(bool confirmed);

    std::vector<NotifyEntry> notifyQueue;
    int m_currentFlag = -1;
    QString m_numStr;
    bool m_bAlert = false;
    bool m_hasPicture = false;
    quint64 m_pictureRequest = 0;
    QPixmap m_defaultPicture;
    std::unique_ptr<ImageLoadHelper> m_loader;

    QLabel* imageArea;
    QString m_shownText; // time + "\n" + content
    QLabel* m_time;
    QLabel* m_text;
    QLabel* m_counter;
    QPushButton* m_next;
    QPushButton* m_yes;
    QPushButton* m_no;
};
