/*
 * Shows the room's settings one page at a time and turns taps and editor answers into requests to
 * ktv_Chat. A menu event picks the page, which is built when first needed and then kept. All pages
 * share one list editor and one text editor, so opening either first closes whichever is open.
 * Nothing here writes to _roomInfo: requests go out, and the labels follow when the record reports
 * a change. Menu and editor events are heard only between attach() and release().
 */
#include "component/ManagerRightView.h"

#include "chat/ktv_Chat.h"
#include "chat/model/RoomInfo.h"
#include "component/CustomImageButton.h"
#include "component/InputCalloutComponent.h"
#include "component/ListCalloutComponent.h"
#include "component/ToggleSwitch.h"
#include "event/InputCalloutEvent.h"
#include "event/ListCalloutEvent.h"
#include "event/ManagerItemEvent.h"
#include "skins/SkinPainter.h"
#include "ui/HallArt.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

class OnOffSkin final : public ToggleSwitchSkin {
public:
    [[nodiscard]] QString selectedLabel() const override { return QStringLiteral("开"); }
    [[nodiscard]] QString unselectedLabel() const override { return QStringLiteral("关"); }
};

// One white card per group of settings on the page's grey ground.
class Card : public QWidget {
public:
    Card(double scale, QWidget* parent)
        : QWidget(parent)
        , m_scale(scale) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal r = 10 * m_scale;
        p.setPen(QPen(hallart::kLine, 1));
        p.setBrush(Qt::white);
        // The half-pixel inset keeps the one-pixel outline inside the widget: for a card 100 wide
        // it is centred on 0.5 and 99.5 and so covers columns 0 and 99, where an outline on the
        // bare edge would be partly clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    }

private:
    double m_scale;
};

} // namespace

// A scale of zero or less becomes 1. The callouts are built with _scaleUI, so it has to stay
// declared before them in the class, as members are initialized in the order of declaration.
// Without a calloutHost the callouts live on this view itself.
ManagerRightView::ManagerRightView(ktv_Chat& chat, double scale, QWidget* calloutHost,
                                   QWidget* parent)
    : QWidget(parent)
    , _chatInstance(chat)
    , _roomInfo(chat.roomInfo())
    , _managerList(chat.roomManager())
    , _allowList(chat.allowList())
    , _blackList(chat.blackList())
    , _micRightMemberList(chat.mainMicAllowList())
    , _scaleUI(scale > 0 ? scale : 1)
    , m_pages(new QStackedWidget(this))
    , m_listCallout(new ListCalloutComponent(calloutHost ? calloutHost : this, _scaleUI))
    , m_inputCallout(new InputCalloutComponent(calloutHost ? calloutHost : this, _scaleUI)) {
    // A QWidget subclass paints a style sheet background only with this attribute. Naming the
    // class in the selector keeps the grey off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ManagerRightView { background: #eef1f7; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(px(18), px(14), px(18), px(14));
    column->addWidget(m_pages);
    // Any change of the record refreshes all the labels at once. The subscription doesn't depend
    // on attach(), so the labels follow the record even while the menu and the editors aren't
    // heard.
    _roomInfo.subscribe(this, [this](const PropertyChange&) { showRecord(); });
    showPage(1);
}

ManagerRightView::~ManagerRightView() {
    // The dispatchers are shared and their listeners capture this, so they have to be taken off
    // before the view is gone.
    release();
}

int ManagerRightView::px(double design) const {
    return static_cast<int>(std::lround(design * _scaleUI));
}

