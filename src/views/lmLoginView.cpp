#include "views/lmLoginView.h"

#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "component/BusySpinner.h"
#include "component/CustomImageButton.h"
#include "native/NativeContext.h"
#include "native/ServiceExtension.h"
#include "platform/store/StoredUser.h"
#include "platform/ui/KeyRouter.h"
#include "platform/ui/Stage.h"
#include "skins/SkinPainter.h"
#include "ui/ScreenTitleBar.h"
#include "utils/AccountApi.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString kBackground = QStringLiteral(":/login/bg.svg");
const QString kLogo = QStringLiteral(":/login/logo.svg");

int px(double designUnits, double scale) {
    return static_cast<int>(std::lround(designUnits * scale));
}

QLabel* makeLabel(QWidget* parent, const QString& text, double s) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(skinpaint::font(lmLoginView::LABEL_FONTSIZE * s, true));
    label->setStyleSheet(
        QStringLiteral("color:#%1;").arg(lmLoginView::LABEL_FONTCOLOR, 6, 16, QLatin1Char('0')));
    return label;
}

QLineEdit* makeInput(QWidget* parent, const QString& hint, double s) {
    auto* input = new QLineEdit(parent);
    input->setPlaceholderText(hint);
    input->setFont(skinpaint::font(18 * s));
    input->setStyleSheet(QStringLiteral("QLineEdit{background:#ffffff;color:#1c274a;"
                                        "border:%1px solid #9aa8cc;border-radius:%2px;"
                                        "padding:0 %3px;}"
                                        "QLineEdit:focus{border-color:#ff4f7b;}")
                             .arg(std::max(1, px(1.5, s)))
                             .arg(px(8, s))
                             .arg(px(10, s)));
    return input;
}

} // namespace

lmLoginView::lmLoginView(QWidget* parent)
    : View(parent)
    , _scaleUI(stage::scale()) {
    const double s = _scaleUI;
    m_actionBar = new ScreenTitleBar(this, s, kCaption);
    connect(m_actionBar->backButton(), &QAbstractButton::clicked, this, [this] { btBackHandle(); });

    m_logo = new QLabel(this);
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setPixmap(skinpaint::picture(kLogo, QSize(px(LOGO_WIDTH, s), px(LOGO_HEIGHT, s))));

    m_titleStatus = new QLabel(this);
    m_titleStatus->setTextFormat(Qt::PlainText);
    m_titleStatus->setAlignment(Qt::AlignCenter);
    m_titleStatus->setFont(skinpaint::font(TITLE_FONTSIZE * s, true));

    m_form = new QWidget(this);
    m_useridLabel = makeLabel(m_form, QStringLiteral("账号："), s);
    m_userpassLabel = makeLabel(m_form, QStringLiteral("密码："), s);
    m_useridInput = makeInput(m_form, QStringLiteral("请输入会员账号"), s);
    m_userpassInput = makeInput(m_form, QStringLiteral("请输入密码"), s);
    m_userpassInput->setEchoMode(QLineEdit::Password);
    m_useridInput->installEventFilter(this);
    m_userpassInput->installEventFilter(this);

    m_btLogin = new CustomImageButton(m_form, s);
    m_btLogin->setText(QStringLiteral("登录"));
    m_btLogin->setFontSize(26);
    m_btLogin->setBdistance(true);
    // The sign-on starts at the moment of the press, not on release.
    connect(m_btLogin, &QAbstractButton::pressed, this, [this] { btLoginHandle(); });

    m_busyRow = new QWidget(this);
    m_busy = new BusySpinner(m_busyRow);
    m_busyLabel = new QLabel(QStringLiteral("正在登录，请稍候…"), m_busyRow);
    m_busyLabel->setTextFormat(Qt::PlainText);
    m_busyLabel->setFont(skinpaint::font(LABEL_FONTSIZE * s));
    m_busyLabel->setStyleSheet(QStringLiteral("color:#1c274a;"));

    // Creation complete: shadowed labels, the request address of this build's web root.
    for (QLabel* label : {m_useridLabel, m_userpassLabel}) {
        auto* shadow = new QGraphicsDropShadowEffect(label);
        shadow->setBlurRadius(6 * s);
        shadow->setOffset(1.5 * s, 1.5 * s);
        shadow->setColor(QColor(255, 255, 255, 220));
        label->setGraphicsEffect(shadow);
    }
    _jsonRequestUrl = AccountApi::signOnPrefix();
    setStatus(kCaption);
    setState(kStateFree);
}

lmLoginView::~lmLoginView() = default;

CustomImageButton* lmLoginView::backButton() const {
    return m_actionBar->backButton();
}

bool lmLoginView::isBlank(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

void lmLoginView::addedToStage() {
    KeyRouter::instance().addBackListener(this, [this] {
        btBackHandle();
        return true;
    });
}

void lmLoginView::removedFromStage() {
    KeyRouter::instance().removeOwner(this);
    m_request.end();
}

void lmLoginView::setStatus(const QString& text) {
    // The caption in the bar's navy, anything else (an error, the server's reason) in red.
    m_titleStatus->setStyleSheet(text == kCaption ? QStringLiteral("color:#1c274a;")
                                                  : QStringLiteral("color:#d6335a;"));
    m_titleStatus->setText(text);
}

void lmLoginView::setState(const QString& state) {
    m_state = state;
    const bool free = state == kStateFree;
    m_form->setVisible(free);
    m_busyRow->setVisible(!free);
}

bool lmLoginView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == m_useridInput || watched == m_userpassInput))
        setStatus(kCaption);
    return View::eventFilter(watched, event);
}

