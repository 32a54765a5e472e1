#pragma once

#include "platform/ui/View.h"
#include "utils/WebApiRequest.h"

#include <QString>

class BusySpinner;
class CustomImageButton;
class QLabel;
class QLineEdit;
class ScreenTitleBar;

// Member log-in: the account and password form, the sign-on request, and the way back to the
// hall. A successful sign-on fills the session's account record, keeps the user for the next
// start, reports it to the native service and returns to the hall; every other way out returns
// to the hall too, leaving the account and the stored user as they were.
//
// The one request runs on a WebApiRequest owned by the screen: leaving the screen ends it, so a
// late answer reaches nothing. The typed password is kept in no record; only its digest is.
class lmLoginView : public View {
    Q_OBJECT
public:
    static constexpr int TITLELOGO_Y = 30;
    static constexpr int TITLE_FONTSIZE = 24;
    static constexpr int LOGO_WIDTH = 375;
    static constexpr int LOGO_HEIGHT = 125;
    static constexpr int CONTAINER_Y = 30;
    static constexpr int CONTAINER_HEIGHT = 100;
    static constexpr int CONTAINER_WIDTH = 500;
    static constexpr int CONTAINER_SPACE = 20;
    static constexpr int LABEL_FONTSIZE = 20;
    static constexpr quint32 LABEL_FONTCOLOR = 0;
    static constexpr int TEXTINPUT_WIDTH = 400;
    static constexpr int BUTTON_X = 150;
    static constexpr int BUTTON_HEIGHT = 80;
    static constexpr int BUTTON_WIDTH = 625;
    static constexpr int BUTTON_SPACE = 80;

    static inline const QString kCaption = QStringLiteral("会员登录");
    static inline const QString kAccountEmpty = QStringLiteral("账号不能为空");
    static inline const QString kPasswordEmpty = QStringLiteral("密码不能为空");
    static inline const QString kLoginError = QStringLiteral("登陆错误");
    static inline const QString kStateFree = QStringLiteral("free");
    static inline const QString kStateLogin = QStringLiteral("login");

    explicit lmLoginView(QWidget* parent = nullptr);
    ~lmLoginView() override;

    void btLoginHandle();
    void btBackHandle();

    [[nodiscard]] const QString& currentState() const { return m_state; }
    [[nodiscard]] const QString& jsonRequestUrl() const { return _jsonRequestUrl; }
    [[nodiscard]] QLineEdit* useridInput() const { return m_useridInput; }
    [[nodiscard]] QLineEdit* userpassInput() const { return m_userpassInput; }
    [[nodiscard]] QLabel* titleStatus() const { return m_titleStatus; }
    [[nodiscard]] CustomImageButton* loginButton() const { return m_btLogin; }
    [[nodiscard]] CustomImageButton* backButton() const;
    [[nodiscard]] bool isRequestRunning() const { return m_request.isRunning(); }

    // Whether a text counts as empty: nothing but blanks (U+0020), or nothing at all.
    [[nodiscard]] static bool isBlank(const QString& text);

protected:
    void addedToStage() override;
    void removedFromStage() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setState(const QString& state);
    void setStatus(const QString& text);
    void loginCompleteHandler(const WebApiRequest::Result& result, const QString& digest);
    void fail(const QString& text);
    void leaveForHall();

    double _scaleUI;
    QString _jsonRequestUrl;
    QString m_state;
    WebApiRequest m_request;

    ScreenTitleBar* m_actionBar;
    QLabel* m_logo;
    QLabel* m_titleStatus;
    QWidget* m_form;
    QLabel* m_useridLabel;
    QLabel* m_userpassLabel;
    QLineEdit* m_useridInput;
    QLineEdit* m_userpassInput;
    CustomImageButton* m_btLogin;
    QWidget* m_busyRow;
    BusySpinner* m_busy;
    QLabel* m_busyLabel;
};