void ManagerRightView::attach() {
    // Keeps a repeated call from registering the three listeners again, which could send one user
    // action to the room twice.
    if (m_attached)
        return;
    m_attached = true;
    ManagerItemEvent::managerItemSelectDispatcher().listen<ManagerItemEvent>(
        ManagerItemEvent::MANAGERITEMSELECT_EVENT, this,
        [this](ManagerItemEvent& e) { managerItemSelectHandler(e._id); });
    ListCalloutEvent::dispatcher().listen<ListCalloutEvent>(
        ListCalloutEvent::CHANGE_EVENT, this,
        [this](ListCalloutEvent& e) { listChangeHandler(e); });
    InputCalloutEvent::dispatcher().listen<InputCalloutEvent>(
        InputCalloutEvent::DATA_CHANGE, this,
        [this](InputCalloutEvent& e) { dataChangeHandler(e); });
}

// Undoes attach() and clears the flag, so a later attach() registers again. An open editor is
// closed first. The pages and the subscription to the record stay.
void ManagerRightView::release() {
    closeCallout();
    ManagerItemEvent::managerItemSelectDispatcher().removeOwner(this);
    ListCalloutEvent::dispatcher().removeOwner(this);
    InputCalloutEvent::dispatcher().removeOwner(this);
    m_attached = false;
}

void ManagerRightView::closeCallout() {
    if (m_listCallout->isOpen())
        m_listCallout->release();
    if (m_inputCallout->isOpen())
        m_inputCallout->release();
}

// Searches the built pages by object name at any depth. A control on a page that hasn't been shown
// yet isn't found, and the result is null.
QWidget* ManagerRightView::control(const QString& name) const {
    return m_pages->findChild<QWidget*>(name);
}

// ---- pages ----------------------------------------------------------------------------------

void ManagerRightView::showPage(uint32_t id) {
    // Ids 1 to 5 map to the states 0 to 4, so id 3 gives the third state. Any other id leaves the
    // current page in place; letting 0 through would wrap to a huge value in the subtraction.
    if (id < 1 || id > 5)
        return;
    m_state = static_cast<ViewState>(id - 1);
    m_pages->setCurrentWidget(page(m_state));
}

// The page has to be shown before it is set up, because showing it for the first time creates the
// switches and radios that the set-up steps use. They run on every choice of the item, so marks
// left by earlier taps are replaced with what the record holds now.
void ManagerRightView::managerItemSelectHandler(uint32_t id) {
    closeCallout();
    showPage(id);
    if (id == 2)
        initManaEnter();
    else if (id == 3)
        initManaRule();
}

// Each state has one slot in m_built, filled on first use and kept, so the member pointers to a
// page's controls stay good once they are set. Adding the page to the stack also gives it its
// parent and owner.
QWidget* ManagerRightView::page(ViewState state) {
    const auto i = static_cast<size_t>(state);
    if (!m_built[i]) {
        switch (state) {
        case ViewState::ManaInfo:
            m_built[i] = buildInfo();
            break;
        case ViewState::ManaEnter:
            m_built[i] = buildEnter();
            break;
        case ViewState::ManaRule:
            m_built[i] = buildRule();
            break;
        case ViewState::ManaMana:
            m_built[i] = buildMana();
            break;
        case ViewState::ManaRelease:
            m_built[i] = buildRelease();
            break;
        }
        m_pages->addWidget(m_built[i]);
        // The new page's labels are still blank, and the record may not change for a long time, so
        // they are filled now.
        showRecord();
    }
    return m_built[i];
}

void ManagerRightView::initManaEnter() {
    closeCallout();
    // Status and radios are two views of one value: closed turns the switch off and leaves the
    // radios as they were, while the three open states turn it on and mark the matching radio. An
    // unknown status changes neither.
    switch (_roomInfo._status.get()) {
    case STAUTS_CLOSE:
        roomStatusSwitch->setChecked(false);
        break;
    case STAUTS_ALL:
        roomStatusSwitch->setChecked(true);
        allowAny->setChecked(true);
        break;
    case STAUTS_BLACK:
        roomStatusSwitch->setChecked(true);
        blacklist->setChecked(true);
        break;
    case STAUTS_WHITE:
        roomStatusSwitch->setChecked(true);
        allowlist->setChecked(true);
        break;
    default:
        break;
    }
    // The switch shows only whether the record holds a password, whatever the room status.
    pwdSwitch->setChecked(!_roomInfo._password.get().isEmpty());
}