void lmLoginView::btLoginHandle() {
    if (m_state != kStateFree || m_request.isRunning())
        return;
    const QString account = m_useridInput->text();
    const QString password = m_userpassInput->text();
    if (isBlank(account)) {
        setStatus(kAccountEmpty);
        return;
    }
    if (isBlank(password)) {
        setStatus(kPasswordEmpty);
        return;
    }
    setState(kStateLogin);
    const QString digest = AccountApi::passwordDigest(password);
    m_request.post(
        _jsonRequestUrl, AccountApi::memberLogInRecord(account, digest),
        [this, digest](const WebApiRequest::Result& r) { loginCompleteHandler(r, digest); });
}

void lmLoginView::fail(const QString& text) {
    setStatus(text);
    setState(kStateFree);
}

void lmLoginView::loginCompleteHandler(const WebApiRequest::Result& result, const QString& digest) {
    // Every outcome but a JSON record (time-out and over-large answers included) is a failure.
    if (!result.completed()) {
        fail(kLoginError);
        return;
    }
    ktv_Chat& chat = ktv_Chat::getInstance();
    MyInfo& info = chat.myInfo();
    const AccountApi::SignOnResult taken =
        AccountApi::takeSignOn(info, result.answer, AccountApi::SignOnForm::MemberLogIn);
    if (!taken.accepted) {
        fail(taken.reason);
        return;
    }
    info._M5Dpass = digest;
    info._bVisitor = false;
    chat.setUserLoginStatus(true);

    StoredUser user;
    user.nick = info._Nick;
    user.uin = info._Uin;
    user.MD5pass = info._M5Dpass;
    user.PassPort = info._PassPort;
    user.SessionKey = info._SessionKey;
    user.isGuest = false;
    ServiceExtension::getInstance().checkUser(QString::number(user.uin), user.MD5pass, user.nick,
                                              false, std::nullopt);
    if (!StoredUser::write(user))
        qWarning() << "member log-in: the user could not be kept for the next start";
    leaveForHall();
}

void lmLoginView::btBackHandle() {
    m_request.end();
    leaveForHall();
}

void lmLoginView::leaveForHall() {
    KeyRouter::instance().removeOwner(this);
    ViewNavigator* nav = navigator();
    if (!nav)
        return;
    nav->popAll();
    nav->pushView(ScreenId::Hall);
}

void lmLoginView::resizeEvent(QResizeEvent*) {
    const double s = _scaleUI;
    const int w = width();
    m_actionBar->setGeometry(0, 0, w, m_actionBar->barHeight());
    int y = m_actionBar->barHeight() + px(TITLELOGO_Y, s);
    m_logo->setGeometry((w - px(LOGO_WIDTH, s)) / 2, y, px(LOGO_WIDTH, s), px(LOGO_HEIGHT, s));
    y += px(LOGO_HEIGHT, s);
    const int statusHeight = px(TITLE_FONTSIZE * 1.6, s);
    m_titleStatus->setGeometry(0, y, w, statusHeight);
    y += statusHeight + px(CONTAINER_Y, s) / 2;

    // The form: two rows of label and input, then the button below them.
    const int formWidth = px(CONTAINER_WIDTH, s);
    const int rowHeight = px((CONTAINER_HEIGHT - CONTAINER_SPACE) / 2.0, s);
    const int inputWidth = px(TEXTINPUT_WIDTH, s);
    const int buttonWidth = px(CONTAINER_WIDTH, s);
    const int buttonHeight = px(BUTTON_HEIGHT * 0.75, s);
    const int buttonTop = px(CONTAINER_HEIGHT, s) + px(BUTTON_SPACE / 2.0, s);
    m_form->setGeometry((w - formWidth) / 2, y, formWidth, buttonTop + buttonHeight);
    m_useridLabel->setGeometry(0, 0, formWidth - inputWidth, rowHeight);
    m_useridInput->setGeometry(formWidth - inputWidth, 0, inputWidth, rowHeight);
    const int second = rowHeight + px(CONTAINER_SPACE, s);
    m_userpassLabel->setGeometry(0, second, formWidth - inputWidth, rowHeight);
    m_userpassInput->setGeometry(formWidth - inputWidth, second, inputWidth, rowHeight);
    m_btLogin->setGeometry((formWidth - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);

    // The busy row takes the form's place.
    const int spin = px(40, s);
    const int labelWidth = m_busyLabel->sizeHint().width();
    const int rowWidth = spin + px(14, s) + labelWidth;
    m_busyRow->setGeometry((w - rowWidth) / 2, y + px(CONTAINER_HEIGHT / 2.0, s) - spin / 2,
                           rowWidth, spin);
    m_busy->setGeometry(0, 0, spin, spin);
    m_busyLabel->setGeometry(spin + px(14, s), 0, labelWidth, spin);
}

void lmLoginView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The background covers the screen, cut to the middle where the proportions differ.
    const QSize own = skinpaint::pictureSize(kBackground);
    if (!own.isValid()) {
        p.fillRect(rect(), QColor(0xee, 0xf2, 0xfb));
        return;
    }
    const double f = std::max(double(width()) / own.width(), double(height()) / own.height());
    const QSize size(static_cast<int>(std::ceil(own.width() * f)),
                     static_cast<int>(std::ceil(own.height() * f)));
    const QPixmap bg = skinpaint::picture(kBackground, size);
    p.drawPixmap((width() - bg.width()) / 2, (height() - bg.height()) / 2, bg);
}
