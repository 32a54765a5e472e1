#pragma once

#include "platform/core/Json.h"
#include "ui/EmotionInnerPanel.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class WebApiRequest;
class ktv_Chat;

// The content of the chat input bar's emotion pop-over: asks the stamp and emotion web API once
// for the user's emotion set and shows up to MAX_EMOTION of them on the pages of its inner panel.
//
// - The request is made once, when the panel is made, and only when the session holds the
//   "emotionList" address; it is never repeated, also after a failure, and the busy indicator
//   stays until emotions arrive.
// - Emotions are taken set by set and, within a set, in the order its "images" record lists
//   them.
class EmotionPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int MAX_EMOTION = 80;

    // scaleUI <= 0: the screen's factor. chat null: the process-wide session.
    explicit EmotionPanel(QWidget* parent = nullptr, double scaleUI = -1, ktv_Chat* chat = nullptr);
    ~EmotionPanel() override;

    // Collects the entries of an answer's "phiz" array and hands them to the pages.
    void UpdateEmotion(const Json& phiz);
    void release();

    [[nodiscard]] EmotionInnerPanel* innerPanel() const { return m_inner; }
    [[nodiscard]] const QString& emotionAddr() const { return _emotionAddr; }
    [[nodiscard]] const std::vector<EmotionEntry>& emotionArray() const { return _emotionArray; }
    [[nodiscard]] bool isRequesting() const { return !m_request.isNull(); }

    // The request's address: the API address, "?parameter=" and the request record as it is,
    // not escaped (QUrl puts it in its standard encoded form).
    [[nodiscard]] static QUrl requestAddress(const QString& emotionAddr, uint32_t uin);

    // The five columns and four rows with a gap's margin around them, and the page dots.
    [[nodiscard]] static QSize preferredSize(double scaleUI);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void completeHandle();

    double m_scale;
    ktv_Chat* m_chat;
    EmotionInnerPanel* m_inner;
    QString _emotionAddr;
    std::vector<EmotionEntry> _emotionArray;
    QPointer<WebApiRequest> m_request;
};