void ManagerRightView::initManaRule() {
    closeCallout();
    // The radios are exclusive, so marking one clears the others. A rule that isn't listed here
    // keeps the present mark.
    switch (_roomInfo._micRule.get()) {
    case MIC_RULE_ALL:
        micRight_all->setChecked(true);
        break;
    case MIC_RULE_ART:
        micRight_Artists->setChecked(true);
        break;
    case MIC_RULE_MEMBER:
        micRight_Member->setChecked(true);
        break;
    default:
        break;
    }
}

// May run before some pages exist: a label whose page hasn't been built is null and is skipped. An
// empty field shows "未设置" in grey, so it can be told from real text, which is dark.
void ManagerRightView::showRecord() {
    const auto show = [](QLabel* label, const QString& text) {
        if (!label)
            return;
        label->setText(text.isEmpty() ? QStringLiteral("未设置") : text);
        label->setStyleSheet(text.isEmpty()
                                 ? QStringLiteral("color: #7a849c; background: transparent;")
                                 : QStringLiteral("color: #232a3d; background: transparent;"));
    };
    show(room_name_label, _roomInfo._name);
    show(room_info_label, _roomInfo._description);
    show(welcom_label, _roomInfo._salutatory);
    if (mic_time_label)
        mic_time_label->setText(
            QStringLiteral("每人 %1 分钟").arg(captimeText(_roomInfo._captime)));
}

// ---- editors --------------------------------------------------------------------------------

void ManagerRightView::openInput(QWidget* anchor, const QString& kind, const QString& initText,
                                 QSize size, const QString& allowed) {
    // The text editor is shared, so an editor that is still open is released before its settings
    // are replaced, and everything is set before it opens. The kind decides which field the answer
    // changes, as dataChangeHandler() compares the event's dataType with the same constants.
    closeCallout();
    m_inputCallout->setBodySize(size);
    m_inputCallout->setInitText(initText);
    m_inputCallout->setType(kind);
    m_inputCallout->setInputType(allowed);
    m_inputCallout->open(anchor);
}

void ManagerRightView::openList(QWidget* anchor, int type, ObservableList<Json>* list) {
    // Type and list have to belong together: the rows come from the list, but listChangeHandler()
    // sends an add or a delete by type alone. A mismatched pair would show one list and change
    // another.
    closeCallout();
    m_listCallout->setType(type);
    m_listCallout->setDataProvider(list);
    m_listCallout->openAt(anchor);
}

// Gives minutes without rounding to whole ones: units worth a minute and a half give "1.5". The C
// locale keeps the point as decimal mark whatever the user's system uses.
QString ManagerRightView::captimeText(int32_t captime) {
    return QLocale::c().toString(static_cast<double>(captime) / CAPTIME_UNITS_PER_MINUTE, 'f',
                                 QLocale::FloatingPointShortest);
}

// Reads whole minutes and returns record units, or the current value for an empty entry, any
// character but the digits 0 to 9, or a number out of range. "12" goes 1, then 1 * 10 + 2 = 12,
// and is multiplied by the units per minute. "1.5" is refused at the point, so a record with part
// of a minute survives when its own text is sent back unchanged.
int32_t ManagerRightView::captimeFromEntry(const QString& minutes, int32_t current) {
    if (minutes.isEmpty())
        return current;
    int32_t m = 0;
    for (const QChar c : minutes) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return current;
        m = m * 10 + (c.unicode() - '0');
        if (m > CAPTIME_MAX_MINUTES)
            return current; // stops before a long entry could overflow
    }
    if (m < CAPTIME_MIN_MINUTES)
        return current;
    return m * CAPTIME_UNITS_PER_MINUTE;
}

