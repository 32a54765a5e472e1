#pragma once

#include "platform/core/ObservableList.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class ChatFormatInfo;
class ChatUserList;
class CustomCalloutButton;
class EmotionPanel;
class EmotionClickEvent;
class QCheckBox;
class QGraphicsOpacityEffect;
class QLineEdit;
class QPushButton;
class SpinnerList;
class UserSelectEvent;
class ktv_Chat;
struct ChatSegment;

// The more button's picture, turned about its centre.
class MoreButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation)
public:
    explicit MoreButton(QWidget* parent = nullptr);
    [[nodiscard]] qreal rotation() const { return m_rotation; }
    void setRotation(qreal degrees);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qreal m_rotation = 0;
};

// The chat input bar at the foot of the chat panel: the text field, the send button, the
// target, emotion, size and colour pickers and the private box. It sends through the chat
// session, shows the own line at once through ChatMsgEvent and reports refusals as system
// lines. Size, colour and the private flag live in the session's ChatFormatInfo and so carry
// over to the next room; the target starts on everyone with every new bar.
class SendChatLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int GROUP_HEIGHT = 50;
    static constexpr int CALLOUT_WIDTH = 200;
    static constexpr int SPACE_X = 10;
    static constexpr int SEND_WIDTH = 70;
    static constexpr int SEND_HEIGHT = 30;
    static constexpr int MORE_BTN_WIDTH = 24;
    static constexpr int EMOTION_BUTTON_HEIGHT = 48;
    static constexpr unsigned INPUT_BG_COLOR = 0xB0E0F1;
    static inline const QString EVERYONE = QStringLiteral("所有人");
    static inline const QString SELF = QStringLiteral("自己");
    static inline const QString SELF_REFUSAL = QStringLiteral("不能向自己发送讯息");
    static inline const QString EMPTY_REFUSAL = QStringLiteral("不能发送空消息");

    struct FontSizeEntry {
        QString name;
        uint32_t fontsize;
    };
    struct Target {
        uint32_t _uin;
        QString _nick;
    };

    // scaleUI <= 0: the screen's factor. chat null: the process-wide session.
    explicit SendChatLayout(QWidget* parent = nullptr, double scaleUI = -1,
                            ktv_Chat* chat = nullptr);
    ~SendChatLayout() override;

    void release();
    [[nodiscard]] bool isReleased() const { return m_released; }

    // The 125 colour texts, red outermost, blue innermost.
    [[nodiscard]] static QStringList getColors();
    // A channel level as two lower-case hexadecimal digits.
    [[nodiscard]] static QString systemChange(int level);
    // A text of spaces only (or empty).
    [[nodiscard]] static bool isEmptyString(const QString& text);
    [[nodiscard]] QString peopleLabelFunction(const Target& row) const;

    // ---- state, read by tests and the layout ----------------------------------------------
    [[nodiscard]] const std::vector<Target>& selectUserList() const { return _selectUserList; }
    [[nodiscard]] uint32_t selectUser() const { return _selectUser; }
    [[nodiscard]] QString toPeopleString() const { return _toPeopleString; }
    [[nodiscard]] int toPeopleIndex() const { return _toPeopleIndex; }
    [[nodiscard]] const std::vector<FontSizeEntry>& fontSizeList() const { return _fontSizeList; }
    [[nodiscard]] QString fontSizeString() const { return _fontSizeString; }
    [[nodiscard]] int fontSizeIndex() const { return _fontSizeIndex; }
    [[nodiscard]] const QStringList& fontColorList() const { return _fontColorList; }
    [[nodiscard]] QString fontColorString() const { return _fontColorString; }
    [[nodiscard]] int fontColorIndex() const { return _fontColorIndex; }
    [[nodiscard]] bool isMoreBarOpen() const { return _isMoreBarOpen; }

    [[nodiscard]] QLineEdit* sendTextInput() const { return m_input; }
    [[nodiscard]] QPushButton* sendButton() const { return m_send; }
    [[nodiscard]] CustomCalloutButton* toPeople() const { return m_toPeople; }
    [[nodiscard]] CustomCalloutButton* fontSize() const { return m_fontSize; }
    [[nodiscard]] CustomCalloutButton* fontColor() const { return m_fontColor; }
    [[nodiscard]] CustomCalloutButton* emotionSelect() const { return m_emotion; }
    // The emotion picker, once its pop-over has opened.
    [[nodiscard]] EmotionPanel* emotionPanel() const;
    [[nodiscard]] SpinnerList* toPeopleList() const { return m_toPeopleList; }
    [[nodiscard]] SpinnerList* fontSizeList_() const { return m_fontSizeList; }
    [[nodiscard]] SpinnerList* fontColorList_() const { return m_fontColorList; }
    [[nodiscard]] QCheckBox* privateCheck() const { return m_private; }
    [[nodiscard]] MoreButton* rotaionMoreBtn() const { return m_moreBtn; }
    [[nodiscard]] QWidget* moreBarContainer() const { return m_moreBar; }
    [[nodiscard]] qreal moreBarAlpha() const;
    [[nodiscard]] QPropertyAnimation* rotationTween() const { return m_rotationTween; }
    [[nodiscard]] QPropertyAnimation* fadeTween() const { return m_fadeTween; }

    // ---- handlers ---------------------------------------------------------------------------
    void sendChatClick();
    void toPeopleList_changeHandler(int index);
    void fontSizeList_changeHandler(int index);
    void fontColorList_changeHandler(int index);
    void privateClick();
    void more_clickHandler();
    void userSelectHandle(const UserSelectEvent& e);
    void emotionClickHandle(const EmotionClickEvent& e);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void completeHandle();
    void buildControls();
    void initMoreBar();
    void placeMoreBar();
    void chooseTarget(int index);
    void sendChat(const ChatSegment& segment, bool emotion);
    void refuse(const QString& text);
    void stopTweens();
    [[nodiscard]] int px(double design) const;

    double _scaleUI;
    ktv_Chat* _chatInstance;
    ChatFormatInfo* _chatFormat = nullptr;
    ChatUserList* _userList = nullptr;

    std::vector<Target> _selectUserList;
    uint32_t _selectUser = 0;
    QString _toPeopleString = EVERYONE;
    int _toPeopleIndex = 0;
    std::vector<FontSizeEntry> _fontSizeList;
    QString _fontSizeString = QStringLiteral("字号:9");
    int _fontSizeIndex = 3;
    QStringList _fontColorList;
    QString _fontColorString = QStringLiteral("0x000000");
    int _fontColorIndex = 0;
    bool _isMoreBarOpen = false;
    bool m_released = false;

    QLineEdit* m_input = nullptr;
    QPushButton* m_send = nullptr;
    CustomCalloutButton* m_toPeople = nullptr;
    CustomCalloutButton* m_fontSize = nullptr;
    CustomCalloutButton* m_fontColor = nullptr;
    CustomCalloutButton* m_emotion = nullptr;
    QPointer<EmotionPanel> m_emotionPanel;
    SpinnerList* m_toPeopleList = nullptr;
    SpinnerList* m_fontSizeList = nullptr;
    SpinnerList* m_fontColorList = nullptr;
    QCheckBox* m_private = nullptr;
    MoreButton* m_moreBtn = nullptr;
    QPointer<QWidget> m_moreBar;
    QGraphicsOpacityEffect* m_moreAlpha = nullptr;
    QPointer<QPropertyAnimation> m_rotationTween;
    QPointer<QPropertyAnimation> m_fadeTween;
};