// The request carries all five fields together, so they start as the record's values and only the
// edited one is replaced. Leaving one out would overwrite it in the room. An unknown dataType
// sends the record as it is.
void ManagerRightView::dataChangeHandler(const InputCalloutEvent& e) {
    QString name = _roomInfo._name;
    QString description = _roomInfo._description;
    QString pwd = _roomInfo._password;
    int32_t captime = _roomInfo._captime;
    QString salutatory = _roomInfo._salutatory;
    if (e.dataType == InputCalloutComponent::NAME)
        name = e.value;
    else if (e.dataType == InputCalloutComponent::DES)
        description = e.value;
    else if (e.dataType == InputCalloutComponent::SALUTATORY)
        salutatory = e.value;
    else if (e.dataType == InputCalloutComponent::PWD)
        pwd = e.value;
    else if (e.dataType == InputCalloutComponent::CAPTIME)
        captime = captimeFromEntry(e.value, captime);
    // The time goes out in record units, not in the minutes the user typed; captimeFromEntry() has
    // converted it already.
    _chatInstance.SendRoomName(name, description, pwd, QString::number(captime), salutatory);
}

void ManagerRightView::listChangeHandler(const ListCalloutEvent& e) {
    // The main mic's members have a request of their own for adding and for deleting, and the
    // return keeps the change from going out a second time below. Here any adddel but 1 deletes,
    // while for the other lists adddel and the type are passed on as they came.
    if (e.mtype == LIST_TYPE_MIC) {
        if (e.adddel == 1)
            _chatInstance.AddMainMicMember(e.uin);
        else
            _chatInstance.DelMainMicMember(e.uin);
        return;
    }
    _chatInstance.SendAddDel_Member_Manager_Deney(e.adddel, e.mtype, e.uin);
}

// ---- building -------------------------------------------------------------------------------

namespace {

QLabel* caption(const QString& text, double scale, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(skinpaint::font(std::lround(16 * scale), true));
    l->setStyleSheet(QStringLiteral("color: #232a3d; background: transparent;"));
    return l;
}

QLabel* hint(const QString& text, double scale, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(skinpaint::font(std::lround(13 * scale)));
    l->setStyleSheet(QStringLiteral("color: #7a849c; background: transparent;"));
    return l;
}

// The sizes are design sizes: at scale 1.25 the default button is 120 wide and 45 high.
CustomImageButton* button(const QString& name, const QString& text, double scale, QWidget* parent,
                          int designWidth = 96) {
    auto* b = new CustomImageButton(parent, scale);
    b->setObjectName(name);
    b->setText(text);
    b->setFontSize(15);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(static_cast<int>(std::lround(designWidth * scale)),
                    static_cast<int>(std::lround(36 * scale)));
    return b;
}

QRadioButton* radio(const QString& name, const QString& text, double scale, QWidget* parent) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    r->setFont(skinpaint::font(std::lround(15 * scale)));
    r->setCursor(Qt::PointingHandCursor);
    // Marked and unmarked indicators have the same outer size, so a mark doesn't shift the text.
    // At scale 1 the unmarked one is 14 plus two borders of 2, which is 18; the marked one has
    // borders of 5, so its inside is 14 + 4 - 10 = 8, and 8 + 10 is 18 again. The radius of 9 is
    // half of that and makes a circle. The thin border is at least 1: at scale 0.2 it would round
    // to 0 and vanish.
    r->setStyleSheet(QStringLiteral("QRadioButton { color: #232a3d; background: transparent;"
                                    " spacing: %1px; }"
                                    "QRadioButton::indicator { width: %2px; height: %2px;"
                                    " border-radius: %3px; border: %4px solid #9aa3bd;"
                                    " background: white; }"
                                    "QRadioButton::indicator:checked { width: %6px; height: %6px;"
                                    " border: %5px solid #ff4f7b; }")
                         .arg(std::lround(8 * scale))
                         .arg(std::lround(14 * scale))
                         .arg(std::lround(9 * scale))
                         .arg(std::max(1L, std::lround(2 * scale)))
                         .arg(std::lround(5 * scale))
                         .arg(std::lround(14 * scale) + 2 * std::max(1L, std::lround(2 * scale)) -
                              2 * std::lround(5 * scale)));
    return r;
}

ToggleSwitch* toggle(const QString& name, double scale, QWidget* parent) {
    auto* t = new ToggleSwitch(parent, scale);
    t->setObjectName(name);
    // Every switch gets a skin of its own, as the unique_ptr hands it over for good.
    t->setSkin(std::make_unique<OnOffSkin>());
    t->setFixedSize(t->sizeHint());
    return t;
}

QWidget* line(QWidget* parent) {
    auto* l = new QWidget(parent);
    l->setFixedHeight(1);
    l->setAttribute(Qt::WA_StyledBackground);
    l->setStyleSheet(QStringLiteral("background: #dde2ec;"));
    return l;
}

QVBoxLayout* cardLayout(QWidget* card, double scale) {
    auto* v = new QVBoxLayout(card);
    const int m = static_cast<int>(std::lround(16 * scale));
    // The top and bottom margins are three quarters of the side ones: 16 and 12 at scale 1, 20 and
    // 15 at 1.25.
    v->setContentsMargins(m, m * 3 / 4, m, m * 3 / 4);
    v->setSpacing(static_cast<int>(std::lround(10 * scale)));
    return v;
}

// A page: a heading over its cards.
QWidget* makePage(const QString& heading, double scale, QVBoxLayout** body) {
    // Has no parent yet; page() adds the finished page to the stack, which then owns it.
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(static_cast<int>(std::lround(12 * scale)));
    auto* h = new QLabel(heading, page);
    h->setFont(skinpaint::font(std::lround(20 * scale), true));
    h->setStyleSheet(QStringLiteral("color: #1c274a; background: transparent;"));
    v->addWidget(h);
    *body = v;
    return page;
}

} // namespace

QWidget* ManagerRightView::buildInfo() {
    QVBoxLayout* v = nullptr;
    QWidget* page = makePage(QStringLiteral("房间信息"), _scaleUI, &v);
    auto* card = new Card(_scaleUI, page);
    auto* c = cardLayout(card, _scaleUI);
    // Builds one row and stores its new label in the member passed by reference, which is how
    // showRecord() comes to find it. The label stays blank until then.
    const auto row = [&](const QString& title, const QString& labelName, QLabel*& label,
                         const QString& buttonName, const QString& kind, Prop<QString>& field,
                         bool last) {
        auto* r = new QHBoxLayout;
        r->setSpacing(px(12));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(px(4));
        texts->addWidget(caption(title, _scaleUI, card));
        label = new QLabel(card);
        label->setObjectName(labelName);
        // Room texts are typed by people, so markup in them is shown as written and not rendered.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFont(skinpaint::font(px(14)));
        // A long description wraps but can't grow past this height and push the other rows down.
        label->setMaximumHeight(px(40));
        texts->addWidget(label);
        r->addLayout(texts, 1);
        auto* edit = button(buttonName, QStringLiteral("修改"), _scaleUI, card);
        // The field is captured by reference and belongs to _roomInfo, not to this call, so the
        // editor opens with the value at the time of the tap. The button and the kind are copied,
        // because the row's arguments are gone by then.
        connect(edit, &QAbstractButton::clicked, this, [this, edit, kind, &field] {
            openInput(edit, kind, field, {400, 300});
        });
        r->addWidget(edit, 0, Qt::AlignVCenter);
        c->addLayout(r);
        // Lines go between rows only, two for the three rows.
        if (!last)
            c->addWidget(line(card));
    };
    row(QStringLiteral("房间名称"), QStringLiteral("room_name_label"), room_name_label,
        QStringLiteral("room_name_btn"), InputCalloutComponent::NAME, _roomInfo._name, false);
    row(QStringLiteral("房间简介"), QStringLiteral("room_info_label"), room_info_label,
        QStringLiteral("room_info_btn"), InputCalloutComponent::DES, _roomInfo._description, false);
    row(QStringLiteral("欢迎词"), QStringLiteral("welcom_label"), welcom_label,
        QStringLiteral("welcom_btn"), InputCalloutComponent::SALUTATORY, _roomInfo._salutatory,
        true);
    v->addWidget(card);
    v->addWidget(
        hint(QStringLiteral("修改后由房间服务器确认，确认后这里随之更新。"), _scaleUI, page));
    v->addStretch(1);
    return page;
}

QWidget* ManagerRightView::buildEnter() {
    QVBoxLayout* v = nullptr;
    QWidget* page = makePage(QStringLiteral("进入管理"), _scaleUI, &v);
    auto* card = new Card(_scaleUI, page);
    auto* c = cardLayout(card, _scaleUI);
    auto* top = new QHBoxLayout;
    top->addWidget(caption(QStringLiteral("允许进入房间"), _scaleUI, card), 1);
    roomStatusSwitch = toggle(QStringLiteral("roomStatusSwitch"), _scaleUI, card);
    top->addWidget(roomStatusSwitch);
    c->addLayout(top);
    c->addWidget(line(card));
    auto* radios = new QHBoxLayout;
    radios->setSpacing(px(24));
    // The group makes the three radios exclusive. It belongs to the card and goes with it.
    allowRadioGroup = new QButtonGroup(card);
    allowRadioGroup->setObjectName(QStringLiteral("allowRadioGroup"));
    allowAny = radio(QStringLiteral("allowAny"), QStringLiteral("容许任何"), _scaleUI, card);
    blacklist = radio(QStringLiteral("blacklist"), QStringLiteral("黑名单"), _scaleUI, card);
    allowlist = radio(QStringLiteral("allowlist"), QStringLiteral("指定成员"), _scaleUI, card);
    for (QRadioButton* r : {allowAny, blacklist, allowlist}) {
        allowRadioGroup->addButton(r);
        radios->addWidget(r);
    }
    radios->addStretch(1);
    c->addLayout(radios);
    c->addWidget(
        hint(QStringLiteral("选择“黑名单”或“指定成员”时可编辑对应名单。"), _scaleUI, card));
    v->addWidget(card);

    auto* pwdCard = new Card(_scaleUI, page);
    auto* p = cardLayout(pwdCard, _scaleUI);
    auto* pwdRow = new QHBoxLayout;
    pwdRow->setSpacing(px(12));
    pwdRow->addWidget(caption(QStringLiteral("进房密码"), _scaleUI, pwdCard), 1);
    auto* psw_btn =
        button(QStringLiteral("psw_btn"), QStringLiteral("设置密码"), _scaleUI, pwdCard);
    pwdRow->addWidget(psw_btn);
    pwdSwitch = toggle(QStringLiteral("pwdSwitch"), _scaleUI, pwdCard);
    pwdRow->addWidget(pwdSwitch);
    p->addLayout(pwdRow);
    p->addWidget(
        hint(QStringLiteral("关闭即取消密码；设置新密码请点“设置密码”。"), _scaleUI, pwdCard));
    v->addWidget(pwdCard);
    v->addStretch(1);

    // Switches act on the user's tap only; the set-up steps set them without sending anything.
    connect(roomStatusSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        closeCallout();
        // Opening the room lets everybody in, so "容许任何" is marked to match. Marking it from code
        // doesn't raise clicked, so the status is sent once and not again by the radio's own
        // handler. Closing leaves the radios alone.
        if (on) {
            _chatInstance.SendRoomStatus(STAUTS_ALL);
            allowAny->setChecked(true);
        } else {
            _chatInstance.SendRoomStatus(STAUTS_CLOSE);
        }
    });
    connect(allowAny, &QAbstractButton::clicked, this, [this] {
        closeCallout();
        _chatInstance.SendRoomStatus(STAUTS_ALL);
    });
    // Uses clicked and not toggled, so tapping the radio while it is already marked opens the list
    // again; it also sends the status again.
    connect(blacklist, &QAbstractButton::clicked, this, [this] {
        openList(blacklist, LIST_TYPE_BLACK, &_blackList);
        _chatInstance.SendRoomStatus(STAUTS_BLACK);
    });
    connect(allowlist, &QAbstractButton::clicked, this, [this] {
        openList(allowlist, LIST_TYPE_MEMBER, &_allowList);
        _chatInstance.SendRoomStatus(STAUTS_WHITE);
    });
    connect(pwdSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        closeCallout();
        // Turning the switch on sends nothing, as there is no password to send yet; that takes the
        // button beside it. Until a password reaches the record, choosing this page again sets the
        // switch back to off.
        if (on)
            return;
        // An empty password removes the present one. The other four fields are repeated from the
        // record so that they stay as they are.
        _chatInstance.SendRoomName(_roomInfo._name, _roomInfo._description, QString(),
                                   QString::number(_roomInfo._captime.get()),
                                   _roomInfo._salutatory);
    });
    connect(psw_btn, &QAbstractButton::clicked, this, [this, psw_btn] {
        // The editor starts empty and doesn't show the password in use.
        openInput(psw_btn, InputCalloutComponent::PWD, QString(), {400, 300});
    });
    return page;
}

QWidget* ManagerRightView::buildRule() {
    QVBoxLayout* v = nullptr;
    QWidget* page = makePage(QStringLiteral("排麦管理"), _scaleUI, &v);
    auto* card = new Card(_scaleUI, page);
    auto* c = cardLayout(card, _scaleUI);
    c->addWidget(caption(QStringLiteral("谁可以排主麦"), _scaleUI, card));
    auto* radios = new QHBoxLayout;
    radios->setSpacing(px(24));
    micRuleRadioGroup = new QButtonGroup(card);
    micRuleRadioGroup->setObjectName(QStringLiteral("micRuleRadioGroup"));
    micRight_all =
        radio(QStringLiteral("micRight_all"), QStringLiteral("所有用户"), _scaleUI, card);
    micRight_Artists =
        radio(QStringLiteral("micRight_Artists"), QStringLiteral("社区艺人"), _scaleUI, card);
    micRight_Member =
        radio(QStringLiteral("micRight_Member"), QStringLiteral("指定成员"), _scaleUI, card);
    for (QRadioButton* r : {micRight_all, micRight_Artists, micRight_Member}) {
        micRuleRadioGroup->addButton(r);
        radios->addWidget(r);
    }
    radios->addStretch(1);
    c->addLayout(radios);
    c->addWidget(
        hint(QStringLiteral("选择“指定成员”时可编辑可排主麦的成员名单。"), _scaleUI, card));
    v->addWidget(card);

    auto* timeCard = new Card(_scaleUI, page);
    auto* t = cardLayout(timeCard, _scaleUI);
    auto* timeRow = new QHBoxLayout;
    timeRow->setSpacing(px(12));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(px(4));
    texts->addWidget(caption(QStringLiteral("麦序时间"), _scaleUI, timeCard));
    // Created without text; showRecord() writes the minutes as soon as page() has added this page.
    mic_time_label = hint(QString(), _scaleUI, timeCard);
    mic_time_label->setObjectName(QStringLiteral("mic_time_label"));
    texts->addWidget(mic_time_label);
    timeRow->addLayout(texts, 1);
    auto* mic_time_btn =
        button(QStringLiteral("mic_time_btn"), QStringLiteral("设置时间"), _scaleUI, timeCard);
    timeRow->addWidget(mic_time_btn);
    t->addLayout(timeRow);
    v->addWidget(timeCard);
    v->addStretch(1);

    // The other two choices have no list to edit, so an open editor is only closed; "指定成员" opens
    // the member list and sends its rule in one tap.
    connect(micRight_all, &QAbstractButton::clicked, this, [this] {
        closeCallout();
        _chatInstance.SetMainMicRule(MIC_RULE_ALL);
    });
    connect(micRight_Artists, &QAbstractButton::clicked, this, [this] {
        closeCallout();
        _chatInstance.SetMainMicRule(MIC_RULE_ART);
    });
    connect(micRight_Member, &QAbstractButton::clicked, this, [this] {
        openList(micRight_Member, LIST_TYPE_MIC, &_micRightMemberList);
        _chatInstance.SetMainMicRule(MIC_RULE_MEMBER);
    });
    connect(mic_time_btn, &QAbstractButton::clicked, this, [this, mic_time_btn] {
        // The field is limited to digits, but its first text comes from captimeText() and may hold
        // a point, so captimeFromEntry() still checks every character.
        openInput(mic_time_btn, InputCalloutComponent::CAPTIME, captimeText(_roomInfo._captime),
                  {300, 150}, QStringLiteral("0-9"));
    });
    return page;
}

QWidget* ManagerRightView::buildMana() {
    QVBoxLayout* v = nullptr;
    QWidget* page = makePage(QStringLiteral("管理员设置"), _scaleUI, &v);
    auto* card = new Card(_scaleUI, page);
    auto* c = cardLayout(card, _scaleUI);
    auto* r = new QHBoxLayout;
    r->setSpacing(px(12));
    auto* texts = new QVBoxLayout;
    texts->addWidget(caption(QStringLiteral("房间管理员"), _scaleUI, card));
    texts->addWidget(
        hint(QStringLiteral("管理员可以修改房间设置，管理进入和排麦名单。"), _scaleUI, card));
    r->addLayout(texts, 1);
    auto* manaSetBtn =
        button(QStringLiteral("manaSetBtn"), QStringLiteral("管理员名单"), _scaleUI, card, 120);
    r->addWidget(manaSetBtn);
    c->addLayout(r);
    v->addWidget(card);
    v->addStretch(1);
    // Only opens the list. Its changes come back through listChangeHandler() and take the general
    // request, as this type isn't the main mic's.
    connect(manaSetBtn, &QAbstractButton::clicked, this,
            [this, manaSetBtn] { openList(manaSetBtn, LIST_TYPE_ADMIN, &_managerList); });
    return page;
}

QWidget* ManagerRightView::buildRelease() {
    QVBoxLayout* v = nullptr;
    QWidget* page = makePage(QStringLiteral("释放封杀"), _scaleUI, &v);
    auto* card = new Card(_scaleUI, page);
    card->setObjectName(QStringLiteral("freeKill_group"));
    auto* c = cardLayout(card, _scaleUI);
    c->addWidget(caption(QStringLiteral("解除封杀"), _scaleUI, card));
    c->addWidget(
        hint(QStringLiteral("被封杀的用户由房间服务器管理，暂不能在这里解除。"), _scaleUI, card));
    auto* r = new QHBoxLayout;
    r->setSpacing(px(12));
    // Inert on purpose: the room server keeps the bans.
    for (const auto& [name, text] :
         {std::pair{"freeOneBtn", "解除一人"}, std::pair{"freeAllBtn", "全部解除"}}) {
        // The object names are plain ASCII, but the labels are UTF-8: read as Latin-1, each of
        // their bytes would become a character of its own.
        auto* b = button(QString::fromLatin1(name), QString::fromUtf8(text), _scaleUI, card, 110);
        b->setEnabled(false);
        r->addWidget(b);
    }
    r->addStretch(1);
    c->addLayout(r);
    v->addWidget(card);
    v->addStretch(1);
    return page;
}
